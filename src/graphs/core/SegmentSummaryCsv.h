#pragma once

#include "graphs/core/ReportContent.h"

#include <QByteArray>
#include <vector>

// The steady pieces of several sets for a spreadsheet: a heading line, then
// one line per piece (set, hole, graph, start, end, VOD, U, R²), numbers with
// "." and as many digits as read back exactly, LF line ends, UTF-8.
QByteArray segmentSummaryCsv(const std::vector<ReportSet> &sets);
