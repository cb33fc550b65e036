#pragma once

#include <QtGlobal>

#include <vector>

// The noise level of a trace, estimated so that kinks, spikes and a few
// outliers do not move it.
struct TraceNoise
{
    double sigma = 0.0;    // of the samples about a local straight line
    double codeStep = 0.0; // the typical smallest change between two samples: the converter's step
};

// Robust noise of the values in order: sigma from the median absolute second
// difference, the step from the median of the non-zero first differences.
TraceNoise estimateNoise(const std::vector<double> &values);

// The samples that lie well below both the samples just before them and just
// after them: downward spikes, and just before a fall that stays (a probe
// cut) those that lie between the levels before and after it; the fall itself
// is none. Noise of a code or two is not one. Returns a flag per value.
std::vector<quint8> findDownwardSpikes(const std::vector<double> &values, const TraceNoise &noise);
