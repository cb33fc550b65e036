#include "analysis/DownwardSpikes.h"

#include <algorithm>
#include <cmath>

namespace {

// Enough values for a stable median; longer traces are sampled evenly.
constexpr size_t kMedianSample = 1 << 16;
constexpr int kSide = 5; // neighbours on each side a spike is judged against: two more spikes among them do no harm

double median(std::vector<double> &v)
{
    if (v.empty())
        return 0.0;
    const auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

void order(double &a, double &b)
{
    const double low = std::min(a, b);
    b = std::max(a, b);
    a = low;
}

// The median of five by seven compare-exchanges.
double median5(double a, double b, double c, double d, double e)
{
    order(a, b);
    order(d, e);
    order(a, d);
    order(b, e);
    order(b, c);
    order(c, d);
    order(b, c);
    return c;
}

// The level of the up to kSide values on one side of i (from i + dir on):
// their median, the upper one of an even count.
double sideLevel(const std::vector<double> &v, size_t i, int dir, bool &present)
{
    std::vector<double> side;
    for (int d = 1; d <= kSide; ++d) {
        const std::ptrdiff_t j = std::ptrdiff_t(i) + dir * d;
        if (j < 0 || j >= std::ptrdiff_t(v.size()))
            break;
        side.push_back(v[size_t(j)]);
    }
    present = !side.empty();
    return median(side);
}

} // namespace

TraceNoise estimateNoise(const std::vector<double> &values)
{
    TraceNoise noise;
    const size_t n = values.size();
    if (n < 4)
        return noise;
    const size_t stride = std::max<size_t>(1, (n - 2) / kMedianSample);
    std::vector<double> second;
    std::vector<double> steps;
    second.reserve((n - 2) / stride + 1);
    steps.reserve((n - 2) / stride + 1);
    for (size_t i = 1; i + 1 < n; i += stride) {
        second.push_back(std::fabs(values[i + 1] - 2.0 * values[i] + values[i - 1]));
        const double step = std::fabs(values[i + 1] - values[i]);
        if (step > 0.0)
            steps.push_back(step);
    }
    // A second difference of white noise has six times its variance; 1.4826 MAD is a normal's sigma.
    noise.sigma = 1.4826 * median(second) / std::sqrt(6.0);
    noise.codeStep = median(steps);
    return noise;
}

std::vector<quint8> findDownwardSpikes(const std::vector<double> &values, const TraceNoise &noise)
{
    const double threshold = std::max(6.0 * noise.sigma, 3.0 * noise.codeStep);
    std::vector<quint8> spikes(values.size(), 0);
    if (!(threshold > 0.0))
        return spikes;
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        double before = 0.0, after = 0.0;
        bool hasBefore = false, hasAfter = false;
        if (i >= size_t(kSide) && i + kSide < n && values[i - 1] <= v + threshold && values[i - 2] <= v + threshold
            && values[i - 3] <= v + threshold)
            continue; // most of the samples before lie no higher: no spike, whatever follows
        if (i >= size_t(kSide) && i + kSide < n) {
            // The common case, without the bounds checks.
            before = median5(values[i - 1], values[i - 2], values[i - 3], values[i - 4], values[i - 5]);
            after = median5(values[i + 1], values[i + 2], values[i + 3], values[i + 4], values[i + 5]);
            hasBefore = hasAfter = true;
        } else {
            before = sideLevel(values, i, -1, hasBefore);
            after = sideLevel(values, i, 1, hasAfter);
        }
        if (!hasBefore && !hasAfter)
            continue;
        const double level = hasBefore && hasAfter ? std::min(before, after) : (hasBefore ? before : after);
        // Just before a fall that stays (a cut), a spike lies between the two levels.
        const bool beforeFall = hasBefore && hasAfter && before - v > threshold && v - after > threshold;
        spikes[i] = level - v > threshold || beforeFall;
    }
    return spikes;
}
