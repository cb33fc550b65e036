/*
 * Declares the in-memory graph window that stands in for a real one. The GraphView overrides store
 * what they receive, and the public accessors let callers read back the points, texts, messages
 * and flags the graph model produced. The point accessors run settle first, so reading them drives
 * any deferred plotting, while the other accessors return the stored fields directly.
 */
#pragma once

#include "graphs/core/GraphView.h"

#include <QMap>
#include <vector>

// A graph window without a window: it keeps what it is given and answers the
// numbered values from it. korvalis-cli and the tests use it.
class HeadlessGraphView : public GraphView
{
public:
    // The hub is held by reference, so it must outlive the view; load reads its pending plot name.
    explicit HeadlessGraphView(GraphHub &hub) : m_hub(hub) {}

    // Sets only the graph; the data set and graph numbers keep their values until initGraph.
    void setParentObject(Graph *graph) override { m_graph = graph; }
    // A command that only reads the set may never look at the points.
    bool plotsOnDemand() const override { return true; }
    void initGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr) override;
    void load(const QString &timeUnits) override;
    void setData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                 double xmax, double ymin, double ymax) override;
    void reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                   bool refreshGraph) override;
    void setCurrentFileInfo(const QString &text) override { m_fileInfo = text; }
    void setDeviceStr(const QString &text) override { m_deviceStr = text; }
    void setCurRootCaption(const QString &text) override { m_caption = text; }
    void processMsg(GraphMessage code) override;
    void resetAxisLimits(double xmin, double ymin, double xmax, double ymax) override;
    void exitClose() override { m_closedByProgram = true; }

    double graphValuePE(GraphValue code) override;
    QString graphValuePE(GraphText code) override;
    void setGraphStrPE(GraphText code, const QString &text) override;

    void processEdit(const AnnotationEdit &edit) override;
    void processEditTitle(const AnnotationEdit &edit) override;

    // What the window holds.
    bool loaded() const { return m_loaded; }
    QString loadedPlotName() const { return m_loadedPlotName; }
    // Reading points makes the graph plot first, so these reads can change what the view holds.
    const std::vector<double> &X() const { settle(); return m_x; }
    const std::vector<double> &Y() const { settle(); return m_y; }
    qint32 count() const { settle(); return m_count; }
    // Stays 0 until initGraph is called.
    qint32 dataSetNr() const { return m_dataSetNr; }
    qint32 graphNr() const { return m_graphNr; }
    QString caption() const { return m_caption; }
    QString fileInfo() const { return m_fileInfo; }
    QString deviceStr() const { return m_deviceStr; }
    QString statusText() const { return m_statusText; }
    bool statusShown() const { return m_statusShown; }
    bool closedByProgram() const { return m_closedByProgram; }
    // Holds every code passed to processMsg, in order; it is never cleared.
    const std::vector<GraphMessage> &messages() const { return m_messages; }
    qint32 edits() const { return m_edits; }

private:
    // Has the graph hand over points it has not built yet.
    void settle() const;

    GraphHub &m_hub;
    // Not owned by the view; it is null until setParentObject or initGraph, and then settle and
    // the graph-based texts do nothing.
    Graph *m_graph = nullptr;
    qint32 m_dataSetNr = 0;
    qint32 m_graphNr = 0;
    bool m_loaded = false;
    QString m_loadedPlotName;
    std::vector<double> m_x;
    std::vector<double> m_y;
    // After reSetData it equals the size of both m_x and m_y.
    qint32 m_count = 0;
    // Written by setData and resetAxisLimits; all zero before either call.
    double m_xmin = 0, m_xmax = 0, m_ymin = 0, m_ymax = 0;
    // Holds only the main title, subtitle and the two axis labels; a missing key reads as an empty
    // text.
    QMap<GraphText, QString> m_strings;
    QString m_caption;
    QString m_fileInfo;
    QString m_deviceStr;
    // Empty until the first ShowProgress or HideProgress.
    QString m_statusText;
    bool m_statusShown = false;
    bool m_closedByProgram = false;
    std::vector<GraphMessage> m_messages;
    qint32 m_edits = 0;
};
