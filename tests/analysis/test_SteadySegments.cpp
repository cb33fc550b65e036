/*
 * Tests findSegments and estimateNoise on made-up detonation traces. make turns a Shape into a
 * SampledTrace: a flat baseline, parts whose VOD runs linearly and is summed into distance, then
 * noise, rounding to the converter step, shallow downward spikes, open-probe zeros and random
 * left-out flags. It also returns each part's start and the spike samples. expectFound matches
 * each steady part to exactly one steady segment within the boundary and VOD allowances, allows no
 * steady piece over a flat stretch, and checks the cut-off. Further tests cover flat traces,
 * spikes, removed samples, minimum length, tiny traces and the noise estimate.
 */
#include "analysis/DownwardSpikes.h"
#include "analysis/SteadySegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A VOD in m/s times kStepMs / 1000 gives metres per sample, e.g. 6300 m/s gives 0.0063 m.
constexpr double kStepMs = 0.001; // 1 MHz

// A part of a made-up trace: the VOD (m/s) runs evenly from vodStart to
// vodEnd over its samples; 0 stands still.
struct Part
{
    qint32 samples;
    double vodStart;
    double vodEnd;
    // Constant VOD of at least 300 m/s; a gap part at 0 is not steady.
    bool isSteady() const { return vodStart == vodEnd && vodStart >= 300.0; }
};

struct Shape
{
    std::string name;
    std::vector<Part> parts; // the first one starts at the trigger, from 0
    qint32 baseline = 150;   // flat samples before the trigger
    qint32 cutOff = 0;       // open-probe samples (reading 0) after the parts
    double noise = 0.0;      // m, standard deviation
    double quantum = 0.0;    // m, the converter's step (0: none)
    double spikeShare = 0.0; // of the samples after the trigger
    double removedShare = 0.0;
};

struct Made
{
    SampledTrace trace;
    std::vector<qint32> partStarts; // sample of each part's start, and the end
    std::vector<qint32> spikes;
};

Made make(const Shape &shape, unsigned seed)
{
    // The fixed seed makes each trace reproducible.
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    Made made;
    SampledTrace &t = made.trace;
    t.stepMs = kStepMs;
    // The trigger falls at time 0 on sample baseline: 150 samples start at -0.15 ms.
    t.firstTimeMs = -shape.baseline * kStepMs;
    std::vector<double> truth(size_t(shape.baseline), 0.0);
    double distance = 0.0;
    for (const Part &part : shape.parts) {
        made.partStarts.push_back(qint32(truth.size()));
        for (qint32 i = 0; i < part.samples; ++i) {
            // Each sample takes the VOD at its midpoint: run-up sample 0 gets 9000 - 1400 * 0.5 /
            // 150, about 8995.3.
            const double vod = part.vodStart + (part.vodEnd - part.vodStart) * (i + 0.5) / part.samples;
            distance += vod * kStepMs / 1000.0;
            truth.push_back(distance);
        }
    }
    // The extra entry lets part p span partStarts[p] to partStarts[p + 1] - 1.
    made.partStarts.push_back(qint32(truth.size()));
    const size_t cutFrom = truth.size();
    truth.resize(truth.size() + size_t(shape.cutOff), 0.0);
    for (size_t i = 0; i < truth.size(); ++i) {
        double v = truth[i];
        // Cut-off samples stay exactly 0, with no noise or rounding.
        if (i < cutFrom) {
            v += shape.noise * gauss(rng);
            if (shape.quantum > 0.0)
                v = shape.quantum * std::round(v / shape.quantum);
        }
        // Spikes come only after the trigger, before the cut and past 0.2 m. They replace the
        // sample with 5 % to 50 % of the true distance and are listed in ascending order, as the
        // set_difference calls below need.
        if (i >= size_t(shape.baseline) && i < cutFrom && truth[i] > 0.2 && uniform(rng) < shape.spikeShare) {
            v = truth[i] * (0.05 + 0.45 * uniform(rng));
            made.spikes.push_back(qint32(i));
        }
        t.values.push_back(v);
    }
    if (shape.removedShare > 0.0) {
        // leftOut stays empty unless a removed share is set.
        t.leftOut.assign(t.values.size(), 0);
        for (quint8 &out : t.leftOut)
            out = uniform(rng) < shape.removedShare;
    }
    return made;
}

// Allowances: 10 samples at a boundary, or two code steps' worth of time;
// 1 % of the VOD, or half a code step over the part's length.
double boundaryAllowance(const Shape &shape, double vod)
{
    // Coarse converter at 6300 m/s: 2 * 0.02 / 0.0063 is about 6.3 samples, so the floor of 10
    // applies.
    return std::max(10.0, 2.0 * shape.quantum / (vod * kStepMs / 1000.0));
}

