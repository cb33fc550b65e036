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
#include <QPointer>
#include <memory>
#include <utility>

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
    // A set opened to be read writes nothing and keeps no steps.
    if (!ds || ds->access() == SetAccess::Inspect) {
        edit();
        return;
    }
    if (!m_graph->isEventGraph()) {
        recordChannelDrawingEdit(*ds, edit);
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

std::shared_ptr<const ChartState> GraphWindow::drawingToUndo() const
{
    ChartState state = m_chart->drawing();
    // Undo puts back titles, labels and annotations; the points stay the graph's.
    state.x.clear();
    state.y.clear();
    return std::make_shared<const ChartState>(std::move(state));
}

void GraphWindow::recordChannelDrawingEdit(DataSet &ds, const std::function<void()> &edit)
{
    // A channel graph keeps no plot file: its drawing lives in the window, and
    // the step keeps it before and after beside the set's files it changed
    // (the counter of its annotations, a measurement's result).
    // A text dragged about changed the drawing before its step is recorded.
    std::shared_ptr<const ChartState> beforeDrag = std::exchange(m_drawingBeforeDrag, nullptr);
    try {
        ds.recordEdit(m_graph->graphNr(), [&] {
            auto before = beforeDrag ? beforeDrag : drawingToUndo();
            edit();
            auto after = drawingToUndo();
            if (*after == *before)
                return;
            const qint64 bytes = qint64(sizeof(ChartState)) * 2 +
                                 (before->annotations.size() + after->annotations.size()) * qint64(sizeof(ChartAnnotation));
            ds.editHistory().keepInMemory(
                [window = QPointer<GraphWindow>(this), before, after](bool forward) {
                    // Once the window is closed its drawing is gone, and there is nothing to put back.
                    if (window)
                        window->m_chart->setDrawing(forward ? *after : *before);
                },
                bytes);
        });
    } catch (const KvError &e) {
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
