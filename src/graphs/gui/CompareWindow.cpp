/*
 * Draws the chosen graphs as coloured curves in one chart, with a menu bar for picture output and
 * view changes. openCompareWindow asks which graphs to use, then builds a CompareWindow in the MDI
 * area. All view changes go through showView, which sets both axis ranges and may push the view it
 * replaced onto m_views. unzoom pops that stack and falls back to m_full, the box that extentOf
 * computed over every curve.
 */
#include "graphs/gui/CompareWindow.h"

#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/UserInterface.h"
#include "common/WorkProgress.h"
#include "platform/chart/Chart.h"

#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Told apart in print and by most kinds of colour blindness.
const QColor kCurveColours[] = {QColor(0x1f, 0x5f, 0xa8), QColor(0xd9, 0x5f, 0x02), QColor(0x1b, 0x9e, 0x77),
                                QColor(0xc2, 0x1f, 0x6b), QColor(0x75, 0x70, 0xb3), QColor(0x66, 0x66, 0x66),
                                QColor(0xa6, 0x76, 0x1d), QColor(0x00, 0x99, 0xc6)};

// Starts from an inverted infinite box so that the first point sets every bound; only indices
// present in both x and y are read.
ChartBox extentOf(const std::vector<ChartCurve> &curves)
{
    ChartBox box{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const ChartCurve &curve : curves) {
        for (size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
            box.dXMin = std::min(box.dXMin, curve.x[i]);
            box.dXMax = std::max(box.dXMax, curve.x[i]);
            box.dYMin = std::min(box.dYMin, curve.y[i]);
            box.dYMax = std::max(box.dYMax, curve.y[i]);
        }
    }
    // If no point was seen, the minimum is still infinite, and a unit box is used instead.
    if (!std::isfinite(box.dXMin))
        return ChartBox{0, 1, 0, 1};
    // A flat curve still gets a range; a little room above and below.
    const double ySpan = box.dYMax > box.dYMin ? box.dYMax - box.dYMin : 1.0;
    box.dYMin -= ySpan * 0.05;
    box.dYMax += ySpan * 0.05;
    if (box.dXMax <= box.dXMin)
        box.dXMax = box.dXMin + 1.0;
    return box;
}

// "m" and "ft" become "Distance (m)" or "Distance (ft)", "V" becomes "Voltage (V)", and any other
// unit string is used as it is.
QString axisLabelOf(const QString &units)
{
    if (units == QLatin1String("m") || units == QLatin1String("ft"))
        return QStringLiteral("Distance (%1)").arg(units);
    if (units == QLatin1String("V"))
        return QStringLiteral("Voltage (V)");
    return units;
}

} // namespace

