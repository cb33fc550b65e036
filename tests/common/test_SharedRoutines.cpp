/*
 * Checks the shared text, number, date and path helpers against fixed inputs and expected strings.
 * A recording user interface captures messages, and a temporary folder backs the file-existence
 * and free-space checks. Number and date cases pass the C locale so that separators and month
 * names are fixed, and one case passes a German locale to show the decimal comma.
 */
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QSet>

TEST(LineBreaks, MarkersBecomeCrLf)
{
    EXPECT_EQ(expandLineBreaks("a[nl]b"), "a\r\nb");
    // Only the exact marker [nl] is replaced, each one by a CR LF pair, so two adjacent markers
    // give four characters and a spaced variant such as [n l] stays as written.
    EXPECT_EQ(expandLineBreaks("[nl][nl]"), "\r\n\r\n");
    EXPECT_EQ(expandLineBreaks("plain [n l] text"), "plain [n l] text");
}

TEST(MessageRoutines, GoThroughTheUserInterfaceWithTheirTitles)
{
    RecordingUserInterface ui;
    showMessage(ui, "one[nl]two");
    showTitledMessage(ui, "Title", "x[nl]");
    ASSERT_EQ(ui.messages.size(), 2u);
    // showMessage supplies a fixed title with two leading spaces, and both routines expand the
    // markers before the text reaches the interface.
    EXPECT_EQ(ui.messages[0].title, "  Message");
    EXPECT_EQ(ui.messages[0].text, "one\r\ntwo");
    EXPECT_EQ(ui.messages[1].title, "Title");
    EXPECT_EQ(ui.messages[1].text, "x\r\n");
}

TEST(NumberPatterns, RoundToTheLastDigitAndDropOptionalZeros)
{
    const QLocale c = QLocale::c();
    // In a pattern, 0 is a digit always shown and # is a digit shown only when not zero. The
    // places after the point set where rounding happens: 10.746 with 0.0# keeps two places and
    // rounds up to 10.75, and 0.25 with #0.0 rounds the tie up to 0.3. Whole digits are never cut
    // (1234 with 000), a carry widens the number (99.96 becomes 100.0), a negative value rounding
    // to zero loses its sign, and #.00 shows no leading zero.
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
        EXPECT_EQ(format(t.value, t.pattern, c), QString::fromLatin1(t.expected)) << t.value << " " << t.pattern;
    // The locale, not the pattern, supplies the decimal separator.
    EXPECT_EQ(format(2.5, "0.0#", QLocale(QLocale::German)), "2,5");
}

TEST(NumberPatterns, ResolutionPatternsKeepNeighbouringValuesApart)
{
    // resolutionPattern gives enough decimals to show one step and never fewer than the minimum.
    // 0.001 needs three, so a minimum of four wins, 2.5e-6 still needs only six, and 10 needs
    // none. Very small steps stop at twelve decimals, and a zero, negative, NaN or infinite step
    // falls back to the minimum alone.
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
        EXPECT_EQ(resolutionPattern(t.step, t.minimumDecimals), QString::fromLatin1(t.expected))
            << t.step << " " << t.minimumDecimals;

    // 200 samples a microsecond apart, shown in seconds, stay 200 times.
    const QString pattern = resolutionPattern(1e-6, 4);
    // 0.0123 plus i microseconds runs from 0.012300 to 0.012499 at six decimals, so no two values
    // collapse into one string.
    QSet<QString> times;
    for (int i = 0; i < 200; ++i)
        times.insert(format(0.0123 + i * 1e-6, pattern, QLocale::c()));
    EXPECT_EQ(times.size(), 200);
}

TEST(DatePatterns, MonthNamesAndMediumTime)
{
    const QLocale c = QLocale::c();
    // Month patterns in either case, MMM or mmm, give the abbreviated month name, and dd pads the
    // day to two digits.
    EXPECT_EQ(formatDate(QDate(2012, 3, 5), "yyyyMMM", c), "2012Mar");
    EXPECT_EQ(formatDate(QDate(2012, 3, 5), "dd mmm yyyy", c), "05 Mar 2012");
    // mediumTime uses a twelve-hour clock with a two-digit hour and no seconds, so 14:05:09
    // becomes 02:05 PM and the zero hour shows as 12.
    EXPECT_EQ(mediumTime(QTime(14, 5, 9), c), "02:05 PM");
    EXPECT_EQ(mediumTime(QTime(0, 30), c), "12:30 AM");
}

TEST(PathRoutines, CutAtTheFirstDotOfTheFileName)
{
    EXPECT_EQ(nameBeforeFirstDot("blast.x.kvp"), "blast");
    EXPECT_EQ(nameBeforeFirstDot("blast"), "blast");
    // The extension starts at the first dot of the name after the last separator, so dots in
    // folder names are ignored and a name without a dot has an empty extension.
    EXPECT_EQ(extensionFromFirstDot("blast.x.kvp"), ".x.kvp");
    EXPECT_EQ(extensionFromFirstDot("/v1.2/blast"), "");
    EXPECT_EQ(changeExtension("/v1.2/blast.kvp", "raw"), "/v1.2/blast.raw");
    // Everything from that first dot is replaced, and at most three characters of the new
    // extension are kept, so cmpxyz becomes .cmp; a name without a dot just gains one.
    EXPECT_EQ(changeExtension("/data/blast.x.kvp", "cmpxyz"), "/data/blast.cmp");
    EXPECT_EQ(changeExtension("/data/blast", "raw"), "/data/blast.raw");
    // The part after the last separator is returned, or the whole string when there is no
    // separator.
    EXPECT_EQ(nameAfterLastBackslash("/data/sets/blast.kvp"), "blast.kvp");
    EXPECT_EQ(nameAfterLastBackslash("blast.kvp"), "blast.kvp");
}

TEST(PathRoutines, SplitAndStrip)
{
    // splitPath needs a separator: a bare name gives an empty directory and an empty file name,
    // and a trailing separator makes the last folder plus its separator the file name.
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
        const SplitPathResult parts = splitPath(c.path);
        EXPECT_EQ(parts.directory, QString::fromLatin1(c.directory)) << c.path;
        EXPECT_EQ(parts.fileName, QString::fromLatin1(c.file)) << c.path;
    }
    // The output folder is Out followed by the number padded to three digits, placed between the
    // directory and the file name.
    EXPECT_EQ(outputFolderPath(3, "/data/blast_Ch1G01.txt"), "/data/Out003/blast_Ch1G01.txt");
    // Only a trailing separator is removed; a path without one comes back unchanged.
    EXPECT_EQ(stripTrailingBackslash("/data/"), "/data");
    EXPECT_EQ(stripTrailingBackslash("/data"), "/data");
    EXPECT_EQ(fileNamePart("/data/blast.kvp"), "blast.kvp");
}

TEST(PathRoutines, FileExistenceCountsHiddenFilesButNotFolders)
{
    TempDir dir;
    // A name starting with a dot still counts as an existing file, while the folder itself, a
    // missing name and an empty path do not.
    EXPECT_TRUE(fileExists(dir.write(".hidden.kvp", "x")));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(dir.path("absent")));
    EXPECT_FALSE(fileExists(""));
    EXPECT_GE(freeSpaceMB(dir.path()), 0);
    // freeSpaceMB reports -1 for a path that does not exist, and zero or more otherwise.
    EXPECT_EQ(freeSpaceMB(dir.path("no/such/volume")), -1);
}
