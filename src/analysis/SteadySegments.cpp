#include "analysis/SteadySegments.h"

#include "analysis/DownwardSpikes.h"

#include <algorithm>
#include <cmath>

namespace {

// Penalty per piece in units of noise variance x log(points): a little above
// the information criterion of a line's three free numbers (slope, level,
// where it starts), since quantised noise is not quite white.
constexpr double kPenaltyFactor = 5.0;
constexpr int kMaxRefineSweeps = 2;
// The exact pass: every point this near a bound found so far is a candidate,
// and a piece may pass over this many groups of candidates (bounds dropped).
constexpr qint32 kCandidateReach = 20;
constexpr int kGroupsSkipped = 3;

// Sums of points taken relative to an origin near them, so that the
// centred sums keep their digits however far into the record the points lie.
struct Sums
{
    double n = 0.0, k = 0.0, y = 0.0, kk = 0.0, ky = 0.0, yy = 0.0;

    void add(double dk, double dy)
    {
        n += 1.0;
        k += dk;
        y += dy;
        kk += dk * dk;
        ky += dk * dy;
        yy += dy * dy;
    }
    // The squared residuals about the least-squares line.
    double sse() const
    {
        if (n < 3.0)
            return 0.0;
        const double sxx = kk - k * k / n;
        const double sxy = ky - k * y / n;
        const double syy = yy - y * y / n;
        if (!(sxx > 0.0))
            return std::max(syy, 0.0);
        return std::max(syy - sxy * sxy / sxx, 0.0);
    }
};

// Centred sums of a run of points; two runs side by side merge exactly
// (the pairwise update of Chan, Golub and LeVeque).
struct Moments
{
    double n = 0.0, meanK = 0.0, meanY = 0.0, ckk = 0.0, cky = 0.0, cyy = 0.0;

    static Moments of(const Sums &s, double k0, double y0)
    {
        Moments m;
        if (s.n == 0.0)
            return m;
        m.n = s.n;
        m.meanK = k0 + s.k / s.n;
        m.meanY = y0 + s.y / s.n;
        m.ckk = s.kk - s.k * s.k / s.n;
        m.cky = s.ky - s.k * s.y / s.n;
        m.cyy = s.yy - s.y * s.y / s.n;
        return m;
    }
    static Moments merged(const Moments &a, const Moments &b)
    {
        if (a.n == 0.0)
            return b;
        if (b.n == 0.0)
            return a;
        Moments m;
        m.n = a.n + b.n;
        const double fromB = b.n / m.n;
        const double dk = b.meanK - a.meanK;
        const double dy = b.meanY - a.meanY;
        m.meanK = a.meanK + dk * fromB;
        m.meanY = a.meanY + dy * fromB;
        const double weight = a.n * fromB;
        m.ckk = a.ckk + b.ckk + dk * dk * weight;
        m.cky = a.cky + b.cky + dk * dy * weight;
        m.cyy = a.cyy + b.cyy + dy * dy * weight;
        return m;
    }
    double sse() const
    {
        if (n < 3.0)
            return 0.0;
        if (!(ckk > 0.0))
            return std::max(cyy, 0.0);
        return std::max(cyy - cky * cky / ckk, 0.0);
    }
};

// The points in use: sample offsets and values, left-out samples dropped.
class Partitioner
{
public:
    Partitioner(const std::vector<double> &k, const std::vector<double> &y, qint32 minLength, double penalty)
        : m_k(k), m_y(y), m_minLength(minLength), m_penalty(penalty),
          m_stride(std::clamp(minLength / 2, 1, kCandidateReach / 2))
    {
    }

    // Piece starts (indexes into the points), the first one 0.
    std::vector<qint32> partition()
    {
        const qint32 m = qint32(m_k.size());
        std::vector<qint32> bounds{0, m};
        splitRecursively(0, m, bounds);
        std::sort(bounds.begin(), bounds.end());
        for (int sweep = 0; sweep < kMaxRefineSweeps; ++sweep)
            if (!refine(bounds))
                break;
        bounds = bestNear(bounds);
        bounds.pop_back();
        return bounds;
    }

private:
    struct Split
    {
        qint32 at = -1;
        double gain = 0.0; // cost of [a, b) as one piece less the cost as two
    };

