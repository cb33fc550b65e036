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
    void setPlotDataMaxMinAll(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                              qint32 &count, double &xmin, double &xmax, double &ymin, double &ymax);
    void setPlotDataMaxMinTimes(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                                qint32 &count, double start, double stop, bool &decimated, double &xmin,
                                double &xmax, double &ymin, double &ymax);
    void buildPlotPoints(qint32 graph, std::vector<double> &rX, std::vector<double> &rY, qint32 budget,
                         qint32 &count, qint32 first, qint32 last, bool &decimated, double &xmin,
                         double &xmax, double &ymin, double &ymax);
    // The sample range that setPlotDataMaxMinTimes plots; false when the record has fewer than two samples.
    bool plotSampleRange(double start, double stop, qint32 &first, qint32 &last) const;

private:
    DataSet &m_dataSet;
};
