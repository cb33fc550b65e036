/*
 * Turns a data set's measurement results into the texts that the Results panel, the chart labels
 * and the clipboard use. resultRows walks every graph, skipping graphs that are absent or deleted
 * events and graphs whose settings raise KvError, and builds one row for each result: caption,
 * method name, time range, points, value and R². resultRowsAsText then writes those rows as
 * tab-separated lines under a header.
 */
#include "graphs/core/ResultTexts.h"

#include "dataset/DataSet.h"
#include "dataset/GraphResults.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QString kOutOfDate = QStringLiteral("out of date");

QString setName(const DataSet &dataSet)
{
    // completeBaseName drops the folder and only the last extension, so "/data/blast.v2.ini" gives
    // "blast.v2".
    return QFileInfo(dataSet.settingsFileName()).completeBaseName();
}

} // namespace

QString graphCaption(const DataSet &dataSet, qint32 graph)
{
    QString part;
    // An event graph is named by its trimmed EventTitle; other graphs are named "Channel N" for a
    // VOD channel, or "Scope N" using the BNC number and falling back to the channel number.
    if (dataSet.graphIsEvent(graph)) {
        part = dataSet.graphSettings().stringOr(graph, QStringLiteral("EventTitle"), QString()).trimmed();
    } else {
        const GraphChannelInfo info = dataSet.channelInfo(graph);
        part = dataSet.isVodChannel(info.channel) ? QStringLiteral("Channel %1").arg(info.channel)
                                                  : QStringLiteral("Scope %1").arg(info.scopeBncNr.value_or(info.channel));
    }
    // An empty part leaves just the set name; otherwise the result reads like "blast - Channel 3".
    return part.isEmpty() ? setName(dataSet) : setName(dataSet) + QStringLiteral(" - ") + part;
}

QString methodName(MeasurementMethod method)
{
    switch (method) {
    case MeasurementMethod::Delay:
        return QStringLiteral("Delay");
    case MeasurementMethod::YDifference:
        return QStringLiteral("Y difference");
    case MeasurementMethod::VodTwoPoints:
        return QStringLiteral("VOD from 2 points");
    case MeasurementMethod::VodRegression:
        return QStringLiteral("VOD by linear regression");
    }
    // A method value outside the four cases gives an empty name.
    return QString();
}

int uncertaintyDecimals(double u95)
{
    // Fewer decimals as the uncertainty grows: 0.5 gives 2, 3.2 gives 1, and 12 gives 0.
    return u95 < 1.0 ? 2 : (u95 < 10.0 ? 1 : 0);
}

QString vodWithUncertaintyText(double vod, std::optional<double> u95, const QString &units)
{
    // VOD is always written with no decimals; for example 6543 with u95 3.2 and units "m/s" gives
    // "6543 ± 3.2 m/s".
    QString text = format(vod, QStringLiteral("0"));
    if (u95 && std::isfinite(*u95)) {
        const int decimals = uncertaintyDecimals(*u95);
        text += QStringLiteral(" \u00b1 ")
                + format(*u95, decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0'));
    }
    return text + u' ' + units;
}

QString resultValueText(const MeasurementResult &r, const QString &timePattern)
{
    // A non-finite value is shown as "?" with no units.
    if (!std::isfinite(r.value))
        return QStringLiteral("?");
    // Full fit statistics are given only for a regression that has both R² and a point count;
    // otherwise a regression falls through to the plain #0.0 pattern.
    if (r.method == MeasurementMethod::VodRegression && r.rSquared && r.pointsUsed) {
        return vodWithUncertaintyText(r.value, r.u95, r.units) + QStringLiteral(", R\u00b2 ")
               + format(*r.rSquared, QStringLiteral("0.0000")) + QStringLiteral(", n ")
               + QString::number(*r.pointsUsed);
    }
    // Delay uses the set's time pattern, Y difference four decimals, and VOD from 2 points #0.0.
    QString pattern = QStringLiteral("#0.0");
    if (r.method == MeasurementMethod::Delay)
        pattern = timePattern;
    else if (r.method == MeasurementMethod::YDifference)
        pattern = QStringLiteral("0.0000");
    return format(r.value, pattern) + u' ' + r.units;
}

QString resultLabel(const MeasurementResult &r, const QString &timePattern)
{
    const QString value = resultValueText(r, timePattern);
    switch (r.method) {
    case MeasurementMethod::Delay:
        return QStringLiteral("T = ") + value;
    case MeasurementMethod::YDifference:
        return QStringLiteral("Y = ") + value;
    case MeasurementMethod::VodTwoPoints:
        return QStringLiteral("VOD = ") + value;
    case MeasurementMethod::VodRegression:
        // The chart keeps its plain regression text; the panel gives the fit's statistics.
        return std::isfinite(r.value) ? format(r.value, QStringLiteral("#0.0")) + u' ' + r.units : value;
    }
    return value;
}

std::vector<ResultRow> resultRows(DataSet &dataSet)
{
    std::vector<ResultRow> rows;
    const QString pattern = dataSet.displayTimePattern();
    const QString units = dataSet.timeUnits();
    // Result times are stored in ms; dividing by the set's time factor gives display units.
    const double factor = dataSet.timeFactor();
    for (qint32 g = 1; g <= dataSet.graphCount(); ++g) {
        if (!dataSet.graph(g))
            continue;
        try {
            if (dataSet.graphIsEvent(g) && dataSet.graphSettings().isTrue(g, QStringLiteral("Graph Deleted")))
                continue;
            const QString caption = graphCaption(dataSet, g);
            for (const MeasurementResult &r : GraphResults(dataSet).results(g)) {
                ResultRow row;
                row.dataSetNr = dataSet.dataSetNr();
                row.graphNr = g;
                row.graph = caption;
                row.method = methodName(r.method);
                // The two times are put in order, so t1 5 and t2 2 with factor 1 read "2.0000 to
                // 5.0000 ms" under pattern 0.0000.
                row.timeRange = format(std::min(r.t1Ms, r.t2Ms) / factor, pattern) + QStringLiteral(" to ")
                                + format(std::max(r.t1Ms, r.t2Ms) / factor, pattern) + u' ' + units;
                row.points = r.pointsUsed ? QString::number(*r.pointsUsed) : QString();
                row.value = resultValueText(r, pattern);
                // R² has five decimals here, but four inside the regression value text.
                row.rSquared = r.rSquared ? format(*r.rSquared, QStringLiteral("0.00000")) : QString();
                row.outOfDate = r.outOfDate;
                rows.push_back(row);
            }
        } catch (const KvError &) {
            // A graph whose settings cannot be read has no results to show.
        }
    }
    return rows;
}

QString resultRowsAsText(const std::vector<ResultRow> &rows)
{
    // The header has seven tab-separated columns and ends in CR LF, the same as each row.
    QString text = QStringLiteral("Graph\tMethod\tTime range\tPoints used\tValue\tR\u00b2\tState\r\n");
    for (const ResultRow &r : rows)
        text += QStringList{r.graph, r.method, r.timeRange, r.points, r.value, r.rSquared,
                            r.outOfDate ? kOutOfDate : QString()}
                    .join(u'\t')
                + QStringLiteral("\r\n");
    return text;
}
