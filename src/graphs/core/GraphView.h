#pragma once

#include "dataset/Annotation.h"
#include "dataset/GraphMessage.h"
#include "dataset/GraphValues.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Graph;
class GraphHub;

// What the graph model requires of the window that draws its graph. The
// arrays hold point 1 at index 0; the first `count` points are plotted.
class GraphView
{
public:
    virtual ~GraphView() = default;

    virtual void setParentObject(Graph *graph) = 0;
    // Whether the view takes a channel graph's points only when it asks for
    // them (through the graph) rather than at once when the set opens.
    virtual bool plotsOnDemand() const { return false; }
    virtual void initGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr) = 0;
    // Shows the window; it takes the hub's pending plot name as it loads. A
    // window without a chart file labels its time axis in timeUnits.
    virtual void load(const QString &timeUnits) = 0;
    virtual void setData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                         double xmax, double ymin, double ymax) = 0;
    virtual void reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                           bool refreshGraph) = 0;
    virtual void setCurrentFileInfo(const QString &text) = 0;
    virtual void setDeviceStr(const QString &text) = 0;
    virtual void setCurRootCaption(const QString &text) = 0;
    virtual void processMsg(GraphMessage code) = 0;
    virtual void resetAxisLimits(double xmin, double ymin, double xmax, double ymax) = 0;
    // Closes the window on the program's request (a channel graph's window closes too).
    virtual void exitClose() = 0;

    // Any code the window does not answer gives 0 or an empty text, and a
    // text it does not show is ignored.
    virtual double graphValuePE(GraphValue code) = 0;
    virtual QString graphValuePE(GraphText code) = 0;
    virtual void setGraphStrPE(GraphText code, const QString &text) = 0;

    // An edit of a type the window does not answer changes nothing.
    virtual void processEdit(const AnnotationEdit &edit) = 0;
    virtual void processEditTitle(const AnnotationEdit &edit) = 0;
    // The titles, labels and annotations as the graph's plot file now has them.
    virtual void reloadDrawing() {}
    // Moves what the window drew in graph units (annotations, zoom levels) with an offset.
    virtual void shiftDrawingsY(double) {}
};

// Makes the window of a new graph; the hub holds one, so that the program
// plugs in real windows where korvalis-cli and the tests use headless ones.
using GraphViewFactory = std::function<std::unique_ptr<GraphView>(GraphHub &hub)>;
