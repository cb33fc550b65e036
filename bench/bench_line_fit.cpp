// The VOD line reads every sample of the picked range once. This measures a
// million samples fed through the line fit against a plain sum of the same
// samples (times and values), of the values alone, and against the four raw
// sums that a fit without centring would take. The record time is worked out
// per sample as the data set does.
#include "RatioReporter.h"

#include "analysis/LineFit.h"

#include <QtGlobal>

#include <cmath>
#include <vector>

namespace {

constexpr qint32 kSamples = 1000000;
constexpr double kTimeStepMs = 0.001;
constexpr double kStartTimeMs = -0.2;

const std::vector<double> &values()
{
    static const std::vector<double> v = [] {
        std::vector<double> values(kSamples + 1);
        for (qint32 s = 0; s <= kSamples; ++s)
            values[s] = 0.007 * s + 0.3 * std::sin(s * 0.01); // a rising probe with ripple
        return values;
    }();
    return v;
}

void BM_LineFit_PlainSum(benchmark::State &state)
{
    const std::vector<double> &v = values();
    for (auto _ : state) {
        double sumX = 0;
        double sumY = 0;
        for (qint32 s = 1; s <= kSamples; ++s) {
            sumX += s * kTimeStepMs + kStartTimeMs;
            sumY += v[s];
        }
        benchmark::DoNotOptimize(sumX);
        benchmark::DoNotOptimize(sumY);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_LineFit_ValueSum(benchmark::State &state)
{
    const std::vector<double> &v = values();
    for (auto _ : state) {
        double sum = 0;
        for (qint32 s = 1; s <= kSamples; ++s)
            sum += v[s];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_LineFit_RawSums(benchmark::State &state)
{
    const std::vector<double> &v = values();
    for (auto _ : state) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (qint32 s = 1; s <= kSamples; ++s) {
            const double x = s * kTimeStepMs + kStartTimeMs;
            sx += x;
            sy += v[s];
            sxx += x * x;
            sxy += x * v[s];
        }
        benchmark::DoNotOptimize(sx + sy + sxx + sxy);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

LineFitResult fitOf(const std::vector<double> &v)
{
    LineFit fit;
    fit.addSamples(1, kSamples, [&v](qint32 s, double &x, double &y) {
        x = s * kTimeStepMs + kStartTimeMs;
        y = v[s];
        return true;
    });
    return fit.result();
}

void BM_LineFit_Accumulator(benchmark::State &state)
{
    const std::vector<double> &v = values();
    for (auto _ : state)
        benchmark::DoNotOptimize(fitOf(v));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(BM_LineFit_PlainSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFit_ValueSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFit_RawSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFit_Accumulator)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_LineFit_Accumulator", "BM_LineFit_PlainSum"},
                                    {"BM_LineFit_Accumulator", "BM_LineFit_ValueSum"},
                                    {"BM_LineFit_Accumulator", "BM_LineFit_RawSums"}});
}