    // The best cut of [a, b) into [a, s) and [s, b), each at least the minimum
    // long, among the cuts every m_stride points; bestNear settles it exactly.
    Split bestSplit(qint32 a, qint32 b)
    {
        Split best;
        const qint32 lo = a + m_minLength;
        const qint32 hi = b - m_minLength;
        if (lo > hi)
            return best;
        const qint32 top = lo + (hi - lo) / m_stride * m_stride; // the last cut looked at
        m_left.resize(size_t((top - lo) / m_stride + 1));
        Sums forward;
        const double k0 = m_k[size_t(a)], y0 = m_y[size_t(a)];
        qint32 next = lo;
        for (qint32 s = a; s < b; ++s) {
            if (s == next && s <= top) {
                m_left[size_t((s - lo) / m_stride)] = forward.sse();
                next += m_stride;
            }
            forward.add(m_k[size_t(s)] - k0, m_y[size_t(s)] - y0);
        }
        const double whole = forward.sse();
        Sums backward;
        const double k1 = m_k[size_t(b - 1)], y1 = m_y[size_t(b - 1)];
        double least = 0.0;
        next = top;
        for (qint32 s = b - 1; s >= lo; --s) {
            backward.add(m_k[size_t(s)] - k1, m_y[size_t(s)] - y1);
            if (s == next) {
                const double cost = m_left[size_t((s - lo) / m_stride)] + backward.sse();
                if (best.at < 0 || cost < least) {
                    least = cost;
                    best.at = s;
                }
                next -= m_stride;
            }
        }
        best.gain = whole - least;
        return best;
    }

    void splitRecursively(qint32 a, qint32 b, std::vector<qint32> &bounds)
    {
        std::vector<std::pair<qint32, qint32>> pending{{a, b}};
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            const Split split = bestSplit(from, to);
            if (split.at < 0 || split.gain <= m_penalty)
                continue;
            bounds.push_back(split.at);
            pending.push_back({from, split.at});
            pending.push_back({split.at, to});
        }
    }

    // Moves each inner bound to the best cut between its neighbours, or drops
    // it where one piece does as well; true when a bound changed.
    bool refine(std::vector<qint32> &bounds)
    {
        bool changed = false;
        for (size_t i = 1; i + 1 < bounds.size();) {
            const Split split = bestSplit(bounds[i - 1], bounds[i + 1]);
            if (split.at < 0 || split.gain <= m_penalty) {
                bounds.erase(bounds.begin() + std::ptrdiff_t(i));
                changed = true;
                continue;
            }
            if (split.at != bounds[i]) {
                bounds[i] = split.at;
                changed = true;
            }
            ++i;
        }
        return changed;
    }

    // The least-cost partition whose inner bounds lie near the given ones:
    // optimal partitioning over those candidates, which settles bounds that
    // the one-at-a-time moves of refine leave a few points off together.
    std::vector<qint32> bestNear(const std::vector<qint32> &bounds) const
    {
        const qint32 m = bounds.back();
        // Candidates in order, each with the number of its group.
        std::vector<qint32> at{0};
        std::vector<int> group{0};
        for (size_t i = 1; i + 1 < bounds.size(); ++i) {
            const qint32 from = std::max(std::max(1, bounds[i] - kCandidateReach), at.back() + 1);
            const qint32 to = std::min(m - 1, bounds[i] + kCandidateReach);
            const int id = from == at.back() + 1 && at.back() > 0 ? group.back() : group.back() + 1;
            for (qint32 c = from; c <= to; ++c) {
                at.push_back(c);
                group.push_back(id);
            }
        }
        at.push_back(m);
        group.push_back(group.back() + 1);

        // The moments of the points between each candidate and the next.
        const size_t count = at.size();
        std::vector<Moments> between(count - 1);
        for (size_t c = 0; c + 1 < count; ++c) {
            Sums sums;
            const double k0 = m_k[size_t(at[c])], y0 = m_y[size_t(at[c])];
            for (qint32 p = at[c]; p < at[c + 1]; ++p)
                sums.add(m_k[size_t(p)] - k0, m_y[size_t(p)] - y0);
            between[c] = Moments::of(sums, k0, y0);
        }

        std::vector<double> best(count, 0.0);
        std::vector<size_t> from(count, 0);
        std::vector<bool> reached(count, false);
        reached[0] = true;
        for (size_t j = 1; j < count; ++j) {
            Moments piece;
            for (size_t i = j; i-- > 0;) {
                piece = Moments::merged(between[i], piece);
                if (group[j] - group[i] > kGroupsSkipped + 1)
                    break;
                if (!reached[i] || at[j] - at[i] < m_minLength)
                    continue;
                const double cost = best[i] + piece.sse() + m_penalty;
                if (!reached[j] || cost < best[j]) {
                    best[j] = cost;
                    from[j] = i;
                    reached[j] = true;
                }
            }
        }
        if (!reached[count - 1])
            return bounds;
        std::vector<qint32> out;
        for (size_t c = count - 1; c != 0; c = from[c])
            out.push_back(at[c]);
        out.push_back(0);
        std::reverse(out.begin(), out.end());
        return out;
    }

    const std::vector<double> &m_k;
    const std::vector<double> &m_y;
    qint32 m_minLength;
    double m_penalty;
    qint32 m_stride;
    std::vector<double> m_left;
};

