/*
 * Handles undo and redo of graph edits, which m_history keeps per event, and refreshes the graph
 * windows each step touches. undoEdit and redoEdit note whether the event was deleted before the
 * step, then apply the step. showHistoryStep then closes, reloads or redraws that event's graph
 * and returns the graph number to show, or 0.
 */
#include "dataset/DataSet.h"

#include "common/KvError.h"

#include <QFileInfo>

void DataSet::recordEdit(qint32 graph, const std::function<void()> &edit)
{
    m_history.record(graphEntry(graph).event, edit);
}

bool DataSet::eventDeleted(qint32 event) const
{
    // Event numbers below 1 never count as deleted, so only event graphs can be.
    return event > 0 && m_settings.isTrue(SettingsFile::eventSection(event), QStringLiteral("Graph Deleted"));
}

qint32 DataSet::undoEdit()
{
    const qint32 event = m_history.undoEvent();
    const bool wasDeleted = eventDeleted(event);
    m_history.undo();
    return showHistoryStep(event, wasDeleted);
}

qint32 DataSet::redoEdit()
{
    const qint32 event = m_history.redoEvent();
    const bool wasDeleted = eventDeleted(event);
    m_history.redo();
    return showHistoryStep(event, wasDeleted);
}

qint32 DataSet::showHistoryStep(qint32 event, bool wasDeleted)
{
    if (event < 1)
        return 0;
    const bool deleted = eventDeleted(event);
    qint32 shown = 0;
    for (qint32 g = 1; g <= graphCount(); ++g) {
        const GraphEntry &entry = graphEntry(g);
        if (entry.event != event || !entry.graph)
            continue;
        // A deleted graph's window is gone, or goes now; one brought back gets a new window.
        if (deleted || wasDeleted)
            closeGraphNr(g);
        else
            shown = g;
    }
    if (deleted)
        return 0;
    if (wasDeleted) {
        const qint32 before = graphCount();
        loadEventGraph(event);
        // The reloaded graph is the last one appended; the result is 0 when loading added nothing
        // or left no graph object.
        return graphCount() > before && graph(graphCount()) ? graphCount() : 0;
    }
    if (shown == 0)
        return 0;
    rereadGraphEdits(shown);
    // The window reloads its drawing only when the step changed this event's plot file, compared
    // by absolute path.
    if (m_history.lastStepChanged(QFileInfo(eventPlotName(event)).absoluteFilePath()))
        graphEntry(shown).graph->reloadDrawing();
    return shown;
}

void DataSet::rereadGraphEdits(qint32 graph)
{
    // The point files and the offset may differ from what the graph last read.
    GraphEntry &entry = graphEntry(graph);
    const double offset = entry.offset;
    entry.removedReady = false;
    entry.movedReady = false;
    prepareRemovedStore(entry.event, graph);
    prepareMovedStore(entry.event, graph);
    prepareGraphValues(graph, graphChannel(graph));
    if (!entry.graph)
        return;
    // A changed offset moves the view with the curve; otherwise the graph replots from its rebuilt
    // table at scale 1.
    if (entry.offset != offset)
        entry.graph->followOffsetChange(entry.offset - offset);
    else
        entry.graph->replotWithNewTable(1.0);
}
