#include "ParameterValidation.h"

#include "common/KvError.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace DatasetGen {

namespace {

const QStringList kKinds{QStringLiteral("kvp"), QStringLiteral("kv2"), QStringLiteral("lnr"),
                         QStringLiteral("osv"), QStringLiteral("pd2")};

// The words that carry the settings block must exist in the file.
constexpr qint64 kSettingsBlockWords = 288;

bool finitePositive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

} // namespace

QString generatorErrorSource()
{
    return QStringLiteral("Dataset Generator");
}

void failSpec(const QString &message)
{
    throw KvError(kGenErrorNumber, message, generatorErrorSource());
}

void validateSpec(const DatasetSpec &spec, const QString &name)
{
    // The download and open dialogs accept no other characters, and a dot would cut the name.
    static const QRegularExpression kNamePattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!kNamePattern.match(name).hasMatch())
        failSpec(QStringLiteral("Invalid data set name \"%1\": use letters, digits and '_' only.").arg(name));
    const QString kind = spec.kind.toLower();
    if (!kKinds.contains(kind))
        failSpec(QStringLiteral("Unknown data set kind \"%1\" (kvp, kv2, lnr, osv or pd2).").arg(spec.kind));

    const qint64 n = qint64(spec.channels.size());
    if (n < 1 || n > 5)
        failSpec(QStringLiteral("A data set has 1 to 5 channels, not %1.").arg(n));
    if (spec.pointsPerChannel < 2)
        failSpec(QStringLiteral("At least 2 points per channel are needed."));
    const qint64 words = n * spec.pointsPerChannel;
    if (!finitePositive(spec.sampleRateHz))
        failSpec(QStringLiteral("The sample rate must be above 0 Hz."));
    if (spec.preTriggerPts < 0 || spec.preTriggerPts > words)
        failSpec(QStringLiteral("PreTriggerPts must lie between 0 and %1 (the words of the file).").arg(words));
    if (spec.lengthUnit != QLatin1String("m") && spec.lengthUnit != QLatin1String("ft"))
        failSpec(QStringLiteral("The length unit is \"m\" or \"ft\", not \"%1\".").arg(spec.lengthUnit));
    if (!(spec.noiseCodes >= 0.0) || !std::isfinite(spec.noiseCodes) || spec.spikes < 0)
        failSpec(QStringLiteral("Noise and spike counts cannot be negative."));
    if (spec.astopChannel < 1 || spec.astopChannel > n)
        failSpec(QStringLiteral("ASTOP Channel must lie between 1 and %1.").arg(n));
    if (!spec.ofl && (spec.cableCV < 0 || spec.cableCV >= words))
        failSpec(QStringLiteral("CableCV must lie between 0 and %1.").arg(words - 1));
    if (spec.numPtsDownloaded < -1)
        failSpec(QStringLiteral("NumPtsDownloaded cannot be negative."));
    if (spec.changeTime && spec.changeTimeFactor < 1)
        failSpec(QStringLiteral("The Change Time factor must be 1 or more."));

    const bool blockKind = kind == QLatin1String("lnr") || kind == QLatin1String("kv2");
    if (blockKind && (spec.settingsBlock || kind == QLatin1String("kv2")) && words < kSettingsBlockWords)
        failSpec(QStringLiteral("A %1 set with a settings block needs at least %2 words of raw data.")
                     .arg(kind)
                     .arg(kSettingsBlockWords));

    const bool scopeKind = kind == QLatin1String("osv") || kind == QLatin1String("lnr");
    for (size_t c = 0; c < spec.channels.size(); ++c) {
        const ChannelSpec &ch = spec.channels[c];
        const QString which = QStringLiteral("Channel %1: ").arg(c + 1);
        if (ch.scope && !scopeKind)
            failSpec(which + QStringLiteral("%1 sets have VOD channels only.").arg(kind));
        if (ch.scope) {
            if (!(ch.maxVoltage > ch.minVoltage))
                failSpec(which + QStringLiteral("MaxVoltage must lie above MinVoltage."));
            if (!std::isfinite(ch.scopeAmplitude) || !(ch.scopeFrequencyHz >= 0) || !finitePositive(ch.scopeDecayMs))
                failSpec(which + QStringLiteral("invalid scope signal."));
            if (ch.selectCode == 1)
                failSpec(which + QStringLiteral("select code 1 marks a VOD channel."));
        } else {
            if (!(ch.vod >= 0.0) || !std::isfinite(ch.vod))
                failSpec(which + QStringLiteral("the VOD cannot be negative."));
            if (!finitePositive(ch.unitResistance) || !finitePositive(ch.probeLength) || !(ch.leadResistance >= 0.0))
                failSpec(which + QStringLiteral("unit resistance and probe length must be above 0."));
            for (const TracePart &part : ch.trace)
                if (!finitePositive(part.durationMs) || !(part.vodStart >= 0.0) || !(part.vodEnd >= 0.0)
                    || !std::isfinite(part.vodStart) || !std::isfinite(part.vodEnd))
                    failSpec(which + QStringLiteral("a trace part needs a length above 0 and VODs of 0 or more."));
            if (!std::isfinite(ch.cutOffMs))
                failSpec(which + QStringLiteral("invalid cut-off time."));
        }
        if (ch.selectCode < 0)
            failSpec(which + QStringLiteral("the select code cannot be negative."));
    }

    for (size_t e = 0; e < spec.events.size(); ++e) {
        const EventSpec &ev = spec.events[e];
        if (ev.channel < 1 || ev.channel > n)
            failSpec(QStringLiteral("Event %1 shows channel %2 of a %3-channel set.").arg(e + 1).arg(ev.channel).arg(n));
        if (!(ev.endDisplayTime > ev.startDisplayTime))
            failSpec(QStringLiteral("Event %1 ends before it starts.").arg(e + 1));
    }
    if (spec.dirSettings && !(spec.dirTime2 > spec.dirTime1))
        failSpec(QStringLiteral("dir-settings.txt: Time2 must lie after Time1."));
}

} // namespace DatasetGen