double vodAllowance(const Shape &shape, const Part &part)
{
    // For the 400-sample steady part: 1 % is 63 m/s and 0.5 * 0.02 / 0.0004 is 25 m/s, so 63
    // applies.
    return std::max(0.01 * part.vodStart, 0.5 * shape.quantum / (part.samples * kStepMs / 1000.0));
}

// Each true steady part found once, close; no steady piece over a flat part.
void expectFound(const Shape &shape, const Made &made, const Segmentation &found)
{
    for (size_t p = 0; p < shape.parts.size(); ++p) {
        const Part &part = shape.parts[p];
        const qint32 start = made.partStarts[p];
        const qint32 end = made.partStarts[p + 1] - 1;
        if (part.isSteady()) {
            int matches = 0;
            for (const TraceSegment &s : found.segments) {
                // The min-minus-max difference is one less than the shared samples; a segment must
                // cover at least half the part to count.
                const qint32 overlap = std::min(end, s.last) - std::max(start, s.first);
                if (s.kind != SegmentKind::Steady || overlap < part.samples / 2)
                    continue;
                ++matches;
                const double allowance = boundaryAllowance(shape, part.vodStart);
                EXPECT_LE(std::abs(s.first - start), allowance) << shape.name << " part " << p << " start";
                EXPECT_LE(std::abs(s.last - end), allowance + 1) << shape.name << " part " << p << " end";
                // The slope is in m/ms, so times 1000 gives m/s.
                EXPECT_NEAR(s.fit.slope * 1000.0, part.vodStart, vodAllowance(shape, part))
                    << shape.name << " part " << p;
            }
            EXPECT_EQ(matches, 1) << shape.name << " part " << p;
        }
    }
    // Flat stretches: the baseline, the gaps, the cut-off.
    std::vector<std::pair<qint32, qint32>> flats{{0, shape.baseline - 1}};
    for (size_t p = 0; p < shape.parts.size(); ++p)
        if (shape.parts[p].vodStart == 0.0 && shape.parts[p].vodEnd == 0.0)
            flats.push_back({made.partStarts[p], made.partStarts[p + 1] - 1});
    if (shape.cutOff > 0)
        flats.push_back({made.partStarts.back(), made.trace.size() - 1});
    for (const auto &[from, to] : flats) {
        for (const TraceSegment &s : found.segments) {
            if (s.kind == SegmentKind::Steady) {
                EXPECT_LT(std::min(to, s.last) - std::max(from, s.first), 10)
                    << shape.name << ": steady piece " << s.first << ".." << s.last << " over the flat " << from
                    << ".." << to;
            }
        }
    }
    if (shape.cutOff > 0) {
        ASSERT_TRUE(found.cutOff) << shape.name;
        // The found cut-off must lie within 3 samples of the first zero sample.
        EXPECT_LE(std::abs(*found.cutOff - made.partStarts.back()), 3) << shape.name;
    } else {
        EXPECT_FALSE(found.cutOff) << shape.name << " at " << found.cutOff.value_or(-1);
    }
}

std::vector<Shape> shapes()
{
    const Part runUp{150, 9000.0, 7600.0};
    const Part steady{400, 6300.0, 6300.0};
    const Part gap{150, 0.0, 0.0};
    const Part deck2{300, 5600.0, 5600.0};
    std::vector<Shape> s;
    // In order: name, parts, baseline, cutOff, noise, quantum; the spike and removed shares are
    // set per run.
    s.push_back({"steady", {steady}, 150, 0, 0.002});
    s.push_back({"run-up", {runUp, steady}, 150, 0, 0.002});
    s.push_back({"two decks", {steady, gap, deck2}, 150, 0, 0.002});
    s.push_back({"cut off", {runUp, steady}, 150, 200, 0.002});
    s.push_back({"everything", {runUp, steady, gap, deck2}, 150, 200, 0.003, 0.0});
    // A 10-bit divider near the far end of a probe: steps of 2 cm, three samples a step.
    s.push_back({"coarse converter", {runUp, steady, gap, deck2}, 150, 200, 0.004, 0.02});
    // A 14-bit converter: fine steps, little noise.
    s.push_back({"fine converter", {runUp, steady, gap, deck2}, 150, 200, 0.0004, 0.0006});
    // 1800 m/s is 0.0018 m per sample.
    s.push_back({"slow", {{600, 1800.0, 1800.0}}, 150, 150, 0.002, 0.0});
    return s;
}

TEST(SteadySegments, FindsEachSteadyPartOfGeneratedShapes)
{
    // The shape is copied so each combination can set its shares: 8 shapes × 2 × 2 × 2 seeds give
    // 64 traces.
    for (Shape shape : shapes())
        for (const double spikes : {0.0, 0.05})
            for (const double removed : {0.0, 0.03})
                for (unsigned seed : {1u, 2u}) {
                    shape.spikeShare = spikes;
                    shape.removedShare = removed;
                    const Made made = make(shape, seed);
                    const Segmentation found = findSegments(made.trace, SegmentationOptions{});
                    SCOPED_TRACE(shape.name + " spikes " + std::to_string(spikes) + " removed "
                                 + std::to_string(removed) + " seed " + std::to_string(seed));
                    expectFound(shape, made, found);
                }
}

