#include "dataset/LookupTables.h"

#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kTableError = 3250;
constexpr int kWideHighestIndex = 16383;
constexpr int kPd2HighestIndex = 4095;
// The recorder's own readings are 14-bit, whatever the table's width.
constexpr double kCalibrationFullScale = 16383.0;
constexpr double kDividerOhms = 220.0;
constexpr double kKv2CapOhms = 888.0;

const QString kUnitResistance = QStringLiteral("Unit resistance");
const QString kLengthUnit = QStringLiteral("Length unit for unit resistance");

[[noreturn]] void fail(const QString &description)
{
    throw KvError(kTableError, description, SettingsFile::kSource);
}

// What building one channel's table needs: the settings to read and the
// channel asked for. Every value is checked to be a finite number, so that a
// calibration that divides by zero or overflows never reaches a graph.
struct TableBuilder
{
    const SettingsFile &s;
    int channel;

    double finite(double value) const
    {
        if (!std::isfinite(value))
            fail(QStringLiteral("Cannot create lookup table for channel %1: "
                                "its calibration values divide by zero or overflow")
                     .arg(channel));
        return value;
    }

    template <typename EntryOfCode>
    ConversionTable fill(int highestIndex, EntryOfCode entryOf) const
    {
        std::vector<double> entries(std::size_t(highestIndex) + 1);
        // One check after the loop keeps the raise out of the loop's way.
        bool allFinite = true;
        for (int i = 0; i <= highestIndex; ++i) {
            const double entry = entryOf(double(i));
            entries[std::size_t(i)] = entry;
            allFinite &= std::isfinite(entry);
        }
        finite(allFinite ? 0.0 : std::numeric_limits<double>::quiet_NaN());
        return ConversionTable(std::move(entries));
    }

    double channelLong(int ch, const QString &key) const { return s.channelInt(ch, key); }

    // The mean of the sixteen readings prefix0 .. prefix15.
    double average16(int ch, const QString &prefix) const
    {
        double sum = 0.0;
        for (int n = 0; n <= 15; ++n)
            sum += channelLong(ch, prefix + QString::number(n));
        return sum / 16.0;
    }
};

// Every channel of a pd2 set shares channel 1's calibration.
ConversionTable pd2Table(const TableBuilder &b)
{
    constexpr int ch = 1;
    const double vf = b.channelLong(ch, QStringLiteral("VF")) * 1e-6;
    const double rp = b.channelLong(ch, QStringLiteral("RP")) * 0.001;
    const double rsrf = b.channelLong(ch, QStringLiteral("RSRF")) * 0.001;
    const double kvt = b.channelLong(ch, QStringLiteral("KVT")) * 1e-6;
    const double kvs = b.channelLong(ch, QStringLiteral("KVS")) * 1e-6;
    const double avgVT = b.average16(ch, QStringLiteral("VT"));
    const double avgVS = b.average16(ch, QStringLiteral("VS"));

    // VTF is the VT path's own offset only when present and within 0.1 V.
    constexpr qint32 kNoVtf = std::numeric_limits<qint32>::min();
    const qint32 vtf = b.s.channelIntOr(ch, QStringLiteral("VTF"), kNoVtf);
    const double vtOffset = (vtf >= -100000 && vtf <= 100000) ? vtf * 1e-6 : vf;

    const double vt = b.finite((5.0 / kCalibrationFullScale * avgVT - vtOffset) / kvt);
    const double vs = b.finite(avgVS * 5.0 / kCalibrationFullScale / kvs - vf);
    const double v0 = b.finite((rsrf * vs - rp * vt) / (rsrf - rp));

    const double u = b.finite(b.s.channelDouble(ch, kUnitResistance));
    if (u == 0.0)
        fail(QStringLiteral("Cant analyze VOD settings for channel "));

    return b.fill(kPd2HighestIndex, [&](double i) {
        const double h = i * 5.0 / 4095.0 / kvs - vf;
        double v = (rsrf * h - rp * vt) / (rsrf - rp);
        if (v >= v0)
            v = v0;
        if (v >= vt)
            v = vt * 0.99999;
        if (v < 0)
            v = 1e-6;
        return (v0 / (vt - v0) - v / (vt - v)) * (rsrf / u);
    });
}

// The probe's unit resistance of a Korvalis or Lunetta set: PalmCodes PS013
// and PS014 when PS015 says they hold it, else the channel's own value; 0
// when PS015 names a source this program cannot read.
double palmOrChannelUnitResistance(const SettingsFile &s, int channel)
{
    qint32 ps15 = 0;
    try {
        ps15 = s.palmCodeSettingValue(15);
    } catch (const KvError &) {
        return s.channelDouble(channel, kUnitResistance);
    }
    if (ps15 != 1)
        return 0.0;
    const double u = s.palmCodeSettingValue(13) + s.palmCodeSettingValue(14) * 0.01;
    try {
        s.mainString(kLengthUnit);
    } catch (const KvError &) {
        return s.channelDouble(channel, kUnitResistance);
    }
    return u;
}

