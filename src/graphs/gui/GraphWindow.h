#pragma once

#include "graphs/core/GraphView.h"
#include "platform/chart/ChartAnnotation.h"
#include "platform/chart/ChartTypes.h"

#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

struct ChartState;
class QAction;
class QMenu;
class QLineEdit;
class QMdiArea;
class QPrinter;

class Chart;
class DataSet;

// The window of one graph: its chart inside a child window of the main
// window. Points and limits come from its Graph; every change that must be
// kept goes back through it.
class GraphWindow : public QWidget, public GraphView
{
    Q_OBJECT

public:
    enum class ClickMode { None, DataCursor, Delay, YDifference, VOD2pt, VODLR, RemovePoint, MovePoint, InsertText,
                           Arrow, Line, Offset };

    // Levels 0 (the full view) to kMaxZoomLevel.
    static constexpr qint32 kMaxZoomLevel = 40;
    static constexpr qint32 kMarkerLimit = 500;

    // The window in a new child window of the area (or on its own without one).
    GraphWindow(GraphHub &hub, QMdiArea *area);
    ~GraphWindow() override;

    // ---- GraphView
    void setParentObject(Graph *graph) override { m_graph = graph; }
    void initGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr) override;
    void load(const QString &timeUnits) override;
    void setData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                 double xmax, double ymin, double ymax) override;
    void reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                   bool refreshGraph) override;
    void setCurrentFileInfo(const QString &text) override;
    void setDeviceStr(const QString &text) override;
    void setCurRootCaption(const QString &text) override;
    void processMsg(GraphMessage code) override;
    void resetAxisLimits(double xmin, double ymin, double xmax, double ymax) override;
    void exitClose() override;
    double graphValuePE(GraphValue code) override;
    QString graphValuePE(GraphText code) override;
    void setGraphStrPE(GraphText code, const QString &text) override;
    void processEdit(const AnnotationEdit &edit) override;
    void processEditTitle(const AnnotationEdit &edit) override;
    void reloadDrawing() override;
    void shiftDrawingsY(double change) override;

    // ---- Commands of the graph's menu
    void menuZoom();
    void menuUnzoom() { Unzoom(); }
    void menuResetToFullRange();
    void menuCalcDelay();
    void menuCalcYDifference();
    void menuVOD2pt();
    void menuVODLR();
    void menuRemoveBadPt();
    void menuMoveBadPt();
    void menuSaveDataSet();
    void menuSaveAsSubGraph();
    void menuSaveStartEndTimes();
    void menuRenameGraph();
    void menuDeleteGraph();
    void menuPrint();
    void menuBlastInformation(); // GraphWindowReport.cpp
    void menuReport(); // asks where, then writeReport
    void writeReport(const QString &fileName);
    void menuChangeAxes();
    void menuMakeDataFile();
    void menuExportToExcel();
    void menuRemoveNegativeDistanceChanges();
    // Draw and list what they find; nothing of it is kept in the set.
    void menuFindSteadySegments();
    void menuCheckRecord();
    // Takes the set's last edit back, or makes the last one taken back again.
    void menuUndo() { stepEditHistory(false); }
    void menuRedo() { stepEditHistory(true); }
    void copyDataToClipboard(int copyType);
    void copyGraphToClipboard();
    void imageToClipboard(ChartImageFormat format);
    void imageToFile(ChartImageFormat format);
    // 0 off, 1 landscape, 2 portrait: the chart takes the page's proportions.
    void setPrintPreview(qint32 orientation);
    // Closes as the window's own close button does.
    void closeWindow();
    // Sets up the printer as the print dialog would; false when cancelled.
    // Without one the print dialog asks.
    using PrinterChooser = std::function<bool(QPrinter &printer)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choosePrinter = std::move(chooser); }

    // Results of points 1 and 2 of the "Current Point" box: GraphMessage::VodTwoPoints to DeltaY.
    void handleSelected2ptFunction(GraphMessage code);
    void setYaxis();
    void setThisAsCurrentGraph();

    // ---- What the window shows
    Chart &chart() const { return *m_chart; }
    QMdiSubWindow *subWindow() const { return m_sub; }
    ClickMode mode() const { return m_clickMode; }
    qint32 zoomLevel() const { return m_zoomLevel; }
    bool zoomed() const { return m_zoomed; }
    bool statusShown() const;
    QString caption() const { return m_caption; }
    QString fileInfo() const { return m_fileInfo; }
    qint32 previewOrientation() const { return m_previewOrientation; }
    bool dragging() const { return m_dragging; }
    QString defaultSubGraphTitle();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Zoom (GraphWindowZoom.cpp)
    void onZoomBoxCompleted(ChartBox box);
    void Unzoom();
    void onFullViewRequested();
    void storeZoomLevel(qint32 level);
    void replotRange(double start, double stop, bool forced);
    void showZooming(const QString &text);
    void hideZooming();

    // Clicks and point mode (GraphWindowClicks.cpp)
    void pointModeOn();
    void pointModeOff();
    void resetClickState();
    void startTwoPointMode(ClickMode mode, const QString &message);
    void onDataPointClicked(qint32 chartIndex);
    void onTwoPointClick(qint32 index);
    void onPlotAreaClicked();
    void removePointAt(qint32 index);
    // Point edits are for sub-graphs; a channel graph refuses with the text given.
    bool pointEditsAllowed(const QString &refusal);

    // Wheel, dragging, keys, the cross-hair and the context menu (GraphWindowNavigate.cpp)
    void connectNavigation();
    void onViewRequested(ChartBox box, bool newGesture);
    void onPointStep(qint32 step);
    void onPointMissed();
    void onCancelRequested();
    void onPointerMoved(QPointF at);
    void onPointerLeft();
    // Rings the picked point (chart index, -1 for none) and clears a "no point" note.
    void markPicked(qint32 chartIndex);

    // Measurements and their drawings (GraphWindowTwoPoint.cpp)
    // Draws the result and returns its text; "" when nothing was measured.
    QString measure(ClickMode mode, double x1, double y1, double x2, double y2);
    qint32 addAnnotation(AnnotationKind kind, double x, double y, qint32 color, const QString &text = QString());
    void DrawLine(double x1, double y1, double x2, double y2);
    void drawArrow(double x1, double y1, double x2, double y2);
    void drawResultLine(double x1, double y1, double x2, double y2, const QString &text, bool regression);
    void placeText(double x, double y);

    // Steady segments and record checks over the curve (GraphWindowFindings.cpp)
    void showFoundMarks();

    // Annotations, titles and labels under the mouse (GraphWindowAnnotations.cpp)
    void onAnnotationClicked(qint32 number, bool doubleClick);
    void onTitleClicked(ChartTitleKind which, bool doubleClick);
    void onAxisLabelClicked(ChartAxis axis, bool doubleClick);
    void onAxisAreaClicked(bool doubleClick);
    void onMouseMoved(QPoint pixel);
    void onMouseReleased();
    void deleteAnnotationGroup(qint32 number);
    QPoint editorCornerTwips() const;
    QPoint mouseTwips() const;

    // The window's menu bar (GraphWindowMenu.cpp) and its commands (GraphWindowCommands.cpp, GraphWindowImages.cpp)
    void makeMenus();
    void updateMenusForGraph();
    void fillGraphList();
    void menuOffsetClicked();
    void menuRemoveOffsetClicked();
    void offsetToPoint(qint32 index);
    void menuMakeAllChannelsDataFile();
    bool print();
    bool choosePrinter(QPrinter &printer);
    bool storeChartState();
    void fitChartToWindow();

    void onActivated();
    void letEventsRun();
    void showCaption();

    GraphHub &m_hub;
    Graph *m_graph = nullptr;
    qint32 m_dataSetNr = 0;
    qint32 m_graphNr = 0;
    QPointer<QMdiSubWindow> m_sub;
    Chart *m_chart = nullptr;
    QLineEdit *m_txtZooming = nullptr;
    QAction *MenuCurrentGraphInfo = nullptr;
    QAction *MenuDeviceInformation = nullptr;
    QAction *MenuOffset = nullptr;
    QAction *MenuRemoveOffset = nullptr;
    QAction *MenuUnitResistance = nullptr;
    QAction *MenuVODLR_ = nullptr;
    QAction *MenuVOD2pt_ = nullptr;
    QAction *MenuRemoveDownSpikes = nullptr;
    QAction *MenuFindSteadySegments = nullptr;
    QAction *MenuCheckRecord = nullptr;
    QAction *MenuSaveCurrentStartEndTimes = nullptr;
    QAction *MenuRename = nullptr;
    QAction *MenuGraphDelete = nullptr;
    QAction *MenuKorvalisManual = nullptr;
    QAction *MenuUndo = nullptr;
    QAction *MenuRedo = nullptr;
    void stepEditHistory(bool redo);
    // A change of the drawing (annotations, titles, labels) as one step of
    // the set's history: the plot file keeps the drawing after it.
    void recordDrawingEdit(const std::function<void()> &edit);
    void recordChannelDrawingEdit(DataSet &ds, const std::function<void()> &edit);
    std::shared_ptr<const ChartState> drawingToUndo() const;
    void applyEdit(const AnnotationEdit &edit);
    void applyEditTitle(const AnnotationEdit &edit);
    // Greys out what there is nothing of while the menu shows; the keys always reach the window.
    void showEditHistoryItems(bool menuOpen);
    QMenu *MenuGraphList = nullptr;

    ClickMode m_clickMode = ClickMode::None;
    bool m_awaitingTwoClicks = false;
    qint32 m_twoPtCount = 0;
    std::array<qint32, 2> m_twoPtIndex{};
    qint32 m_endPtCount = 0;
    std::array<QPointF, 2> m_endPts{};
    QString m_pendingText;
    qint32 m_movePtIndex = 0;
    qint32 m_movePtStage = 0; // 0 until a point is chosen
    bool m_zoomed = false;
    qint32 m_zoomLevel = 0;
    std::array<ChartBox, kMaxZoomLevel + 1> m_zoomStack{};
    bool m_gestureOpen = false; // the top zoom level is the running wheel or drag gesture's
    bool m_missShown = false;
    // Units of the cross-hair's readout, read as it enters the plot.
    QString m_pointerTimeUnits;
    QString m_pointerValueUnits;
    double m_initialXStart = 0.0;
    double m_initialXEnd = 0.0;
    bool m_dragging = false;
    // The drawing before the first recorded change of a graph without a plot file.
    std::shared_ptr<const ChartState> m_drawingWithoutFile;
    // A channel graph's drawing as it was when a text began to be dragged.
    std::shared_ptr<const ChartState> m_drawingBeforeDrag;
    qint32 m_dragAnnotationNr = 0;
    bool m_dragGuard = false;
    qint32 m_previewOrientation = 0;
    std::array<QAction *, 3> m_previewItems{}; // Off, Landscape, Portrait
    QSizeF m_previewPage;
    QPageLayout::Orientation m_printOrientation = QPageLayout::Landscape;
    bool m_closingByProgram = false;
    bool m_beingDeleted = false;
    QString m_caption;
    QString m_fileInfo;
    QString m_deviceStr;
    qint32 m_activationDepth = 0;
    PrinterChooser m_choosePrinter;
    QVector<ChartAnnotationShape> m_segmentMarks;
    QVector<ChartAnnotationShape> m_checkMarks;
};

// The graph windows of the program: each in a child window of the area.
GraphViewFactory makeGraphViewFactory(QMdiArea *area);
