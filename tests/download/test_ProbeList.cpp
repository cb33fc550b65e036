/*
 * Tests how the probe list is built from a binary probe file made of 12-byte entries, each holding
 * three little-endian 32-bit words: kind, resistance and decimals. fillProbeList turns the entries
 * into display texts in metres or feet. A missing file, or any invalid entry, gives a default list
 * of three TRACESTAFF probes instead. readProbeFile reports why a file was rejected.
 * enteredUnitResistance turns a chosen row back into ohms per the chosen unit. The C locale keeps
 * the decimal point a dot.
 */
#include "download/core/ProbeList.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ProbeListTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("kprobes.dat"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

    // Builds the on-disk form of the entries. {1, 1074, 2} becomes 12 bytes holding the words 1,
    // 1074 and 2, each written low byte first.
    static QByteArray entries(std::initializer_list<ProbeEntry> list)
    {
        QByteArray bytes;
        for (const ProbeEntry &e : list)
            for (qint32 v : {e.kind, e.resistance, e.decimals}) {
                char word[4];
                qToLittleEndian(v, word);
                bytes.append(word, 4);
            }
        return bytes;
    }

    static QStringList texts(const std::vector<ProbeListItem> &items)
    {
        QStringList list;
        for (const ProbeListItem &item : items)
            list << item.text;
        return list;
    }

    QTemporaryDir dir;
};

// The fallback list in metres. In feet each value is divided by 3.281, so 322.5 becomes 98.29,
// shown as 98.3.
const QStringList kDefaultMetres = {
    QStringLiteral("322.5 ohms/m  TRACESTAFF"),
    QStringLiteral("347.8 ohms/m  TRACESTAFF"),
    QStringLiteral("1500 ohms/m  TRACESTAFF"),
};

} // namespace

TEST_F(ProbeListTest, DefaultListInFeetAndItsUnitResistance)
{
    // A missing file gives the default list; false asks for feet.
    const std::vector<ProbeListItem> items = fillProbeList(dir.filePath(QStringLiteral("missing.dat")), false);
    EXPECT_EQ(texts(items), (QStringList{QStringLiteral("98.3 ohms/ft  TRACESTAFF"),
                                         QStringLiteral("106.0 ohms/ft  TRACESTAFF"),
                                         QStringLiteral("457 ohms/ft  TRACESTAFF")}));
    double ohms = 0.0;
    // Row 0 in feet gives the exact 322.5 / 3.281, not the rounded 98.3 that is shown. Row 2 in
    // metres gives 1500. Rows -1 and 3 are outside the list and return false.
    ASSERT_TRUE(enteredUnitResistance(items, 0, false, ohms));
    EXPECT_NEAR(ohms, 322.5 / 3.281, 1e-9);
    ASSERT_TRUE(enteredUnitResistance(items, 2, true, ohms));
    EXPECT_DOUBLE_EQ(ohms, 1500.0);
    EXPECT_FALSE(enteredUnitResistance(items, -1, true, ohms));
    EXPECT_FALSE(enteredUnitResistance(items, 3, true, ohms));
}

TEST_F(ProbeListTest, FileEntriesWithEveryKindAndDecimals)
{
    // The resistance is stored in hundredths of an ohm, and decimals is the number of digits
    // shown. 1074 with 2 gives 10.74, 2000 with 0 gives 20, and 55 with 1 gives 0.55 shown as 0.6.
    // Kind picks the name. Kind 4 has a single space before its name. Kind 5 shows only its name.
    const QString path = writeFile(entries({{1, 1074, 2}, {2, 2000, 0}, {4, 55, 1}, {5, 999, 0}}));
    EXPECT_EQ(texts(fillProbeList(path, true)), (QStringList{QStringLiteral("10.74 ohms/m  TRACECORD"),
                                                             QStringLiteral("20 ohms/m  TRACECORD-LR"),
                                                             QStringLiteral("0.6 ohms/m TRACECORD-SA"),
                                                             QStringLiteral("TRACECORD-KV")}));
}

TEST_F(ProbeListTest, EntryCountIsLengthOverTwelveRounded)
{
    const QByteArray two = entries({{1, 1074, 2}, {3, 32250, 1}});
    // The entry count is the file length over 12, rounded to the nearest whole number. 24 bytes
    // give two entries and 29 bytes also give two. The 18-byte case below rounds up to two.
    EXPECT_EQ(fillProbeList(writeFile(two), true).size(), 2u);
    // 29 bytes: 2.4 entries read as two, the rest ignored.
    EXPECT_EQ(fillProbeList(writeFile(two + QByteArray(5, '\x7f')), true).size(), 2u);
}

