#pragma once

#include "analysis/LineFit.h"
#include "dataset/DataSetGraph.h"
#include "dataset/MeasurementResult.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/GraphView.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataSet;
class GraphHub;

// One plotted curve of an open data set and the link between the data set,
// which owns data and settings, and the one window that draws it.
class Graph final : public DataSetGraph
{
public:
    static constexpr qint32 kChannelGraphBudget = 130384;
    static constexpr qint32 kEventGraphBudget = 65192;
    // A cached plot with more points than this is always rebuilt on a zoom.
    static constexpr qint32 kReuseLimit = 32596;
    static constexpr double MISSING_POINT_VALUE = -9999.19;
    static constexpr qint32 kMaxPointsToMove = 65536;

    struct PlotCache
    {
        qint32 plotNrPts = 0;
        double plotStart = 0.0;
        double plotStop = 0.0;
        bool plotValid = false;
        bool plotDecimated = false;
    };

    Graph(GraphHub &hub, std::unique_ptr<GraphView> view);
    ~Graph() override;
    Graph(const Graph &) = delete;
    Graph &operator=(const Graph &) = delete;

    // ---- Identity
    void setGraphAndDataSetNr(qint32 graphNr, qint32 dataSetNr) override;
    void setChannelNr(qint32 channel) override { m_channelNr = channel; }
    void setEventNr(qint32 event) override { m_eventNr = event; }
    void setAsEvent(bool isEvent) override { m_isEvent = isEvent; }
    qint32 graphNr() const { return m_graphNr; }
    qint32 dataSetNr() const { return m_dataSetNr; }
    qint32 channelNr() const override { return m_channelNr; }
    qint32 eventNr() const { return m_eventNr; }
    qint32 scopeBncNr() const { return m_scopeBncNr; }
    bool isEventGraph() const override { return m_isEvent; }
    bool isVodGraph() const override;
    void lntChannelType(bool &scope, qint32 &scopeNr) const;
    qint32 nextAnnotationNr();

    // ---- Setup and display
    void setup(DataSet &dataSet, const QString &settingsFile) override;
    void setAsCurGraph(const QString &title);
    void processGraphMsg(GraphMessage code) override;
    void setAxisLimits(double xmin, double ymin, double xmax, double ymax) override;
    void resetPlotPtsChannel(double start, double stop, bool forceReplot, bool refreshGraph);
    // The data set rebuilt this graph's table: replotted over the same times,
    // its Y range times yScale, its file information anew (GraphReplot.cpp).
    void replotWithNewTable(double yScale) override;
    // Plotted points by index from 1; an index outside the points raises.
    QPointF plotPoint(qint32 index) const;
    std::pair<QPointF, QPointF> twoPlotPoints(qint32 index1, qint32 index2) const;
    void movePt(double x, double newY, qint32 index);
    void removePt(double x, qint32 index);
    void saveStartEndTimes(double start, double end, double y1, double y2);
    // Offsets (GraphOffset.cpp). Each changes the graph's offset through
    // the data set and shows it at once, as followOffsetChange does; they
    // return the change of the offset (0 when none).
    // The plotted point at index reads 0 afterwards.
    double offsetToPoint(qint32 index);
    // Takes every offset back; false when the graph had none.
    bool removeOffset(double &change);
    // The points are rebuilt, the Y range and the window's drawings move by the change.
    void followOffsetChange(double change) override;
    void deleteCurGraph();
    void processEdit(const AnnotationEdit &edit) override;
    void processEditTitle(const AnnotationEdit &edit) override;
    void reloadDrawing() override;

    // ---- Numbered values
    bool graphSetting(GraphSetting code) const override;
    double graphValue(GraphValue code) override;
    QString graphString(GraphText code) override;
    void storeGraphString(GraphText code, const QString &text) override;

    // ---- Units and texts
    QString vodUnits() const;
    QString yUnits() const;
    QString quantityUnitsText() const;
    QString currentTimeUnits() const;
    // The number pattern of this graph's display times.
    QString currentTimePattern() const;
    // The pattern of the start time in a new sub-graph's default title.
    QString titleTimePattern() const;
    // Display time times this factor is record time in ms.
    double currentTimeFactor() const;
    QString filePrefix() const { return QString(); }
    // None when the settings hold no serial number, or cannot be read.
    std::optional<QString> recorderSerialNumber() const;
    // The strings a window answers from the graph model rather than from its
    // chart: the Y units and the serial number. Empty for any other code.
    QString modelGraphString(GraphText code) const;

