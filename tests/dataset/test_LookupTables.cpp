/*
 * Checks that LookupTables turns a settings file and a raw file's settings block into one
 * ConversionTable per channel, for each recorder kind that the settings file's extension selects.
 * It checks the tables' entries against divider formulas worked out by hand, and the KvError
 * number and text of each failure. It also checks how valueOfCode turns raw 16-bit words into
 * entries, and that the codes of generated data sets give back their generated values.
 * DataSetFiles writes both files into a temporary folder and sets up the settings, then the raw
 * block, then the lookup, in that order. Only after that can makeTable be called for a channel.
 */
#include "DatasetGenerator.h"
#include "datafiles/RawDataFile.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "dataset/LookupTables.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QtEndian>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Feet cases divide a unit resistance given per metre by this, giving ohms per foot.
constexpr double kFeetPerMetre = 3.280839895;

QByteArray crlf(const char *text)
{
    // Every "\n" is replaced, so test texts written with plain newlines become CRLF files.
    return QByteArray(text).replace("\n", "\r\n");
}

// The sixteen readings KEY0 .. KEY15, all of one value except the last half.
QByteArray readings(const char *prefix, int firstHalf, int secondHalf)
{
    // For example, readings("VS", 8191, 8192) gives VS0 to VS7 = 8191 and VS8 to VS15 = 8192, each
    // on its own CRLF line.
    QByteArray out;
    for (int n = 0; n < 16; ++n)
        out += prefix + QByteArray::number(n) + '=' + QByteArray::number(n < 8 ? firstHalf : secondHalf) + "\r\n";
    return out;
}

// A settings file of the given extension, and a raw file whose settings block
// holds `block` (setting n at index n - 1).
class DataSetFiles
{
public:
    // block defaults to all zeros, which leaves every word of the settings block without its bit.
    DataSetFiles(const QString &extension, const QByteArray &ini, const std::array<quint32, 9> &block = {})
    {
        settings.setup(dir.write(QStringLiteral("test.") + extension, ini));
        // The raw file holds only the zero-filled settings block and no samples.
        QByteArray raw(RawSettingsBlock::kBlockBytes, '\0');
        // Bit b of setting n becomes the word at index 32 * n + b, written little-endian at byte
        // offset 2 * index. For example, block {15, ...} marks words 0 to 3. Only bits 0 to 30 are
        // written, so bit 31 of a setting never reaches the file.
        for (int n = 0; n < 9; ++n)
            for (int bit = 0; bit <= 30; ++bit)
                if (block[size_t(n)] & (1u << bit))
                    qToLittleEndian<quint16>(RawSettingsBlock::kSettingsBit, raw.data() + 2 * (32 * n + bit));
        // lookup.setup must run after readFrom, because it reads the block that readFrom filled.
        EXPECT_TRUE(rawSettings.readFrom(dir.write(QStringLiteral("test.raw"), raw)));
        lookup.setup(settings, rawSettings);
    }

    // makeTable runs again on every call and throws KvError when the settings cannot be turned
    // into a table.
    ConversionTable table(int channel = 1) const { return lookup.makeTable(channel); }

    // Returns the KvError that makeTable threw, or nullopt when the table was built.
    std::optional<KvError> error(int channel = 1) const
    {
        try {
            table(channel);
        } catch (const KvError &e) {
            return e;
        }
        return std::nullopt;
    }

    // dir is declared first, so it exists before the constructor body writes into it.
    TempDir dir;
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    LookupTables lookup;
};

// This is the resistance the kvp table starts from at code 0, for a given VS0. For example, VS0 =
// 512 gives 512 * 220 / 511.0001 ≈ 220.43 ohms, which is 22.04 at a unit resistance of 10.
double kvpProbeOhms(double vs0)
{
    return vs0 * 220.0 / (1023.0001 - vs0);
}

// Same shape as kvpProbeOhms, with 4095.0001 in place of 1023.0001.
double kv2ProbeOhms(double vs0)
{
    return vs0 * 220.0 / (4095.0001 - vs0);
}

// ---------------------------------------------------------------- kvp, lnr

