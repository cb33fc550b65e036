// Finding the steady segments of a long record: a million samples of a
// two-deck shot (baseline, overdriven run-up, steady, gap, steady, cut-off)
// with converter steps, noise and spikes, against one line fit over the same
// samples.
#include "RatioReporter.h"

#include "analysis/LineFit.h"
#include "analysis/SteadySegments.h"

#include <QtGlobal>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr qint32 kSamples = 1000000;
constexpr double kStepMs = 0.001;

const SampledTrace &trace()
{
    static const SampledTrace t = [] {
        SampledTrace trace;
        trace.stepMs = kStepMs;
        trace.firstTimeMs = -100.0;
        std::mt19937 rng(1);
        std::normal_distribution<double> noise(0.0, 0.004);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        // Part ends in samples and the VOD (m/s) within each.
        struct Part { qint32 end; double vod; };
        const Part parts[] = {{100000, 0.0}, {200000, 7500.0}, {450000, 6300.0}, {550000, 0.0},
                              {850000, 5600.0}, {kSamples, -1.0}};
        double distance = 0.0;
        size_t part = 0;
        for (qint32 i = 0; i < kSamples; ++i) {
            while (i >= parts[part].end)
                ++part;
            double v = 0.0;
            if (parts[part].vod >= 0.0) {
                distance += parts[part].vod * kStepMs / 1000.0;
                v = 0.02 * std::round((distance + noise(rng)) / 0.02);
                if (uniform(rng) < 0.01)
                    v *= 0.3;
            }
            trace.values.push_back(v);
        }
        return trace;
    }();
    return t;
}

void BM_Segments_LineFit(benchmark::State &state)
{
    const SampledTrace &t = trace();
    for (auto _ : state) {
        LineFit fit;
        fit.addSamples(0, kSamples - 1, [&t](qint32 i, double &x, double &y) {
            x = t.timeMs(i);
            y = t.values[size_t(i)];
            return true;
        });
        benchmark::DoNotOptimize(fit.result());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Segments_Find(benchmark::State &state)
{
    const SampledTrace &t = trace();
    for (auto _ : state)
        benchmark::DoNotOptimize(findSegments(t, SegmentationOptions{}));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(BM_Segments_LineFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segments_Find)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv, {{"BM_Segments_Find", "BM_Segments_LineFit"}});
}
