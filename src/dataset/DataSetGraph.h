#pragma once

#include "dataset/Annotation.h"
#include "dataset/GraphMessage.h"
#include "dataset/GraphValues.h"

#include <QString>

class DataSet;

// One graph of a data set as the data set drives it. The graph model
// implements it and the host (DataSetHost) makes it, so the data set owns its
// graphs without knowing the graph model or the windows behind it.
class DataSetGraph
{
public:
    virtual ~DataSetGraph() = default;

    // ---- Identity, given by the data set before Setup
    virtual void SetGraphAndDataSetNr(qint32 graphNr, qint32 dataSetNr) = 0;
    virtual void SetChannelNr(qint32 channel) = 0;
    virtual void SetEventNr(qint32 event) = 0;
    virtual void SetAsEvent(bool isEvent) = 0;
    virtual qint32 channelNr() const = 0;
    virtual bool isEventGraph() const = 0;
    virtual bool isVodGraph() const = 0;

    // Reads the graph's settings from the data set and shows its window.
    virtual void Setup(DataSet &dataSet, const QString &settingsFile) = 0;
    virtual void CloseGraph() = 0;

    // ---- What the data set relays or changes
    virtual void ProcessGraphMsg(GraphMessage code) = 0;
    virtual bool graphSetting(GraphSetting code) const = 0;
    virtual double graphValue(GraphValue code) = 0;
    virtual QString graphString(GraphText code) = 0;
    virtual void G_SetGraphStr(GraphText code, const QString &text) = 0;
    virtual void SetAxisLimits(double xmin, double ymin, double xmax, double ymax) = 0;
    // The data set rebuilt the graph's table.
    virtual void ReplotWithNewTable(double yScale) = 0;
    virtual void processEdit(const AnnotationEdit &edit) = 0;
    virtual void processEditTitle(const AnnotationEdit &edit) = 0;
};
