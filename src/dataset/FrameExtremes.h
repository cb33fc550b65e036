#pragma once

#include <QtGlobal>
#include <vector>

// Extreme codes of one lane in a stretch of frames, each at its first sample.
struct LaneExtremes
{
    int high = -1;
    qint32 highSample = 0;
    int low = 65536;
    qint32 lowSample = 0;
};

// The largest and smallest word of every lane of interleaved frames (a lane
// is one word position of the frame, that is one channel), found for all
// lanes in one pass over the frames' bytes and kept per block of frames, so
// that where an extreme lies is looked for within one block only. Several
// channels' passes over the same stretch share one such pass.
class FrameExtremes
{
public:
    static constexpr int kMaxLanes = 8;

    // Sample s's frame starts at firstFrame + (s - firstSample) * 2 * lanes;
    // samples firstSample to lastSample lie wholly in the file.
    FrameExtremes(const uchar *firstFrame, int lanes, qint32 firstSample, qint32 lastSample);

    const uchar *firstFrame() const { return m_firstFrame; }
    qint32 firstSample() const { return m_firstSample; }
    bool covers(qint32 from, qint32 to) const { return from >= m_firstSample && to <= m_lastSample; }
    // The largest and smallest code of the lane in samples from..to, codes
    // first held within lowest..highest, each at the first sample holding it.
    LaneExtremes find(int lane, qint32 from, qint32 to, int lowest, int highest);

private:
    void take(qint32 from, qint32 to);
    const uchar *frame(qint32 s) const { return m_firstFrame + qint64(s - m_firstSample) * m_frameBytes; }

    const uchar *m_firstFrame;
    int m_lanes;
    qint64 m_frameBytes;
    qint32 m_firstSample;
    qint32 m_lastSample;
    // The stretch whose blocks are known, and each block's bounds lane by lane.
    qint32 m_from = 1;
    qint32 m_to = 0;
    std::vector<quint16> m_high, m_low;
};
