/*
 * Menu handlers of a graph window that act on its graph: saving the data set or a sub-graph,
 * renaming and deleting, print preview and printing, and exporting or repairing data over the
 * shown range. Many handlers return early without m_graph, read the current axis ends through
 * graphValuePE, and pass the work to the Graph or the GraphHub. They turn a KvError or
 * std::exception into a message box or a log warning so it does not leave the slot. Handlers that
 * call the hub for "the current graph" first call setThisAsCurrentGraph. Print preview state lives
 * in m_previewOrientation, m_previewPage and m_printOrientation: setPrintPreview fills them,
 * fitChartToWindow sizes the chart from them, and print uses the orientation.
 */
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/UserInterface.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

// Used by both the Save As sub-graph prompt and the Rename prompt.
const QString kNewGraphName = QStringLiteral("New Graph Name");

} // namespace

// Cancelling the confirmation returns before the hub is touched; a failed save is only logged,
// with no message to the user.
void GraphWindow::menuSaveDataSet()
{
    UserInterface &ui = m_hub.userInterface();
    if (!ui.askOkCancel(QStringLiteral("Confirm file close."),
                        QStringLiteral("Files must be closed before being copied. Continue?")))
        return;
    try {
        // The hub saves the set of its current graph, so this window is made current first.
        setThisAsCurrentGraph();
        m_hub.saveCurDataSet();
    } catch (const std::exception &e) {
        qWarning("Save as: %s", e.what());
    }
}

// Builds the suggested sub-graph title from the shown X start, formatted with the graph's time
// pattern and units. A scope channel gets " S" plus its number, for example " S2 " then the
// formatted start and " ms". Any other channel gets " VOD " before the start. Without a graph,
// scope stays false, so the "#0.00" pattern, "ms" units and the VOD prefix are used.
QString GraphWindow::defaultSubGraphTitle()
{
    QString pattern = QStringLiteral("#0.00");
    QString units = QStringLiteral("ms");
    bool scope = false;
    qint32 scopeNr = 0;
    if (m_graph) {
        m_graph->lntChannelType(scope, scopeNr);
        pattern = m_graph->titleTimePattern();
        units = m_graph->currentTimeUnits();
    }
    const QString start = format(graphValuePE(GraphValue::XStart), pattern) + u' ' + units;
    if (scope)
        return QStringLiteral(" S") + QString::number(scopeNr) + u' ' + start;
    return QStringLiteral(" VOD ") + start;
}

// The chart state is written to the hub's temporary plot name before the hub saves the graph under
// the typed title. A cancelled or empty title shows "Graph not saved." and saves nothing. A failed
// state write or a thrown std::exception shows the shared error text.
void GraphWindow::menuSaveAsSubGraph()
{
    UserInterface &ui = m_hub.userInterface();
    const QString failed = QStringLiteral("Error - graph not saved");
    try {
        const std::optional<QString> answer =
            ui.inputText(QStringLiteral(" Enter the title of the new graph."), kNewGraphName, defaultSubGraphTitle());
        if (!answer || answer->isEmpty()) {
            showMessage(ui, QStringLiteral("Graph not saved."));
            return;
        }
        setThisAsCurrentGraph();
        const QString plotName = m_hub.currentTempPlotName();
        if (!m_chart->saveState(plotName)) {
            showMessage(ui, failed);
            return;
        }
        // The pending plot name is set only for the duration of saveCurGraphAs. It is cleared on
        // success and, through the inner catch, before an exception is passed on, so it is never
        // left set after a save attempt.
        m_hub.setPendingPlotName(plotName);
        try {
            m_hub.saveCurGraphAs(*answer, 16);
        } catch (...) {
            m_hub.setPendingPlotName(QString());
            throw;
        }
        m_hub.setPendingPlotName(QString());
    } catch (const std::exception &e) {
        qWarning("Save as sub-graph: %s", e.what());
        showMessage(ui, failed);
    }
}

// Saves the X range and the Y range currently shown on the chart. Only a KvError is reported here.
void GraphWindow::menuSaveStartEndTimes()
{
    if (!m_graph)
        return;
    try {
        m_graph->saveStartEndTimes(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd), graphValuePE(GraphValue::YMin), graphValuePE(GraphValue::YMax));
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}

