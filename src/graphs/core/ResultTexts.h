#pragma once

#include "dataset/MeasurementResult.h"

#include <QString>
#include <optional>
#include <vector>

class DataSet;

// What the Results panel shows of one measurement, as text.
struct ResultRow
{
    qint32 dataSetNr = 0;
    qint32 graphNr = 0;
    QString graph;     // the graph's window caption
    QString method;
    QString timeRange; // in the set's display time
    QString points;    // empty when not known
    QString value;     // with its units
    QString rSquared;  // empty without a fit statistic
    bool outOfDate = false;

    bool operator==(const ResultRow &) const = default;
};

// "<set> - Channel n", "<set> - Scope n" for a scope channel, "<set> - <title>" for a sub-graph.
QString graphCaption(const DataSet &dataSet, qint32 graph);

QString methodName(MeasurementMethod method);
// The decimals that show the half-width of a 95 % interval to two significant
// digits below 10 (0.11, 2.4) and whole from there (12): a whole "± 0" would
// claim a certainty the fit does not have.
int uncertaintyDecimals(double u95);
// "6332 ± 12 m/s": the VOD whole and its interval, which is left out when it
// is not known (a line through two points).
QString vodWithUncertaintyText(double vod, std::optional<double> u95, const QString &units);
// The value and its units; "?" for a value that could not be measured.
QString resultValueText(const MeasurementResult &result, const QString &timePattern);
// The text drawn beside the result's line: "VOD = 6348.2 m/s" and the like.
QString resultLabel(const MeasurementResult &result, const QString &timePattern);

// The results of every graph of the set that is open, graph by graph, oldest first.
std::vector<ResultRow> resultRows(DataSet &dataSet);
// Tab-separated, a heading line first, CR LF line ends: as a spreadsheet pastes it.
QString resultRowsAsText(const std::vector<ResultRow> &rows);
