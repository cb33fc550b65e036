#include "datafiles/SettingsFile.h"
#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QLocale>
#include <cmath>

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    QString make(const QByteArray &text, const QString &name = QStringLiteral("blast.kvp"))
    {
        const QString path = dir.write(name, text);
        settings.setup(path);
        return path;
    }

    TempDir dir;
    SettingsFile settings;
};

// Runs the call and returns the error it raised.
template <typename F>
KvError errorOf(F &&call)
{
    try {
        call();
    } catch (const KvError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return KvError(0, QString(), QString());
}

} // namespace

TEST(NumberParse, ReadsBothDecimalSeparatorsOnAnyLocale)
{
    const struct
    {
        const char *text;
        bool found;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},   {"2,5", true, 2.5},   {"-1,25", true, -1.25}, {"1e3", true, 1000},
        {".5", true, 0.5},    {"42", true, 42},     {"1.234,5", false, 0},  {"1.5.", false, 0},
        {"12abc", false, 0},  {"", false, 0},       {"inf", false, 0},      {"nan", false, 0},
        {"1 000", false, 0},  {"--1", false, 0},
    };
    const QLocale saved;
    for (const char *locale : {"C", "de_DE", "fr_FR"}) {
        QLocale::setDefault(QLocale(locale));
        for (const auto &c : cases) {
            double value = 0;
            EXPECT_EQ(parseDouble(c.text, value), c.found) << c.text << " in " << locale;
            EXPECT_EQ(value, c.found ? c.value : NOT_FOUND_DOUBLE) << c.text << " in " << locale;
        }
    }
    QLocale::setDefault(saved);
}

