#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "common/KvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace DatasetGen;

namespace {

constexpr double kFeetPerMetre = 3.280839895;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

std::vector<quint16> fileWords(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    std::vector<quint16> words(size_t(bytes.size() / 2));
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
    return words;
}

QString key(const QString &file, const QString &section, const QString &k)
{
    return IniProfile::read(file, section, k).value_or(QStringLiteral("<absent>"));
}

double keyDouble(const QString &file, int channel, const QString &k)
{
    bool ok = false;
    const double v = key(file, QStringLiteral("Channel%1").arg(channel), k).toDouble(&ok);
    EXPECT_TRUE(ok) << "Channel" << channel << " " << k.toStdString();
    return v;
}

std::vector<ChannelSpec> vodChannels(int n)
{
    std::vector<ChannelSpec> channels(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        channels[size_t(c)].vod = 4000.0 + 900.0 * c;
    return channels;
}

// Sample n of channel m by the reader's formula; positions past the end of
// the file continue at its start, as in the recorder's ring buffer.
quint16 readSample(const std::vector<quint16> &words, int channels, qint64 offsetWords, qint64 n, int m)
{
    const qint64 pos = (n - 1) * channels + offsetWords + (m - 1);
    const qint64 size = qint64(words.size());
    return words[size_t(pos < size ? pos : pos - size)];
}

quint32 decodeSetting(const std::vector<quint16> &words, int n)
{
    quint32 value = 0;
    for (int i = 0; i <= 30; ++i)
        if (words[size_t(32 * (n - 1) + i)] & 0x4000)
            value += 1u << i;
    return value;
}

// The lookup tables of the analysis, built from the written keys alone.
using Table = std::function<double(int code)>;

Table dividerTable(const QString &file, int channel, double fullScale, double u, double cap)
{
    const double vs0 = keyDouble(file, channel, QStringLiteral("VS0"));
    const double r0 = vs0 * 220.0 / (fullScale - vs0);
    return [=](int i) {
        const double r = std::min(i * 220.0 / (fullScale - i), cap);
        return std::max(r0 - r, 0.0) / u;
    };
}

Table kvpTable(const QString &file, int channel)
{
    double u = keyDouble(file, channel, QStringLiteral("Unit resistance"));
    const auto ps15 = IniProfile::read(file, QStringLiteral("PalmCodes"), QStringLiteral("PS015"));
    if (ps15 && *ps15 == QLatin1String("1"))
        u = key(file, QStringLiteral("PalmCodes"), QStringLiteral("PS013")).toDouble() +
            key(file, QStringLiteral("PalmCodes"), QStringLiteral("PS014")).toDouble() * 0.01;
    return dividerTable(file, channel, 1023.0001, u, INFINITY);
}

Table kv2Table(const QString &file, int channel, const std::vector<quint16> &words)
{
    const bool metres = key(file, QStringLiteral("Settings"), QStringLiteral("Length unit for unit resistance")) == "m";
    double u = 0;
    if (decodeSetting(words, 1) == 15) {
        u = decodeSetting(words, 4) / 100.0;
        if (!metres)
            u /= kFeetPerMetre;
    } else {
        u = decodeSetting(words, 2) / 100.0;
        if (!metres && ((u > 360.89 && u < 360.91) || (u > 10.73 && u < 10.75)))
            u /= kFeetPerMetre;
    }
    return dividerTable(file, channel, 4095.0001, u, 888.0);
}

double average16(const QString &file, int channel, const QString &prefix)
{
    double sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += keyDouble(file, channel, prefix + QString::number(i));
    return sum / 16.0;
}

Table osvTable(const QString &file, int channel)
{
    const int select = int(keyDouble(file, channel, QStringLiteral("SelectCode")));
    const double ks = keyDouble(file, channel, QStringLiteral("KS%1").arg(select)) / 1e6;
    const double vfs = keyDouble(file, channel, QStringLiteral("VFS%1").arg(select)) * 1e-6;
    const double maxV = keyDouble(file, channel, QStringLiteral("MaxVoltage"));
    const double minV = keyDouble(file, channel, QStringLiteral("MinVoltage"));
    if (select != 1)
        return [=](int i) { return ((maxV - minV) / 16383.0 * i + (minV - vfs)) / ks; };
    const int dac = int(keyDouble(file, channel, QStringLiteral("dacVT")));
    const auto vtAt = [&](int k) { return keyDouble(file, channel, QStringLiteral("VT%1").arg(k)); };
    const int f = 4 * (dac / 4);
    const double vt = (dac % 4 == 0 ? vtAt(dac) : vtAt(f) + (vtAt(f + 4) - vtAt(f)) * (dac % 4) / 4.0) / 100000.0;
    const double rsrf = keyDouble(file, channel, QStringLiteral("RSRF")) / 1000.0;
    const double v0 = average16(file, channel, QStringLiteral("VS")) * 5.0 / 16383.0 / ks - vfs;
    const double u = keyDouble(file, channel, QStringLiteral("Unit resistance"));
    return [=](int i) {
        double h = 5.0 / 16383.0 / ks * i - vfs;
        if (h >= v0)
            h = v0;
        if (h >= vt)
            h = vt * 0.999;
        return (v0 / (vt - v0) - h / (vt - h)) * (rsrf / u);
    };
}

Table pd2Table(const QString &file)
{
    const double vf = keyDouble(file, 1, QStringLiteral("VF")) * 1e-6;
    const double rp = keyDouble(file, 1, QStringLiteral("RP")) * 0.001;
    const double rsrf = keyDouble(file, 1, QStringLiteral("RSRF")) * 0.001;
    const double kvt = keyDouble(file, 1, QStringLiteral("KVT")) * 1e-6;
    const double kvs = keyDouble(file, 1, QStringLiteral("KVS")) * 1e-6;
    const double vtf = keyDouble(file, 1, QStringLiteral("VTF"));
    const double offset = std::fabs(vtf) <= 100000 ? vtf * 1e-6 : vf;
    const double vt = (5.0 / 16383.0 * average16(file, 1, QStringLiteral("VT")) - offset) / kvt;
    const double vs = average16(file, 1, QStringLiteral("VS")) * 5.0 / 16383.0 / kvs - vf;
    const double v0 = (rsrf * vs - rp * vt) / (rsrf - rp);
    const double u = keyDouble(file, 1, QStringLiteral("Unit resistance"));
    return [=](int i) {
        const double h = i * 5.0 / 4095.0 / kvs - vf;
        double v = (rsrf * h - rp * vt) / (rsrf - rp);
        if (v >= v0)
            v = v0;
        if (v >= vt)
            v = vt * 0.99999;
        if (v < 0)
            v = 1e-6;
        return (v0 / (vt - v0) - v / (vt - v)) * (rsrf / u);
    };
}

Table tableFor(const DatasetSpec &spec, const GeneratedDataset &set, int channel)
{
    const QString kind = spec.kind;
    if (kind == "kvp" || kind == "lnr")
        return kvpTable(set.settingsFile, channel);
    if (kind == "kv2")
        return kv2Table(set.settingsFile, channel, fileWords(set.rawFile));
    if (kind == "osv")
        return osvTable(set.settingsFile, channel);
    return pd2Table(set.settingsFile);
}

// One code's worth of the table around a code.
double codeStep(const Table &table, int code, int maxCode)
{
    const double v = table(code);
    return std::max(std::fabs(table(std::max(code - 1, 0)) - v), std::fabs(table(std::min(code + 1, maxCode)) - v));
}

int maxCodeOf(const QString &kind)
{
    if (kind == "kvp" || kind == "lnr")
        return 1023;
    return kind == "osv" ? 16383 : 4095;
}

class DatasetGenTest : public ::testing::Test
{
protected:
    GeneratedDataset make(const DatasetSpec &spec, const QString &name = QStringLiteral("T1"))
    {
        return generateDataset(dir.path(), name, spec);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DatasetGenTest, RawFileLengthAndMainKeysOfEveryKind)
{
    const struct
    {
        const char *kind;
        int channels;
        const char *collector;
        QStringList calibrationKeys;
    } cases[] = {
        {"kvp", 1, "Korvalis", {"VS0", "Unit resistance"}},
        {"kv2", 1, "Korvalis", {"VS0", "Unit resistance"}},
        {"lnr", 3, "Lunetta", {"LunettaVOD", "VS0", "Unit resistance"}},
        {"osv", 2, "Ostravel", {"SelectCode", "KS1", "VFS1", "MaxVoltage", "MinVoltage", "dacVT", "RSRF", "RP", "VS15", "Unit resistance"}},
        {"pd2", 3, "Ostravel", {"VF", "RP", "RSRF", "KVT", "KVS", "VT15", "VS15", "Unit resistance", "SelectCode"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        DatasetSpec spec;
        spec.kind = c.kind;
        spec.channels = vodChannels(c.channels);
        spec.pointsPerChannel = 700;
        spec.preTriggerPts = 100 * c.channels;
        spec.sampleRateHz = 2e6;
        spec.serialNumber = "SN77";
        const GeneratedDataset set = make(spec, QStringLiteral("Set_") + c.kind);

        EXPECT_EQ(set.settingsFile, dir.filePath(QStringLiteral("Set_") + c.kind + "." + c.kind));
        EXPECT_EQ(fileBytes(set.rawFile).size(), 2 * 700 * c.channels);
        const QString f = set.settingsFile;
        EXPECT_EQ(key(f, "settings", "DataCollector"), c.collector);
        EXPECT_EQ(key(f, "Settings", "NrChannels"), QString::number(c.channels));
        EXPECT_EQ(key(f, "Settings", "SampleSpeedInHz"), "2000000");
        EXPECT_EQ(key(f, "Settings", "PreTriggerPts"), QString::number(100 * c.channels));
        EXPECT_EQ(key(f, "Settings", "NumPtsDownloaded"), QString::number(700 * c.channels));
        EXPECT_EQ(key(f, "Settings", "RawFileCompressed"), "F");
        EXPECT_EQ(key(f, "Settings", "Length unit for unit resistance"), "m");
        EXPECT_EQ(key(f, "Settings", "Serial Number"), "SN77");
        for (int ch = 1; ch <= c.channels; ++ch)
            for (const QString &k : c.calibrationKeys)
                EXPECT_NE(key(f, QStringLiteral("Channel%1").arg(ch), k), "<absent>") << ch << " " << k.toStdString();
        EXPECT_TRUE(fileBytes(f).contains("\r\n"));
        EXPECT_FALSE(fileBytes(f).replace("\r\n", "").contains('\n'));
    }
}

TEST_F(DatasetGenTest, KvpDefaultIsTheDownloadWordForWord)
{
    DatasetSpec spec;
    spec.stopAddress = 517;
    spec.lengthUnit = "ft";
    spec.channels[0].unitResistance = 3.274;
    spec.comment = "Bench 4\nhole 12";
    spec.recordedAt = QDateTime(QDate(2026, 12, 3), QTime(14, 5));
    const GeneratedDataset set = make(spec, "KV2026Dec001");

    const QByteArray expected = "[Settings]\r\n"
                                "DataCollector=Korvalis\r\n"
                                "SampleSpeedInHz=1000000\r\n"
                                "PreTriggerPts=512\r\n"
                                "NumPtsDownloaded = 1024\r\n"
                                "NrChannels=1\r\n"
                                "TestNr=1\r\n"
                                "Astop=517\r\n"
                                "RawFileCompressed=F\r\n"
                                "Date=Retrieved at 02:05 PM on 03 Dec 2026\r\n"
                                "FileComment=Bench 4[nl]hole 12\r\n"
                                "Length unit for unit resistance=ft\r\n"
                                "\r\n"
                                "[Channel1]\r\n"
                                "VT=3308000\r\n";
    const QByteArray text = fileBytes(set.settingsFile);
    ASSERT_TRUE(text.startsWith(expected)) << text.toStdString();
    // 2.5 ohms of lead and 10 ft at 3.27 ohms/ft on the 220-ohm divider.
    const QByteArray vs0 = key(set.settingsFile, "Channel1", "VS0").toLatin1();
    EXPECT_EQ(vs0, "141");
    QByteArray tail;
    for (int i = 0; i < 8; ++i)
        tail += "VS" + QByteArray::number(i) + "=" + vs0 + "\r\n";
    tail += "Unit resistance=3.27\r\n";
    EXPECT_EQ(text.mid(expected.size()), tail);
    EXPECT_EQ(fileBytes(set.rawFile).size(), 2048);

    spec.comment.clear();
    const QString other = make(spec, "KV2026Dec002").settingsFile;
    EXPECT_EQ(key(other, "Settings", "FileComment"), "Korvalis data retrieved at 02:05 PM on 03 Dec 2026");
}

TEST_F(DatasetGenTest, RotatedWordsReadBackByTheReaderFormula)
{
    const struct
    {
        int channels;
        qint64 points;
        int astop;
        qint64 numPts; // -1: the file's word count
        bool ofl;
        int cableCV;
        qint64 offsetWords;
    } cases[] = {
        {1, 600, 1, -1, true, 0, 0},
        {1, 600, 1, -1, false, 7, 0}, // one channel never rotates
        {3, 500, 2, 1000, true, 0, 1 + 3 - 2},
        {3, 500, 1, -1, true, 0, 2},
        {2, 700, 1, 999, false, 1, 1},
        {5, 300, 1, 7, true, 0, 2 + 5 - 1},
        {5, 300, 5, 1504, true, 0, 4},
        {4, 400, 3, -1, false, 1599, 1599},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, astop " << c.astop << ", pts " << c.numPts
                                        << ", ofl " << c.ofl << ", cablecv " << c.cableCV);
        DatasetSpec spec;
        spec.kind = "osv";
        spec.channels = vodChannels(c.channels);
        spec.pointsPerChannel = c.points;
        spec.preTriggerPts = c.channels * (c.points / 3);
        spec.astopChannel = c.astop;
        spec.numPtsDownloaded = c.numPts;
        spec.ofl = c.ofl;
        spec.cableCV = c.cableCV;
        spec.noiseCodes = 3;
        const GeneratedDataset set = make(spec);
        EXPECT_EQ(set.rotationOffsetWords, c.offsetWords);
        if (c.channels > 1) {
            EXPECT_EQ(key(set.settingsFile, "Settings", "ASTOP Channel"), QString::number(c.astop));
            EXPECT_EQ(key(set.settingsFile, "Settings", "OFL"), c.ofl ? "1" : "0");
        }

        const std::vector<quint16> words = fileWords(set.rawFile);
        ASSERT_EQ(qint64(words.size()), c.channels * c.points);
        for (int m = 1; m <= c.channels; ++m)
            for (qint64 n = 1; n <= c.points; ++n)
                ASSERT_EQ(readSample(words, c.channels, c.offsetWords, n, m), set.codes[size_t(m - 1)][size_t(n - 1)])
                    << "sample " << n << " channel " << m;
    }
}

TEST_F(DatasetGenTest, SettingsBlockDecodesToWhatTheKindStores)
{
    const struct
    {
        const char *kind;
        const char *unit;
        double unitRes;
        bool legacy;
        std::array<quint32, 9> block;
        double derivedUnitRes; // what the kv2 table uses
    } cases[] = {
        {"lnr", "m", 10.74, false, {3, 1074}, 10.74},
        {"lnr", "ft", 110.0, false, {3, 36089}, 110.0},
        {"kv2", "m", 10.74, false, {15, 1074, 0, 1074}, 10.74},
        {"kv2", "ft", 3.2736, false, {15, 1074, 0, 1074}, 10.74 / kFeetPerMetre},
        {"kv2", "ft", 110.0, true, {0, 11000}, 110.0}, // 360.89 ohms/m is no standard probe
        {"kv2", "ft", 110.002, true, {0, 36090}, 360.9 / kFeetPerMetre},
        {"kv2", "m", 50.0, true, {0, 5000}, 50.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.unit << " " << c.unitRes);
        DatasetSpec spec;
        spec.kind = c.kind;
        spec.lengthUnit = c.unit;
        spec.channels = vodChannels(c.kind == QLatin1String("lnr") ? 3 : 1);
        for (ChannelSpec &ch : spec.channels) {
            ch.unitResistance = c.unitRes;
            ch.probeLength = 2.0;
        }
        spec.kv2LegacyUnitRes = c.legacy;
        spec.pointsPerChannel = 400;
        spec.preTriggerPts = 0;
        spec.noiseCodes = 2;
        const GeneratedDataset set = make(spec);

        const std::vector<quint16> words = fileWords(set.rawFile);
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(decodeSetting(words, n), c.block[size_t(n - 1)]) << "setting " << n;
        EXPECT_EQ(set.settingsBlock, c.block);
        if (QLatin1String(c.kind) == QLatin1String("kv2")) {
            EXPECT_NEAR(set.unitResistance[0], c.derivedUnitRes, 1e-9);
        }
        // Bit 14 belongs to the block: the samples underneath are the plain codes.
        const int channels = int(spec.channels.size());
        std::vector<quint16> plain = words;
        for (size_t w = 0; w < 288; ++w)
            plain[w] &= quint16(~0x4000);
        for (int m = 1; m <= channels; ++m)
            for (qint64 n = 1; n <= spec.pointsPerChannel; ++n)
                ASSERT_EQ(readSample(plain, channels, set.rotationOffsetWords, n, m),
                          set.codes[size_t(m - 1)][size_t(n - 1)]);
        EXPECT_TRUE(std::none_of(words.begin() + 288, words.end(), [](quint16 w) { return w & 0x4000; }));
    }

    DatasetSpec oldFirmware;
    oldFirmware.kind = "lnr";
    oldFirmware.settingsBlock = false;
    const std::vector<quint16> words = fileWords(make(oldFirmware, "Old").rawFile);
    EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](quint16 w) { return w & 0x4000; }));
}

TEST_F(DatasetGenTest, TablesOfEveryKindGiveBackTheDistanceWithinACode)
{
    struct Case
    {
        const char *kind;
        int channels;
        const char *unit;
        bool palmCodes;
        std::vector<int> scopeChannels;
    };
    const Case cases[] = {
        {"kvp", 1, "m", false, {}}, {"kvp", 1, "ft", true, {}}, {"kv2", 1, "m", false, {}},
        {"kv2", 2, "ft", false, {}}, {"lnr", 3, "m", true, {}}, {"lnr", 2, "m", false, {2}},
        {"osv", 3, "m", false, {2}}, {"pd2", 3, "m", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.channels << " " << c.unit << (c.palmCodes ? " palm" : ""));
        DatasetSpec spec;
        spec.kind = c.kind;
        spec.lengthUnit = c.unit;
        spec.channels = vodChannels(c.channels);
        for (int s : c.scopeChannels)
            spec.channels[size_t(s - 1)].scope = true;
        spec.channels[0].unitResistance = 10.7391; // not a value the files can hold exactly
        spec.palmCodes = c.palmCodes;
        spec.pointsPerChannel = 3000;
        spec.preTriggerPts = 500 * c.channels;
        spec.sampleRateHz = 1e6;
        spec.noiseCodes = 0;
        spec.spikes = 0;
        const GeneratedDataset set = make(spec);

        // Sample times as the analysis computes them.
        const bool perChannelRate = QLatin1String(c.kind) == QLatin1String("lnr") ||
                                    QLatin1String(c.kind) == QLatin1String("osv") ||
                                    QLatin1String(c.kind) == QLatin1String("pd2");
        const double step = (perChannelRate ? 1 : c.channels) * 1000.0 / spec.sampleRateHz;
        const double start = -double(spec.preTriggerPts / c.channels) * 1000.0 / spec.sampleRateHz;
        const int maxCode = maxCodeOf(c.kind);
        for (int ch = 1; ch <= c.channels; ++ch) {
            const Table table = tableFor(spec, set, ch);
            const ChannelSpec &cs = spec.channels[size_t(ch - 1)];
            const bool scope = cs.scope;
            const double probe = QLatin1String(c.kind) == QLatin1String("pd2") ? spec.channels[0].probeLength : cs.probeLength;
            for (qint64 n = 1; n <= spec.pointsPerChannel; ++n) {
                const int code = set.codes[size_t(ch - 1)][size_t(n - 1)];
                ASSERT_LE(code, maxCode);
                ASSERT_DOUBLE_EQ(set.expectedValues[size_t(ch - 1)][size_t(n - 1)], table(code)) << "sample " << n;
                const double t = (start + double(n) * step) / 1000.0;
                const double wanted = scope ? set.trueValues[size_t(ch - 1)][size_t(n - 1)] : std::clamp(cs.vod * t, 0.0, probe);
                if (!scope) {
                    ASSERT_NEAR(set.trueValues[size_t(ch - 1)][size_t(n - 1)], wanted, 1e-12);
                }
                ASSERT_NEAR(table(code), wanted, codeStep(table, code, maxCode) + 1e-9)
                    << "channel " << ch << " sample " << n;
            }
            // The record must show the probe being consumed, not a flat line.
            if (!scope) {
                EXPECT_GT(set.expectedValues[size_t(ch - 1)].back(), 1.0);
            }
        }
    }
}

TEST_F(DatasetGenTest, ScopeChannelShowsTheDecayingPulse)
{
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels = vodChannels(2);
    spec.channels[1].scope = true;
    spec.channels[1].scopeAmplitude = 3.0;
    spec.pointsPerChannel = 2000;
    spec.preTriggerPts = 2 * 200;
    spec.noiseCodes = 0;
    const GeneratedDataset set = make(spec);

    EXPECT_EQ(key(set.settingsFile, "Channel2", "SelectCode"), "2");
    EXPECT_EQ(set.unitResistance[1], 0.0);
    EXPECT_TRUE(set.spikeSamples[1].empty());
    const std::vector<double> &v = set.expectedValues[1];
    EXPECT_NEAR(v[100], 0.0, 1e-3); // before the trigger
    const auto [lo, hi] = std::minmax_element(v.begin() + 200, v.end());
    EXPECT_GT(*hi, 2.0);
    EXPECT_LT(*lo, -2.0);
    EXPECT_NEAR(v.back(), 0.0, 0.05);
}

TEST_F(DatasetGenTest, SpikesAreSingleDownwardSamples)
{
    for (const char *kind : {"kvp", "osv", "pd2"}) {
        SCOPED_TRACE(kind);
        DatasetSpec spec;
        spec.kind = kind;
        spec.channels = vodChannels(kind == QLatin1String("kvp") ? 1 : 2);
        spec.pointsPerChannel = 4000;
        spec.preTriggerPts = qint64(spec.channels.size()) * 1000;
        spec.noiseCodes = 0;
        spec.spikes = 4;
        spec.seed = 9;
        const GeneratedDataset set = make(spec);
        for (size_t c = 0; c < spec.channels.size(); ++c) {
            const std::vector<qint64> &spikes = set.spikeSamples[c];
            ASSERT_EQ(spikes.size(), 4u);
            const std::vector<double> &v = set.expectedValues[c];
            const auto isSpike = [&spikes](qint64 n) { return std::count(spikes.begin(), spikes.end(), n) > 0; };
            for (qint64 s : spikes) {
                ASSERT_GT(s, 1);
                ASSERT_LT(s, spec.pointsPerChannel);
                if (isSpike(s - 1) || isSpike(s + 1))
                    continue;
                const double before = v[size_t(s - 2)], at = v[size_t(s - 1)], after = v[size_t(s)];
                EXPECT_LT(at, 0.6 * before + 0.05) << "sample " << s;
                EXPECT_GE(after, before - 1e-9) << "sample " << s;
            }
            // Without noise, everything else never falls.
            for (size_t i = 1; i < v.size(); ++i) {
                if (!isSpike(qint64(i + 1)) && !isSpike(qint64(i))) {
                    ASSERT_GE(v[i], v[i - 1] - 1e-9) << "sample " << i + 1;
                }
            }
        }
    }
}

TEST_F(DatasetGenTest, SameSeedSameFilesOtherSeedOtherNoise)
{
    DatasetSpec spec;
    spec.kind = "lnr";
    spec.channels = vodChannels(3);
    spec.pointsPerChannel = 1500;
    spec.preTriggerPts = 1500;
    spec.seed = 42;
    const GeneratedDataset a = generateDataset(dir.filePath("a"), "Same", spec);
    const GeneratedDataset b = generateDataset(dir.filePath("b"), "Same", spec);
    EXPECT_EQ(fileBytes(a.rawFile), fileBytes(b.rawFile));
    EXPECT_EQ(fileBytes(a.settingsFile), fileBytes(b.settingsFile));
    EXPECT_EQ(a.spikeSamples, b.spikeSamples);

    spec.seed = 43;
    const GeneratedDataset c = generateDataset(dir.filePath("c"), "Same", spec);
    EXPECT_NE(fileBytes(a.rawFile), fileBytes(c.rawFile));
    EXPECT_EQ(fileBytes(a.settingsFile), fileBytes(c.settingsFile));
}

TEST_F(DatasetGenTest, EventGraphsChangeTimeAndDirSettings)
{
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels = vodChannels(2);
    spec.channels[1].scope = true;
    spec.changeTime = true;
    spec.changeTimeFactor = 1000;
    spec.changeTimeUnits = "s";
    spec.events = {{1, -0.0001, 0.0004, 0.0, 2.5, true, "Front", false},
                   {2, 0.0, 0.0002, -1.0, 1.0, false, "Pulse", true}};
    spec.dirSettings = true;
    spec.dirTime1 = -0.00005;
    spec.dirTime2 = 0.0003;
    const GeneratedDataset set = make(spec);
    const QString f = set.settingsFile;

    EXPECT_EQ(key(f, "Settings", "NrEventGraphs"), "2");
    EXPECT_EQ(key(f, "Settings", "Change Time"), "T");
    EXPECT_EQ(key(f, "Settings", "Change Time Factor"), "1000");
    EXPECT_EQ(key(f, "Settings", "Change Time Units"), "s");
    EXPECT_EQ(key(f, "Event1", "EventChannelNr"), "1");
    EXPECT_EQ(key(f, "Event1", "StartTimeInMilliSec").toDouble(), -0.0001);
    EXPECT_EQ(key(f, "Event1", "EndTimeMilliSec").toDouble(), 0.0004);
    EXPECT_EQ(key(f, "Event1", "YS"), "T");
    EXPECT_EQ(key(f, "Event1", "Y2").toDouble(), 2.5);
    EXPECT_EQ(key(f, "Event1", "EventTitle"), "Front");
    EXPECT_EQ(key(f, "Event1", "NrAnnotations"), "0");
    EXPECT_EQ(key(f, "Event1", "Graph Deleted"), "<absent>");
    EXPECT_EQ(key(f, "Event1", "Y formula"), "<absent>");
    EXPECT_EQ(key(f, "Event2", "YS"), "F");
    EXPECT_EQ(key(f, "Event2", "Graph Deleted"), "T");
    EXPECT_EQ(key(f, "Event2", "Y formula"), "1*V+0");
    EXPECT_EQ(key(f, "Event2", "Y quantity"), "Voltage");
    EXPECT_EQ(key(f, "Event2", "Y units"), "V");

    EXPECT_EQ(set.dirSettingsFile, dir.filePath("dir-settings.txt"));
    EXPECT_EQ(key(set.dirSettingsFile, "settings", "Time1").toDouble(), -0.00005);
    EXPECT_EQ(key(set.dirSettingsFile, "settings", "Time2").toDouble(), 0.0003);
    EXPECT_EQ(key(set.dirSettingsFile, "settings", "Apply Auto Offset"), "F");
    EXPECT_EQ(key(set.dirSettingsFile, "settings", "Digits after decimal"), "5");
    EXPECT_EQ(key(set.dirSettingsFile, "settings", "Output Dir Nr"), "1");

    // Without the request there is no directory settings file.
    QTemporaryDir other;
    spec.dirSettings = false;
    EXPECT_TRUE(generateDataset(other.path(), "T2", spec).dirSettingsFile.isEmpty());
    EXPECT_FALSE(QFile::exists(other.filePath("dir-settings.txt")));
}

TEST_F(DatasetGenTest, AutoEventsCoverTheChannelsInDisplayTime)
{
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels = vodChannels(2);
    spec.preTriggerPts = 2 * 512;
    spec.changeTime = true;
    spec.changeTimeFactor = 1000;
    const std::vector<EventSpec> events = autoEvents(spec, 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].channel, 1);
    EXPECT_EQ(events[1].channel, 2);
    EXPECT_EQ(events[2].channel, 1);
    // The record ends 0.511 ms after the trigger: 0.000511 in seconds.
    EXPECT_NEAR(events[2].endDisplayTime, 0.000511, 1e-12);
    for (const EventSpec &e : events) {
        EXPECT_LT(e.startDisplayTime, 0.0);
        EXPECT_GT(e.endDisplayTime, e.startDisplayTime);
        EXPECT_TRUE(e.useY);
        EXPECT_GT(e.y2, e.y1);
    }
}

