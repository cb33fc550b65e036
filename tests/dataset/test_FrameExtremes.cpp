// The extremes of interleaved frames lane by lane: each must be the clamped
// code a sample-by-sample scan finds, at the first sample holding it, over
// stretches that start and end anywhere in the file's blocks of frames.
#include "dataset/FrameExtremes.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct Stretch
{
    int lanes;
    qint32 from, to; // samples, counted from the first frame's sample 1
    int lowest, highest;
    int codes; // codes drawn from 0 .. codes - 1: few codes, many repeats
};

LaneExtremes scanned(const std::vector<uchar> &words, int lanes, int lane, const Stretch &c)
{
    LaneExtremes e;
    for (qint32 s = c.from; s <= c.to; ++s) {
        const int code = std::clamp<int>(qFromLittleEndian<quint16>(&words[size_t(2 * ((s - 1) * lanes + lane))]),
                                         c.lowest, c.highest);
        if (code > e.high) {
            e.high = code;
            e.highSample = s;
        }
        if (code < e.low) {
            e.low = code;
            e.lowSample = s;
        }
    }
    return e;
}

} // namespace

TEST(FrameExtremes, EachLaneGivesTheExtremesOfASampleBySampleScan)
{
    const Stretch cases[] = {
        {5, 1, 5000, 0, 65535, 65536},   // many blocks, a ragged last one
        {5, 3, 3, 0, 65535, 65536},      // a single sample
        {5, 700, 1300, 0, 65535, 3},     // ties everywhere: the first sample must win
        {3, 2, 4099, 10, 20, 40},        // clamped at both ends
        {1, 17, 1040, 0, 65535, 1000},   // one lane
        {4, 511, 1537, 1, 65534, 65536}, // codes 0 and 65535 clamp
        {5, 1, 7, 0, 65535, 65536},      // fewer frames than one group
        {2, 5, 600, 50, 60, 40},         // every code below the clamp
        {3, 5, 600, 7, 7, 40},           // a clamp of one code
    };
    std::mt19937 random(7);
    for (const Stretch &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lanes << " lanes, samples " << c.from << " to " << c.to);
        const qint32 samples = c.to + 9;
        std::vector<uchar> words(size_t(2 * samples * c.lanes));
        for (size_t k = 0; k + 1 < words.size(); k += 2)
            qToLittleEndian<quint16>(quint16(random() % unsigned(c.codes)), &words[k]);
        if (c.codes == 65536) {
            // Words at the limits, where a signed compare would go wrong.
            qToLittleEndian<quint16>(0xFFFF, &words[size_t(2 * ((c.to - 1) * c.lanes))]);
            qToLittleEndian<quint16>(0x0000, &words[size_t(2 * ((c.from - 1) * c.lanes + c.lanes - 1))]);
        }
        FrameExtremes frames(words.data(), c.lanes, 1, samples);
        ASSERT_TRUE(frames.covers(c.from, c.to));
        for (int lane = 0; lane < c.lanes; ++lane) {
            SCOPED_TRACE(lane);
            const LaneExtremes want = scanned(words, c.lanes, lane, c);
            const LaneExtremes got = frames.find(lane, c.from, c.to, c.lowest, c.highest);
            EXPECT_EQ(got.high, want.high);
            EXPECT_EQ(got.highSample, want.highSample);
            EXPECT_EQ(got.low, want.low);
            EXPECT_EQ(got.lowSample, want.lowSample);
        }
    }
}