CompareWindow::CompareWindow(GraphHub &hub, UserInterface &ui, const std::vector<ComparableGraph> &graphs,
                             QWidget *parent)
    : QWidget(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("CompareWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart = new Chart(this);
    layout->addWidget(m_chart);
    makeMenus();

    std::vector<ChartCurve> curves;
    QStringList units;
    for (const ComparableGraph &graph : graphs) {
        const std::optional<ComparedCurve> compared = comparedCurve(hub, graph);
        // Graphs with no curve are skipped without a message and take no colour.
        if (!compared)
            continue;
        // The colour index counts only the curves already added, so skipped graphs leave no gap; a
        // ninth curve reuses the first colour.
        const QColor colour = kCurveColours[curves.size() % std::size(kCurveColours)];
        curves.push_back({compared->caption + QStringLiteral(" (") + compared->yUnits + u')', compared->timeMs,
                          compared->value, colour});
        if (!units.contains(compared->yUnits))
            units.append(compared->yUnits);
    }
    m_chart->setPoints({}, {}, 0);
    m_chart->setCurves(curves);
    m_chart->setTitle(ChartTitleKind::Main, ChartTitle{QStringLiteral("Compare")});
    m_chart->setAxisLabel(ChartAxis::X, QStringLiteral("Time from trigger (ms)"));
    // A single shared unit gets a named axis; mixed units defer to the legend, where each caption
    // carries its unit.
    m_chart->setAxisLabel(ChartAxis::Y, units.size() == 1 ? axisLabelOf(units.first()) : QStringLiteral("Value (see legend)"));
    m_chart->setZoomMode(true);
    m_full = extentOf(curves);
    // The first view is not remembered, so Unzoom cannot step back past the full view.
    showView(m_full, false);

    connect(m_chart, &Chart::zoomBoxCompleted, this, [this](ChartBox box) { showView(box, true); });
    // Only the start of a new gesture records the view it left, so each step of a continuing
    // gesture does not fill the unzoom stack.
    connect(m_chart, &Chart::viewRequested, this,
            [this](ChartBox box, bool newGesture) { showView(box, newGesture); });
    connect(m_chart, &Chart::fullViewRequested, this, [this] { showView(m_full, true); });
    connect(m_chart, &Chart::unzoomRequested, this, &CompareWindow::unzoom);
    connect(m_chart, &Chart::copyPictureRequested, this, [this] {
        // The size is raised to at least 1 by 1, so a collapsed chart still yields an image.
        m_chart->copyImageToClipboard(ChartImageFormat::Bitmap, m_chart->size().expandedTo(QSize(1, 1)));
    });
}

void CompareWindow::makeMenus()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu *picture = bar->addMenu(QStringLiteral("&Picture"));
    picture->addAction(QStringLiteral("Copy Picture"), this, [this] {
        m_chart->copyImageToClipboard(ChartImageFormat::Bitmap, m_chart->size().expandedTo(QSize(1, 1)));
    });
    picture->addAction(QStringLiteral("Save Picture..."), this, &CompareWindow::choosePictureFile);
    picture->addAction(QStringLiteral("Print..."), this, &CompareWindow::print);
    picture->addSeparator();
    picture->addAction(QStringLiteral("Close"), this, [this] {
        // Inside the MDI area the frame is closed, and the frame deletes itself and this window;
        // standing alone, the widget closes itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Full View"), QKeySequence(Qt::Key_Home), this, [this] { showView(m_full, true); });
    view->addAction(QStringLiteral("Unzoom"), this, &CompareWindow::unzoom);
}

void CompareWindow::showView(const ChartBox &view, bool remember)
{
    // The current view is read before the change so that it can be pushed as the step back.
    const ChartBox now{m_chart->axisMin(ChartAxis::X), m_chart->axisMax(ChartAxis::X), m_chart->axisMin(ChartAxis::Y),
                       m_chart->axisMax(ChartAxis::Y)};
    // If either axis refuses its range, the view is neither remembered nor redrawn.
    if (!m_chart->setAxisRange(ChartAxis::X, view.dXMin, view.dXMax)
        || !m_chart->setAxisRange(ChartAxis::Y, std::min(view.dYMin, view.dYMax), std::max(view.dYMin, view.dYMax)))
        return;
    // Showing the view already on screen adds nothing to the stack.
    if (remember && !(now == view))
        m_views.push_back(now);
    m_chart->redraw();
}

void CompareWindow::unzoom()
{
    // With nothing to go back to, Unzoom returns to the full view.
    if (m_views.empty()) {
        showView(m_full, false);
        return;
    }
    const ChartBox back = m_views.back();
    m_views.pop_back();
    // The popped view is shown with remember false, so the stack shrinks by one.
    showView(back, false);
}

bool CompareWindow::savePicture(const QString &path)
{
    ChartImageFormat format;
    // The image format is chosen from the file name's extension; other extensions are refused
    // before anything is written.
    if (!Chart::imageFormatOfFileName(path, format)) {
        showMessage(m_ui, QStringLiteral("Pictures are saved as .png, .jpg, .bmp, .svg or .wmf files."));
        return false;
    }
    ChartResult result;
    {
        // The progress display lives only in this block, so it ends before any message below is
        // shown.
        WorkProgress work(m_ui, QStringLiteral("Writing ") + QDir::toNativeSeparators(path));
        // Pictures are at least 640 by 480 even when the chart on screen is smaller; a false
        // return from the step callback ends the save as cancelled.
        result = m_chart->saveImage(path, format, m_chart->size().expandedTo(QSize(640, 480)),
                                    [&work](qint64 done, qint64 total) { return work.step(done, total); });
    }
    // A cancelled save returns false without a message.
    if (result.cancelled)
        return false;
    if (!result) {
        showMessage(m_ui, QStringLiteral("Error : could not make file ") + path + QStringLiteral("[nl]") + result.reason);
        return false;
    }
    return true;
}

void CompareWindow::choosePictureFile()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Picture"), QStringLiteral("compare.png"),
        QStringLiteral("Pictures (*.png *.jpg *.bmp *.svg *.wmf)"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        savePicture(path);
}

void CompareWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_chart->PrintTo(printer))
        showMessage(m_ui, QStringLiteral("Error - Cannot print graph."));
}

void openCompareWindow(GraphHub &hub, UserInterface &ui, QMdiArea &area)
{
    const std::vector<ComparableGraph> offered = comparableGraphs(hub);
    // With fewer than two graphs open, no chooser is shown.
    if (offered.size() < 2) {
        showMessage(ui, QStringLiteral("Open two graphs or more to compare them."));
        return;
    }
    QDialog chooser(area.window());
    chooser.setObjectName(QStringLiteral("CompareChooser"));
    chooser.setWindowTitle(QStringLiteral("Compare"));
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(new QLabel(QStringLiteral("Graphs to draw together, aligned at time 0:"), &chooser));
    auto *list = new QListWidget(&chooser);
    list->setObjectName(QStringLiteral("CompareList"));
    for (const ComparableGraph &graph : offered) {
        auto *item = new QListWidgetItem(graph.caption, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The first graph of each set is the usual choice.
    for (size_t i = 0; i < offered.size(); ++i)
        if (i == 0 || offered[i].dataSetNr != offered[i - 1].dataSetNr)
            list->item(int(i))->setCheckState(Qt::Checked);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    layout->addWidget(buttons);
    chooser.resize(420, 320);
    if (chooser.exec() != QDialog::Accepted)
        return;

    std::vector<ComparableGraph> chosen;
    for (size_t i = 0; i < offered.size(); ++i)
        if (list->item(int(i))->checkState() == Qt::Checked)
            chosen.push_back(offered[i]);
    // Unchecking every graph opens nothing; one checked graph still opens a window.
    if (chosen.empty())
        return;
    try {
        auto *window = new CompareWindow(hub, ui, chosen);
        QMdiSubWindow *frame = area.addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowTitle(QStringLiteral("Compare"));
        frame->show();
        // In front, whole, wherever the cascade of graph windows has got to.
        frame->setGeometry(QRect(QPoint(area.width() / 20, area.height() / 20), area.size() * 0.85));
        window->chart().setFocus();
    } catch (const KvError &e) {
        showMessage(ui, e.description());
    }
}
