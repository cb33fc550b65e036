#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QSet>

TEST(LineBreaks, MarkersBecomeCrLf)
{
    EXPECT_EQ(ExpandLineBreaks("a[nl]b"), "a\r\nb");
    EXPECT_EQ(ExpandLineBreaks("[nl][nl]"), "\r\n\r\n");
    EXPECT_EQ(ExpandLineBreaks("plain [n l] text"), "plain [n l] text");
}

TEST(MessageRoutines, GoThroughTheUserInterfaceWithTheirTitles)
{
    RecordingUserInterface ui;
    ShowMessage(ui, "one[nl]two");
    ShowTitledMessage(ui, "Title", "x[nl]");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "  Message");
    EXPECT_EQ(ui.messages[0].text, "one\r\ntwo");
    EXPECT_EQ(ui.messages[1].title, "Title");
    EXPECT_EQ(ui.messages[1].text, "x\r\n");
}

TEST(NumberPatterns, RoundToTheLastDigitAndDropOptionalZeros)
{
    const QLocale c = QLocale::c();
    const struct
    {
        double value;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {10.74, "0.0#", "10.74"},   {10.7, "0.0#", "10.7"},     {10, "0.0#", "10.0"},
        {10.746, "0.0#", "10.75"},  {3.14159, "0.0000", "3.1416"}, {0.25, "#0.0", "0.3"},
        {0.5, "#.00", ".50"},       {7, "000", "007"},          {1234, "000", "1234"},
        {5, "00", "05"},            {12.5, "#0.00", "12.50"},   {-0.04, "0.0", "0.0"},
        {-2.5, "0.0###", "-2.5"},   {99.96, "##0.0", "100.0"},  {0.0001234, "0.0#####", "0.000123"},
        {42.4, "0", "42"},          {3, "#", "3"},
    };
    for (const auto &t : cases)
        EXPECT_EQ(sFormat(t.value, t.pattern, c), QString::fromLatin1(t.expected)) << t.value << " " << t.pattern;
    EXPECT_EQ(sFormat(2.5, "0.0#", QLocale(QLocale::German)), "2,5");
}

TEST(NumberPatterns, ResolutionPatternsKeepNeighbouringValuesApart)
{
    const struct
    {
        double step;
        int minimumDecimals;
        const char *expected;
    } cases[] = {
        {0.001, 4, "0.0000"},     {1e-6, 4, "0.000000"},   {2.5e-6, 4, "0.000000"}, {0.01, 0, "0.00"},
        {0.001, 0, "0.000"},      {1e-5, 0, "0.00000"},    {10.0, 0, "0"},          {1e-30, 4, "0.000000000000"},
        {0.0, 4, "0.0000"},       {-1.0, 4, "0.0000"},     {qQNaN(), 4, "0.0000"},  {qInf(), 2, "0.00"},
    };
    for (const auto &t : cases)
        EXPECT_EQ(sResolutionPattern(t.step, t.minimumDecimals), QString::fromLatin1(t.expected))
            << t.step << " " << t.minimumDecimals;

    // 200 samples a microsecond apart, shown in seconds, stay 200 times.
    const QString pattern = sResolutionPattern(1e-6, 4);
    QSet<QString> times;
    for (int i = 0; i < 200; ++i)
        times.insert(sFormat(0.0123 + i * 1e-6, pattern, QLocale::c()));
    EXPECT_EQ(times.size(), 200);
}

TEST(DatePatterns, MonthNamesAndMediumTime)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(sFormatDate(QDate(2012, 3, 5), "yyyyMMM", c), "2012Mar");
    EXPECT_EQ(sFormatDate(QDate(2012, 3, 5), "dd mmm yyyy", c), "05 Mar 2012");
    EXPECT_EQ(sMediumTime(QTime(14, 5, 9), c), "02:05 PM");
    EXPECT_EQ(sMediumTime(QTime(0, 30), c), "12:30 AM");
}

TEST(PathRoutines, CutAtTheFirstDotOfTheFileName)
{
    EXPECT_EQ(sNameBeforeFirstDot("blast.x.kvp"), "blast");
    EXPECT_EQ(sNameBeforeFirstDot("blast"), "blast");
    EXPECT_EQ(sExtensionFromFirstDot("blast.x.kvp"), ".x.kvp");
    EXPECT_EQ(sExtensionFromFirstDot("/v1.2/blast"), "");
    EXPECT_EQ(sChangeExtension("/v1.2/blast.kvp", "raw"), "/v1.2/blast.raw");
    EXPECT_EQ(sChangeExtension("/data/blast.x.kvp", "cmpxyz"), "/data/blast.cmp");
    EXPECT_EQ(sChangeExtension("/data/blast", "raw"), "/data/blast.raw");
    EXPECT_EQ(sNameAfterLastBackslash("/data/sets/blast.kvp"), "blast.kvp");
    EXPECT_EQ(sNameAfterLastBackslash("blast.kvp"), "blast.kvp");
}

TEST(PathRoutines, SplitAndStrip)
{
    const struct
    {
        const char *path, *directory, *file;
    } cases[] = {
        {"/data/blast.kvp", "/data/", "blast.kvp"},
        {"blast.kvp", "", ""},
        {"/data/sub/", "/data/", "sub/"},
        {"/blast.kvp", "/", "blast.kvp"},
    };
    for (const auto &c : cases) {
        const SplitPathResult parts = SplitPath(c.path);
        EXPECT_EQ(parts.directory, QString::fromLatin1(c.directory)) << c.path;
        EXPECT_EQ(parts.fileName, QString::fromLatin1(c.file)) << c.path;
    }
    EXPECT_EQ(sOutputFolderPath(3, "/data/blast_Ch1G01.txt"), "/data/Out003/blast_Ch1G01.txt");
    EXPECT_EQ(sStripTrailingBackslash("/data/"), "/data");
    EXPECT_EQ(sStripTrailingBackslash("/data"), "/data");
    EXPECT_EQ(sFileNamePart("/data/blast.kvp"), "blast.kvp");
}

TEST(PathRoutines, FileExistenceCountsHiddenFilesButNotFolders)
{
    TempDir dir;
    EXPECT_TRUE(bFileExists(dir.write(".hidden.kvp", "x")));
    EXPECT_FALSE(bFileExists(dir.path()));
    EXPECT_FALSE(bFileExists(dir.path("absent")));
    EXPECT_FALSE(bFileExists(""));
    EXPECT_GE(lFreeSpaceMB(dir.path()), 0);
    EXPECT_EQ(lFreeSpaceMB(dir.path("no/such/volume")), -1);
}
