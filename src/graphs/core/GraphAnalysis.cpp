// Forwards to the data set's line fit, spike repair, text and spreadsheet exports.
#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"
#include "dataset/GraphWorkbookExport.h"
#include "dataset/GraphDataExport.h"
#include "dataset/CurveAnalysis.h"
#include "export/core/ExcelExport.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/UserInterface.h"

LineFitResult Graph::curGraphSlope(double t1, double t2)
{
    return CurveAnalysis(DS()).slopeInterceptAverage(t1, t2, m_graphNr);
}

void Graph::removeSpikesInCurGraph(double start, double stop, bool &pointsMoved)
{
    UserInterface &ui = m_hub.userInterface();
    if (!m_isEvent) {
        showMessage(ui, DataSet::kOriginalGraphMsg);
        return;
    }
    qint32 count = 0;
    CurveAnalysis(DS()).removeSpikes(m_graphNr, start, stop, count, 1);
    if (count == 0) {
        showMessage(ui, QStringLiteral("No negative distance changes found."));
        return;
    }
    if (count > kMaxPointsToMove) {
        showMessage(ui, QStringLiteral("Maximum number of moved points is ") + QString::number(kMaxPointsToMove)
                            + QStringLiteral(".  Please zoom in to a smaller graph area. "));
        pointsMoved = false;
        return;
    }
    if (!ui.ask(QStringLiteral("Confirm"), QStringLiteral("Removing Negative Distance Changes will require moving ")
                                               + QString::number(count) + QStringLiteral(" points. Continue?"))) {
        pointsMoved = false;
        return;
    }
    CurveAnalysis(DS()).removeSpikes(m_graphNr, start, stop, count, 2);
    pointsMoved = true;
}

void Graph::copyGraphDataToFile(double t1, double t2)
{
    GraphDataExport(DS()).copyGraphNrDataToFile(m_graphNr, t1, t2);
}

void Graph::copyAllChannelsDataToFile(double t1, double t2)
{
    GraphDataExport(DS()).copyAllChannelsDataToFile(m_graphNr, t1, t2);
}

void Graph::copyGraphDataToClipboard(int copyType, double t1, double t2)
{
    GraphDataExport(DS()).copyDataToClipboardOnly(m_graphNr, copyType, t1, t2);
}

void Graph::exportToExcel(double t1, double t2, const QString &currentGraphInfo)
{
    QString unitsHeader;
    try {
        unitsHeader = quantityUnitsText();
    } catch (...) {
        showMessage(m_hub.userInterface(), kExcelCopyFailedMsg);
        return;
    }
    GraphWorkbookExport(DS()).copyDataToExcel(m_graphNr, unitsHeader, t1, t2, currentGraphInfo);
}