TEST(LookupTableKvp, Vs0Of512AndUnitResistance10)
{
    // "KVP" must build the same table as "kvp", so the extension is matched without regard to
    // case.
    for (const QString &extension : {QStringLiteral("kvp"), QStringLiteral("lnr"), QStringLiteral("KVP")}) {
        SCOPED_TRACE(extension.toStdString());
        DataSetFiles set(extension, crlf("[Channel1]\nVS0=512\nUnit resistance=10\n"));
        const ConversionTable t = set.table();
        const std::vector<double> &e = t.entries();

        // kvp and lnr tables have 16384 entries, indexed 0 to 16383.
        EXPECT_EQ(t.highestIndex(), 16383);
        ASSERT_EQ(e.size(), 16384u);
        EXPECT_DOUBLE_EQ(e[0], kvpProbeOhms(512) / 10);
        EXPECT_NEAR(e[0], 22.04, 0.005);
        EXPECT_GT(e[256], 0.0);
        EXPECT_LT(e[256], e[0]);
        // From VS0 (512) up to 1023, every code reads exactly 0.
        for (int code = 512; code <= 1023; ++code)
            ASSERT_EQ(e[size_t(code)], 0.0) << code;
        // Past the converter's range the divider formula turns negative.
        EXPECT_GT(e[1024], e[0]);
    }
}

TEST(LookupTableKvp, UnitResistanceFromPalmCodesOrChannel)
{
    struct Case
    {
        const char *name;
        const char *ini;
        double unitResistance; // 0: the table fails
    };
    // With PS015=1 and a length unit, PS013 gives the whole part and PS014 hundredths: 10 and 74
    // give 10.74, and 3 and 5 give 3.05. The "ft" case still expects 3.05, so for kvp the palm
    // value is not turned into feet. Without a length unit, or when PS015 is not a number, the
    // channel's own 10 is used instead. PS015=2 fails.
    const Case cases[] = {
        {"no palm codes", "[Channel1]\nVS0=300\nUnit resistance=10\n", 10},
        {"palm codes", "[Settings]\nLength unit for unit resistance=m\n[PalmCodes]\nPS015=1\nPS013=10\nPS014=74\n"
                       "[Channel1]\nVS0=300\nUnit resistance=10\n", 10.74},
        {"palm codes need no channel value", "[Settings]\nLength unit for unit resistance=ft\n"
                                             "[PalmCodes]\nPS015=1\nPS013=3\nPS014=5\n[Channel1]\nVS0=300\n", 3.05},
        {"palm codes without a length unit", "[PalmCodes]\nPS015=1\nPS013=10\nPS014=74\n"
                                             "[Channel1]\nVS0=300\nUnit resistance=10\n", 10},
        {"PS015 not a number", "[PalmCodes]\nPS015=one\n[Channel1]\nVS0=300\nUnit resistance=10\n", 10},
        {"PS015 other than 1", "[Settings]\nLength unit for unit resistance=m\n[PalmCodes]\nPS015=2\nPS013=10\n"
                               "PS014=74\n[Channel1]\nVS0=300\nUnit resistance=10\n", 0},
        {"unit resistance 0", "[Channel1]\nVS0=300\nUnit resistance=0\n", 0},
    };
    for (const QString &extension : {QStringLiteral("kvp"), QStringLiteral("lnr")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(extension.toStdString() + ": " + c.name);
            DataSetFiles set(extension, crlf(c.ini));
            // A unitResistance of 0 in a case means the table must fail rather than divide by
            // zero.
            if (c.unitResistance == 0) {
                const auto error = set.error();
                ASSERT_TRUE(error);
                EXPECT_EQ(error->number(), 3250);
                EXPECT_EQ(error->description(), QStringLiteral("Cant analyze Korvalis VOD settings "));
                EXPECT_EQ(error->source(), QStringLiteral("Set File Object"));
            } else {
                // Unit resistance divides the whole table, so entry 0 is the probe's full
                // resistance per unit.
                EXPECT_DOUBLE_EQ(set.table().entries()[0], kvpProbeOhms(300) / c.unitResistance);
            }
        }
    }
}

// ---------------------------------------------------------------- kv2

