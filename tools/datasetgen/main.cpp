// korvalis-gen: writes a generated data set and prints its settings file path.

#include "DatasetGenerator.h"
#include "common/KvError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct UsageError
{
    QString message;
};

double toDouble(const QString &option, const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw UsageError{QStringLiteral("--%1: \"%2\" is not a number").arg(option, text)};
    return v;
}

qint64 toInt(const QString &option, const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("--%1: \"%2\" is not a whole number").arg(option, text)};
    return v;
}

// "a,b,c": one value per channel, the last one repeated for the rest.
std::vector<double> perChannel(const QCommandLineParser &p, const QString &option)
{
    std::vector<double> values;
    if (p.isSet(option))
        for (const QString &part : p.value(option).split(u','))
            values.push_back(toDouble(option, part.trimmed()));
    return values;
}

void applyPerChannel(std::vector<DatasetGen::ChannelSpec> &channels, const std::vector<double> &values,
                     double DatasetGen::ChannelSpec::*field)
{
    for (size_t c = 0; c < channels.size() && !values.empty(); ++c)
        channels[c].*field = values[std::min(c, values.size() - 1)];
}

// "V@MS" or "V1-V2@MS" parts, comma separated: VOD (or its change) over MS ms.
std::vector<DatasetGen::TracePart> traceFrom(const QString &text)
{
    const QString option = QStringLiteral("trace");
    std::vector<DatasetGen::TracePart> parts;
    for (const QString &item : text.split(u',')) {
        const QStringList vodAndLength = item.trimmed().split(u'@');
        if (vodAndLength.size() != 2)
            throw UsageError{QStringLiteral("--trace: \"%1\" is not VOD@MS or VOD1-VOD2@MS").arg(item)};
        const QStringList vods = vodAndLength[0].split(u'-');
        if (vods.size() > 2)
            throw UsageError{QStringLiteral("--trace: \"%1\" is not VOD@MS or VOD1-VOD2@MS").arg(item)};
        DatasetGen::TracePart part;
        part.vodStart = toDouble(option, vods.front());
        part.vodEnd = toDouble(option, vods.back());
        part.durationMs = toDouble(option, vodAndLength[1]);
        parts.push_back(part);
    }
    return parts;
}

