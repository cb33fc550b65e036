/*
 * Accumulates a least-squares line in blocks: each block keeps plain sums about its own shift,
 * mergeBlock turns them into centred moments about the fit's origin and folds them into the
 * running total, and result folds in the open block before deriving slope, intercept and
 * statistics. Working with centred moments rather than raw sums keeps the numbers small when times
 * or values are large.
 */
#include "analysis/LineFit.h"

#include "analysis/StudentT.h"
#include "common/KvError.h"

#include <algorithm>

#include <cmath>

namespace {

[[noreturn]] void throwOverflow()
{
    throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in the least-squares line"), LineFit::kSource);
}

} // namespace

LineFit::Moments LineFit::blockMoments(const Block &b) const
{
    Moments m;
    m.n = b.n;
    if (b.n == 0)
        return m;
    const double n = double(b.n);
    m.meanX = (b.shiftX - m_originX) + b.sx / n;
    m.meanY = (b.shiftY - m_originY) + b.sy / n;
    m.cxx = b.sxx - b.sx * b.sx / n;
    m.cxy = b.sxy - b.sx * b.sy / n;
    m.cyy = b.syy - b.sy * b.sy / n;
    return m;
}

LineFit::Moments LineFit::merged(const Moments &a, const Moments &b)
{
    if (a.n == 0)
        return b;
    if (b.n == 0)
        return a;
    Moments m;
    m.n = a.n + b.n;
    const double fromB = double(b.n) / double(m.n);
    const double deltaX = b.meanX - a.meanX;
    const double deltaY = b.meanY - a.meanY;
    m.meanX = a.meanX + deltaX * fromB;
    m.meanY = a.meanY + deltaY * fromB;
    const double weight = double(a.n) * fromB;
    // Pairwise merge: the term between blocks adds deltaX² · nA·nB/n; e.g. one sample at x 0 and
    // one at x 2 give cxx 0 + 0 + 4 · 1 · 0.5 = 2.
    m.cxx = a.cxx + b.cxx + deltaX * deltaX * weight;
    m.cxy = a.cxy + b.cxy + deltaX * deltaY * weight;
    m.cyy = a.cyy + b.cyy + deltaY * deltaY * weight;
    return m;
}

void LineFit::addStatistics(LineFitResult &fit, const Moments &m) const
{
    if (!std::isfinite(m.cyy))
        throwOverflow();
    // The centred sums can round a perfect line's residue a little below 0.
    const double sse = std::max(m.cyy - m.cxy * fit.slope, 0.0);
    const double n = double(m.n);
    fit.n = m.n;
    // A flat y (cyy 0) fits perfectly, so R² is 1 rather than 0/0.
    fit.r2 = m.cyy > 0.0 ? std::clamp(1.0 - sse / m.cyy, 0.0, 1.0) : 1.0;
    fit.rms = std::sqrt(sse / n);
    // Standard errors need n − 2 degrees of freedom, so with two samples slopeSe, interceptSe and
    // slopeU95 stay unset.
    if (m.n < 3)
        return;
    const double residualVariance = sse / (n - 2.0);
    // The intercept lies at x 0, so its error uses the mean time with the origin added back.
    const double meanX = m_originX + m.meanX;
    fit.slopeSe = std::sqrt(residualVariance / m.cxx);
    fit.interceptSe = std::sqrt(residualVariance * (1.0 / n + meanX * meanX / m.cxx));
    fit.slopeU95 = studentT975(m.n - 2) * *fit.slopeSe;
}

void LineFit::mergeBlock(const Block &b)
{
    m_total = merged(m_total, blockMoments(b));
}

LineFitResult LineFit::result() const
{
    const Moments m = merged(m_total, blockMoments(m_block));
    LineFitResult fit;
    fit.n = m.n;
    if (m.n < 2)
        return fit;
    if (!std::isfinite(m.cxx))
        throwOverflow();
    // Equal times give dx exactly 0 in every block and in every merge.
    if (m.cxx <= 0.0)
        return fit;
    fit.slope = m.cxy / m.cxx;
    fit.average = m_originY + m.meanY;
    fit.intercept = fit.average - fit.slope * (m_originX + m.meanX);
    if (!std::isfinite(fit.slope) || !std::isfinite(fit.intercept) || !std::isfinite(fit.average))
        throwOverflow();
    fit.success = true;
    addStatistics(fit, m);
    return fit;
}
