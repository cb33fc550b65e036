#pragma once

#include "dataset/DataSetHost.h"
#include "dataset/SetAccess.h"
#include "graphs/core/GraphView.h"
#include "graphs/core/HubWindows.h"
#include "graphs/core/PickedPoints.h"
#include "graphs/core/PointsBoxView.h"
#include "graphs/core/ResultTexts.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class DataSet;
class UserInterface;
class WorkbookOutput;

// The hub between the windows and the open data sets: the application's
// module state (open data sets, current graph, busy flag, pending plot name,
// picked points). Windows and dialogs that act on the current graph go
// through it. One instance per application, passed by reference.
class GraphHub final : public DataSetHost
{
public:
    static inline const QString kSource = QStringLiteral("Graph Messages");
    static constexpr int kErrNoCurrentDataSet = 3311;

    // Missing windows, boxes or factory fall back to headless ones; the
    // windows and the box given must outlive the hub.
    explicit GraphHub(UserInterface &ui, GraphViewFactory viewFactory = {}, HubWindows *windows = nullptr,
                       PointsBoxView *pointsBox = nullptr);
    ~GraphHub();
    GraphHub(const GraphHub &) = delete;
    GraphHub &operator=(const GraphHub &) = delete;

    // ---- Opening and closing data sets
    bool OpenDataSet(const QString &settingsFile, bool silent, SetAccess access = SetAccess::Edit);
    void closeAllDataSets();
    void exitToIntro();
    void exitToOpenDialog();
    bool anyDataSetOpen() const { return m_count > 0; }
    qint32 dataSetCount() const { return m_count; }
    // The open data set of that number, or null.
    DataSet *dataSet(qint32 dataSetNr) const;
    // A data set that the last failed opening left behind for its message; null after a success.
    QString lastOpenFailure() const { return m_lastOpenFailure; }

    // ---- Current graph
    void setCurrentGraph(qint32 dataSetNr, qint32 graphNr) override;
    qint32 currentDataSetNr() const { return m_curDataSetNr; }
    qint32 currentGraphNr() const { return m_curGraphNr; }
    // The current data set; KvError kErrNoCurrentDataSet when there is none.
    DataSet &curDataSet() const;
    // The current graph's object; null while no graph is current (a number
    // below 0). Raises as curDataSet does, and for a closed graph.
    DataSetGraph *currentGraphOrNone() const;

    // ---- Relays to the current data set and graph
    void sendCurGraphMsg(GraphMessage code);
    void focusCurGraph() override;
    bool currentGraphSetting(GraphSetting code);
    double currentGraphValue(GraphValue code);
    QString currentGraphString(GraphText code);
    void setCurGraphString(GraphText code, const QString &text);
    void setCurAxisLimits(double xmin, double ymin, double xmax, double ymax);
    // Returns the number of the new event graph.
    qint32 saveCurGraphAs(const QString &title, qint32 graphType);
    void editCurGraph(const AnnotationEdit &edit);
    void editCurGraphTitle(const AnnotationEdit &edit);
    QString currentTempPlotName();
    void saveCurDataSet();
    bool isBusy() const { return m_busy; }

    // ---- Window operations
    void setZoomCursor();
    void setDataCursor();
    void resetToolbarAndFocus();
    void openAxisDialog(double xmin, double ymin, double xmax, double ymax);
    void closeAxisDialog();
    void openPointsWindow();
    void closePointsWindow() override;
    // Positions in twips from the main window's inside top left corner.
    void openEditDialog(const AnnotationEdit &edit, qint32 xPos, qint32 yPos);
    void openEditTitleDialog(const AnnotationEdit &edit, qint32 xPos, qint32 yPos);
    void setPendingPlotName(const QString &name) override { m_pendingPlotName = name; }
    QString pendingPlotName() const { return m_pendingPlotName; }
    // The "Current Point" box's copy button: the current graph's points with its Y units.
    void copyPointsToClipboard();

    // The message of a toolbar key; None for a key that is not a toolbar button.
    static GraphMessage toolbarKeyCode(const QString &key);

    // ---- What the data sets and graphs need
    UserInterface &userInterface() const override { return m_ui; }
    HubWindows &windows() const { return *m_windows; }
    PointsBoxView &PointsBox() const { return *m_pointsBox; }
    PickedPoints &picks() { return m_picks; }
    std::unique_ptr<GraphView> createGraphView();
    std::unique_ptr<DataSetGraph> createGraph() override;
    void offerSetForCopy(const QString &settingsFile) override;
    // Where the spreadsheet export writes; none until the program installs one,
    // which must outlive the hub.
    void setWorkbookOutput(WorkbookOutput *output) { m_workbookOutput = output; }
    WorkbookOutput *workbooks() const override { return m_workbookOutput; }
    void resultsChanged() override { m_windows->resultsChanged(); }
    // The measurements of every open data set, set by set, with the rows of
    // what was found on its graphs for the moment after each graph's own.
    std::vector<ResultRow> resultRows() const;
    // Replaces what a kind of search found on a graph: listed, never stored,
    // dropped with the set.
    enum class FoundKind { SteadySegments, RecordChecks };
    void setFoundRows(qint32 dataSetNr, qint32 graphNr, FoundKind kind, std::vector<ResultRow> rows);

private:
    // Times of the picked points, as the data set shows them.
    PickedPoints::TimeFormat pickTimeFormat(qint32 dataSetNr, qint32 graphNr) const;
    UserInterface &m_ui;
    GraphViewFactory m_viewFactory;
    HubWindows m_noWindows;
    PointsBoxView m_noPointsBox;
    HubWindows *m_windows;
    PointsBoxView *m_pointsBox;
    PickedPoints m_picks;
    WorkbookOutput *m_workbookOutput = nullptr;

    std::vector<std::unique_ptr<DataSet>> m_dataSets; // data set n at n; 0 unused
    std::vector<bool> m_open;
    qint32 m_count = 0;
    qint32 m_curDataSetNr = 0;
    qint32 m_curGraphNr = 0;
    bool m_busy = false;
    QString m_pendingPlotName;
    QString m_lastOpenFailure;
    struct FoundKey
    {
        qint32 dataSetNr = 0;
        qint32 graphNr = 0;
        FoundKind kind = FoundKind::SteadySegments;
        auto operator<=>(const FoundKey &) const = default;
    };
    std::map<FoundKey, std::vector<ResultRow>> m_foundRows;
};