// The caption is changed in the window before the hub stores the new name as the event title. A
// cancelled or empty answer changes nothing.
void GraphWindow::menuRenameGraph()
{
    try {
        const std::optional<QString> answer =
            m_hub.userInterface().inputText(QStringLiteral("Type the new graph name"), kNewGraphName, m_caption);
        if (!answer || answer->isEmpty())
            return;
        setCurRootCaption(*answer);
        setThisAsCurrentGraph();
        m_hub.setCurGraphString(GraphText::EventTitle, *answer);
    } catch (const std::exception &e) {
        qWarning("Rename: %s", e.what());
    }
}

// Cuts the chart's points down to at most Chart::kStoredPointLimit before writing the state to the
// graph's plot file. With more points than the limit, only the first limit points stay. setPoints
// replaces the chart's own points, so the shown curve is cut as well. Returns false, after logging
// the reason, when the file is not written.
bool GraphWindow::storeChartState()
{
    // The plot file keeps the drawing, not the data: the points come from the set.
    const qint32 kept = std::min(m_chart->pointCount(), Chart::kStoredPointLimit);
    std::vector<double> x(static_cast<size_t>(kept)), y(static_cast<size_t>(kept));
    for (qint32 i = 0; i < kept; ++i) {
        x[size_t(i)] = m_chart->pointX(i);
        y[size_t(i)] = m_chart->pointY(i);
    }
    m_chart->setPoints(x, y, kept);
    const ChartResult saved = m_chart->saveState(m_graph->plotFile());
    if (!saved)
        qWarning("Plot file not written: %s", qUtf8Printable(saved.reason));
    return bool(saved);
}

// Only event graphs can be deleted. The sub-window is minimized and m_beingDeleted is set before
// the work starts. The drawing is stored before the graph is deleted. The window is closed even
// when deletion threw a KvError, after that error is shown.
void GraphWindow::menuDeleteGraph()
{
    if (!(m_graph && m_graph->isEventGraph()))
        return;
    if (m_sub)
        m_sub->showMinimized();
    m_beingDeleted = true;
    try {
        storeChartState();
        m_graph->deleteCurGraph();
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
    closeWindow();
}

// Inside an MDI area, the frame has to close so the sub-window goes too. A free-standing window
// closes itself.
void GraphWindow::closeWindow()
{
    if (m_sub)
        m_sub->close();
    else
        close();
}

// Orientation 0 is off, 1 is landscape and 2 is portrait, as the Print Preview menu wires them;
// any other value is ignored. Landscape is also the print orientation while preview is off. With
// preview off the page size stays empty, which fitChartToWindow treats as "no preview".
void GraphWindow::setPrintPreview(qint32 orientation)
{
    if (orientation < 0 || orientation > 2)
        return;
    m_previewOrientation = orientation;
    m_printOrientation = orientation == 2 ? QPageLayout::Portrait : QPageLayout::Landscape;
    // The items are one exclusive group: checking one unchecks the others.
    m_previewItems[size_t(orientation)]->setChecked(true);
    m_previewPage = QSizeF();
    if (orientation != 0) {
        // The page of the printer the graph would go to, read once: resizes only scale it.
        QPrinter printer;
        printer.setPageOrientation(m_printOrientation);
        // The paint rect is in points, so only the page's shape matters; fitChartToWindow scales
        // it to the window.
        m_previewPage = printer.pageLayout().paintRect(QPageLayout::Point).size();
    }
    fitChartToWindow();
}

// With preview off, or with an empty page, the chart's size limits are lifted and it fills the
// layout again. Otherwise the chart gets a fixed size with the page's shape, scaled by the smaller
// of the two window-to-page ratios. For example, a 770 by 540 page in 1000 by 600 of space gives k
// = min(600/540, 1000/770) ≈ 1.111, so the chart is 856 by 600, pinned top left.
void GraphWindow::fitChartToWindow()
{
    const QSizeF page = m_previewPage;
    if (m_previewOrientation == 0 || page.width() <= 0 || page.height() <= 0) {
        m_chart->setMinimumSize(0, 0);
        m_chart->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->setAlignment(m_chart, Qt::Alignment());
        m_chart->redraw();
        return;
    }
    const QWidget *bar = layout()->menuBar();
    // A main window may show the menus in its own bar instead.
    const int menuHeight = bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
    // The height is clamped to 1 so k stays positive when the menu bar takes the whole height.
    const QSizeF space(width(), std::max(1, height() - menuHeight));
    const double k = std::min(space.height() / page.height(), space.width() / page.width());
    layout()->setAlignment(m_chart, Qt::AlignLeft | Qt::AlignTop);
    // Each side is at least 1 pixel, so a tiny window never gets a zero-sized chart.
    m_chart->setFixedSize(std::max(1, qRound(page.width() * k)), std::max(1, qRound(page.height() * k)));
    m_chart->redraw();
}

// When m_choosePrinter is set, its answer decides and no dialog is shown. Otherwise the standard
// print dialog is shown, and accepting it confirms the printer.
bool GraphWindow::choosePrinter(QPrinter &printer)
{
    if (m_choosePrinter)
        return m_choosePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Graph"));
    return dialog.exec() == QDialog::Accepted;
}

// Returns false only when the chart fails to print. The page orientation is set before the dialog
// so the dialog shows it.
bool GraphWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_printOrientation);
    // Cancelled: nothing was meant to be printed, so nothing failed.
    if (!choosePrinter(printer))
        return true;
    const ChartResult printed = m_chart->PrintTo(printer);
    if (!printed)
        qWarning("Print: %s", qUtf8Printable(printed.reason));
    return bool(printed);
}