TEST_F(DatasetGenTest, StopPressedStartsTheRecordAtTheLastFrame)
{
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels = vodChannels(2);
    spec.pointsPerChannel = 500;
    spec.stopPressed = true;
    spec.noiseCodes = 0;
    const GeneratedDataset set = make(spec);
    EXPECT_EQ(key(set.settingsFile, "Settings", "Stop Pressed"), "T");
    EXPECT_EQ(key(set.settingsFile, "Settings", "Triggered"), "F");
    EXPECT_DOUBLE_EQ(set.startTimeMs, -499 * 1000.0 / 1e6);
    // Sample 499 is the last frame of the record, the trigger point; all before it read no distance.
    EXPECT_TRUE(std::all_of(set.expectedValues[0].begin(), set.expectedValues[0].begin() + 499,
                            [](double d) { return std::fabs(d) < 1e-9; }));
}

TEST_F(DatasetGenTest, BadSpecsAreRefusedWithAMessageAndWriteNothing)
{
    const struct
    {
        const char *what;
        std::function<void(DatasetSpec &)> change;
        const char *name;
        const char *message;
    } cases[] = {
        {"kind", [](DatasetSpec &s) { s.kind = "xyz"; }, "A", "Unknown data set kind \"xyz\""},
        {"name with a dot", [](DatasetSpec &) {}, "a.b", "Invalid data set name"},
        {"empty name", [](DatasetSpec &) {}, "", "Invalid data set name"},
        {"six channels", [](DatasetSpec &s) { s.channels.resize(6); }, "A", "1 to 5 channels"},
        {"no channels", [](DatasetSpec &s) { s.channels.clear(); }, "A", "1 to 5 channels"},
        {"one point", [](DatasetSpec &s) { s.pointsPerChannel = 1; }, "A", "At least 2 points"},
        {"pre-trigger beyond the file", [](DatasetSpec &s) { s.preTriggerPts = 5000; }, "A", "PreTriggerPts"},
        {"unit", [](DatasetSpec &s) { s.lengthUnit = "yd"; }, "A", "length unit"},
        {"scope on kvp", [](DatasetSpec &s) { s.channels[0].scope = true; }, "A", "VOD channels only"},
        {"astop", [](DatasetSpec &s) { s.kind = "osv"; s.channels.resize(2); s.astopChannel = 3; }, "A", "ASTOP Channel"},
        {"kv2 probe above 888 ohms",
         [](DatasetSpec &s) { s.kind = "kv2"; s.channels[0].probeLength = 100; }, "A", "888"},
        {"lnr block in a short file",
         [](DatasetSpec &s) { s.kind = "lnr"; s.pointsPerChannel = 100; s.preTriggerPts = 0; }, "A", "288"},
        {"event channel", [](DatasetSpec &s) { s.events = {{2, 0, 1, 0, 1, false, "x", false}}; }, "A", "Event 1"},
        {"zero unit resistance", [](DatasetSpec &s) { s.channels[0].unitResistance = 0; }, "A", "unit resistance"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir empty;
        DatasetSpec spec;
        c.change(spec);
        try {
            generateDataset(empty.path(), c.name, spec);
            ADD_FAILURE() << "no error";
        } catch (const KvError &e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.source(), "Dataset Generator");
            EXPECT_TRUE(e.description().contains(QLatin1String(c.message))) << e.description().toStdString();
        }
        EXPECT_TRUE(QDir(empty.path()).isEmpty());
    }
}

