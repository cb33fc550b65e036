#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

class DataSet;
class GraphSampleReader;

// Sample numbers of a record, first to last, both included.
struct SampleRange
{
    qint32 first = 1;
    qint32 last = 0;
};

inline bool operator==(const SampleRange &a, const SampleRange &b)
{
    return a.first == b.first && a.last == b.last;
}

// What a plot build gives besides its points: how many there are, whether
// buckets thinned the samples, and the extent they span (Y padded a little).
struct BuiltPlot
{
    qint32 count = 0;
    bool decimated = false;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    SampleRange samples; // the samples the points were made from
};

// One channel's plot in a build of several: its points from index 0 and what
// the build gave besides.
struct ChannelPlot
{
    qint32 channel = 0;
    std::vector<double> x, y;
    BuiltPlot plot;
};

// Builds the points a graph window plots from a graph's samples: the sample
// range of a time window, and, where the window holds more samples than the
// plot's budget, the largest and smallest value of each bucket in the order
// they came. It reads the data set (record, timing, the graph's table and
// point stores) and writes nothing.
class PlotPointBuilder
{
public:
    explicit PlotPointBuilder(DataSet &dataSet);

    // Plots fill x and y from index 0 (point 1) and size them to their capacity;
    // the caller keeps the two buffers from one plot to the next.
    BuiltPlot setPlotDataMaxMinAll(qint32 graph, std::vector<double> &x, std::vector<double> &y, qint32 budget);
    BuiltPlot setPlotDataMaxMinTimes(qint32 graph, std::vector<double> &x, std::vector<double> &y, qint32 budget,
                                     double start, double stop);
    BuiltPlot buildPlotPoints(qint32 graph, std::vector<double> &x, std::vector<double> &y, qint32 budget,
                              SampleRange samples);
    // The points setPlotDataMaxMinAll gives the graphs of these channels as
    // they are recorded (no edits), in one pass over the file: the channels
    // take turns bucket by bucket over the same stretch of it.
    void buildChannelPlots(std::vector<ChannelPlot> &plots, qint32 budget);
    // The samples that setPlotDataMaxMinTimes plots; none when the record has fewer than two samples.
    std::optional<SampleRange> plotSampleRange(double start, double stop) const;

private:
    // The samples setPlotDataMaxMinAll plots.
    SampleRange wholeRecordRange() const;

    DataSet &m_dataSet;
};