TEST(NumberParse, IntegersRoundHalvesToEven)
{
    const struct
    {
        const char *text;
        bool ok;
        qint32 value;
    } cases[] = {
        {"2.5", true, 2},       {"3.5", true, 4},        {"-2.5", true, -2}, {" 7 ", true, 7},
        {"2,6", true, 3},       {"2147483647", true, INT32_MAX},             {"2147483648", false, 0},
        {"abc", false, 0},      {"", false, 0},
    };
    for (const auto &c : cases) {
        qint32 value = 0;
        EXPECT_EQ(parseInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(SettingsFileTest, GettersRaiseTheirErrorsWithSectionAndKey)
{
    make("[Settings]\r\nBig=40000\r\nBad=1.234,5\r\nNope=no data\r\n[Channel1]\r\nVS0=512\r\n");
    const struct
    {
        std::function<void()> call;
        int number;
        const char *description;
    } cases[] = {
        {[&] { settings.channelCount(); }, 3246, "Integer overflow in settingsNrChannels"},
        {[&] { settings.mainString("NrChannels"); }, 3242, "String not found in SettingsNrChannels"},
        {[&] { settings.mainString("Nope"); }, 3242, "String not found in SettingsNope"},
        {[&] { settings.channelInt(1, "VT"); }, 3242, "Integer not found in Channel1VT"},
        {[&] { settings.intIn("Settings", "Bad"); }, 3242, "Integer not found in SettingsBad"},
        {[&] { settings.doubleIn("Settings", "Bad"); }, 3245, "Invalid number at SettingsBad"},
        {[&] { settings.shortIn("Settings", "Big"); }, 3246, "Integer overflow in SettingsBig"},
        {[&] { settings.customFileName(SettingsFile::kRemovedPtsFile, 301); }, 3001, ""},
        {[] { replaceChar("abc", "ab", "x"); }, 3130, ""},
    };
    for (const auto &c : cases) {
        const KvError e = errorOf(c.call);
        EXPECT_EQ(e.number(), c.number) << c.description;
        EXPECT_EQ(e.description(), QString::fromLatin1(c.description));
        EXPECT_EQ(e.source(), "Set File Object");
    }
}

TEST_F(SettingsFileTest, DefaultedGettersNeverRaise)
{
    make("[Settings]\r\nBig=40000\r\nNope=NO DATA\r\nHalf=3.5\r\n[Channel2]\r\nU=1,5\r\n[Event1]\r\nN=x\r\n");
    EXPECT_EQ(settings.mainIntOr("Nope", 17), 17);
    EXPECT_EQ(settings.mainIntOr("Half", 0), 4);
    EXPECT_EQ(settings.mainIntOr("Big", 0), 40000);
    EXPECT_EQ(settings.eventIntOr(1, "N", -1), -1);
    EXPECT_EQ(settings.channelIntOr(3, "SelectCode", 0), 0);
    EXPECT_EQ(settings.channelDoubleOr(2, "U", 0), 1.5);
    EXPECT_EQ(settings.channelDoubleOr(2, "V", -2), -2);
    double value = 9;
    EXPECT_FALSE(settings.findDoubleIn("Settings", "Nope", value));
    EXPECT_EQ(value, 9);

    SettingsFile missing;
    missing.setup(dir.path("missing.kvp"));
    EXPECT_EQ(missing.mainIntOr("NrChannels", 3), 3);
    EXPECT_FALSE(missing.isKorvalis());
}

TEST_F(SettingsFileTest, CountersStartAtOneAndGoUp)
{
    const QString path = make("[Event1]\r\nNrAnnotations=7\r\nFull=32767\r\n");
    EXPECT_EQ(settings.incrementCounter("Event1", "NrAnnotations"), 8);
    EXPECT_EQ(settings.incrementCounter("Event1", "Removed"), 1);
    EXPECT_EQ(settings.incrementShortCounter("Event1", "Removed"), 2);
    EXPECT_EQ(TempDir::read(path), "[Event1]\r\nNrAnnotations=8\r\nFull=32767\r\nRemoved=2\r\n");
    EXPECT_EQ(errorOf([&] { settings.incrementShortCounter("Event1", "Full"); }).number(), KvErrorNr::Overflow);
    EXPECT_EQ(incrementIniCounter(path, "Number of files downloaded", "2012Mar"), 1);
    EXPECT_EQ(incrementIniCounter(path, "Number of files downloaded", "2012Mar"), 2);
}

TEST_F(SettingsFileTest, FlagsReadTheirFirstLetter)
{
    make("[S]\r\na=T\r\nb=t\r\nc=True\r\nd= T\r\ne=\r\nf=F\r\ng=False\r\n");
    for (const char *key : {"a", "b", "c", "d"})
        EXPECT_TRUE(settings.isTrue("S", key)) << key;
    for (const char *key : {"e", "f", "g", "absent"})
        EXPECT_FALSE(settings.isTrue("S", key)) << key;
    EXPECT_FALSE(settings.isTrue("NoSection", "a"));
}

TEST_F(SettingsFileTest, CommentsKeepTheirLineBreaks)
{
    const QString path = make("[Settings]\r\n");
    writeIniMultiLineString(path, "Settings", "FileComment", "ab\r\ncd\nef");
    EXPECT_EQ(TempDir::read(path), "[Settings]\r\nFileComment=ab[nl]cd[nl]ef\r\n");
    EXPECT_EQ(settings.comment(), "ab\r\ncd\r\nef");
    writeIniString(path, "Settings", "FileComment", "\\ab");
    EXPECT_EQ(settings.comment(), "ab");
    writeIniString(path, "Settings", "FileComment", "no data");
    EXPECT_EQ(settings.comment(), "");
}

TEST_F(SettingsFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    const QString path = make("[Settings]\r\nNrChannels=1\r\n");
    SettingsFile other;
    other.setup(path);
    other.writeMainString("NrChannels", "3");
    EXPECT_EQ(settings.channelCount(), 3);
}

TEST_F(SettingsFileTest, RecorderKindAndVodChannels)
{
    const struct
    {
        const char *text;
        bool korvalis, lunetta, ostravel;
        bool vod1, vod2;
    } cases[] = {
        {"[Settings]\r\nDataCollector=Korvalis\r\n[Channel2]\r\nSelectCode=5\r\n", true, false, false, true, true},
        {"[Settings]\r\nDataCollector=korvalis\r\n[Channel1]\r\nSelectCode=1\r\n", false, false, false, true, false},
        {"[Settings]\r\nDataCollector=Lunetta\r\n[Channel1]\r\nLunettaVOD=T\r\nSelectCode=0\r\n[Channel2]\r\nSelectCode=1\r\n",
         false, true, false, true, false},
        {"[Settings]\r\nDataCollector=Ostravel\r\n[Channel1]\r\nSelectCode=1\r\n[Channel2]\r\nSelectCode=2\r\n",
         false, false, true, true, false},
    };
    for (const auto &c : cases) {
        make(c.text);
        EXPECT_EQ(settings.isKorvalis(), c.korvalis) << c.text;
        EXPECT_EQ(settings.isLunetta(), c.lunetta) << c.text;
        EXPECT_EQ(settings.isOstravel(), c.ostravel) << c.text;
        EXPECT_EQ(settings.isVodChannel(1), c.vod1) << c.text;
        EXPECT_EQ(settings.isVodChannel(2), c.vod2) << c.text;
    }
}

TEST(SettingsFileNames, DeriveFromTheFileNameUpToItsFirstDot)
{
    SettingsFile s;
    s.setup("/tests/blast.kvp");
    const struct
    {
        int kind, graph;
        const char *expected;
    } cases[] = {
        {SettingsFile::kRemovedPtsFile, 5, "/tests/blast.r05"},
        {SettingsFile::kRemovedPtsFile, 105, "/tests/blast.s05"},
        {SettingsFile::kRemovedPtsFile, 299, "/tests/blast.t99"},
        {SettingsFile::kRemovedPtsFile, 300, ""},
        {SettingsFile::kMovedPtsLocationFile, 12, "/tests/blast.ml12"},
        {SettingsFile::kMovedPtsLocationFile, 123, "/tests/blast.ml123"},
        {SettingsFile::kMovedPtsValueFile, 3, "/tests/blast.mv03"},
        {SettingsFile::kDirSettingsFile, 1, "/tests/dir-settings.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.customFileName(c.kind, c.graph), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_EQ(s.cmpFileName(), "/tests/blast.cmp");
    EXPECT_EQ(s.stemWithDot(), "blast.");
    EXPECT_EQ(s.fileExtension(), "kvp");

    // A dot in a folder name must not cut the path.
    s.setup("/my.tests/blast.x.kvp");
    EXPECT_EQ(s.customFileName(SettingsFile::kRemovedPtsFile, 1), "/my.tests/blast.r01");
    EXPECT_EQ(s.cmpFileName(), "/my.tests/blast.cmp");
    EXPECT_EQ(s.stemWithDot(), "blast.");
}

TEST_F(SettingsFileTest, PalmCodesAndDirectorySections)
{
    make("[Settings]\r\nSerial Number=K123\r\n[PalmCodes]\r\nPS013=10\r\nPS015=1\r\n");
    EXPECT_EQ(settings.palmCodeSettingValue(13), 10);
    EXPECT_EQ(settings.palmCodeSettingValue(15), 1);
    EXPECT_EQ(errorOf([&] { settings.palmCodeSettingValue(14); }).number(), 3242);
    EXPECT_EQ(settings.dirFileChannelSection(2), "K123_C2");
    EXPECT_TRUE(settings.setupIfPresent(settings.filePath()));
    EXPECT_FALSE(settings.setupIfPresent(dir.path("nothing.kvp")));
}