void GraphWindow::menuPrint()
{
    const bool printed = print();
    // The keys go back to the graph after the dialog.
    setFocus();
    if (!printed)
        showMessage(m_hub.userInterface(), QStringLiteral("Error - Cannot print graph."));
}

// Opens the hub's axis dialog with the current ends, passed in the order X start, Y min, X end, Y
// max.
void GraphWindow::menuChangeAxes()
{
    setThisAsCurrentGraph();
    m_hub.openAxisDialog(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::YMin), graphValuePE(GraphValue::XEnd), graphValuePE(GraphValue::YMax));
}

// copyType is 0 for X, 1 for Y and 2 for both, as the Copy Data menu passes it.
void GraphWindow::copyDataToClipboard(int copyType)
{
    if (!m_graph)
        return;
    try {
        m_graph->copyGraphDataToClipboard(copyType, graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd));
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}

void GraphWindow::menuMakeDataFile()
{
    if (!m_graph)
        return;
    try {
        m_graph->copyGraphDataToFile(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd));
    } catch (const std::exception &e) {
        qWarning("Make data file: %s", e.what());
        showMessage(m_hub.userInterface(), QStringLiteral("Error : could not make data file."));
    }
}

// A minimized sub-window is restored first, even when there is no graph to export.
void GraphWindow::menuMakeAllChannelsDataFile()
{
    if (m_sub && m_sub->isMinimized())
        m_sub->showNormal();
    if (!m_graph)
        return;
    try {
        m_graph->copyAllChannelsDataToFile(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd));
    } catch (const std::exception &e) {
        qWarning("Make data file from all channels: %s", e.what());
        showMessage(m_hub.userInterface(), QStringLiteral("Error : could not make data file."));
    }
}

// No handler is here, so any exception from the export leaves this slot.
void GraphWindow::menuExportToExcel()
{
    if (m_graph)
        m_graph->exportToExcel(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd), m_fileInfo);
}

// Offsetting is offered only for event graphs; other graphs get the data set's fixed message.
// Point mode is turned on and m_clickMode is set to Offset, so a later click on a point is taken
// as the offset.
void GraphWindow::menuOffsetClicked()
{
    if (!(m_graph && m_graph->isEventGraph())) {
        showMessage(m_hub.userInterface(), DataSet::kOffsetOriginalGraphMsg);
        return;
    }
    showMessage(m_hub.userInterface(), QStringLiteral("Click on a data point. The graph will be offset by that value."));
    pointModeOn();
    m_clickMode = ClickMode::Offset;
}

void GraphWindow::menuRemoveOffsetClicked()
{
    if (!m_graph)
        return;
    try {
        double change = 0.0;
        // removeOffset returns false when the graph had no offset; the changed amount is not used
        // here.
        if (!m_graph->removeOffset(change)) {
            showMessage(m_hub.userInterface(), QStringLiteral("This graph has no offset."));
            return;
        }
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}

void GraphWindow::menuRemoveNegativeDistanceChanges()
{
    if (!m_graph)
        return;
    // The Y axis keeps its range while the repaired points come in.
    const double start = graphValuePE(GraphValue::XStart), end = graphValuePE(GraphValue::XEnd);
    try {
        bool moved = false;
        // The points are reloaded only when the spike removal reports that something moved, over
        // the same start and end read before the call.
        m_graph->removeSpikesInCurGraph(start, end, moved);
        if (moved)
            m_graph->resetPlotPtsChannel(start, end, true, true);
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}