LineFitResult fitPiece(const SampledTrace &trace, const std::vector<double> &k, const std::vector<double> &y,
                       qint32 from, qint32 to)
{
    LineFit fit;
    fit.addSamples(from, to - 1, [&](qint32 p, double &x, double &v) {
        x = trace.timeMs(qint32(k[size_t(p)]));
        v = y[size_t(p)];
        return true;
    });
    return fit.result();
}

// Where the trace ends on a flat piece back at (or below) the level it
// started from, after having risen above it.
std::optional<qint32> findCutOff(const SampledTrace &trace, const std::vector<TraceSegment> &segments,
                                 const TraceNoise &noise)
{
    if (segments.size() < 2 || segments.back().kind != SegmentKind::Flat)
        return std::nullopt;
    const auto levelAt = [&trace](const TraceSegment &s, qint32 sample) {
        return s.fit.intercept + s.fit.slope * trace.timeMs(sample);
    };
    const TraceSegment &last = segments.back();
    const double start = levelAt(segments.front(), segments.front().first);
    double reached = start;
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        reached = std::max({reached, levelAt(segments[i], segments[i].first), levelAt(segments[i], segments[i].last)});
    const double tolerance = std::max({6.0 * noise.sigma, 3.0 * noise.codeStep, 0.05 * (reached - start)});
    const double before = levelAt(segments[segments.size() - 2], segments[segments.size() - 2].last);
    if (reached - start <= tolerance || last.fit.average > start + tolerance || before - last.fit.average <= tolerance)
        return std::nullopt;
    return last.first;
}

} // namespace

Segmentation findSegments(const SampledTrace &trace, const SegmentationOptions &options)
{
    Segmentation result;
    // Without removed points the trace's own values are the points in use.
    const bool gaps = !trace.leftOut.empty();
    std::vector<double> kept;
    std::vector<qint32> keptSamples;
    if (gaps) {
        for (qint32 i = 0; i < trace.size(); ++i)
            if (!trace.isLeftOut(i)) {
                kept.push_back(trace.values[size_t(i)]);
                keptSamples.push_back(i);
            }
    }
    const std::vector<double> &values = gaps ? kept : trace.values;
    const auto sampleOf = [&](size_t p) { return gaps ? keptSamples[p] : qint32(p); };

    const TraceNoise rough = estimateNoise(values);
    const std::vector<quint8> spikes = findDownwardSpikes(values, rough);
    std::vector<double> k;
    std::vector<double> y;
    k.reserve(values.size());
    y.reserve(values.size());
    for (size_t p = 0; p < values.size(); ++p) {
        if (spikes[p]) {
            result.spikes.push_back(sampleOf(p));
            continue;
        }
        k.push_back(double(sampleOf(p)));
        y.push_back(values[p]);
    }
    const qint32 m = qint32(y.size());
    if (m < 2)
        return result;

    const TraceNoise noise = result.spikes.empty() ? rough : estimateNoise(y);
    result.noiseSigma = noise.sigma;
    result.codeStep = noise.codeStep;
    const auto [lowest, highest] = std::minmax_element(y.begin(), y.end());
    const double scale = std::max({std::fabs(*lowest), std::fabs(*highest), 1e-300});
    // Quantisation adds a step's uniform spread to the noise.
    const double variance = std::max(noise.sigma * noise.sigma + noise.codeStep * noise.codeStep / 12.0,
                                     1e-24 * scale * scale);
    const double penalty = kPenaltyFactor * variance * std::log(double(m));
    const qint32 minLength = std::max(options.minSamples, 2);

    const std::vector<qint32> starts = Partitioner(k, y, minLength, penalty).partition();
    for (size_t i = 0; i < starts.size(); ++i) {
        const qint32 from = starts[i];
        const qint32 to = i + 1 < starts.size() ? starts[i + 1] : m;
        TraceSegment segment;
        segment.first = qint32(k[size_t(from)]);
        segment.last = qint32(k[size_t(to - 1)]);
        segment.fit = fitPiece(trace, k, y, from, to);
        // A rise within the steps and noise of the converter is no measurable detonation.
        const double rise = segment.fit.slope * (segment.last - segment.first) * trace.stepMs;
        const bool rises = rise > 2.0 * noise.codeStep + 3.0 * noise.sigma;
        segment.kind = segment.fit.success && segment.fit.slope * 1000.0 >= options.steadyMinVod && rises
                           ? SegmentKind::Steady
                           : SegmentKind::Flat;
        result.segments.push_back(segment);
    }
    result.cutOff = findCutOff(trace, result.segments, noise);
    return result;
}

SegmentationOptions segmentationOptionsFor(const QString &lengthUnit)
{
    SegmentationOptions options;
    options.steadyMinVod = lengthUnit == QLatin1String("ft") ? 984.0 : 300.0;
    return options;
}