TEST(LookupTableKv2, ResistanceAbove888OhmsReadsAsTheCap)
{
    // Setting 4 of the block holds 1074, read here as hundredths: 10.74 ohms per metre.
    constexpr double u = 10.74;
    const std::array<quint32, 9> block{15, 0, 0, 1074};
    // Two values of VS0, one on each side of the cap. 3500 gives r0 = 3500 * 220 / 595.0001 ≈
    // 1294.1, so codes at the cap read (1294.1 - 888) / 10.74 ≈ 37.8. 2000 gives r0 ≈ 210.0, which
    // is under 888, so codes at the cap read 0.
    for (const int vs0 : {3500, 2000}) {
        SCOPED_TRACE(vs0);
        const double r0 = kv2ProbeOhms(vs0);
        DataSetFiles set(QStringLiteral("kv2"),
                         crlf("[Settings]\nLength unit for unit resistance=m\n[Channel1]\nVS0=") +
                             QByteArray::number(vs0) + "\r\n",
                         block);
        const ConversionTable t = set.table();
        const std::vector<double> &e = t.entries();
        EXPECT_EQ(t.highestIndex(), 16383);
        EXPECT_DOUBLE_EQ(e[0], r0 / u);

        // 888 ohms lies just below code 3282; every code from there to the top of the converter reads the same.
        const double atCap = std::max(r0 - 888.0, 0.0) / u;
        for (int code = 3282; code <= 4095; ++code)
            ASSERT_DOUBLE_EQ(e[size_t(code)], atCap) << code;
        EXPECT_DOUBLE_EQ(e[3281], std::max(r0 - kv2ProbeOhms(3281), 0.0) / u);
        // As with kvp, a code past the converter's range reads more than code 0.
        EXPECT_GT(e[4096], r0 / u);
    }
}

