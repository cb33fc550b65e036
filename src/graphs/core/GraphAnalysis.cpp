// Forwards to the data set's line fit, spike repair, text and spreadsheet exports.
#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"
#include "dataset/GraphWorkbookExport.h"
#include "dataset/GraphDataExport.h"
#include "dataset/CurveAnalysis.h"
#include "dataset/GraphResults.h"
#include "graphs/core/ResultTexts.h"
#include "common/WorkProgress.h"
#include "common/KvError.h"
#include "export/core/ExcelExport.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/UserInterface.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

// Only a thin forwarder: the fit and its exceptions come from CurveAnalysis, and the times are
// passed in display time, as measure passes them.
LineFitResult Graph::curGraphSlope(double t1, double t2)
{
    return CurveAnalysis(DS()).slopeInterceptAverage(t1, t2, m_graphNr);
}

std::optional<MeasurementResult> Graph::measure(MeasurementMethod method, QPointF p1, QPointF p2)
{
    // Display time times this factor is record time in ms, so with a factor of 1000 a point at 0.5
    // gets t1Ms 500.
    const double factor = currentTimeFactor();
    MeasurementResult r;
    r.method = method;
    r.t1Ms = p1.x() * factor;
    r.t2Ms = p2.x() * factor;
    r.y1 = p1.y();
    r.y2 = p2.y();
    r.pointsUsed = 2;
    switch (method) {
    case MeasurementMethod::Delay:
        // A delay is read along X only: both ends take the first point's Y so its line is drawn
        // level, and the value stays in display-time units.
        r.y2 = r.y1;
        r.value = p2.x() - p1.x();
        r.units = currentTimeUnits();
        break;
    case MeasurementMethod::YDifference:
        r.value = p2.y() - p1.y();
        r.units = yUnits();
        break;
    // For example, p1 at 0 ms, 0 and p2 at 2 ms, 10 give |10 / 2| × 1000 = 5000. Equal times give
    // NaN, which is returned but never kept, as it is not finite.
    case MeasurementMethod::VodTwoPoints:
        // Per ms of record time, whatever unit the times are shown in.
        r.value = p2.x() != p1.x() ? std::abs((p2.y() - p1.y()) / (r.t2Ms - r.t1Ms)) * 1000.0
                                   : std::numeric_limits<double>::quiet_NaN();
        r.units = vodUnits();
        break;
    // An exception from the fit, or a fit that fails or has a non-finite slope or intercept, gives
    // no result at all rather than a NaN value.
    case MeasurementMethod::VodRegression: {
        LineFitResult line;
        try {
            line = curGraphSlope(p1.x(), p2.x());
        } catch (const std::exception &) {
            return std::nullopt;
        }
        if (!line.success || !std::isfinite(line.slope) || !std::isfinite(line.intercept))
            return std::nullopt;
        // The fitted line replaces the picked Y values: y1 and y2 are read off it at the two ms
        // times. The slope and its uncertainty are scaled by 1000, like the two-point value.
        r.pointsUsed = line.n;
        r.rSquared = line.r2;
        if (line.slopeU95)
            r.u95 = *line.slopeU95 * 1000.0;
        r.y1 = line.slope * r.t1Ms + line.intercept;
        r.y2 = line.slope * r.t2Ms + line.intercept;
        r.value = line.slope * 1000.0;
        r.units = vodUnits();
        break;
    }
    }
    // A failure to keep the result is only reported; the result is still returned to be drawn.
    if (std::isfinite(r.value) && DS().access() != SetAccess::Inspect) {
        try {
            GraphResults(DS()).add(m_graphNr, r);
        } catch (const KvError &e) {
            showMessage(m_hub.userInterface(), QStringLiteral("The result could not be kept with the graph.[nl]")
                                                   + e.description());
        }
    }
    return r;
}

QString Graph::resultLabel(const MeasurementResult &result) const
{
    return ::resultLabel(result, currentTimePattern());
}

QString Graph::windowCaption(const QString &title) const
{
    // A sub-graph with a non-blank title is named by the settings file's base name and the trimmed
    // title, e.g. "blast.cfg" and " Peak " give "blast - Peak".
    if (m_isEvent && !title.trimmed().isEmpty())
        return QFileInfo(DS().settingsFileName()).completeBaseName() + QStringLiteral(" - ") + title.trimmed();
    return graphCaption(DS(), m_graphNr);
}

void Graph::removeSpikesInCurGraph(double start, double stop, bool &pointsMoved)
{
    UserInterface &ui = m_hub.userInterface();
    // Only sub-graphs can have points moved; a channel graph gets the data set's message instead.
    if (!m_isEvent) {
        showMessage(ui, DataSet::kOriginalGraphMsg);
        return;
    }
    qint32 count = 0;
    try {
        // The call with 1 fills count, which the checks below test; the call with 2 is made only
        // after the user confirms.
        CurveAnalysis(DS()).removeSpikes(m_graphNr, start, stop, count, 1);
    } catch (const WorkCancelled &) {
        pointsMoved = false;
        return;
    }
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
    try {
        CurveAnalysis(DS()).removeSpikes(m_graphNr, start, stop, count, 2);
    } catch (const WorkCancelled &) {
        // The graph is as it was before the command.
        pointsMoved = false;
        return;
    }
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
        // Any exception while building the units header cancels the whole export with the
        // copy-failed message.
        unitsHeader = quantityUnitsText();
    } catch (...) {
        showMessage(m_hub.userInterface(), kExcelCopyFailedMsg);
        return;
    }
    GraphWorkbookExport(DS()).copyDataToExcel(m_graphNr, unitsHeader, t1, t2, currentGraphInfo);
}