TEST_F(ProbeListTest, BadFileGivesTheDefaultList)
{
    const QByteArray good = entries({{1, 1074, 2}});
    std::vector<ProbeEntry> tooMany(kMaxProbeEntries + 1, ProbeEntry{1, 1000, 0});
    QByteArray manyBytes;
    for (const ProbeEntry &e : tooMany)
        manyBytes += entries({e});
    // Each case must give the whole default list. This includes cases where a good entry comes
    // before the bad one, so one bad entry discards the entire file. Kinds 1 to 5 and decimals 0
    // to 2 are accepted elsewhere in these tests; 0, 6, 3 and -1 are not.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"kind 0", good + entries({{0, 1000, 0}})},
        {"kind 6", entries({{6, 1000, 0}})},
        {"decimals 3", entries({{1, 1000, 3}})},
        {"decimals -1", entries({{1, 1000, -1}})},
        {"resistance 0", good + entries({{1, 0, 0}})},
        {"negative resistance", entries({{2, -1074, 2}})},
        {"130 entries", manyBytes},
        {"a cut entry (18 bytes round to two)", good + QByteArray(6, '\0')},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts(fillProbeList(writeFile(c.bytes), true)), kDefaultMetres) << c.what;
    // Exactly kMaxProbeEntries entries are read in full; only one more falls back to the default
    // list.
    EXPECT_EQ(fillProbeList(writeFile(manyBytes.left(kMaxProbeEntries * 12)), true).size(), size_t(kMaxProbeEntries));
}

TEST_F(ProbeListTest, ABadFileSaysWhyTheDefaultListStandsIn)
{
    const QString path = writeFile(entries({{1, 1074, 2}, {1, 0, 0}}));
    // The problem text names the file, the 1-based number of the bad probe and its value.
    EXPECT_EQ(readProbeFile(path).problem,
              path + QStringLiteral(": probe 2 has a resistance of 0, not above 0; the default probes are listed instead."));
    EXPECT_EQ(readProbeFile(writeFile(entries({{1, 1074, 2}}))).problem, QString());
    // A missing file is not reported: the default list is used with an empty problem.
    EXPECT_EQ(readProbeFile(dir.filePath(QStringLiteral("missing.dat"))).problem, QString());
}

TEST_F(ProbeListTest, ShippedListInBothUnits)
{
    // Beside the test programs, as beside the program in the build tree.
    int argc = 1;
    char name[] = "korvalis_tests";
    char *argv[] = {name, nullptr};
    // Only one QCoreApplication may exist, so one is made only when the test runner has none. The
    // optional destroys it when the test ends.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    const QString shipped = probeFilePath();
    ASSERT_FALSE(shipped.isEmpty());
    // The shipped file holds 12 entries, and each is checked below in both units.
    EXPECT_EQ(readProbeEntries(shipped).size(), 12u);
    EXPECT_EQ(texts(fillProbeList(shipped, true)),
              (QStringList{"10.16 ohms/m  TRACECORD", "10.74 ohms/m  TRACECORD", "10.80 ohms/m  TRACECORD",
                           "11.15 ohms/m  TRACECORD", "3.28 ohms/m  TRACECORD-LR", "5.25 ohms/m  TRACECORD-LR",
                           "322.5 ohms/m  TRACESTAFF", "347.8 ohms/m  TRACESTAFF", "360.9 ohms/m  TRACESTAFF",
                           "1500 ohms/m  TRACESTAFF", "19.69 ohms/m TRACECORD-SA", "TRACECORD-KV"}));
    const std::vector<ProbeListItem> feet = fillProbeList(shipped, false);
    EXPECT_EQ(texts(feet),
              (QStringList{"3.10 ohms/ft  TRACECORD", "3.27 ohms/ft  TRACECORD", "3.29 ohms/ft  TRACECORD",
                           "3.40 ohms/ft  TRACECORD", "1.00 ohms/ft  TRACECORD-LR", "1.60 ohms/ft  TRACECORD-LR",
                           "98.3 ohms/ft  TRACESTAFF", "106.0 ohms/ft  TRACESTAFF", "110.0 ohms/ft  TRACESTAFF",
                           "457 ohms/ft  TRACESTAFF", "6.00 ohms/ft TRACECORD-SA", "TRACECORD-KV"}));
    // The recorder's own cable, listed by name, is the common 10.74 ohms/m cable.
    double ohms = 0.0;
    // Row 11 shows only a name, yet in feet it gives the metre value divided by 3.281, not a
    // rounded text value.
    ASSERT_TRUE(enteredUnitResistance(feet, 11, false, ohms));
    EXPECT_DOUBLE_EQ(ohms, 10.74 / 3.281);
    ASSERT_TRUE(enteredUnitResistance(fillProbeList(shipped, true), 11, true, ohms));
    EXPECT_DOUBLE_EQ(ohms, 10.74);
}