// The probe against the 220-ohm divider arm: the code before the test (VS0)
// gives the probe's starting resistance, every code the resistance left.
ConversionTable dividerTable(const TableBuilder &b, double u, double fullScale, double capOhms)
{
    if (b.finite(u) == 0.0)
        fail(QStringLiteral("Cant analyze Korvalis VOD settings "));
    const double v = b.channelLong(b.channel, QStringLiteral("VS0"));
    const double r0 = b.finite(v * kDividerOhms / (fullScale - v));
    return b.fill(kWideHighestIndex, [&](double i) {
        const double r = std::min(i * kDividerOhms / (fullScale - i), capOhms);
        return std::max(r0 - r, 0.0) / u;
    });
}

ConversionTable kvpOrLnrTable(const TableBuilder &b)
{
    return dividerTable(b, palmOrChannelUnitResistance(b.s, b.channel), 1023.0001,
                        std::numeric_limits<double>::infinity());
}

ConversionTable kv2Table(const TableBuilder &b, const RawSettingsBlock &raw)
{
    const bool metres = b.s.mainString(kLengthUnit).toLower() == QLatin1String("m");
    return dividerTable(b, raw.korvalisIIUnitResistance(metres), 4095.0001, kKv2CapOhms);
}

// The excitation voltage for a DAC setting; VT keys are stored every 4 steps.
double osvExcitation(const TableBuilder &b)
{
    const auto vtAt = [&](int step) { return b.channelLong(b.channel, QStringLiteral("VT") + QString::number(step)); };
    const qint32 dac = b.s.channelInt(b.channel, QStringLiteral("dacVT"));
    if (dac % 4 == 0)
        return vtAt(dac) / 100000.0;
    const int below = 4 * (dac / 4);
    const double fraction = (dac % 4) / 4.0;
    const double low = vtAt(below);
    return (low + (vtAt(below + 4) - low) * fraction) / 100000.0;
}

ConversionTable osvTable(const TableBuilder &b)
{
    const SettingsFile &s = b.s;
    const int channel = b.channel;
    const QString code = QString::number(s.channelInt(channel, QStringLiteral("SelectCode")));
    const bool vod = s.isVodChannel(channel);
    const double ks = b.channelLong(channel, QStringLiteral("KS") + code) / 1e6;
    const double vfs = b.channelLong(channel, QStringLiteral("VFS") + code) * 1e-6;
    const double maxVoltage = s.channelDouble(channel, QStringLiteral("MaxVoltage"));
    const double minVoltage = s.channelDouble(channel, QStringLiteral("MinVoltage"));

    if (!vod) {
        s.channelInt(channel, QStringLiteral("VS1"));
        const double span = b.finite(maxVoltage - minVoltage);
        return b.fill(kWideHighestIndex,
                      [&](double i) { return (span / kCalibrationFullScale * i + (minVoltage - vfs)) / ks; });
    }

    const double vt = b.finite(osvExcitation(b));
    const double rsrf = b.channelLong(channel, QStringLiteral("RSRF")) / 1000.0;
    s.channelInt(channel, QStringLiteral("RP"));
    const double avgVS = b.average16(channel, QStringLiteral("VS"));
    const double v0 = b.finite(avgVS * 5.0 / kCalibrationFullScale / ks - vfs);

    const double u = b.finite(s.channelDouble(channel, kUnitResistance));
    if (u == 0.0)
        fail(QStringLiteral("Cant analyze VOD settings for channel ") + QString::number(channel));

    return b.fill(kWideHighestIndex, [&](double i) {
        double h = 5.0 / kCalibrationFullScale / ks * i - vfs;
        if (h >= v0)
            h = v0;
        if (h >= vt)
            h = vt * 0.999;
        return (v0 / (vt - v0) - h / (vt - h)) * (rsrf / u);
    });
}

} // namespace

void LookupTables::setup(const SettingsFile &settings, const RawSettingsBlock &rawSettings)
{
    m_settings = &settings;
    m_rawSettings = &rawSettings;
}

ConversionTable LookupTables::makeTable(int channel) const
{
    const QString cannotCreate = QStringLiteral("Cannot create lookup table for channel ") + QString::number(channel);
    if (!m_settings || !m_rawSettings)
        fail(cannotCreate);
    const TableBuilder builder{*m_settings, channel};
    const QString kind = m_settings->fileExtension().toLower();
    if (kind == QLatin1String("pd2"))
        return pd2Table(builder);
    if (kind == QLatin1String("kvp") || kind == QLatin1String("lnr"))
        return kvpOrLnrTable(builder);
    if (kind == QLatin1String("kv2"))
        return kv2Table(builder, *m_rawSettings);
    if (kind == QLatin1String("osv"))
        return osvTable(builder);
    fail(cannotCreate);
}
