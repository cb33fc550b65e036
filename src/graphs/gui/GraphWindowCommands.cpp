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
#include <QPrinter>
#include <algorithm>

namespace {

const QString kNewGraphName = QStringLiteral("New Graph Name");

} // namespace

void GraphWindow::MenuSaveDataSet()
{
    UserInterface &ui = m_hub.Ui();
    if (!ui.AskOkCancel(QStringLiteral("Confirm file close."),
                        QStringLiteral("Files must be closed before being copied. Continue?")))
        return;
    try {
        SetThisAsCurrentGraph();
        m_hub.SaveCurDataSet();
    } catch (const std::exception &e) {
        qWarning("Save as: %s", e.what());
    }
}

QString GraphWindow::sDefaultSubGraphTitle()
{
    QString pattern = QStringLiteral("#0.00");
    QString units = QStringLiteral("ms");
    bool scope = false;
    qint32 scopeNr = 0;
    if (m_graph) {
        m_graph->GetLntChannelType(scope, scopeNr);
        pattern = m_graph->titleTimePattern();
        units = m_graph->currentTimeUnits();
    }
    const QString start = sFormat(dGraphValuePE(GraphValue::XStart), pattern) + u' ' + units;
    if (scope)
        return QStringLiteral(" S") + QString::number(scopeNr) + u' ' + start;
    return QStringLiteral(" VOD ") + start;
}

void GraphWindow::MenuSaveAsSubGraph()
{
    UserInterface &ui = m_hub.Ui();
    const QString failed = QStringLiteral("Error - graph not saved");
    try {
        const std::optional<QString> answer =
            ui.InputText(QStringLiteral(" Enter the title of the new graph."), kNewGraphName, sDefaultSubGraphTitle());
        if (!answer || answer->isEmpty()) {
            ShowMessage(ui, QStringLiteral("Graph not saved."));
            return;
        }
        SetThisAsCurrentGraph();
        const QString plotName = m_hub.currentTempPlotName();
        if (!m_chart->SaveState(plotName)) {
            ShowMessage(ui, failed);
            return;
        }
        m_hub.SetPendingPlotName(plotName);
        try {
            m_hub.SaveCurGraphAs(*answer, 16);
        } catch (...) {
            m_hub.SetPendingPlotName(QString());
            throw;
        }
        m_hub.SetPendingPlotName(QString());
    } catch (const std::exception &e) {
        qWarning("Save as sub-graph: %s", e.what());
        ShowMessage(ui, failed);
    }
}

void GraphWindow::MenuSaveStartEndTimes()
{
    if (!m_graph)
        return;
    try {
        m_graph->SaveStartEndTimes(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd), dGraphValuePE(GraphValue::YMin), dGraphValuePE(GraphValue::YMax));
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
    }
}

void GraphWindow::MenuRenameGraph()
{
    try {
        const std::optional<QString> answer =
            m_hub.Ui().InputText(QStringLiteral("Type the new graph name"), kNewGraphName, m_caption);
        if (!answer || answer->isEmpty())
            return;
        SetCurRootCaption(*answer);
        SetThisAsCurrentGraph();
        m_hub.SetCurGraphString(GraphText::EventTitle, *answer);
    } catch (const std::exception &e) {
        qWarning("Rename: %s", e.what());
    }
}

bool GraphWindow::bStoreChartState()
{
    // The plot file keeps the drawing, not the data: the points come from the set.
    const qint32 kept = std::min(m_chart->lPointCount(), Chart::kStoredPointLimit);
    std::vector<double> x(static_cast<size_t>(kept)), y(static_cast<size_t>(kept));
    for (qint32 i = 0; i < kept; ++i) {
        x[size_t(i)] = m_chart->dPointX(i);
        y[size_t(i)] = m_chart->dPointY(i);
    }
    m_chart->SetPoints(x, y, kept);
    const ChartResult saved = m_chart->SaveState(m_graph->plotFile());
    if (!saved)
        qWarning("Plot file not written: %s", qUtf8Printable(saved.sReason));
    return bool(saved);
}

void GraphWindow::MenuDeleteGraph()
{
    if (!(m_graph && m_graph->isEventGraph()))
        return;
    if (m_sub)
        m_sub->showMinimized();
    m_beingDeleted = true;
    try {
        bStoreChartState();
        m_graph->DeleteCurGraph();
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
    }
    CloseWindow();
}

