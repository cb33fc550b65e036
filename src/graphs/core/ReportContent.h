#pragma once

#include "dataset/BlastInfo.h"
#include "graphs/core/ResultTexts.h"

#include <QString>
#include <optional>
#include <vector>

class DataSet;

// A steady piece of a VOD trace, in numbers: as `korvalis-cli segments` gives it.
struct ReportSegment
{
    double start = 0.0; // display time
    double end = 0.0;
    qint64 n = 0;
    double vod = 0.0;          // length units per second
    std::optional<double> u95; // the VOD's 95 % uncertainty
    double r2 = 0.0;
};

// What a report says of one graph besides its chart.
struct ReportGraph
{
    qint32 graph = 0;
    QString caption;
    bool vod = false;
    std::vector<ResultRow> results; // the Results panel's rows of the graph
    std::vector<ReportSegment> segments;
    std::vector<ResultRow> checks; // the record checks, as Check Record lists them
};

// What a report says of one data set.
struct ReportSet
{
    QString settingsFile;
    QString name; // the settings file's name without its extension
    BlastInfo blast;
    QString lengthUnit;
    QString vodUnits;
    QString timeUnits;
    QString timePattern;
    std::vector<ReportGraph> graphs;
};

// The set's facts and, for each graph given (in that order), its results,
// steady pieces over the graph's own window and record checks. Only reads.
ReportSet reportContent(DataSet &dataSet, const std::vector<qint32> &graphs);

// The graphs of the set that have a window (loaded graphs), in the set's order.
std::vector<qint32> graphsWithWindows(DataSet &dataSet);