TEST(SteadySegments, NothingSteadyWithoutADetonation)
{
    for (const double noise : {0.0, 0.002, 0.01}) {
        // With no parts the truth stays 0, below the 0.2 m spike threshold, so no spikes are
        // drawn.
        Shape flat{"flat", {}, 2000, 0, noise, 0.01};
        const Made made = make(flat, 3);
        const Segmentation found = findSegments(made.trace, SegmentationOptions{});
        for (const TraceSegment &s : found.segments)
            EXPECT_EQ(s.kind, SegmentKind::Flat) << noise;
        EXPECT_FALSE(found.cutOff) << noise;
        EXPECT_TRUE(found.spikes.empty()) << noise;
    }
}

TEST(SteadySegments, SpikesAreLeftOutButNoiseAndACutAreNot)
{
    Shape shape{"spiky", {{400, 6300.0, 6300.0}}, 150, 200, 0.002, 0.005, 0.05};
    const Made made = make(shape, 7);
    const Segmentation found = findSegments(made.trace, SegmentationOptions{});
    // Spikes drawn at the very start of the rise may be no deeper than the noise.
    std::vector<qint32> missed;
    std::set_difference(made.spikes.begin(), made.spikes.end(), found.spikes.begin(), found.spikes.end(),
                        std::back_inserter(missed));
    // At most 5 % of the drawn spikes may be missed.
    EXPECT_LE(missed.size(), made.spikes.size() / 20);
    std::vector<qint32> wrong;
    std::set_difference(found.spikes.begin(), found.spikes.end(), made.spikes.begin(), made.spikes.end(),
                        std::back_inserter(wrong));
    // Every found spike must be a drawn one.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " samples taken for spikes, the first " << wrong.front();
}

TEST(SteadySegments, RemovedSamplesAreNotFitted)
{
    // A sample that would pull the line far off, removed: the VOD stays exact.
    Shape shape{"line", {{300, 6000.0, 6000.0}}, 0, 0};
    Made made = make(shape, 1);
    // 50 m lies far off the line, but the sample is left out, so the fit uses 299 of the 300
    // samples and no spike is reported.
    made.trace.values[100] = 50.0;
    made.trace.leftOut.assign(made.trace.values.size(), 0);
    made.trace.leftOut[100] = 1;
    const Segmentation found = findSegments(made.trace, SegmentationOptions{});
    ASSERT_EQ(found.segments.size(), 1u);
    EXPECT_EQ(found.segments[0].fit.n, 299);
    EXPECT_NEAR(found.segments[0].fit.slope * 1000.0, 6000.0, 1e-6);
    EXPECT_TRUE(found.spikes.empty());
}

TEST(SteadySegments, MinimumLengthAndTinyTraces)
{
    Shape shape{"short parts", {{60, 6000.0, 6000.0}, {60, 0.0, 0.0}, {60, 6000.0, 6000.0}}, 60, 0, 0.001};
    const Made made = make(shape, 1);
    // With 20 as the first option the trace gives four segments, with 100 it gives two; the
    // 60-sample parts lie between those values.
    EXPECT_EQ(findSegments(made.trace, SegmentationOptions{20, 300.0}).segments.size(), 4u);
    EXPECT_EQ(findSegments(made.trace, SegmentationOptions{100, 300.0}).segments.size(), 2u);
    SampledTrace tiny;
    tiny.stepMs = kStepMs;
    // Empty and one-sample traces give no segments, while three equal samples give one.
    EXPECT_TRUE(findSegments(tiny, {}).segments.empty());
    tiny.values = {1.0};
    EXPECT_TRUE(findSegments(tiny, {}).segments.empty());
    tiny.values = {1.0, 1.0, 1.0};
    ASSERT_EQ(findSegments(tiny, {}).segments.size(), 1u);
}

TEST(DownwardSpikes, NoiseEstimate)
{
    Shape shape{"noise", {{5000, 6000.0, 6000.0}}, 0, 0, 0.003};
    const TraceNoise noise = estimateNoise(make(shape, 5).trace.values);
    // Over 5000 samples the estimate must land within 10 % of the 0.003 m noise.
    EXPECT_NEAR(noise.sigma, 0.003, 0.0003);
    shape.noise = 0.0;
    shape.quantum = 0.02;
    const TraceNoise steps = estimateNoise(make(shape, 5).trace.values);
    // Without noise the 0.02 m steps alone must yield codeStep.
    EXPECT_NEAR(steps.codeStep, 0.02, 1e-9);
}

} // namespace