void GraphWindow::CloseWindow()
{
    if (m_sub)
        m_sub->close();
    else
        close();
}

void GraphWindow::SetPrintPreview(qint32 orientation)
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
        m_previewPage = printer.pageLayout().paintRect(QPageLayout::Point).size();
    }
    FitChartToWindow();
}

void GraphWindow::FitChartToWindow()
{
    const QSizeF page = m_previewPage;
    if (m_previewOrientation == 0 || page.width() <= 0 || page.height() <= 0) {
        m_chart->setMinimumSize(0, 0);
        m_chart->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->setAlignment(m_chart, Qt::Alignment());
        m_chart->Redraw();
        return;
    }
    const int menuHeight = layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
    const QSizeF space(width(), std::max(1, height() - menuHeight));
    const double k = std::min(space.height() / page.height(), space.width() / page.width());
    layout()->setAlignment(m_chart, Qt::AlignLeft | Qt::AlignTop);
    m_chart->setFixedSize(std::max(1, qRound(page.width() * k)), std::max(1, qRound(page.height() * k)));
    m_chart->Redraw();
}

bool GraphWindow::bPrint()
{
    return bool(m_chart->Print(m_printOrientation));
}

void GraphWindow::MenuPrint()
{
    if (!bPrint())
        ShowMessage(m_hub.Ui(), QStringLiteral("Error - Cannot print graph."));
}

void GraphWindow::MenuChangeAxes()
{
    SetThisAsCurrentGraph();
    m_hub.OpenAxisDialog(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::YMin), dGraphValuePE(GraphValue::XEnd), dGraphValuePE(GraphValue::YMax));
}

void GraphWindow::CopyDataToClipboard(int copyType)
{
    if (!m_graph)
        return;
    try {
        m_graph->CopyGraphDataToClipboard(copyType, dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd));
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
    }
}

void GraphWindow::MenuMakeDataFile()
{
    if (!m_graph)
        return;
    try {
        m_graph->CopyGraphDataToFile(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd));
    } catch (const std::exception &e) {
        qWarning("Make data file: %s", e.what());
        ShowMessage(m_hub.Ui(), QStringLiteral("Error : could not make data file."));
    }
}

void GraphWindow::MenuMakeAllChannelsDataFile()
{
    if (m_sub && m_sub->isMinimized())
        m_sub->showNormal();
    if (!m_graph)
        return;
    try {
        m_graph->CopyAllChannelsDataToFile(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd));
    } catch (const std::exception &e) {
        qWarning("Make data file from all channels: %s", e.what());
        ShowMessage(m_hub.Ui(), QStringLiteral("Error : could not make data file."));
    }
}

void GraphWindow::MenuExportToExcel()
{
    if (m_graph)
        m_graph->ExportToExcel(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd), m_fileInfo);
}

void GraphWindow::MenuOffsetClicked()
{
    if (!(m_graph && m_graph->isEventGraph())) {
        ShowMessage(m_hub.Ui(), DataSet::kOffsetOriginalGraphMsg);
        return;
    }
    ShowMessage(m_hub.Ui(), QStringLiteral("Click on a data point. The graph will be offset by that value."));
    PointModeOn();
    m_clickMode = ClickMode::Offset;
}

void GraphWindow::MenuRemoveOffsetClicked()
{
    if (!m_graph)
        return;
    try {
        double change = 0.0;
        if (!m_graph->RemoveOffset(change)) {
            ShowMessage(m_hub.Ui(), QStringLiteral("This graph has no offset."));
            return;
        }
        ShiftDrawingsY(change);
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
    }
}

void GraphWindow::MenuRemoveNegativeDistanceChanges()
{
    if (!m_graph)
        return;
    // The Y axis keeps its range while the repaired points come in.
    const double start = dGraphValuePE(GraphValue::XStart), end = dGraphValuePE(GraphValue::XEnd);
    try {
        bool moved = false;
        m_graph->RemoveSpikesInCurGraph(start, end, moved);
        if (moved)
            m_graph->ResetPlotPtsChannel(start, end, true, true);
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
    }
}