TEST(LookupTableKv2, UnitResistanceFromTheSettingsBlock)
{
    struct Case
    {
        const char *name;
        const char *lengthUnit; // nullptr: key absent
        std::array<quint32, 9> block;
        double unitResistance;
    };
    // "m" and "M" both keep 10.74, and "ft" divides it by kFeetPerMetre. With setting 1 at zero,
    // setting 2 is read instead, in hundredths: 36090 gives 360.9, which is then converted from
    // feet. 5000 gives 50, which the test expects unchanged even though the unit is "ft".
    const Case cases[] = {
        {"metres", "m", {15, 0, 0, 1074}, 10.74},
        {"metres in capitals", "M", {15, 0, 0, 1074}, 10.74},
        {"feet", "ft", {15, 0, 0, 1074}, 10.74 / kFeetPerMetre},
        {"older firmware, standard probe", "ft", {0, 36090}, 360.9 / kFeetPerMetre},
        {"older firmware, other probe", "ft", {0, 5000}, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFiles set(QStringLiteral("kv2"),
                         crlf("[Settings]\nLength unit for unit resistance=") + c.lengthUnit +
                             crlf("\n[Channel1]\nVS0=2000\n"),
                         c.block);
        // A near match rather than an exact one, because the feet cases divide by an inexact
        // factor.
        EXPECT_NEAR(set.table().entries()[0], kv2ProbeOhms(2000) / c.unitResistance, 1e-9);
    }
}

// ---------------------------------------------------------------- pd2

// A divider that a hand can check: 100 ohms of reference, no parallel
// resistance, unit gains, 10 ohms per metre, excitation 5 V less the VT
// offset, the probe's voltage reading 2.5 V less VF (so 0.2 V of VF gives
// a 2.3 V start and code 1638, 2 V raw, reads 1.8 V).
QByteArray pd2Channel(const char *extraKeys)
{
    // Values are in millionths: VF=200000 is 0.2 V, RSRF=100000 is 100 ohms, KVT and KVS of
    // 1000000 are gains of 1. Every VT reading is 16383, and the VS readings split 8191 and 8192.
    return crlf("[Channel1]\nVF=200000\nRP=0\nRSRF=100000\nKVT=1000000\nKVS=1000000\nUnit resistance=10\n") +
           readings("VT", 16383, 16383) + readings("VS", 8191, 8192) + crlf(extraKeys);
}

// Metres of probe consumed between the start voltage v0 and the voltage v.
double pd2Distance(double vt, double v0, double v)
{
    // Worked case: vt 4.8, v0 2.3 and v 1.8 give 100 * 2.3 / 2.5 = 92 and 100 * 1.8 / 3.0 = 60, so
    // (92 - 60) / 10 = 3.2 metres.
    return (100 * v0 / (vt - v0) - 100 * v / (vt - v)) / 10;
}

TEST(LookupTablePd2, DistanceOfAHandCheckedDivider)
{
    DataSetFiles set(QStringLiteral("pd2"), pd2Channel(""));
    const ConversionTable t = set.table();
    const std::vector<double> &e = t.entries();
    // vt is 5 V less the 0.2 V of VF, and v0 is the 2.5 V start less the same 0.2 V.
    const double vt = 4.8, v0 = 2.3;

    // pd2 tables have 4096 entries, one fewer bit than the kvp, kv2 and osv tables.
    EXPECT_EQ(t.highestIndex(), 4095);
    ASSERT_EQ(e.size(), 4096u);
    // Code 0 lies below the offset: the voltage is taken as (almost) 0.
    EXPECT_NEAR(e[0], pd2Distance(vt, v0, 1e-6), 1e-9);
    // Code 1638 is 2 V raw, which becomes 1.8 V after VF, giving 3.2 metres by the worked case
    // above.
    EXPECT_NEAR(e[1638], pd2Distance(vt, v0, 1.8), 1e-9);
    // Codes at and above the start voltage (2.5 V raw from code 2048 on) read 0.
    EXPECT_GT(e[2047], 0.0);
    EXPECT_EQ(e[2048], 0.0);
    EXPECT_EQ(e[4095], 0.0);
}

// VTF, in millionths, replaces VF's offset only when it lies within ±100000, both ends included.
// For example, 100000 gives 5 - 0.1 = 4.9 V and -100000 gives 5.1 V. An absent, out-of-range or
// non-numeric VTF leaves VF's 0.2 V, so the excitation stays 4.8 V.
TEST(LookupTablePd2, VtfIsTheOffsetOnlyWithin100000)
{
    struct Case
    {
        const char *vtfKey;
        double vt;
    };
    const Case cases[] = {
        {"", 4.8},         {"VTF=150000", 4.8}, {"VTF=-150000", 4.8}, {"VTF=100000", 4.9},
        {"VTF=-100000", 5.1}, {"VTF=0", 5.0},   {"VTF=none", 4.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vtfKey);
        DataSetFiles set(QStringLiteral("pd2"), pd2Channel(c.vtfKey));
        EXPECT_NEAR(set.table().entries()[1638], pd2Distance(c.vt, 2.3, 1.8), 1e-9);
    }
}

// Channels 2 and 3 carry different keys, yet their tables must equal channel 1's. "PD2" also
// checks the extension's case.
TEST(LookupTablePd2, EveryChannelGetsChannelOnesTable)
{
    DataSetFiles set(QStringLiteral("PD2"),
                     pd2Channel("[Channel2]\nUnit resistance=99\nVF=0\n[Channel3]\nSelectCode=4\n"));
    const ConversionTable first = set.table(1);
    EXPECT_EQ(set.table(2).entries(), first.entries());
    EXPECT_EQ(set.table(3).entries(), first.entries());
}

// ---------------------------------------------------------------- osv

TEST(LookupTableOsv, ScopeChannelSpansItsInputRange)
{
    struct Case
    {
        const char *keys;
        double first, last;
    };
    // SelectCode n picks KSn and VFSn, and the input range becomes (voltage - VFS) / KS. For
    // example, KS3 = 2 and VFS3 = 0.5 turn 0 to 10 V into (0 - 0.5) / 2 = -0.25 and (10 - 0.5) / 2
    // = 4.75.
    const Case cases[] = {
        {"SelectCode=2\nKS2=1000000\nVFS2=0\nMinVoltage=-5\nMaxVoltage=5\n", -5, 5},
        {"SelectCode=3\nKS3=2000000\nVFS3=500000\nMinVoltage=0\nMaxVoltage=10\n", -0.25, 4.75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        DataSetFiles set(QStringLiteral("osv"),
                         crlf("[Settings]\nDataCollector=Ostravel\n[Channel1]\nVS1=0\n") + crlf(c.keys));
        const ConversionTable t = set.table();
        EXPECT_EQ(t.highestIndex(), 16383);
        EXPECT_DOUBLE_EQ(t.entries()[0], c.first);
        EXPECT_DOUBLE_EQ(t.entries()[16383], c.last);
        // The table must be linear: neighbouring entries differ by the span divided by 16383.
        EXPECT_NEAR(t.entries()[8192] - t.entries()[8191], (c.last - c.first) / 16383, 1e-12);
    }
}

// A VOD channel with unit gain, no offset, 100 ohms of reference and 10 ohms
// per metre; VT is stored for DAC steps 12 (4 V) and 16 (4.8 V).
QByteArray osvVodChannel(const char *extraKeys)
{
    // Every VS reading is 3000. VT is known only at DAC steps 12 and 16, so steps in between must
    // be interpolated.
    return crlf("[Settings]\nDataCollector=Ostravel\n[Channel1]\nSelectCode=1\nKS1=1000000\nVFS1=0\n"
                "MaxVoltage=5\nMinVoltage=0\nRSRF=100000\nRP=1000\nUnit resistance=10\nVT12=400000\nVT16=480000\n") +
           readings("VS", 3000, 3000) + crlf(extraKeys);
}

TEST(LookupTableOsv, ExcitationInterpolatesBetweenStoredDacSteps)
{
    // Code 3000 scaled onto 5 V over 16383 codes is about 0.9156 V.
    const double v0 = 3000 * 5.0 / 16383;
    // The steps between 12 and 16 rise by 0.2 V each, so step 13 gives 4.2 V and step 15 gives 4.6
    // V.
    const std::pair<int, double> cases[] = {{12, 4.0}, {13, 4.2}, {15, 4.6}, {16, 4.8}};
    for (const auto &[dac, vt] : cases) {
        SCOPED_TRACE(dac);
        DataSetFiles set(QStringLiteral("osv"), osvVodChannel(("dacVT=" + std::to_string(dac)).c_str()));
        const ConversionTable t = set.table();
        EXPECT_EQ(t.highestIndex(), 16383);
        // Code 0 is the whole probe: its resistance against the reference, per metre.
        EXPECT_NEAR(t.entries()[0], 100 * v0 / (vt - v0) / 10, 1e-9);
        // From the reading before the test (code 3000) on, nothing is consumed.
        EXPECT_NEAR(t.entries()[3000], 0.0, 1e-12);
        EXPECT_EQ(t.entries()[3001], 0.0);
        EXPECT_EQ(t.entries()[16383], 0.0);
    }
}

// ---------------------------------------------------------------- errors

TEST(LookupTableErrors, NumberAndTextOfEachFailure)
{
    // %1 takes the channel number, so the text names the channel whose values fail.
    const QString nonFinite = QStringLiteral("Cannot create lookup table for channel %1: "
                                             "its calibration values divide by zero or overflow");
    struct Case
    {
        QString extension;
        QByteArray ini;
        int channel;
        int number;
        QString description;
    };
    // Unknown extensions ("set", or "txt" with an empty file) fail with 3250. A missing or
    // unreadable key fails with 3242, and its text runs the section and key name together with no
    // gap. The pd2 unit-resistance text ends in "channel " with no number, while the osv one names
    // channel 2.
    const Case cases[] = {
        {"set", "[Channel1]\r\nVS0=300\r\nUnit resistance=10\r\n", 1, 3250, "Cannot create lookup table for channel 1"},
        {"txt", {}, 3, 3250, "Cannot create lookup table for channel 3"},
        {"kvp", "[Channel1]\r\nUnit resistance=10\r\n", 1, 3242, "Integer not found in Channel1VS0"},
        {"kvp", "[Channel1]\r\nVS0=300\r\n", 1, 3242, "String not found in Channel1Unit resistance"},
        {"kv2", "[Channel1]\r\nVS0=300\r\n", 1, 3242, "String not found in SettingsLength unit for unit resistance"},
        {"kv2", "[Settings]\r\nLength unit for unit resistance=m\r\n[Channel1]\r\nVS0=300\r\n", 1, 3250,
         "Cant analyze Korvalis VOD settings "},
        {"pd2", pd2Channel("").replace("Unit resistance=10", "Unit resistance=0"), 2, 3250,
         "Cant analyze VOD settings for channel "},
        {"pd2", pd2Channel("").replace("VT7=", "VTx="), 1, 3242, "Integer not found in Channel1VT7"},
        {"pd2", pd2Channel("").replace("RP=0", "RP=100000"), 2, 3250, nonFinite.arg(2)},
        {"pd2", pd2Channel("").replace("KVT=1000000", "KVT=0"), 1, 3250, nonFinite.arg(1)},
        {"pd2", pd2Channel("").replace("KVS=1000000", "KVS=0"), 1, 3250, nonFinite.arg(1)},
        {"osv", osvVodChannel("dacVT=12").replace("Channel1", "Channel2").replace("Unit resistance=10",
                                                                                 "Unit resistance=0"),
         2, 3250, "Cant analyze VOD settings for channel 2"},
        {"osv", osvVodChannel("dacVT=13").replace("VT16=", "VT17="), 1, 3242, "Integer not found in Channel1VT16"},
        {"osv", osvVodChannel("dacVT=12").replace("MaxVoltage=5", ""), 1, 3242,
         "String not found in Channel1MaxVoltage"},
        {"osv", osvVodChannel("dacVT=12").replace("RP=1000", ""), 1, 3242, "Integer not found in Channel1RP"},
        {"osv", osvVodChannel("dacVT=12").replace("KS1=1000000", "KS1=0"), 1, 3250, nonFinite.arg(1)},
        {"osv", osvVodChannel("dacVT=12").replace("SelectCode=1", ""), 1, 3242,
         "Integer not found in Channel1SelectCode"},
        {"osv", crlf("[Channel1]\nSelectCode=2\nKS2=1000000\nVFS2=0\nMinVoltage=-5\nMaxVoltage=5\n"), 1, 3242,
         "Integer not found in Channel1VS1"},
        {"osv", crlf("[Channel1]\nSelectCode=2\nKS2=0\nVFS2=0\nMinVoltage=-5\nMaxVoltage=5\nVS1=0\n"), 1, 3250,
         nonFinite.arg(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.extension + ": " + c.description).toStdString());
        DataSetFiles set(c.extension, c.ini);
        const auto error = set.error(c.channel);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), c.number);
        EXPECT_EQ(error->description(), c.description);
        EXPECT_EQ(error->source(), QStringLiteral("Set File Object"));
    }
}

