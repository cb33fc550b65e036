#include "Calibration.h"

#include "ParameterValidation.h"
#include "common/NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace DatasetGen {

namespace {

// Readings taken before a test scatter by a code or two; the pattern sums to 0.
constexpr std::array<int, 16> kReadingScatter{0, 1, -1, 0, 2, -1, 0, 1, -2, 0, 1, 0, -1, 1, 0, -1};

struct Readings
{
    std::vector<int> values;
    double average = 0.0;
};

Readings readings(double target, int count)
{
    Readings r;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        r.values.push_back(int(std::lround(target)) + kReadingScatter[i]);
        sum += r.values.back();
    }
    r.average = sum / count;
    return r;
}

void addReadings(KeyList &keys, const QString &prefix, const Readings &r)
{
    for (size_t i = 0; i < r.values.size(); ++i)
        keys.emplace_back(prefix + QString::number(i), QString::number(r.values[i]));
}

QString number(double v)
{
    return QString::number(v, 'g', 15);
}

QString channelName(int index)
{
    return QStringLiteral("Channel %1: ").arg(index + 1);
}

const ChannelSpec *firstVodChannel(const DatasetSpec &spec)
{
    for (const ChannelSpec &ch : spec.channels)
        if (!ch.scope)
            return &ch;
    return nullptr;
}

bool metres(const DatasetSpec &spec)
{
    return spec.lengthUnit == QLatin1String("m");
}

quint32 hundredths(double v)
{
    return quint32(std::lround(v * 100.0));
}

// kvp, lnr and kv2: the probe's resistance at the start becomes the reading
// VS0 on the divider; everything else follows from VS0 and the unit resistance.
ChannelCalibration dividerChannel(const DatasetSpec &spec, int index, double unitResistance,
                                  const QString &unitText, double fullScale, int maxCode, double cap)
{
    const ChannelSpec &ch = spec.channels[size_t(index)];
    const double r0 = ch.leadResistance + ch.probeLength * unitResistance;
    if (r0 > cap)
        failSpec(channelName(index) + QStringLiteral("the probe's %1 ohms exceed the %2 ohms the converter covers.")
                                          .arg(r0)
                                          .arg(cap));
    const int vs0 = int(std::lround(r0 * fullScale / (220.0 + r0)));
    if (vs0 < 1 || vs0 >= maxCode)
        failSpec(channelName(index) + QStringLiteral("the probe's %1 ohms lie outside the converter's range.").arg(r0));

    ChannelCalibration cal;
    cal.conversion = std::make_shared<DividerConversion>(fullScale, maxCode, vs0, unitResistance, cap);
    cal.unitResistance = ch.scope ? 0.0 : unitResistance;
    cal.probeLength = ch.probeLength;

    const QString kind = spec.kind.toLower();
    if (kind == QLatin1String("kvp")) {
        cal.keys.emplace_back(QStringLiteral("VT"), QStringLiteral("3308000"));
        for (int i = 0; i < 8; ++i)
            cal.keys.emplace_back(QStringLiteral("VS%1").arg(i), QString::number(vs0));
    } else {
        if (kind == QLatin1String("lnr"))
            cal.keys.emplace_back(QStringLiteral("LunettaVOD"), ch.scope ? QStringLiteral("F") : QStringLiteral("T"));
        addReadings(cal.keys, QStringLiteral("VS"), readings(vs0, 8));
    }
    cal.keys.emplace_back(QStringLiteral("Unit resistance"), unitText);
    return cal;
}

void calibrateKvpOrLnr(const DatasetSpec &spec, DatasetCalibration &out)
{
    const bool kvp = spec.kind.toLower() == QLatin1String("kvp");
    const ChannelSpec *first = firstVodChannel(spec);
    // The table reads the PalmCodes value, when there is one, for every channel.
    double palmUnitRes = 0.0;
    if (spec.palmCodes && first) {
        qint64 whole = qint64(std::floor(first->unitResistance));
        qint64 cents = std::llround((first->unitResistance - double(whole)) * 100.0);
        if (cents == 100) {
            ++whole;
            cents = 0;
        }
        out.palmCodes = {{QStringLiteral("PS013"), QString::number(whole)},
                         {QStringLiteral("PS014"), QString::number(cents)},
                         {QStringLiteral("PS015"), QStringLiteral("1")}};
        palmUnitRes = double(whole) + double(cents) * 0.01;
    }
    for (int i = 0; i < int(spec.channels.size()); ++i) {
        const double u = spec.channels[size_t(i)].unitResistance;
        // The download writes the probe's value with one or two decimals.
        const QString text = kvp ? format(u, QStringLiteral("0.0#"), QLocale::c()) : number(u);
        const double effective = palmUnitRes > 0.0 ? palmUnitRes : text.toDouble();
        out.channels.push_back(dividerChannel(spec, i, effective, text, 1023.0001, 1023,
                                              std::numeric_limits<double>::infinity()));
    }
    if (!kvp && spec.settingsBlock) {
        out.hasSettingsBlock = true;
        out.settingsBlock[0] = 3; // firmware version 3 or later
        if (first)
            out.settingsBlock[1] = hundredths(first->unitResistance * (metres(spec) ? 1.0 : kFeetPerMetre));
    }
}

