#pragma once

#include "analysis/LineFit.h"

#include <QtGlobal>

class DataSet;

// Measurements and repairs over one graph's curve: the least-squares line
// between two times, and the repair of spikes. It reads the samples through
// the data set; the only thing it writes is the moved points of a repair,
// through the data set's point store.
class CurveAnalysis
{
public:
    explicit CurveAnalysis(DataSet &dataSet);

    // The line between two times; fails (success false, the rest 0) with fewer than two samples to fit.
    LineFitResult slopeInterceptAverage(double t1, double t2, qint32 graph);
    void removeSpikes(qint32 graph, double start, double stop, qint32 &count, qint32 mode);

private:
    DataSet &m_dataSet;
};