TEST(LookupTableErrors, WithoutSetupNoTableIsMade)
{
    LookupTables lookup;
    // makeTable before setup must throw, not give an empty table.
    EXPECT_THROW(lookup.makeTable(1), KvError);
}

// ---------------------------------------------------------------- reading codes

TEST(LookupTableAccess, RawWordsIndexUnsignedWithTheSettingsBitClearedAndClamped)
{
    // Four entries make index 3 the highest, so any larger code reads 13.
    const ConversionTable t({10, 11, 12, 13});
    struct Case
    {
        quint16 word;
        bool inSettingsBlock;
        double value;
    };
    // Words index the table as unsigned numbers. 0x4002 in the settings block loses its 0x4000 bit
    // and reads entry 2, but outside the block it stays 16386 and clamps to 13. 0x8000 and 0xFFFF
    // clamp to the top rather than going negative. 0xC001 in the block keeps 0x8001 after the bit
    // is cleared, so it still clamps.
    const Case cases[] = {
        {0, false, 10},      {2, false, 12},      {3, false, 13},      {0x4002, true, 12},
        {2, true, 12},       {0x4002, false, 13}, {4, false, 13},      {0xFFFF, false, 13},
        {0x8000, false, 13}, {0xC001, true, 13},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.valueOfCode(c.word, c.inSettingsBlock), c.value) << std::hex << c.word << ' ' << c.inSettingsBlock;

    // A table with no entries gives 0.0 for any word, in the block or not.
    EXPECT_EQ(ConversionTable().valueOfCode(0xFFFF, false), 0.0);
    EXPECT_EQ(ConversionTable(std::vector<double>{}).valueOfCode(7, true), 0.0);
}