void calibrateKv2(const DatasetSpec &spec, DatasetCalibration &out)
{
    const ChannelSpec &first = spec.channels.front();
    const bool m = metres(spec);
    const double perMetre = first.unitResistance * (m ? 1.0 : kFeetPerMetre);
    out.hasSettingsBlock = true;
    if (spec.kv2LegacyUnitRes) {
        // Only the two standard probes are stored per metre; others in the set's unit.
        const double rounded = double(hundredths(perMetre)) / 100.0;
        const bool standard = (rounded > 10.73 && rounded < 10.75) || (rounded > 360.89 && rounded < 360.91);
        out.settingsBlock[1] = hundredths(standard ? perMetre : first.unitResistance);
    } else {
        out.settingsBlock[0] = 15;
        out.settingsBlock[1] = hundredths(perMetre);
        out.settingsBlock[3] = hundredths(perMetre);
    }
    const double u = kv2UnitResistance(out.settingsBlock, m);
    if (!(u > 0.0))
        failSpec(QStringLiteral("The unit resistance rounds to 0 ohms in the settings block."));
    for (int i = 0; i < int(spec.channels.size()); ++i)
        out.channels.push_back(dividerChannel(spec, i, u, number(u), 4095.0001, 4095, 888.0));
}

double osvExcitation(const std::vector<int> &vtByStep, int dacVT)
{
    const int f = 4 * (dacVT / 4);
    const double fraction = (dacVT % 4) / 4.0;
    const double low = vtByStep[size_t(f / 4)];
    const double vt = fraction == 0.0 ? low : low + (vtByStep[size_t(f / 4 + 1)] - low) * fraction;
    return vt / 100000.0;
}

ChannelCalibration osvVodChannel(const ChannelSpec &ch, int index)
{
    ChannelCalibration cal;
    const int ksKey = 1000000 - 1250 * index - 310;
    const int vfsKey = -1200 + 350 * index;
    const int rsrfKey = 220000 - 150 * index + 85;
    constexpr int kDacVT = 58;
    std::vector<int> vtByStep;
    for (int k = 0; k <= 64; k += 4)
        vtByStep.push_back(int(std::lround(k * 7812.5 * (1.0 + 0.0015 * index))) + 37);

    const double ks = ksKey / 1e6;
    const double vfs = vfsKey * 1e-6;
    const double rsrf = rsrfKey / 1000.0;
    const double vt = osvExcitation(vtByStep, kDacVT);
    const QString uText = number(ch.unitResistance);
    const double u = uText.toDouble();
    const double r0 = ch.leadResistance + ch.probeLength * u;
    const double v0 = vt * r0 / (r0 + rsrf);
    const Readings vs = readings((v0 + vfs) * ks * 16383.0 / 5.0, 16);

    cal.keys = {{QStringLiteral("SelectCode"), QStringLiteral("1")},
                {QStringLiteral("MaxVoltage"), number(ch.maxVoltage)},
                {QStringLiteral("MinVoltage"), number(ch.minVoltage)},
                {QStringLiteral("KS1"), QString::number(ksKey)},
                {QStringLiteral("VFS1"), QString::number(vfsKey)},
                {QStringLiteral("dacVT"), QString::number(kDacVT)}};
    for (size_t i = 0; i < vtByStep.size(); ++i)
        cal.keys.emplace_back(QStringLiteral("VT%1").arg(4 * i), QString::number(vtByStep[i]));
    cal.keys.emplace_back(QStringLiteral("RSRF"), QString::number(rsrfKey));
    cal.keys.emplace_back(QStringLiteral("RP"), QStringLiteral("1000"));
    addReadings(cal.keys, QStringLiteral("VS"), vs);
    cal.keys.emplace_back(QStringLiteral("Unit resistance"), uText);

    cal.conversion = std::make_shared<OsvVodConversion>(ks, vfs, vt, rsrf, vs.average, u);
    cal.unitResistance = u;
    cal.probeLength = ch.probeLength;
    return cal;
}

