#pragma once

#include "graphs/core/ReportContent.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// One data set's part of a report: what it says, and the chart of each of
// its graphs as the graph's window draws it (a null image where there is none).
struct ReportSetPages
{
    ReportSet content;
    std::vector<QImage> charts; // one per content.graphs
};

// The report as a PDF document (A4, portrait): each set from a new page with
// a header of the blast's facts, then for each graph its chart, its results,
// its steady pieces and its record checks.
QByteArray reportPdf(const std::vector<ReportSetPages> &sets);

// The report into a file through the safe-write path; false with the reason in error.
bool writeReportPdf(const QString &path, const std::vector<ReportSetPages> &sets, QString &error);
