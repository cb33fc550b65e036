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
    virtual void setGraphAndDataSetNr(qint32 graphNr, qint32 dataSetNr) = 0;
    virtual void setChannelNr(qint32 channel) = 0;
    virtual void setEventNr(qint32 event) = 0;
    virtual void setAsEvent(bool isEvent) = 0;
    virtual qint32 channelNr() const = 0;
    virtual bool isEventGraph() const = 0;
    virtual bool isVodGraph() const = 0;

    // Reads the graph's settings from the data set and shows its window.
    virtual void setup(DataSet &dataSet, const QString &settingsFile) = 0;
    virtual void closeGraph() = 0;

    // ---- What the data set relays or changes
    virtual void processGraphMsg(GraphMessage code) = 0;
    virtual bool graphSetting(GraphSetting code) const = 0;
    virtual double graphValue(GraphValue code) = 0;
    virtual QString graphString(GraphText code) = 0;
    virtual void storeGraphString(GraphText code, const QString &text) = 0;
    virtual void setAxisLimits(double xmin, double ymin, double xmax, double ymax) = 0;
    // The data set rebuilt the graph's table.
    virtual void replotWithNewTable(double yScale) = 0;
    virtual void processEdit(const AnnotationEdit &edit) = 0;
    virtual void processEditTitle(const AnnotationEdit &edit) = 0;
    // After the plot file was put back: the window draws what it holds.
    virtual void reloadDrawing() {}
    // The offset of the graph's table changed by change: the view and what
    // it drew in graph units move with the curve.
    virtual void followOffsetChange(double change) = 0;
};