// ---------------------------------------------------------------- generated data sets

struct GeneratedCase
{
    const char *name;
    DatasetGen::DatasetSpec spec;
};

// No noise and no spikes, so every code gives its expected value exactly. The generator gets 300
// pre-trigger points per channel.
DatasetGen::DatasetSpec noiseFree(QString kind, std::vector<DatasetGen::ChannelSpec> channels)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = std::move(kind);
    spec.channels = std::move(channels);
    spec.noiseCodes = 0;
    spec.spikes = 0;
    spec.preTriggerPts = 300 * qint64(spec.channels.size());
    return spec;
}

// vod keeps ChannelSpec's defaults; fast differs only in its VOD and unit resistance, and scope
// marks a scope channel.
std::vector<GeneratedCase> generatedCases()
{
    using DatasetGen::ChannelSpec;
    ChannelSpec vod, fast, scope;
    fast.vod = 7800;
    fast.unitResistance = 5.5;
    scope.scope = true;

    std::vector<GeneratedCase> cases = {
        {"kvp", noiseFree("kvp", {vod})},
        {"kvp palm codes", noiseFree("kvp", {vod, fast})},
        {"kv2", noiseFree("kv2", {vod, fast})},
        {"kv2 feet, older firmware", noiseFree("kv2", {vod})},
        {"lnr", noiseFree("lnr", {vod, scope})},
        {"osv", noiseFree("osv", {vod, scope, fast})},
        {"pd2", noiseFree("pd2", {vod, fast, vod})},
    };
    // These lines change cases[1] and cases[3] by position, so reordering the list above would
    // apply palm codes and feet to the wrong kinds.
    cases[1].spec.palmCodes = true;
    cases[3].spec.lengthUnit = QStringLiteral("ft");
    cases[3].spec.kv2LegacyUnitRes = true;
    return cases;
}

