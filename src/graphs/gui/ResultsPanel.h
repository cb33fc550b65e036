#pragma once

#include "graphs/core/HubWindows.h"
#include "graphs/core/ResultTexts.h"

#include <QDockWidget>
#include <vector>

class GraphHub;
class QTableWidget;
struct GraphWindows;

// "Results": the measurements of every open graph in a table of the main
// window, one row each (graph, method, time range, points used, value, R²,
// state); a result made before a later edit of its graph reads "out of date"
// and is greyed. It shows itself when a new result comes and hides while
// there are none. Copy puts the selected rows (all when none is selected) on
// the clipboard as tab-separated text.
class ResultsPanel : public QDockWidget, public HubWindows
{
public:
    ResultsPanel(GraphHub &hub, QWidget *parent = nullptr);

    void resultsChanged() override;

    QTableWidget *table() const { return m_table; }
    const std::vector<ResultRow> &rows() const { return m_rows; }
    void copyToClipboard();

private:
    void fill();

    GraphHub &m_hub;
    QTableWidget *m_table;
    std::vector<ResultRow> m_rows;
};

// Puts the panel into the graph windows the shell installs.
void installResultsPanel(GraphWindows &windows, ResultsPanel &panel);
