#pragma once

#include "platform/chart/ChartAnnotation.h"
#include "platform/chart/ChartTypes.h"

#include <QImage>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPTextElement;
class QPrinter;
class ChartAnnotationLayer;
class ChartSeries;
struct ChartState;

// The chart of a graph window: points of distance (or value) against time
// with titles, axis labels and numbered annotations, the mouse reports the
// window acts on, and the chart's pictures, printing and stored state.
//
// Setters change what the chart holds; the picture follows at Redraw (or
// RedrawAnnotations for annotations alone), so that a window can set many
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
    void SetPoints(const std::vector<double> &x, const std::vector<double> &y, qint32 count);
    qint32 lPointCount() const;
    double dPointX(qint32 index) const; // kNullValue outside the points
    double dPointY(qint32 index) const;
    bool SetPointY(qint32 index, double y); // false outside the points

    // ---- Axes. The view shows the manual ranges; the zoom box is the last
    // box dragged (or set) and does not move the view by itself.
    bool SetAxisRange(ChartAxis axis, double min, double max); // false for an empty or non-finite range
    double dAxisMin(ChartAxis axis) const;
    double dAxisMax(ChartAxis axis) const;
    bool SetZoomBox(const ChartBox &box); // false for a non-finite box
    ChartBox ZoomBox() const;
    // While on, a box dragged with the left button is reported by ZoomBoxCompleted.
    void SetZoomMode(bool on);
    bool bZoomMode() const { return m_zoomMode; }

    // ---- Texts
    void SetTitle(ChartTitleKind which, const ChartTitle &title);
    ChartTitle Title(ChartTitleKind which) const;
    void SetAxisLabel(ChartAxis axis, const QString &text);
    QString sAxisLabel(ChartAxis axis) const;
    void SetAxisLabelColor(ChartAxis axis, qint32 color); // ChartColor value
    qint32 lAxisLabelColor(ChartAxis axis) const;

    // ---- Annotations by number (0 and up). An annotation never set reads
    // as a cleared one: kind 0, no text, black, not shown.
    // False for a negative number or a non-finite place.
    bool SetAnnotation(qint32 number, const ChartAnnotation &annotation);
    ChartAnnotation Annotation(qint32 number) const;
    const ChartAnnotations &Annotations() const { return m_annotations; }
    void SetShowAnnotations(bool on);
    bool bShowAnnotations() const { return m_showAnnotations; }

    // ---- Mouse
    // While on, a click near a point reports it by DataPointClicked.
    void SetPointsClickable(bool on);
    bool bPointsClickable() const { return m_pointsClickable; }
    // A marker on every point, while the chart holds fewer than kMarkerLimit.
    void SetPointMarkers(bool on);
    bool bPointMarkers() const { return m_markers; }
    // The cross-hair cursor for placing a moved point.
    void SetPlacementCursor(bool on);
    bool bPlacementCursor() const { return m_placementCursor; }
    QPoint LastMousePosition() const { return m_lastMouse; } // pixels in the chart
    QPointF PixelToGraph(const QPointF &pixel) const;
    QPointF GraphToPixel(const QPointF &graph) const;
    // Where things lie in the chart, in pixels; a click anywhere in a title's
    // row counts as a click on the title. A title without text has no row.
    QRect PlotAreaRect() const;
    QRect TitleRect(ChartTitleKind which) const;

    // ---- Redraws
    void Redraw();            // everything, from the points and settings
    void RedrawAnnotations(); // the annotations alone, over the image as it is

    // ---- Pictures and printing, at a size in pixels.
    QImage RenderImage(const QSize &size);
    ChartResult SaveImage(const QString &path, ChartImageFormat format, const QSize &size);
    ChartResult CopyImageToClipboard(ChartImageFormat format, const QSize &size);
    // The format of a file name's extension (bmp, jpg, jpeg, png, svg, wmf).
    static bool bImageFormatOfFileName(const QString &path, ChartImageFormat &rFormat);
    // On the default printer, without a dialog; fails when there is none.
    ChartResult Print(QPageLayout::Orientation orientation);
    // On a printer the caller set up (a preview, a PDF), one page.
    ChartResult PrintTo(QPrinter &printer);

    // ---- Stored state: titles, labels, fonts, colours, annotations, ranges,
    // the zoom box and the first kStoredPointLimit points, as JSON. A load
    // that fails leaves the chart as it was.
    ChartResult SaveState(const QString &path) const;
    ChartResult LoadState(const QString &path);

signals:
    // Clicks are reported as the left button goes down, so that a drag can
    // start from one; a double click reports again with doubleClick true,
    // except on points and the plot area, which take the first click only.
    void DataPointClicked(qint32 index);
    // Every click in the plot area that no annotation took, after DataPointClicked.
    void PlotAreaClicked();
    void AnnotationClicked(qint32 number, bool doubleClick);
    void TitleClicked(ChartTitleKind which, bool doubleClick);
    void AxisLabelClicked(ChartAxis axis, bool doubleClick);
    // The axis lines, ticks and tick labels.
    void AxisAreaClicked(bool doubleClick);
    void MouseMoved(QPoint pixel);
    void MouseReleased(QPoint pixel);
    void ZoomBoxCompleted(ChartBox box);
    // The user asked for the whole graph again (context menu or Home key).
    void FullViewRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Mouse reports (ChartMouse.cpp)
    void ConnectMouse();
    void OnPress(QMouseEvent *event, bool doubleClick);
    void OnBoxAccepted(const QRect &rect, QMouseEvent *event);
    qint32 lPointIndexAt(const QPointF &pixel) const;
    QPointF PlotPixel(const QPointF &chartPixel) const;
    QPoint ChartPixel(const QPointF &plotPixel) const;
    void UpdateCursor();

    // Pictures (ChartImages.cpp)
    ChartResult RenderSvg(const QSize &size, QByteArray &rSvg);
    ChartResult RenderRaster(const QSize &size, QImage &rImage);
    void RestoreLayout();

    // Stored state (ChartStoredState.cpp)
    ChartState CurrentState() const;
    void ApplyState(const ChartState &state);

    QCPTextElement *TitleElement(ChartTitleKind which) const;
    void UpdateTitleRows();
    QCPAxis *Axis(ChartAxis axis) const;
    void ApplyMarkers();
    void SyncAnnotations();

    QCustomPlot *m_plot = nullptr;
    QCPGraph *m_graph = nullptr;
    QCPTextElement *m_title = nullptr;
    QCPTextElement *m_subtitle = nullptr;
    std::unique_ptr<ChartAnnotationLayer> m_annotationLayer;
    std::unique_ptr<ChartSeries> m_series;

    std::vector<double> m_x; // as given, null values kept
    std::vector<double> m_y;
    ChartAnnotations m_annotations;
    bool m_showAnnotations = true;
    ChartBox m_zoomBox;

    bool m_zoomMode = false;
    bool m_pointsClickable = false;
    bool m_markers = false;
    bool m_placementCursor = false;
    QPoint m_lastMouse;
};