// The largest step between a code's entry and its neighbours'.
double codeStep(const std::vector<double> &e, size_t code)
{
    // For example, neighbours 5.0, 4.5 and 4.2 around the code give max(0.5, 0.3) = 0.5. A missing
    // neighbour at either end counts as 0.
    const double below = code > 0 ? std::fabs(e[code] - e[code - 1]) : 0.0;
    const double above = code + 1 < e.size() ? std::fabs(e[code + 1] - e[code]) : 0.0;
    return std::max(below, above);
}

TEST(LookupTableGenerated, CodesTurnBackIntoTheGeneratedValues)
{
    for (const GeneratedCase &c : generatedCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const DatasetGen::GeneratedDataset set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gen"), c.spec);
        SettingsFile settings;
        settings.setup(set.settingsFile);
        RawSettingsBlock rawSettings;
        ASSERT_TRUE(rawSettings.readFrom(set.rawFile));
        LookupTables lookup;
        lookup.setup(settings, rawSettings);

        for (size_t ch = 0; ch < c.spec.channels.size(); ++ch) {
            SCOPED_TRACE(ch + 1);
            const ConversionTable t = lookup.makeTable(int(ch) + 1);
            const std::vector<quint16> &codes = set.codes[ch];
            for (size_t n = 0; n < codes.size(); ++n) {
                // These are plain codes from the generator, not raw-file words, so none lies in
                // the settings block.
                const double value = t.valueOfCode(codes[n], false);
                // The tolerance is 1e-9 of the value, but never less than 1e-9, so values near
                // zero still get an absolute margin.
                ASSERT_NEAR(value, set.expectedValues[ch][n], 1e-9 * std::max(1.0, std::fabs(value))) << "sample " << n + 1;
                // A true value can differ from its code's entry by at most one step of the table,
                // since each sample was rounded to a code.
                ASSERT_LE(std::fabs(value - set.trueValues[ch][n]), codeStep(t.entries(), codes[n]) + 1e-9)
                    << "sample " << n + 1 << " code " << codes[n];
            }
        }
    }
}

// The raw file's own words, settings block and all, read as the plot code reads them.
TEST(LookupTableGenerated, RawWordsUnderTheSettingsBlockReadTheirCode)
{
    // kv2 and lnr, each with one default channel and its samples read back through the raw file.
    for (const char *kind : {"kv2", "lnr"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        DatasetGen::DatasetSpec spec = noiseFree(QString::fromLatin1(kind), {DatasetGen::ChannelSpec{}});
        spec.noiseCodes = 0.5;
        const DatasetGen::GeneratedDataset set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gen"), spec);
        SettingsFile settings;
        settings.setup(set.settingsFile);
        RawSettingsBlock rawSettings;
        RawDataFile map;
        bool opened = false;
        // open fills rawSettings from the raw file, so lookup.setup must come after it.
        map.open(&settings, set.rawFile, 1, opened, rawSettings, true);
        LookupTables lookup;
        lookup.setup(settings, rawSettings);
        const ConversionTable t = lookup.makeTable(1);

        // Counting words that carry the bit shows the settings-block path was really taken; the
        // check after the loop requires at least one.
        int wordsWithTheBit = 0;
        for (qint64 n = 1; n <= qint64(set.codes[0].size()); ++n) {
            const quint16 word = map.sample(n, 1);
            // Samples are counted from 1, so sample n lies in the block while n - 1 is below
            // kBlockWords.
            const bool inBlock = n - 1 < RawSettingsBlock::kBlockWords;
            wordsWithTheBit += (word & ConversionTable::kSettingsBlockBit) ? 1 : 0;
            const double expected = set.expectedValues[0][size_t(n - 1)];
            ASSERT_NEAR(t.valueOfCode(word, inBlock), expected, 1e-9 * std::max(1.0, std::fabs(expected)))
                << "sample " << n;
        }
        EXPECT_GT(wordsWithTheBit, 0);
    }
}

} // namespace
