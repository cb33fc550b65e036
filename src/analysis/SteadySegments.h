#pragma once

#include "analysis/LineFit.h"
#include "analysis/SampledTrace.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

enum class SegmentKind {
    Steady, // a detonation running at a VOD of at least the options' minimum, rising
            // by more than two converter steps and three times the noise
    Flat,   // baseline before the trigger, a gap between decks, after a cut-off
};

// One straight piece of a trace: samples first to last of the trace (left-out
// samples inside it are not fitted).
struct TraceSegment
{
    qint32 first = 0;
    qint32 last = 0;
    LineFitResult fit; // over the samples used, x in record ms
    SegmentKind kind = SegmentKind::Flat;
};

struct SegmentationOptions
{
    qint32 minSamples = 20;     // the shortest piece
    double steadyMinVod = 300.0; // value units per second
};

// The options for a probe measured in that length unit ("m" or "ft"): a
// steady piece runs at 300 m/s (984 ft/s) at the least.
SegmentationOptions segmentationOptionsFor(const QString &lengthUnit);

struct Segmentation
{
    std::vector<TraceSegment> segments; // in time order
    // Samples left out as downward spikes (removed points not counted).
    std::vector<qint32> spikes;
    // The first sample of the flat end where the trace has fallen back to
    // its starting level and stays there.
    std::optional<qint32> cutOff;
    double noiseSigma = 0.0;
    double codeStep = 0.0;
};

// Cuts the trace into the straight pieces that fit it best: the sum of each
// piece's squared residuals plus a penalty per piece, from the noise level,
// is least. Downward spikes are left out first.
Segmentation findSegments(const SampledTrace &trace, const SegmentationOptions &options);