    // ---- File names
    QString plotFile() const;
    QString jpgFileName() const;
    QString bmpFileName() const;
    QString metaFileName() const;

    // ---- Analysis and export: defined in GraphAnalysis.cpp
    LineFitResult curGraphSlope(double t1, double t2);
    // Measures between two points given in display time; the result is kept
    // with the graph unless nothing could be measured or the set is only
    // inspected. None when a regression finds no line.
    std::optional<MeasurementResult> measure(MeasurementMethod method, QPointF p1, QPointF p2);
    // The text drawn beside a result's line.
    QString resultLabel(const MeasurementResult &result) const;
    // "<set> - Channel n", "<set> - Scope n", or "<set> - " and a sub-graph's title.
    QString windowCaption(const QString &title) const;
    void removeSpikesInCurGraph(double start, double stop, bool &pointsMoved);
    void copyGraphDataToFile(double t1, double t2);
    void copyAllChannelsDataToFile(double t1, double t2);
    void copyGraphDataToClipboard(int copyType, double t1, double t2);
    void exportToExcel(double t1, double t2, const QString &currentGraphInfo);

    // ---- Application commands. Both close every data set, this graph's own
    // included: the caller must not touch the graph afterwards.
    void exitGraphs();
    void analyzeFile();

    // ---- Lifecycle
    void setClosedByUser() { m_closedByUser = true; }
    bool isClosedByUser() const { return m_closedByUser; }
    void closeGraph() override;

    // ---- What is plotted now. A view that draws nothing at once (a command
    // that only reads) gets a channel graph's points when first asked.
    const std::vector<double> &X() const { ensurePlotted(); return m_x; }
    const std::vector<double> &Y() const { ensurePlotted(); return m_y; }
    qint32 pointCount() const { ensurePlotted(); return m_nrPts; }
    void ensurePlotted() const;
    const PlotCache &cache() const { return m_cache; }
    GraphView *view() const { ensurePlotted(); return m_view.get(); }
    DataSet *dataSet() const { return m_dataSet; }

private:
    DataSet &DS() const;
    GraphView &Window() const;
    // The view without building pending points: for setting it up.
    GraphView &viewAsIs() const;
    void initChannelGraph();
    void plotChannelGraph() const;
    void initEventGraph();
    void setFileInfo(const QString &settingsFile);
    void checkIndex(qint32 index) const;
    // Keeps the points just built as the full view's, to be shown again
    // while the data set's plot stamp stays; restores them when they are
    // the points of these samples.
    void keepFullView(const BuiltPlot &plot, qint32 budget) const;
    std::optional<BuiltPlot> restoreFullView(SampleRange samples, qint32 budget);

    GraphHub &m_hub;
    std::unique_ptr<GraphView> m_view;
    qint32 m_graphNr = 0;
    qint32 m_dataSetNr = 0;
    qint32 m_channelNr = 0;
    qint32 m_eventNr = 0;
    qint32 m_scopeBncNr = 0;
    bool m_closedByUser = false;
    bool m_isEvent = false;
    // The plot points are a cache of the record: built when first needed.
    mutable std::vector<double> m_x;
    mutable std::vector<double> m_y;
    mutable qint32 m_nrPts = 0;
    mutable bool m_plotPending = false;
    struct KeptPlot
    {
        std::vector<double> x, y; // set aside only once other points replace them
        BuiltPlot plot;
        qint32 budget = 0;
        quint64 stamp = 0;
        bool valid = false;
        bool shown = false; // the graph's own m_x and m_y are these points now
    };
    mutable KeptPlot m_fullView;
    // Called before m_x and m_y are built anew: the full view they hold moves aside.
    void setAsideFullView() const;
    DataSet *m_dataSet = nullptr;
    PlotCache m_cache;
};

// The graph of that number in the data set, as the graph model made it (every
// graph of a data set comes from GraphHub::createGraph); null for a closed graph.
Graph *graphOf(const DataSet &dataSet, qint32 graph);
