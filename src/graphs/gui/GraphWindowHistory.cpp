#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartState.h"
#include "common/SafeFileWriter.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/UserInterface.h"

#include <QAction>

void GraphWindow::stepEditHistory(bool redo)
{
    DataSet *ds = m_graph ? m_graph->dataSet() : nullptr;
    if (!ds)
        return;
    GraphHub &hub = m_hub;
    try {
        // A redone deletion may close this very window: nothing of it is used after.
        if (redo)
            ds->redoEdit();
        else
            ds->undoEdit();
        hub.resultsChanged();
    } catch (const KvError &e) {
        showMessage(hub.userInterface(), e.description());
    }
}

void GraphWindow::showEditHistoryItems(bool menuOpen)
{
    DataSet *ds = m_graph ? m_graph->dataSet() : nullptr;
    MenuUndo->setEnabled(!menuOpen || (ds && ds->editHistory().canUndo()));
    MenuRedo->setEnabled(!menuOpen || (ds && ds->editHistory().canRedo()));
}

void GraphWindow::recordDrawingEdit(const std::function<void()> &edit)
{
    DataSet *ds = m_graph ? m_graph->dataSet() : nullptr;
    // A channel graph keeps no plot file, and a set opened to be read writes none.
    if (!ds || !m_graph->isEventGraph() || ds->access() == SetAccess::Inspect) {
        edit();
        return;
    }
    const QString plotFile = m_graph->plotFile();
    if (!m_drawingWithoutFile && regularFileStatus(plotFile).isMissing())
        m_drawingWithoutFile = std::make_shared<const ChartState>(m_chart->drawing());
    try {
        ds->recordEdit(m_graph->graphNr(), [&] {
            edit();
            if (const ChartResult saved = m_chart->saveState(plotFile); !saved)
                throw KvError(KvErrorNr::FileAccess, saved.reason, QStringLiteral("Graph Window"));
        });
    } catch (const KvError &e) {
        // The drawing stays as changed; the plot file keeps it at the window's close.
        showMessage(m_hub.userInterface(), e.description());
    }
}

void GraphWindow::reloadDrawing()
{
    if (!m_graph)
        return;
    if (m_drawingWithoutFile && regularFileStatus(m_graph->plotFile()).isMissing()) {
        m_chart->setDrawing(*m_drawingWithoutFile);
        return;
    }
    if (const ChartResult loaded = m_chart->loadDrawing(m_graph->plotFile()); !loaded)
        qWarning("Plot file not read: %s", qUtf8Printable(loaded.reason));
}