DatasetGen::DatasetSpec specFrom(const QCommandLineParser &p)
{
    using DatasetGen::ChannelSpec;
    DatasetGen::DatasetSpec spec;
    spec.kind = p.value(QStringLiteral("kind"));
    const qint64 channels = toInt(QStringLiteral("channels"), p.value(QStringLiteral("channels")));
    if (channels < 1 || channels > 5)
        throw UsageError{QStringLiteral("--channels: 1 to 5")};
    spec.channels.assign(size_t(channels), ChannelSpec{});
    spec.pointsPerChannel = toInt(QStringLiteral("points"), p.value(QStringLiteral("points")));
    spec.sampleRateHz = toDouble(QStringLiteral("rate"), p.value(QStringLiteral("rate")));
    spec.preTriggerPts = p.isSet(QStringLiteral("pretrigger"))
                             ? toInt(QStringLiteral("pretrigger"), p.value(QStringLiteral("pretrigger")))
                             : channels * (spec.pointsPerChannel / 2);
    spec.lengthUnit = p.value(QStringLiteral("unit"));

    applyPerChannel(spec.channels, perChannel(p, QStringLiteral("vod")), &ChannelSpec::vod);
    applyPerChannel(spec.channels, perChannel(p, QStringLiteral("unit-resistance")), &ChannelSpec::unitResistance);
    applyPerChannel(spec.channels, perChannel(p, QStringLiteral("probe-length")), &ChannelSpec::probeLength);
    if (p.isSet(QStringLiteral("trace"))) {
        const std::vector<DatasetGen::TracePart> trace = traceFrom(p.value(QStringLiteral("trace")));
        for (ChannelSpec &channel : spec.channels)
            channel.trace = trace;
    }
    if (p.isSet(QStringLiteral("cut-off"))) {
        const double cutOff = toDouble(QStringLiteral("cut-off"), p.value(QStringLiteral("cut-off")));
        for (ChannelSpec &channel : spec.channels)
            channel.cutOffMs = cutOff;
    }
    if (p.isSet(QStringLiteral("scope")))
        for (const QString &part : p.value(QStringLiteral("scope")).split(u',')) {
            const qint64 c = toInt(QStringLiteral("scope"), part.trimmed());
            if (c < 1 || c > channels)
                throw UsageError{QStringLiteral("--scope: no channel %1").arg(c)};
            spec.channels[size_t(c - 1)].scope = true;
        }

    spec.noiseCodes = toDouble(QStringLiteral("noise"), p.value(QStringLiteral("noise")));
    spec.spikes = int(toInt(QStringLiteral("spikes"), p.value(QStringLiteral("spikes"))));
    spec.seed = quint32(toInt(QStringLiteral("seed"), p.value(QStringLiteral("seed"))));
    spec.astopChannel = int(toInt(QStringLiteral("astop"), p.value(QStringLiteral("astop"))));
    if (p.isSet(QStringLiteral("cable-cv"))) {
        spec.ofl = false;
        spec.cableCV = int(toInt(QStringLiteral("cable-cv"), p.value(QStringLiteral("cable-cv"))));
    }
    if (p.isSet(QStringLiteral("num-pts-downloaded")))
        spec.numPtsDownloaded = toInt(QStringLiteral("num-pts-downloaded"), p.value(QStringLiteral("num-pts-downloaded")));
    spec.settingsBlock = !p.isSet(QStringLiteral("no-settings-block"));
    spec.kv2LegacyUnitRes = p.isSet(QStringLiteral("kv2-legacy"));
    spec.palmCodes = p.isSet(QStringLiteral("palm-codes"));
    spec.stopPressed = p.isSet(QStringLiteral("stop-pressed"));

    if (p.isSet(QStringLiteral("time-factor")) || p.isSet(QStringLiteral("time-units"))) {
        spec.changeTime = true;
        spec.changeTimeFactor = int(toInt(QStringLiteral("time-factor"), p.value(QStringLiteral("time-factor"))));
        spec.changeTimeUnits = p.value(QStringLiteral("time-units"));
    }
    spec.events = DatasetGen::autoEvents(spec, int(toInt(QStringLiteral("events"), p.value(QStringLiteral("events")))));
    for (const QString &text : p.values(QStringLiteral("delete-event"))) {
        const qint64 e = toInt(QStringLiteral("delete-event"), text);
        if (e < 1 || e > qint64(spec.events.size()))
            throw UsageError{QStringLiteral("--delete-event: no event %1").arg(e)};
        spec.events[size_t(e - 1)].deleted = true;
    }
    if (p.isSet(QStringLiteral("dir-times"))) {
        const QStringList parts = p.value(QStringLiteral("dir-times")).split(u',');
        if (parts.size() != 2)
            throw UsageError{QStringLiteral("--dir-times: two times, T1,T2")};
        spec.dirSettings = true;
        spec.dirTime1 = toDouble(QStringLiteral("dir-times"), parts[0].trimmed());
        spec.dirTime2 = toDouble(QStringLiteral("dir-times"), parts[1].trimmed());
    }
    spec.comment = p.value(QStringLiteral("comment")).replace(QStringLiteral("[nl]"), QStringLiteral("\n"));
    spec.serialNumber = p.value(QStringLiteral("serial"));
    spec.stopAddress = int(toInt(QStringLiteral("stop-address"), p.value(QStringLiteral("stop-address"))));
    if (p.isSet(QStringLiteral("date"))) {
        spec.recordedAt = QDateTime::fromString(p.value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!spec.recordedAt.isValid())
            throw UsageError{QStringLiteral("--date: use \"yyyy-MM-dd HH:mm\"")};
    }
    return spec;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvalis-gen"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Writes a generated data set (settings file and raw file) and prints the settings file path.\n"
        "Distances are in the set's length unit; per-channel values take a comma list whose last\n"
        "value repeats. The defaults make a Korvalis download: one channel, 1024 samples at 1 MHz."));
    p.addHelpOption();
    const auto opt = [&p](const char *name, const char *help, const char *valueName = nullptr,
                          const char *def = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
        if (valueName)
            o.setValueName(QString::fromLatin1(valueName));
        if (def)
            o.setDefaultValue(QString::fromLatin1(def));
        p.addOption(o);
    };
    opt("kind", "Data set kind: kvp, kv2, lnr, osv or pd2.", "K", "kvp");
    opt("dir", "Directory to write into (created when missing).", "D");
    opt("name", "Name of the set: letters, digits and '_'.", "N");
    opt("channels", "Number of channels, 1 to 5.", "C", "1");
    opt("points", "Samples per channel.", "P", "1024");
    opt("rate", "SampleSpeedInHz (per channel for lnr and osv/pd2, all channels for kvp/kv2).", "HZ", "1000000");
    opt("pretrigger", "PreTriggerPts, words of all channels (default: half the file).", "W");
    opt("vod", "VOD per channel in length units per second.", "V");
    opt("trace", "VOD trace from the trigger: parts VOD@MS or VOD1-VOD2@MS (an even change), 0 for a gap, "
                 "e.g. 9000-7500@0.15,6200@0.3,0@0.12,5600@0.3; the last VOD goes on.", "PARTS");
    opt("cut-off", "Record time (ms) from which the probe reads open (the top code).", "MS");
    opt("unit-resistance", "Probe ohms per length unit, per channel.", "R");
    opt("probe-length", "Probe length per channel.", "L");
    opt("scope", "Channels that are scope channels (osv, lnr), e.g. 2,3.", "LIST");
    opt("unit", "Length unit: m or ft.", "U", "m");
    opt("noise", "Converter noise, standard deviation in codes.", "X", "0.5");
    opt("spikes", "Downward spikes per VOD channel.", "S", "3");
    opt("events", "Number of event graphs to add.", "E", "0");
    opt("delete-event", "Mark event graph I deleted (repeatable).", "I");
    opt("seed", "Seed of noise and spikes.", "S", "1");
    opt("astop", "ASTOP Channel of a multi-channel set.", "A", "1");
    opt("cable-cv", "Rotate by CableCV words instead (writes OFL=0).", "C");
    opt("num-pts-downloaded", "NumPtsDownloaded (default: the words of the file).", "N");
    opt("no-settings-block", "lnr: no settings block in bit 14 (firmware before version 3).");
    opt("kv2-legacy", "kv2: unit resistance in setting 2 with setting 1 = 0.");
    opt("palm-codes", "kvp, lnr: unit resistance as PalmCodes PS013/PS014/PS015.");
    opt("stop-pressed", "Recording stopped by hand without a trigger.");
    opt("time-factor", "Change Time Factor (display time = ms / factor).", "F", "1000");
    opt("time-units", "Change Time Units.", "U", "s");
    opt("dir-times", "Write dir-settings.txt with Time1,Time2 (display times).", "T1,T2");
    opt("comment", "FileComment; [nl] starts a new line.", "TEXT");
    opt("serial", "Serial Number of the recorder.", "S");
    opt("stop-address", "kvp download: Astop.", "K", "0");
    opt("date", "kvp download: retrieval time \"yyyy-MM-dd HH:mm\".", "T");
    opt("large-mib", "Write a large set of at least M MiB instead (kind osv unless given).", "M");
    p.process(app);

    QTextStream err(stderr);
    try {
        if (!p.isSet(QStringLiteral("dir")) || !p.isSet(QStringLiteral("name")))
            throw UsageError{QStringLiteral("--dir and --name are required (see --help)")};
        const QString dir = p.value(QStringLiteral("dir"));
        const QString name = p.value(QStringLiteral("name"));
        DatasetGen::GeneratedDataset set;
        if (p.isSet(QStringLiteral("large-mib"))) {
            const qint64 mib = toInt(QStringLiteral("large-mib"), p.value(QStringLiteral("large-mib")));
            const qint64 channels = toInt(QStringLiteral("channels"), p.value(QStringLiteral("channels")));
            if (mib < 1 || channels < 1 || channels > 5)
                throw UsageError{QStringLiteral("--large-mib: at least 1 MiB, 1 to 5 channels")};
            const qint64 points = (mib * 1024 * 1024 / 2 + channels - 1) / channels;
            const QString kind = p.isSet(QStringLiteral("kind")) ? p.value(QStringLiteral("kind")) : QStringLiteral("osv");
            set = DatasetGen::generateLargeDataset(dir, name, int(channels), points, kind,
                                                   quint32(toInt(QStringLiteral("seed"), p.value(QStringLiteral("seed")))));
        } else {
            set = DatasetGen::generateDataset(dir, name, specFrom(p));
        }
        QTextStream(stdout) << set.settingsFile << Qt::endl;
        return 0;
    } catch (const UsageError &e) {
        err << "korvalis-gen: " << e.message << Qt::endl;
        return kExitUsage;
    } catch (const KvError &e) {
        err << "korvalis-gen: " << e.description() << Qt::endl;
        return kExitFailed;
    }
}
