#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The least-squares line through (record time in ms, value) samples, fed in
// one pass so that a caller reading a long record touches each sample once
// and allocates nothing.
//
// Record times can lie far from 0 (a large start time) while the samples of a
// range are close together, so raw sums of x and x * x would cancel away every
// digit of the spread. Samples are summed in short blocks shifted by the
// block's first sample, and each block's centred co-moments are merged into
// the running ones (the pairwise update of Chan, Golub and LeVeque): centred
// sums without a second pass, and a plain sum per sample in the inner loop.
// Means are kept relative to the first sample, so that their rounding is that
// of the spread and not that of the record time.
struct LineFitResult
{
    bool success = false;
    double slope = 0.0;     // value per ms of record time
    double intercept = 0.0; // the line's value at record time 0
    double average = 0.0;

    // How well the line holds the samples (0 on a failed fit).
    qint64 n = 0;
    double r2 = 0.0;  // 1 - SSE / Syy; 1 when every value is the same
    double rms = 0.0; // sqrt(SSE / n)
    // Standard errors, and the half-width of the 95 % confidence interval of
    // the slope (Student's t with n - 2 degrees of freedom); none below three samples.
    std::optional<double> slopeSe;
    std::optional<double> interceptSe;
    std::optional<double> slopeU95;
};

class LineFit
{
public:
    static inline const QString kSource = QStringLiteral("Line Fit");

    // Adds the samples first to last: readSample(s, timeMs, value) gives sample
    // s's record time and value and returns false for a sample left out (a
    // removed point). The block sums live in locals for the whole loop, which
    // keeps them in registers when readSample is inlined.
    template <class ReadSample>
    void addSamples(qint32 first, qint32 last, ReadSample &&readSample);

    void add(double x, double y)
    {
        addSamples(0, 0, [x, y](qint32, double &timeMs, double &value) {
            timeMs = x;
            value = y;
            return true;
        });
    }

    qint64 count() const { return m_total.n + m_block.n; }

    // Fails (success false, the rest 0) unless at least two samples with
    // different times were added. A result that does not fit in a double
    // raises KvError Overflow.
    LineFitResult result() const;

private:
    static constexpr qint64 kBlockSize = 64;

    struct Block
    {
        qint64 n = 0;
        double shiftX = 0.0, shiftY = 0.0; // the block's first sample
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, syy = 0.0;
    };
    struct Moments
    {
        qint64 n = 0;
        double meanX = 0.0, meanY = 0.0; // from the origin
        double cxx = 0.0, cxy = 0.0, cyy = 0.0; // sums of products of deviations from the means
    };

    void mergeBlock(const Block &b);
    void addStatistics(LineFitResult &fit, const Moments &m) const;
    Moments blockMoments(const Block &b) const;
    static Moments merged(const Moments &a, const Moments &b);

    Moments m_total;
    Block m_block; // the samples not merged yet
    double m_originX = 0.0; // the first sample of all
    double m_originY = 0.0;
};

template <class ReadSample>
void LineFit::addSamples(qint32 first, qint32 last, ReadSample &&readSample)
{
    qint64 n = m_block.n;
    double shiftX = m_block.shiftX, shiftY = m_block.shiftY;
    double sx = m_block.sx, sy = m_block.sy, sxx = m_block.sxx, sxy = m_block.sxy, syy = m_block.syy;
    for (qint64 s = first; s <= last; ++s) {
        double x = 0.0;
        double y = 0.0;
        if (!readSample(qint32(s), x, y))
            continue;
        if (n == 0) {
            if (m_total.n == 0) {
                m_originX = x;
                m_originY = y;
            }
            shiftX = x;
            shiftY = y;
        }
        const double dx = x - shiftX;
        const double dy = y - shiftY;
        sx += dx;
        sy += dy;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
        if (++n == kBlockSize) {
            mergeBlock({n, shiftX, shiftY, sx, sy, sxx, sxy, syy});
            n = 0;
            sx = sy = sxx = sxy = syy = 0.0;
        }
    }
    m_block = {n, shiftX, shiftY, sx, sy, sxx, sxy, syy};
}