TEST_F(DatasetGenTest, UnwritableDirectoryIsAnErrorNotACrash)
{
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(generateDataset(dir.filePath("file/sub"), "A", DatasetSpec{}), KvError);
}

TEST_F(DatasetGenTest, StreamedFileEqualsTheHeldOne)
{
    DatasetSpec spec;
    spec.kind = "lnr";
    spec.channels = vodChannels(3);
    spec.pointsPerChannel = 70000; // more than one write block
    spec.preTriggerPts = 3 * 10000;
    spec.astopChannel = 2;
    const GeneratedDataset held = generateDataset(dir.filePath("held"), "S", spec);
    spec.keepSamples = false;
    const GeneratedDataset streamed = generateDataset(dir.filePath("streamed"), "S", spec);
    EXPECT_TRUE(streamed.codes.empty());
    EXPECT_EQ(fileBytes(held.rawFile), fileBytes(streamed.rawFile));
}

TEST_F(DatasetGenTest, LargeSetIsBeyondTheInMemoryLimit)
{
    const qint64 points = 8388608 / 3 + 1000;
    const GeneratedDataset set = generateLargeDataset(dir.path(), "Large", 3, points);
    const QFileInfo raw(set.rawFile);
    EXPECT_EQ(raw.size(), 2 * 3 * points);
    EXPECT_GT(raw.size() / 2, 8388608);
    EXPECT_EQ(key(set.settingsFile, "Settings", "NrChannels"), "3");
    EXPECT_EQ(key(set.settingsFile, "Settings", "DataCollector"), "Ostravel");
    EXPECT_TRUE(set.codes.empty());

    // The probe is consumed over the whole record: the last frame reads a
    // lower code (less probe left) than the first on every channel.
    const std::vector<quint16> words = fileWords(set.rawFile);
    for (int m = 1; m <= 3; ++m)
        EXPECT_LT(readSample(words, 3, set.rotationOffsetWords, points - 1, m) + 50,
                  readSample(words, 3, set.rotationOffsetWords, 1, m))
            << "channel " << m;
}
