#pragma once

#include "platform/chart/ChartAnnotation.h"
#include "platform/chart/ChartTypes.h"

#include <QImage>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPTextElement;
class QPrinter;
class ChartAnnotationLayer;
class ChartOverlay;
class ChartSeries;
struct ChartState;

// The chart of a graph window: points of distance (or value) against time
// with titles, axis labels and numbered annotations, the mouse reports the
// window acts on, and the chart's pictures, printing and stored state.
//
// Setters change what the chart holds; the picture follows at Redraw (or
// redrawAnnotations for annotations alone), so that a window can set many
// things and draw once. Images, printing and stored state always take what
// the chart holds at that moment.
class Chart : public QWidget
{
    Q_OBJECT

public:
    // The Y (or X) value of a point that is not drawn: the curve has a gap there.
    static constexpr double kNullValue = -9999.19;
    // Markers are drawn only on charts with fewer points than this.
    static constexpr qint32 kMarkerLimit = 500;
    // A stored chart keeps at most this many points.
    static constexpr qint32 kStoredPointLimit = 100;
    // Raster images larger than this are refused rather than half-allocated.
    static constexpr int kMaxImageSide = 20000;
    static constexpr qint64 kMaxImagePixels = 50'000'000;

    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    // ---- Points. Index 0 is the first point; a null or non-finite value is a gap.
    void setPoints(const std::vector<double> &x, const std::vector<double> &y, qint32 count);
    qint32 pointCount() const;
    double pointX(qint32 index) const; // kNullValue outside the points
    double pointY(qint32 index) const;
    bool setPointY(qint32 index, double y); // false outside the points

    // ---- Curves drawn beside the points, each in its colour and named in a
    // legend (a chart comparing graphs); none hides the legend.
    void setCurves(const std::vector<ChartCurve> &curves);

    // ---- Axes. The view shows the manual ranges; the zoom box is the last
    // box dragged (or set) and does not move the view by itself.
    bool setAxisRange(ChartAxis axis, double min, double max); // false for an empty or non-finite range
    double axisMin(ChartAxis axis) const;
    double axisMax(ChartAxis axis) const;
    bool setZoomBox(const ChartBox &box); // false for a non-finite box
    ChartBox zoomBox() const;
    // While on, a box dragged with the left button is reported by zoomBoxCompleted.
    void setZoomMode(bool on);
    bool zoomMode() const { return m_zoomMode; }

    // ---- Texts
    void setTitle(ChartTitleKind which, const ChartTitle &title);
    ChartTitle title(ChartTitleKind which) const;
    void setAxisLabel(ChartAxis axis, const QString &text);
    QString axisLabel(ChartAxis axis) const;
    void setAxisLabelColor(ChartAxis axis, qint32 color); // ChartColor value
    qint32 axisLabelColor(ChartAxis axis) const;

    // ---- Annotations by number (0 and up). An annotation never set reads
    // as a cleared one: kind 0, no text, black, not shown.
    // False for a negative number or a non-finite place.
    bool setAnnotation(qint32 number, const ChartAnnotation &annotation);
    ChartAnnotation annotation(qint32 number) const;
    const ChartAnnotations &annotations() const { return m_annotations; }
    void setShowAnnotations(bool on);
    bool showAnnotations() const { return m_showAnnotations; }
    // Shapes drawn over the curve for the moment, such as what a search found
    // on it: shown whatever the annotations' display, in pictures and prints,
    // never in the stored state and never reported by a click.
    void setMarks(const QVector<ChartAnnotationShape> &marks);
    const QVector<ChartAnnotationShape> &marks() const { return m_marks; }

    // ---- Mouse
    // While on, a click near a point reports it by dataPointClicked.
    void setPointsClickable(bool on);
    bool pointsClickable() const { return m_pointsClickable; }
    // A marker on every point, while the chart holds fewer than kMarkerLimit.
    void setPointMarkers(bool on);
    bool pointMarkers() const { return m_markers; }
    // The cross-hair cursor for placing a moved point.
    void setPlacementCursor(bool on);
    bool placementCursor() const { return m_placementCursor; }
    QPoint lastMousePosition() const { return m_lastMouse; } // pixels in the chart
    // The picked point, ringed on the screen (never in pictures); -1 for none.
    // New points keep the ring on the point of the same time, if there is one.
    void setMarkedPoint(qint32 index);
    qint32 markedPoint() const { return m_markedPoint; }
    // The drawn point `step` places from a point in time order, gaps skipped;
    // -1 past either end.
    qint32 neighbourPoint(qint32 index, qint32 step) const;
    // The view a wheel turn or a drag asks for; the caller applies it.
    ChartBox view() const;
    QPointF pixelToGraph(const QPointF &pixel) const;
    QPointF graphToPixel(const QPointF &graph) const;
    // Where things lie in the chart, in pixels; a click anywhere in a title's
    // row counts as a click on the title. A title without text has no row.
    QRect plotAreaRect() const;
    QRect titleRect(ChartTitleKind which) const;

    // ---- Redraws
    void redraw();            // everything, from the points and settings
    void redrawAnnotations(); // the annotations alone, over the image as it is

    // ---- Pictures and printing, at a size in pixels.
    // Shows how far a long picture is and lets events run; false once the
    // person cancelled. A total of 0 means no measure is known.
    using ImageProgress = std::function<bool(qint64 done, qint64 total)>;
    QImage renderImage(const QSize &size);
    // A bitmap is drawn in bands and encoded and written beside the window
    // thread, so that a large one can be followed and cancelled; a cancelled
    // picture writes nothing.
    ChartResult saveImage(const QString &path, ChartImageFormat format, const QSize &size,
                          const ImageProgress &progress = {});
    ChartResult copyImageToClipboard(ChartImageFormat format, const QSize &size);
    // The format of a file name's extension (bmp, jpg, jpeg, png, svg, wmf).
    static bool imageFormatOfFileName(const QString &path, ChartImageFormat &format);
    // On the default printer, without a dialog; fails when there is none.
    ChartResult Print(QPageLayout::Orientation orientation);
    // On a printer the caller set up (a preview, a PDF), one page.
    ChartResult PrintTo(QPrinter &printer);

