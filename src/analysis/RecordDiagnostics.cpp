/*
 * Turns one trace's segmentation and table-top count into a list of findings, in a fixed order:
 * no-detonation, low-vod, high-vod, cut-off, record-full, spikes, saturated, noisy. Each steady
 * segment's slope, which is in value per ms, becomes a VOD in value per second. diagnosticLimits
 * only rescales the two VOD limits for a feet unit. The noise share is a ratio, so it keeps the
 * same limit in either unit.
 */
#include "analysis/RecordDiagnostics.h"

#include <QLocale>

#include <cmath>

namespace {

// About 3.2808, so the 2000 and 9000 m/s limits become about 6562 and 29528 ft/s.
constexpr double kFeetPerMetre = 1.0 / 0.3048;

// Uses the C locale with no decimals, so 4523.6 prints as "4524" whatever the user's locale is.
QString whole(double value)
{
    return QLocale::c().toString(value, 'f', 0);
}

} // namespace

// Info breaks out of the switch to the shared return, so any value other than Error or Warning
// also gives "info".
QString severityName(FindingSeverity severity)
{
    switch (severity) {
    case FindingSeverity::Error:
        return QStringLiteral("error");
    case FindingSeverity::Warning:
        return QStringLiteral("warning");
    case FindingSeverity::Info:
        break;
    }
    return QStringLiteral("info");
}

DiagnosticLimits diagnosticLimits(const QString &lengthUnit)
{
    DiagnosticLimits limits;
    // The match ignores case, so "FT" also converts. Every other unit keeps the metre limits.
    if (lengthUnit.compare(QLatin1String("ft"), Qt::CaseInsensitive) == 0) {
        limits.lowVod *= kFeetPerMetre;
        limits.highVod *= kFeetPerMetre;
        limits.vodUnits = QStringLiteral("ft/s");
    }
    return limits;
}

std::vector<RecordFinding> diagnoseRecord(const SampledTrace &trace, const Segmentation &segments,
                                          const TableTopSamples &tableTop, const DiagnosticLimits &limits)
{
    std::vector<RecordFinding> findings;
    const QString units = u' ' + limits.vodUnits;
    std::vector<const TraceSegment *> steady;
    for (const TraceSegment &s : segments.segments)
        if (s.kind == SegmentKind::Steady)
            steady.push_back(&s);

    if (steady.empty())
        findings.push_back({QStringLiteral("no-detonation"), FindingSeverity::Error, std::nullopt, std::nullopt,
                            QStringLiteral("No steady detonation in the record.")});
    // Low-vod and high-vod use two separate loops so that every low-vod finding comes before any
    // high-vod one, keeping the fixed order of codes.
    for (const TraceSegment *s : steady) {
        // For example, a slope of 4.5 per ms gives a VOD of 4500 per second.
        const double vod = s->fit.slope * 1000.0;
        if (vod < limits.lowVod)
            findings.push_back({QStringLiteral("low-vod"), FindingSeverity::Warning, s->first, vod,
                                QStringLiteral("VOD %1 below %2: deflagration suspected.")
                                    .arg(whole(vod) + units, whole(limits.lowVod) + units)});
    }
    for (const TraceSegment *s : steady) {
        const double vod = s->fit.slope * 1000.0;
        if (vod > limits.highVod)
            findings.push_back({QStringLiteral("high-vod"), FindingSeverity::Warning, s->first, vod,
                                QStringLiteral("VOD %1 above %2: check the probe's unit resistance.")
                                    .arg(whole(vod) + units, whole(limits.highVod) + units)});
    }
    if (segments.cutOff)
        findings.push_back({QStringLiteral("cut-off"), FindingSeverity::Warning, *segments.cutOff, std::nullopt,
                            QStringLiteral("The trace falls back to the baseline before the record ends: "
                                           "the probe was cut or is open.")});
    // A record that ends on a steady piece was still rising when recording stopped. The finding
    // points at the last sample of that piece.
    if (!segments.segments.empty() && segments.segments.back().kind == SegmentKind::Steady) {
        const TraceSegment &last = segments.segments.back();
        findings.push_back({QStringLiteral("record-full"), FindingSeverity::Warning, last.last,
                            last.fit.slope * 1000.0,
                            QStringLiteral("Still rising at the end: the record was shorter than the column.")});
    }
    if (!segments.spikes.empty())
        findings.push_back({QStringLiteral("spikes"), FindingSeverity::Info, segments.spikes.front(),
                            double(segments.spikes.size()),
                            QStringLiteral("%1 samples left out as downward spikes.").arg(segments.spikes.size())});
    if (tableTop.count > 0)
        findings.push_back({QStringLiteral("saturated"), FindingSeverity::Warning, tableTop.first,
                            double(tableTop.count),
                            QStringLiteral("%1 samples at the top of the table: open probe.").arg(tableTop.count)});
    // The noisiest steady piece, against its own rise.
    const TraceSegment *noisiest = nullptr;
    double worst = 0.0;
    for (const TraceSegment *s : steady) {
        // For example, a slope of 4.5 per ms over 100 samples of 0.01 ms gives a rise of 4.5. An
        // rms of 0.135 then gives a share of 0.03, which is over the 0.02 limit and is reported as
        // 3.0 %.
        const double rise = std::fabs(s->fit.slope) * (s->last - s->first) * trace.stepMs;
        const double share = rise > 0.0 ? s->fit.rms / rise : 0.0;
        // Only the one worst piece over the limit is reported. On a tie, the strict comparison
        // keeps the earlier piece.
        if (share > limits.noisyShare && share > worst) {
            worst = share;
            noisiest = s;
        }
    }
    if (noisiest)
        findings.push_back({QStringLiteral("noisy"), FindingSeverity::Warning, noisiest->first, 100.0 * worst,
                            QStringLiteral("Residual RMS %1 % of the steady segment's rise (limit %2 %).")
                                .arg(QLocale::c().toString(100.0 * worst, 'f', 1),
                                     QLocale::c().toString(100.0 * limits.noisyShare, 'f', 0))});
    return findings;
}
