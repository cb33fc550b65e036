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

void Graph::GetCurGraphSlope(double t1, double t2, double &rdSlope, double &rdIntercept, bool &rbSuccess)
{
    double average = 0.0;
    CurveAnalysis(DS()).GetSlopeInterceptAverage(rbSuccess, t1, t2, m_graphNr, average, rdSlope, rdIntercept);
}

void Graph::RemoveSpikesInCurGraph(double start, double stop, bool &rbPointsMoved)
{
    UserInterface &ui = m_hub.Ui();
    if (!m_isEvent) {
        ShowMessage(ui, DataSet::kOriginalGraphMsg);
        return;
    }
    qint32 count = 0;
    CurveAnalysis(DS()).RemoveSpikes(m_graphNr, start, stop, count, 1);
    if (count == 0) {
        ShowMessage(ui, QStringLiteral("No negative distance changes found."));
        return;
    }
    if (count > kMaxPointsToMove) {
        ShowMessage(ui, QStringLiteral("Maximum number of moved points is ") + QString::number(kMaxPointsToMove)
                            + QStringLiteral(".  Please zoom in to a smaller graph area. "));
        rbPointsMoved = false;
        return;
    }
    if (!ui.Ask(QStringLiteral("Confirm"), QStringLiteral("Removing Negative Distance Changes will require moving ")
                                               + QString::number(count) + QStringLiteral(" points. Continue?"))) {
        rbPointsMoved = false;
        return;
    }
    CurveAnalysis(DS()).RemoveSpikes(m_graphNr, start, stop, count, 2);
    rbPointsMoved = true;
}

void Graph::CopyGraphDataToFile(double t1, double t2)
{
    GraphDataExport(DS()).CopyGraphNrDataToFile(m_graphNr, t1, t2);
}

void Graph::CopyAllChannelsDataToFile(double t1, double t2)
{
    GraphDataExport(DS()).CopyAllChannelsDataToFile(m_graphNr, t1, t2);
}

void Graph::CopyGraphDataToClipboard(int copyType, double t1, double t2)
{
    GraphDataExport(DS()).CopyDataToClipboardOnly(m_graphNr, copyType, t1, t2);
}

void Graph::ExportToExcel(double t1, double t2, const QString &currentGraphInfo)
{
    QString unitsHeader;
    try {
        unitsHeader = quantityUnitsText();
    } catch (...) {
        ShowMessage(m_hub.Ui(), kExcelCopyFailedMsg);
        return;
    }
    GraphWorkbookExport(DS()).CopyDataToExcel(m_graphNr, unitsHeader, t1, t2, currentGraphInfo);
}
