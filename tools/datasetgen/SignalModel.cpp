#include "SignalModel.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace DatasetGen {

namespace {

// A stateless mix (splitmix64) so that the noise of any sample can be drawn
// without generating all samples before it.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The distance consumed at record time t (ms) along the parts of a trace.
double traceDistance(const std::vector<TracePart> &trace, double t)
{
    if (t <= 0.0)
        return 0.0;
    double distance = 0.0;
    double partStart = 0.0;
    for (const TracePart &part : trace) {
        const double in = std::min(t - partStart, part.durationMs);
        const double change = (part.vodEnd - part.vodStart) / part.durationMs;
        distance += (part.vodStart * in + change * in * in / 2.0) / 1000.0;
        partStart += part.durationMs;
        if (t <= partStart)
            return distance;
    }
    return distance + trace.back().vodEnd * (t - partStart) / 1000.0;
}

} // namespace

SignalModel::SignalModel(const DatasetSpec &spec, const DatasetCalibration &calibration, const RecordTiming &timing)
    : m_spec(spec), m_calibration(calibration), m_timing(timing), m_spikes(spec.channels.size())
{
    for (int c = 0; c < int(spec.channels.size()); ++c)
        if (!spec.channels[size_t(c)].scope)
            placeSpikes(c);
}

double SignalModel::trueValue(int channel, qint64 n) const
{
    const ChannelSpec &ch = m_spec.channels[size_t(channel)];
    const double tSeconds = m_timing.timeMs(n) / 1000.0;
    if (!ch.scope)
        return std::clamp(ch.trace.empty() ? ch.vod * tSeconds : traceDistance(ch.trace, m_timing.timeMs(n)), 0.0,
                          m_calibration.channels[size_t(channel)].probeLength);
    const ChannelConversion &conv = *m_calibration.channels[size_t(channel)].conversion;
    const double lo = std::min(conv.value(0), conv.value(conv.maxCode()));
    const double hi = std::max(conv.value(0), conv.value(conv.maxCode()));
    double y = scopeBaseline(channel);
    if (tSeconds >= 0.0)
        y += ch.scopeAmplitude * std::exp(-tSeconds * 1000.0 / ch.scopeDecayMs) *
             std::sin(2.0 * std::numbers::pi * ch.scopeFrequencyHz * tSeconds);
    return std::clamp(y, lo, hi);
}

double SignalModel::scopeBaseline(int channel) const
{
    const ChannelConversion &conv = *m_calibration.channels[size_t(channel)].conversion;
    const double lo = std::min(conv.value(0), conv.value(conv.maxCode()));
    const double hi = std::max(conv.value(0), conv.value(conv.maxCode()));
    return lo < 0.0 && hi > 0.0 ? 0.0 : (lo + hi) / 2.0;
}

bool SignalModel::isCut(int channel, qint64 n) const
{
    const ChannelSpec &ch = m_spec.channels[size_t(channel)];
    return !ch.scope && ch.cutOffMs >= 0.0 && m_timing.timeMs(n) >= ch.cutOffMs;
}

quint16 SignalModel::code(int channel, qint64 n) const
{
    const ChannelConversion &conv = *m_calibration.channels[size_t(channel)].conversion;
    if (isCut(channel, n))
        return quint16(conv.maxCode());
    double value = trueValue(channel, n);
    const std::vector<Spike> &spikes = m_spikes[size_t(channel)];
    const auto it = std::lower_bound(spikes.begin(), spikes.end(), n,
                                     [](const Spike &s, qint64 sample) { return s.sample < sample; });
    if (it != spikes.end() && it->sample == n)
        value *= it->factor;
    const int c = conv.code(value) + qRound(noise(channel, n) * m_spec.noiseCodes);
    return quint16(std::clamp(c, 0, conv.maxCode()));
}

std::vector<qint64> SignalModel::spikeSamples(int channel) const
{
    std::vector<qint64> out;
    for (const Spike &s : m_spikes[size_t(channel)])
        out.push_back(s.sample);
    return out;
}

// Irwin-Hall: four uniforms scaled to unit variance, near enough to a normal
// distribution for converter noise. Integer arithmetic only, so the files are
// the same on every platform, and no library call in the per-sample path.
double SignalModel::noise(int channel, qint64 n) const
{
    if (m_spec.noiseCodes == 0.0)
        return 0.0;
    const quint64 bits = mix(mix(quint64(m_spec.seed) << 8 | quint64(channel)) ^ quint64(n));
    const quint64 sum = (bits & 0xFFFF) + (bits >> 16 & 0xFFFF) + (bits >> 32 & 0xFFFF) + (bits >> 48);
    constexpr double kSqrt3 = 1.7320508075688772;
    return ((double(sum) + 2.0) / 65536.0 - 2.0) * kSqrt3;
}

// Spikes go where the probe has visibly been consumed, so that each reads
// well below the distance reached before it: a downward spike.
void SignalModel::placeSpikes(int channel)
{
    qint64 last = m_spec.pointsPerChannel;
    while (last > 1 && isCut(channel, last)) // none where the probe reads open
        --last;
    const double reached = trueValue(channel, last);
    if (m_spec.spikes == 0 || !(reached > 0.0))
        return;
    qint64 lo = 1, hi = last; // first sample with at least a fifth of the final distance
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (trueValue(channel, mid) >= 0.2 * reached)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The analysis plots samples 1 to N - 1.
    const qint64 candidates = std::min(last, m_spec.pointsPerChannel - 1) - lo + 1;
    if (candidates < 1)
        return;
    QRandomGenerator rng(m_spec.seed * 7919u + quint32(channel) * 104729u + 1u);
    std::set<qint64> chosen;
    const qint64 wanted = std::min<qint64>(m_spec.spikes, candidates);
    while (qint64(chosen.size()) < wanted)
        chosen.insert(lo + qint64(rng.bounded(quint64(candidates))));
    for (qint64 sample : chosen)
        m_spikes[size_t(channel)].push_back({sample, 0.05 + 0.45 * rng.generateDouble()});
}

} // namespace DatasetGen
