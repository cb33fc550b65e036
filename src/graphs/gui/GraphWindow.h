#pragma once

#include "graphs/core/GraphView.h"
#include "platform/chart/ChartTypes.h"

#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QAction;
class QMenu;
class QLineEdit;
class QMdiArea;

class Chart;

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
    void SetParentObject(Graph *graph) override { m_graph = graph; }
    void InitGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr) override;
    void Load(const QString &timeUnits) override;
    void SetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                 double xmax, double ymin, double ymax) override;
    void ReSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                   bool refreshGraph) override;
    void SetCurrentFileInfo(const QString &text) override;
    void SetDeviceStr(const QString &text) override;
    void SetCurRootCaption(const QString &text) override;
    void ProcessMsg(GraphMessage code) override;
    void ResetAxisLimits(double xmin, double ymin, double xmax, double ymax) override;
    void ExitClose() override;
    double dGraphValuePE(GraphValue code) override;
    QString sGraphValuePE(GraphText code) override;
    void SetGraphStrPE(GraphText code, const QString &text) override;
    void processEdit(const AnnotationEdit &edit) override;
    void processEditTitle(const AnnotationEdit &edit) override;

    // ---- Commands of the graph's menu
    void MenuZoom();
    void MenuUnzoom() { Unzoom(); }
    void MenuResetToFullRange();
    void MenuCalcDelay();
    void MenuCalcYDifference();
    void MenuVOD2pt();
    void MenuVODLR();
    void MenuRemoveBadPt();
    void MenuMoveBadPt();
    void MenuSaveDataSet();
    void MenuSaveAsSubGraph();
    void MenuSaveStartEndTimes();
    void MenuRenameGraph();
    void MenuDeleteGraph();
    void MenuPrint();
    void MenuChangeAxes();
    void MenuMakeDataFile();
    void MenuExportToExcel();
    void MenuRemoveNegativeDistanceChanges();
    void CopyDataToClipboard(int copyType);
    void CopyGraphToClipboard();
    void ImageToClipboard(ChartImageFormat format);
    void ImageToFile(ChartImageFormat format);
    // 0 off, 1 landscape, 2 portrait: the chart takes the page's proportions.
    void SetPrintPreview(qint32 orientation);
    // Closes as the window's own close button does.
    void CloseWindow();

    // Results of points 1 and 2 of the "Current Point" box: GraphMessage::VodTwoPoints to DeltaY.
    void HandleSelected2ptFunction(GraphMessage code);
    void SetYaxis();
    void SetThisAsCurrentGraph();

    // ---- What the window shows
    Chart &chart() const { return *m_chart; }
    QMdiSubWindow *SubWindow() const { return m_sub; }
    ClickMode Mode() const { return m_clickMode; }
    qint32 lZoomLevel() const { return m_zoomLevel; }
    bool bZoomed() const { return m_zoomed; }
    bool bStatusShown() const;
    QString sCaption() const { return m_caption; }
    QString sFileInfo() const { return m_fileInfo; }
    qint32 lPreviewOrientation() const { return m_previewOrientation; }
    bool bDragging() const { return m_dragging; }
    QString sDefaultSubGraphTitle();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Zoom (GraphWindowZoom.cpp)
    void OnZoomBoxCompleted(ChartBox box);
    void Unzoom();
    void OnFullViewRequested();
    void StoreZoomLevel(qint32 level);
    void ReplotRange(double start, double stop, bool forced);
    void ShowZooming(const QString &text);
    void HideZooming();

    // Clicks and point mode (GraphWindowClicks.cpp)
    void PointModeOn();
    void PointModeOff();
    void ResetClickState();
    void StartTwoPointMode(ClickMode mode, const QString &message);
    void OnDataPointClicked(qint32 chartIndex);
    void OnTwoPointClick(qint32 index);
    void OnPlotAreaClicked();
    void RemovePoint(qint32 index);
    // Point edits are for sub-graphs; a channel graph refuses with the text given.
    bool bPointEditsAllowed(const QString &refusal);

    // Measurements and their drawings (GraphWindowTwoPoint.cpp)
    // Draws the result and returns its text; "" when nothing was measured.
    QString sMeasure(ClickMode mode, double x1, double y1, double x2, double y2);
    qint32 lAddAnnotation(AnnotationKind kind, double x, double y, qint32 color, const QString &text = QString());
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawArrow(double x1, double y1, double x2, double y2);
    void DrawResultLine(double x1, double y1, double x2, double y2, const QString &text, bool regression);
    void PlaceText(double x, double y);

    // Annotations, titles and labels under the mouse (GraphWindowAnnotations.cpp)
    void OnAnnotationClicked(qint32 number, bool doubleClick);
    void OnTitleClicked(ChartTitleKind which, bool doubleClick);
    void OnAxisLabelClicked(ChartAxis axis, bool doubleClick);
    void OnAxisAreaClicked(bool doubleClick);
    void OnMouseMoved(QPoint pixel);
    void OnMouseReleased();
    void DeleteAnnotationGroup(qint32 number);
    QPoint EditorCornerTwips() const;
    QPoint MouseTwips() const;

    // The window's menu bar (GraphWindowMenu.cpp) and its commands (GraphWindowCommands.cpp, GraphWindowImages.cpp)
    void MakeMenus();
    void UpdateMenusForGraph();
    void FillGraphList();
    void MenuOffsetClicked();
    void MenuRemoveOffsetClicked();
    void OffsetToPoint(qint32 index);
    // Moves what the window drew in graph units (annotations, zoom levels) with an offset.
    void ShiftDrawingsY(double change);
    void MenuMakeAllChannelsDataFile();
    bool bPrint();
    bool bStoreChartState();
    void FitChartToWindow();

    void OnActivated();
    void LetEventsRun();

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
    QAction *MenuSaveCurrentStartEndTimes = nullptr;
    QAction *MenuRename = nullptr;
    QAction *MenuGraphDelete = nullptr;
    QAction *MenuKorvalisManual = nullptr;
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
    double m_initialXStart = 0.0;
    double m_initialXEnd = 0.0;
    bool m_dragging = false;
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
};

// The graph windows of the program: each in a child window of the area.
GraphViewFactory MakeGraphViewFactory(QMdiArea *area);
