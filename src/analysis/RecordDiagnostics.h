#pragma once

#include "analysis/SteadySegments.h"

#include <QString>

#include <optional>
#include <vector>

// How much a finding matters:
//   Error   - the record holds no VOD to measure;
//   Warning - a VOD measured on it may be wrong or incomplete;
//   Info    - worth knowing, the measurement stands.
enum class FindingSeverity { Error, Warning, Info };

QString severityName(FindingSeverity severity); // "error", "warning", "info"

struct RecordFinding
{
    QString code; // "no-detonation", "low-vod", "high-vod", "cut-off", "record-full", "spikes", "saturated", "noisy"
    FindingSeverity severity = FindingSeverity::Info;
    std::optional<qint32> sample; // trace offset the finding points at
    std::optional<double> value;
    QString text;
};

struct DiagnosticLimits
{
    double lowVod = 2000.0;  // below: deflagration suspected
    double highVod = 9000.0; // above: a wrong unit resistance suspected
    double noisyShare = 0.02; // residual RMS over a steady piece's rise
    QString vodUnits = QStringLiteral("m/s");
};

// Limits of 2000 and 9000 m/s in the set's length unit ("m" or "ft").
DiagnosticLimits diagnosticLimits(const QString &lengthUnit);

// What the samples at the top of the table (an open probe) were: how many, the first.
struct TableTopSamples
{
    qint32 count = 0;
    qint32 first = -1;
};

// The record checks of one trace from its segmentation, in a fixed order of codes.
std::vector<RecordFinding> diagnoseRecord(const SampledTrace &trace, const Segmentation &segments,
                                          const TableTopSamples &tableTop, const DiagnosticLimits &limits);