ChannelCalibration osvScopeChannel(const ChannelSpec &ch, int index)
{
    ChannelCalibration cal;
    const int code = ch.selectCode > 0 ? ch.selectCode : 2;
    const int ksKey = 1000000 - 900 * index;
    const int vfsKey = 800 - 250 * index;
    auto conversion = std::make_shared<OsvScopeConversion>(ksKey / 1e6, vfsKey * 1e-6, ch.minVoltage, ch.maxVoltage);
    const Readings vs = readings(conversion->code(0.0), 16);
    cal.keys = {{QStringLiteral("SelectCode"), QString::number(code)},
                {QStringLiteral("MaxVoltage"), number(ch.maxVoltage)},
                {QStringLiteral("MinVoltage"), number(ch.minVoltage)},
                {QStringLiteral("KS%1").arg(code), QString::number(ksKey)},
                {QStringLiteral("VFS%1").arg(code), QString::number(vfsKey)}};
    addReadings(cal.keys, QStringLiteral("VS"), vs);
    cal.conversion = std::move(conversion);
    return cal;
}

void calibrateOsv(const DatasetSpec &spec, DatasetCalibration &out)
{
    for (int i = 0; i < int(spec.channels.size()); ++i) {
        const ChannelSpec &ch = spec.channels[size_t(i)];
        out.channels.push_back(ch.scope ? osvScopeChannel(ch, i) : osvVodChannel(ch, i));
    }
}

// Every channel of a pd2 set converts with channel 1's calibration, so they
// all share channel 1's probe; each keeps its own VOD.
void calibratePd2(const DatasetSpec &spec, DatasetCalibration &out)
{
    const ChannelSpec &first = spec.channels.front();
    Pd2Calibration c;
    const int vfKey = 2000, vtfKey = 1500, rpKey = 470, rsrfKey = 220000, kvtKey = 500000, kvsKey = 1000000;
    c.vf = vfKey * 1e-6;
    c.vtOffset = vtfKey * 1e-6;
    c.rp = rpKey * 0.001;
    c.rsrf = rsrfKey * 0.001;
    c.kvt = kvtKey * 1e-6;
    c.kvs = kvsKey * 1e-6;
    const QString uText = number(first.unitResistance);
    c.unitResistance = uText.toDouble();

    const Readings readingsVT = readings((4.5 * c.kvt + c.vtOffset) * 16383.0 / 5.0, 16);
    c.avgVT = readingsVT.average;
    const double vt = (5.0 / 16383.0 * c.avgVT - c.vtOffset) / c.kvt;
    const double r0 = first.leadResistance + first.probeLength * c.unitResistance;
    const double v0 = vt * r0 / (r0 + c.rsrf);
    const double vs = (v0 * (c.rsrf - c.rp) + c.rp * vt) / c.rsrf;
    const Readings readingsVS = readings((vs + c.vf) * c.kvs * 16383.0 / 5.0, 16);
    c.avgVS = readingsVS.average;

    ChannelCalibration cal;
    cal.keys = {{QStringLiteral("SelectCode"), QStringLiteral("1")},
                {QStringLiteral("VF"), QString::number(vfKey)},
                {QStringLiteral("VTF"), QString::number(vtfKey)},
                {QStringLiteral("RP"), QString::number(rpKey)},
                {QStringLiteral("RSRF"), QString::number(rsrfKey)},
                {QStringLiteral("KVT"), QString::number(kvtKey)},
                {QStringLiteral("KVS"), QString::number(kvsKey)}};
    addReadings(cal.keys, QStringLiteral("VT"), readingsVT);
    addReadings(cal.keys, QStringLiteral("VS"), readingsVS);
    cal.keys.emplace_back(QStringLiteral("Unit resistance"), uText);
    cal.conversion = std::make_shared<Pd2Conversion>(c);
    cal.unitResistance = c.unitResistance;
    cal.probeLength = first.probeLength;
    out.channels.assign(spec.channels.size(), cal);
}

} // namespace

double kv2UnitResistance(const std::array<quint32, 9> &block, bool metres)
{
    if (block[0] == 15) {
        const double u = block[3] / 100.0;
        return metres ? u : u / kFeetPerMetre;
    }
    const double u = block[1] / 100.0;
    const bool standard = (u > 360.89 && u < 360.91) || (u > 10.73 && u < 10.75);
    return !metres && standard ? u / kFeetPerMetre : u;
}

DatasetCalibration calibrate(const DatasetSpec &spec)
{
    DatasetCalibration out;
    const QString kind = spec.kind.toLower();
    if (kind == QLatin1String("kvp") || kind == QLatin1String("lnr"))
        calibrateKvpOrLnr(spec, out);
    else if (kind == QLatin1String("kv2"))
        calibrateKv2(spec, out);
    else if (kind == QLatin1String("osv"))
        calibrateOsv(spec, out);
    else
        calibratePd2(spec, out);
    return out;
}

} // namespace DatasetGen
