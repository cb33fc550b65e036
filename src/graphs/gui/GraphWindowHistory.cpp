#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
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
