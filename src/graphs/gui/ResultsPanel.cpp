/*
 * Shows measurement results as a docked table, with a Copy shortcut and a Copy button.
 * resultsChanged is the single update path: it takes a fresh copy of the hub's rows, rebuilds
 * every cell through fill, and decides on visibility. The panel starts hidden, hides when there
 * are no rows, and shows again only when the row count grows, sizing itself the first time it
 * appears. copyToClipboard works on m_rows, not on the cells, so the copied text comes from the
 * hub's rows through resultRowsAsText. installResultsPanel stores a pointer to the panel in the
 * windows object, which does not take ownership.
 */
#include "graphs/gui/ResultsPanel.h"

#include "graphs/core/GraphHub.h"
#include "common/UserInterface.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// The order must match the header labels and the per-row texts array in fill; ColumnCount sizes
// both.
enum Column { GraphColumn, MethodColumn, TimeColumn, PointsColumn, ValueColumn, FitColumn, StateColumn, ColumnCount };

const QString kOutOfDate = QStringLiteral("out of date");

} // namespace

ResultsPanel::ResultsPanel(GraphHub &hub, QWidget *parent)
    : QDockWidget(QStringLiteral("Results"), parent), m_hub(hub), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("ResultsPanel"));
    // The panel can be closed or moved but not floated.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto *inside = new QWidget(this);
    auto *layout = new QVBoxLayout(inside);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_table->setObjectName(QStringLiteral("ResultsTable"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Graph"), QStringLiteral("Method"),
                                        QStringLiteral("Time range"), QStringLiteral("Points used"),
                                        QStringLiteral("Value"), QStringLiteral("R\u00b2"), QStringLiteral("State")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    layout->addWidget(m_table, 1);

    auto *copy = new QAction(QStringLiteral("Copy"), m_table);
    copy->setShortcut(QKeySequence::Copy);
    // With a widget shortcut, Ctrl+C copies only while the table has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ResultsPanel::copyToClipboard);
    m_table->addAction(copy);

    auto *buttons = new QHBoxLayout;
    auto *copyButton = new QPushButton(QStringLiteral("Copy"), inside);
    copyButton->setObjectName(QStringLiteral("CopyResults"));
    // The button takes no focus, so clicking it leaves keyboard focus where it was.
    copyButton->setFocusPolicy(Qt::NoFocus);
    connect(copyButton, &QPushButton::clicked, this, &ResultsPanel::copyToClipboard);
    buttons->addStretch(1);
    buttons->addWidget(copyButton);
    layout->addLayout(buttons);
    setWidget(inside);
    // The panel stays hidden until resultsChanged brings in the first rows.
    hide();
}

void ResultsPanel::resultsChanged()
{
    const size_t before = m_rows.size();
    m_rows = m_hub.resultRows();
    fill();
    // When rows are removed or the count stays the same, visibility is left alone, so a panel the
    // user closed stays closed until a new result arrives.
    if (m_rows.empty()) {
        hide();
    } else if (m_rows.size() > before) {
        const bool wasHidden = isHidden();
        show();
        // A strip of a few rows: the graphs keep most of the window.
        if (auto *main = qobject_cast<QMainWindow *>(parentWidget()); main && wasHidden) {
            // At most 4 table rows are counted, so 10 results size the strip as if there were 4.
            const int rows = std::min(int(m_rows.size()), 4);
            const int height = m_table->horizontalHeader()->sizeHint().height() + rows * m_table->verticalHeader()->defaultSectionSize()
                               + widget()->layout()->spacing() + 2 * m_table->frameWidth() + 34 + fontMetrics().height() + 12;
            main->resizeDocks({this}, {height}, Qt::Vertical);
        }
    }
}

void ResultsPanel::fill()
{
    // Every cell is replaced on each call, so no item carries over between refreshes.
    m_table->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const ResultRow &r = m_rows[size_t(i)];
        const QString texts[ColumnCount] = {r.graph, r.method, r.timeRange, r.points, r.value, r.rSquared,
                                            r.outOfDate ? kOutOfDate : QString()};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // The numeric columns are right-aligned.
            if (c == PointsColumn || c == ValueColumn || c == FitColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Out-of-date rows are grey and italic in every cell, with an explaining tooltip.
            if (r.outOfDate) {
                item->setForeground(QColor(128, 128, 128));
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(QStringLiteral("The graph was edited after this result was made."));
            }
            m_table->setItem(i, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    if (!m_rows.empty())
        m_table->scrollToBottom();
}

void ResultsPanel::copyToClipboard()
{
    std::set<int> selected;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        selected.insert(index.row());
    std::vector<ResultRow> chosen;
    // With nothing selected, every row is copied. Rows always come out in table order, whatever
    // order they were selected in.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (selected.empty() || selected.count(i))
            chosen.push_back(m_rows[size_t(i)]);
    m_hub.userInterface().setClipboardText(resultRowsAsText(chosen));
}

void installResultsPanel(GraphWindows &windows, ResultsPanel &panel)
{
    windows.results = &panel;
}