    // ---- Stored state: titles, labels, fonts, colours, annotations, ranges,
    // the zoom box and the first kStoredPointLimit points, as JSON. A load
    // that fails leaves the chart as it was.
    ChartResult saveState(const QString &path) const;
    ChartResult loadState(const QString &path);
    // Only the drawing of a stored state: titles, axis labels and the
    // annotations; the points, ranges and zoom stay as they are.
    ChartResult loadDrawing(const QString &path);
    // The drawing kept aside and put back, for one that no plot file holds.
    ChartState drawing() const;
    void setDrawing(const ChartState &state);

signals:
    // Clicks are reported as the left button goes down, so that a drag can
    // start from one; a double click reports again with doubleClick true,
    // except on points and the plot area, which take the first click only.
    void dataPointClicked(qint32 index);
    // Every click in the plot area that no annotation took, after dataPointClicked.
    void plotAreaClicked();
    void annotationClicked(qint32 number, bool doubleClick);
    void titleClicked(ChartTitleKind which, bool doubleClick);
    void axisLabelClicked(ChartAxis axis, bool doubleClick);
    // The axis lines, ticks and tick labels.
    void axisAreaClicked(bool doubleClick);
    void mouseMoved(QPoint pixel);
    void mouseReleased(QPoint pixel);
    void zoomBoxCompleted(ChartBox box);
    // The user asked for the whole graph again (context menu or Home key).
    void fullViewRequested();
    // A click in the plot area while points are clickable that came near no point.
    void pointMissed();
    // Left and Right arrows: the picked point one point back (-1) or on (+1).
    void pointStepRequested(qint32 step);
    // Escape.
    void cancelRequested();
    // The context menu's Unzoom and Copy Picture.
    void unzoomRequested();
    void copyPictureRequested();
    // A wheel turn (X about the cursor; with Ctrl, Y) or a drag with the
    // middle button asks for a view. A new gesture starts with a wheel turn
    // after a pause or on the other axis, and with every drag.
    void viewRequested(ChartBox box, bool newGesture);
    // The cursor in the plot area, in graph units, and leaving it.
    void pointerMoved(QPointF graph);
    void pointerLeft();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // A redraw while the chart is hidden waits for it to be shown: a window
    // being opened draws its points once, not once more at its first show.
    bool m_replotWhenShown = false;
    // Mouse reports (ChartMouse.cpp)
    void connectMouse();
    void onPress(QMouseEvent *event, bool doubleClick);
    void onBoxAccepted(const QRect &rect, QMouseEvent *event);
    qint32 pointIndexAt(const QPointF &pixel) const;
    qint32 indexOfPoint(const QPointF &point) const; // by its time and value; -1 when gone
    QPointF plotPixel(const QPointF &chartPixel) const;
    QPoint chartPixel(const QPointF &plotPixel) const;
    void updateCursor();
    void onMove(QMouseEvent *event);
    void onRelease(QMouseEvent *event);

    // Wheel zoom, dragging with the middle button, the cross-hair (ChartNavigation.cpp)
    void onWheel(QWheelEvent *event);
    bool startPan(QMouseEvent *event);
    bool continuePan(QMouseEvent *event);
    bool endPan(QMouseEvent *event);
    void trackPointer(const QPointF &plotPixel);

    // Pictures (ChartImages.cpp)
    ChartResult renderSvg(const QSize &size, QByteArray &rendered);
    ChartResult renderRaster(const QSize &size, QImage &rendered, const ImageProgress &progress = {});
    void restoreLayout();

    // Stored state (ChartStoredState.cpp)
    ChartState currentState() const;
    void applyState(const ChartState &state);
    void applyDrawing(const ChartState &state);
    static ChartResult readState(const QString &path, ChartState &state);

    QCPTextElement *titleElement(ChartTitleKind which) const;
    void updateTitleRows();
    QCPAxis *chartAxis(ChartAxis axis) const;
    void applyMarkers();
    void syncAnnotations();

    QCustomPlot *m_plot = nullptr;
    QCPGraph *m_graph = nullptr;
    QCPTextElement *m_title = nullptr;
    QCPTextElement *m_subtitle = nullptr;
    std::unique_ptr<ChartAnnotationLayer> m_annotationLayer;
    std::unique_ptr<ChartSeries> m_series;
    std::vector<QCPGraph *> m_curves;
    ChartOverlay *m_overlay = nullptr;

    std::vector<double> m_x; // as given, null values kept
    std::vector<double> m_y;
    ChartAnnotations m_annotations;
    QVector<ChartAnnotationShape> m_marks;
    bool m_showAnnotations = true;
    ChartBox m_zoomBox;

    bool m_zoomMode = false;
    bool m_pointsClickable = false;
    bool m_markers = false;
    bool m_placementCursor = false;
    QPoint m_lastMouse;
    qint32 m_markedPoint = -1;

    // A drag with the middle button: where it started, and the view then.
    struct Pan
    {
        bool active = false;
        bool moved = false;
        QPointF from;
        ChartBox startView;
    } m_pan;
    // Wheel turns close together on one axis form one gesture.
    qint64 m_lastWheelMs = -1;
    ChartAxis m_lastWheelAxis = ChartAxis::X;
};
