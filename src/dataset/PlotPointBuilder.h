#pragma once

#include <QtGlobal>
#include <vector>

class DataSet;

// Builds the points a graph window plots from a graph's samples: the sample
// range of a time window, and, where the window holds more samples than the
// plot's budget, the largest and smallest value of each bucket in the order
// they came. It reads the data set (record, timing, the graph's table and
// point stores) and writes nothing.
class PlotPointBuilder
{
public:
    explicit PlotPointBuilder(DataSet &dataSet);

    // Plots fill X and Y from index 0 (point 1) and size them to their capacity.
    void SetPlotDataMaxMinAll(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                              qint32 &rlCount, double &rdXmin, double &rdXmax, double &rdYmin, double &rdYmax);
    void SetPlotDataMaxMinTimes(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                                qint32 &rlCount, double start, double stop, bool &rbDecimated, double &rdXmin,
                                double &rdXmax, double &rdYmin, double &rdYmax);
    void BuildPlotPoints(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                         qint32 &rlCount, qint32 first, qint32 last, bool &rbDecimated, double &rdXmin,
                         double &rdXmax, double &rdYmin, double &rdYmax);
    // The sample range that SetPlotDataMaxMinTimes plots; false when the record has fewer than two samples.
    bool PlotSampleRange(double start, double stop, qint32 &rlFirst, qint32 &rlLast) const;

private:
    DataSet &m_dataSet;
};
