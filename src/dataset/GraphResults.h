#pragma once

#include "dataset/MeasurementResult.h"

#include <QtGlobal>
#include <vector>

class DataSet;

// The measurements of a graph, kept in its settings section: "NrResults"
// counts them, "Result n" holds each, and the first "ResultsOutOfDate" of
// them were made before a later edit of the graph's values. Writes go through
// the settings file under the set's write lock; each change is announced to
// the data set's host.
class GraphResults
{
public:
    explicit GraphResults(DataSet &dataSet);

    // Oldest first; an unreadable entry is left out.
    std::vector<MeasurementResult> results(qint32 graph) const;
    // Raises KvError when the settings cannot be written.
    void add(qint32 graph, const MeasurementResult &result);
    // Every result made so far goes out of date; false when none was up to date.
    bool markOutOfDate(qint32 graph);
    void clear(qint32 graph);

private:
    qint32 count(qint32 graph) const;

    DataSet &m_dataSet;
};
