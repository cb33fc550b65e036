#include "dataset/FrameExtremes.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Frames a block: small enough that finding a sample inside one costs little
// next to the pass, large enough that gathering each block's bounds lane by
// lane costs little next to reading its frames.
constexpr qint32 kBlockFrames = 1024;
// Frames whose words one step of the pass compares: eight words a lane, so
// that each accumulator word always meets the same lane.
constexpr int kGroupFrames = 8;

// The bounds of each lane over frames words: plain loops of eight words that
// the compiler turns into vector maxima and minima, kept in registers for a
// lane count known when compiling.
// Unsigned 16-bit maxima and minima are single instructions from SSE4.1 on;
// the baseline instruction set needs several: a copy for each, chosen when the
// program starts by what the processor has.
template <int Lanes>
__attribute__((target_clones("avx2", "sse4.1", "default"))) void laneBounds(const uchar *words, qint64 frames,
                                                                              quint16 *high, quint16 *low)
{
    constexpr int kPeriod = kGroupFrames * Lanes;
    std::array<quint16, kPeriod> accHigh, accLow;
    accHigh.fill(0);
    accLow.fill(0xFFFF);
    qint64 f = 0;
    for (; f + kGroupFrames <= frames; f += kGroupFrames) {
        const uchar *group = words + f * Lanes * 2;
#pragma GCC unroll 8
        for (int v = 0; v < Lanes; ++v) {
            for (int j = 0; j < kGroupFrames; ++j) {
                const int k = v * kGroupFrames + j;
                const quint16 code = qFromLittleEndian<quint16>(group + 2 * k);
                accHigh[size_t(k)] = std::max(accHigh[size_t(k)], code);
                accLow[size_t(k)] = std::min(accLow[size_t(k)], code);
            }
        }
    }
    std::fill_n(high, Lanes, quint16(0));
    std::fill_n(low, Lanes, quint16(0xFFFF));
    for (int k = 0; k < kPeriod; ++k) {
        high[k % Lanes] = std::max(high[k % Lanes], accHigh[size_t(k)]);
        low[k % Lanes] = std::min(low[k % Lanes], accLow[size_t(k)]);
    }
    for (qint64 k = f * Lanes; k < frames * Lanes; ++k) {
        const quint16 code = qFromLittleEndian<quint16>(words + 2 * k);
        high[k % Lanes] = std::max(high[k % Lanes], code);
        low[k % Lanes] = std::min(low[k % Lanes], code);
    }
}

using LaneBoundsFn = void (*)(const uchar *, qint64, quint16 *, quint16 *);

template <int... Lanes>
constexpr std::array<LaneBoundsFn, sizeof...(Lanes)> laneBoundsTable(std::integer_sequence<int, Lanes...>)
{
    return {laneBounds<Lanes + 1>...};
}

constexpr auto kLaneBounds = laneBoundsTable(std::make_integer_sequence<int, FrameExtremes::kMaxLanes>());

} // namespace

FrameExtremes::FrameExtremes(const uchar *firstFrame, int lanes, qint32 firstSample, qint32 lastSample)
    : m_firstFrame(firstFrame), m_lanes(std::clamp(lanes, 1, kMaxLanes)), m_frameBytes(2 * qint64(m_lanes)),
      m_firstSample(firstSample), m_lastSample(lastSample)
{
}

void FrameExtremes::take(qint32 from, qint32 to)
{
    const qint64 blocks = (qint64(to) - from) / kBlockFrames + 1;
    m_high.resize(size_t(blocks * m_lanes));
    m_low.resize(size_t(blocks * m_lanes));
    for (qint64 b = 0; b < blocks; ++b) {
        const qint32 start = qint32(from + b * kBlockFrames);
        const qint32 end = std::min<qint32>(to, start + kBlockFrames - 1);
        kLaneBounds[size_t(m_lanes - 1)](frame(start), end - start + 1, m_high.data() + b * m_lanes,
                                         m_low.data() + b * m_lanes);
    }
    m_from = from;
    m_to = to;
}

LaneExtremes FrameExtremes::find(int lane, qint32 from, qint32 to, int lowest, int highest)
{
    if (from != m_from || to != m_to)
        take(from, to);
    const qint64 blocks = qint64(m_high.size()) / m_lanes;
    LaneExtremes found;
    qint64 highBlock = 0, lowBlock = 0;
    for (qint64 b = 0; b < blocks; ++b) {
        const int high = std::clamp<int>(m_high[size_t(b * m_lanes + lane)], lowest, highest);
        const int low = std::clamp<int>(m_low[size_t(b * m_lanes + lane)], lowest, highest);
        if (high > found.high) {
            found.high = high;
            highBlock = b;
        }
        if (low < found.low) {
            found.low = low;
            lowBlock = b;
        }
    }
    // The first sample of its block that reaches the bound: the block is the
    // first one that does. A bound at the clamp's own end is reached by the
    // first sample; any other is reached by the same raw codes as clamped.
    const auto firstReaching = [&](qint64 block, auto reaches) {
        const qint32 start = qint32(from + block * kBlockFrames);
        const qint32 end = std::min<qint32>(to, start + kBlockFrames - 1);
        const uchar *word = frame(start) + 2 * lane;
        for (qint32 s = start; s < end; ++s, word += m_frameBytes)
            if (reaches(qFromLittleEndian<quint16>(word)))
                return s;
        return end;
    };
    found.highSample = found.high <= lowest ? from
                                            : firstReaching(highBlock, [&](int code) { return code >= found.high; });
    found.lowSample = found.low >= highest ? from
                                           : firstReaching(lowBlock, [&](int code) { return code <= found.low; });
    return found;
}
