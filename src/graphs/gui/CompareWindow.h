#pragma once

#include "graphs/core/ComparedGraphs.h"
#include "platform/chart/ChartTypes.h"

#include <QWidget>
#include <vector>

class Chart;
class GraphHub;
class QMdiArea;
class UserInterface;

// "Compare": chosen graphs of the open sets in one chart, each in its own
// colour, named in a legend, on one time axis from each trigger. Wheel, the
// middle button, a dragged box, Home and the right-click menu move the view
// as in a graph window; the picture can be copied, saved and printed.
class CompareWindow : public QWidget
{
public:
    CompareWindow(GraphHub &hub, UserInterface &ui, const std::vector<ComparableGraph> &graphs,
                  QWidget *parent = nullptr);

    Chart &chart() const { return *m_chart; }
    // The view that shows every curve whole.
    ChartBox fullView() const { return m_full; }
    void showView(const ChartBox &view, bool remember);
    void unzoom();
    bool savePicture(const QString &path);

private:
    void makeMenus();
    void choosePictureFile();
    void print();

    UserInterface &m_ui;
    Chart *m_chart = nullptr;
    ChartBox m_full;
    std::vector<ChartBox> m_views; // earlier views, for Unzoom
};

// Asks which graphs to compare (two or more) and opens their window in the area.
void openCompareWindow(GraphHub &hub, UserInterface &ui, QMdiArea &area);
