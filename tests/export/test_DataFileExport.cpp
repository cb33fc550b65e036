/*
 * Checks the two plain-text exports against a fake sample source, a recording user interface and a
 * recording progress display: writePointsToDataFile writes one series, and writeColumnsToDataFile
 * writes several series that share one time column. Each test writes into its own temporary folder
 * and then checks the bytes on disk, the clipboard, the messages and the progress texts. The
 * failure and cancel tests hold the export to one rule: afterwards there is either no file or the
 * earlier one untouched, and no temporary file beside it. Only a successful export puts the native
 * path on the clipboard.
 */
#include "export/core/DataFileExport.h"

#include "ExportFakes.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "common/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Fixture shared by the single-series tests; each test gets a fresh folder, fake samples and
// recorders, so nothing carries over between tests.
class DataFileExportTest : public ::testing::Test
{
protected:
    // Exports the fixture's samples from index1 to index2 into fileName, reporting to the
    // fixture's recorders, and returns whether the export succeeded.
    bool write(qint32 index1, qint32 index2, const QString &fileName)
    {
        return writePointsToDataFile(samples, index1, index2, fileName, ui, progress);
    }

    TempDir dir;
    // Target name inside the temporary folder; some tests first write an earlier file under the
    // same name.
    QString file = dir.path(QStringLiteral("blast_Ch1G01.txt"));
    FakeExportSamples samples;
    RecordingUserInterface ui;
    RecordingProgress progress;
};

TEST_F(DataFileExportTest, WritesRecordTimesAndValuesAndPutsThePathOnTheClipboard)
{
    samples.times = {{1, -0.5}, {2, 0.00005}, {3, 1234.5}};
    samples.values = {{1, 2.0}, {2, 1.0 / 3.0}, {3, -7.25}};
    samples.removed = {4};
    samples.timeFactor = 1000.0; // display times must not reach the file
    // The range 4..1 is reversed yet writes points 1 to 3 in ascending order, and removed point 4
    // gets no line. Times have four decimals (0.00005 becomes 0.0001), values have six (1/3
    // becomes 0.333333), and every line ends in CR LF.
    EXPECT_TRUE(write(4, 1, file));
    EXPECT_EQ(TempDir::read(file), QByteArray("-0.5000,2.000000\r\n0.0001,0.333333\r\n1234.5000,-7.250000\r\n"));

    // The clipboard and the message both carry the path with the platform's native separators, not
    // the form the test passed in.
    const QString path = QDir::toNativeSeparators(file);
    EXPECT_EQ(ui.clipboard, path);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("  Message"));
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("Data copied to \r\n") + path +
                  QStringLiteral("\r\n\r\nThe full name of this file (with path) has been copied to the clipboard.\r\n"
                                 "It can be pasted into the 'Open Ascii File' box of the target program."));
    // Progress is reported once, at completion, and then hidden.
    EXPECT_EQ(progress.texts, QStringList({"100.0 % done", "(hidden)"}));
}

TEST_F(DataFileExportTest, SamplesCloserThanATenthOfAMicrosecondKeepTheirOwnTimes)
{
    samples.times = {{1, 0.0}, {2, 0.00001}, {3, 0.00002}};
    // With four decimals, 0, 0.00001 and 0.00002 would all print as 0.0000, so the times get five
    // decimals here; values fall back to the fake's default of index over four.
    EXPECT_TRUE(write(1, 3, file));
    EXPECT_EQ(TempDir::read(file),
              QByteArray("0.00000,0.250000\r\n0.00001,0.500000\r\n0.00002,0.750000\r\n"));
}

TEST_F(DataFileExportTest, ReplacesAnEarlierFile)
{
    // A longer earlier file is replaced whole, so none of its 5000 bytes survive past the two new
    // lines.
    dir.write(QStringLiteral("blast_Ch1G01.txt"), QByteArray(5000, 'x'));
    EXPECT_TRUE(write(1, 2, file));
    EXPECT_EQ(TempDir::read(file), QByteArray("-0.4990,0.250000\r\n-0.4980,0.500000\r\n"));
}

TEST_F(DataFileExportTest, ProgressAtBlocksThatEndOnAMultipleOf512)
{
    // Blocks of 33 points from point 18 end at 512, among others.
    EXPECT_TRUE(write(18, 1000, file));
    // Points 18 to 1000 are 983 in all; the fifteenth block ends at point 512 after 495 points,
    // and 495 / 983 is 50.36 %, shown as 50.4; no other block before the last reports.
    EXPECT_EQ(progress.texts, QStringList({"50.4 % done", "100.0 % done", "(hidden)"}));
    // One CR LF per point: 1000 - 18 + 1 = 983 lines, none removed.
    EXPECT_EQ(TempDir::read(file).count("\r\n"), 983);
}

TEST_F(DataFileExportTest, FailuresLeaveNoFileOrTheEarlierOne)
{
    // A folder that cannot be made (a file of that name) and a record that
    // cannot be read part-way.
    dir.write(QStringLiteral("not a folder"), "x");
    // The folder cannot be created because a plain file holds its name, so the write returns
    // false.
    EXPECT_FALSE(write(1, 10, dir.path(QStringLiteral("not a folder/out.txt"))));

    dir.write(QStringLiteral("blast_Ch1G01.txt"), "earlier export\r\n");
    // The fake fails when reading point 500, halfway through 1..1000.
    samples.failAt = 500;
    EXPECT_FALSE(write(1, 1000, file));
    EXPECT_EQ(TempDir::read(file), QByteArray("earlier export\r\n"));

    // Each failure gives the same one-line error message.
    EXPECT_EQ(ui.messageTexts(), QStringList({"Error - while copying data to a file", "Error - while copying data to a file"}));
    EXPECT_TRUE(ui.clipboard.isEmpty());
    EXPECT_EQ(progress.texts.back(), QStringLiteral("(hidden)"));
    // Only the two files the test made remain: "not a folder" and the earlier export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}

TEST_F(DataFileExportTest, ColumnsShareTheRecordTimeUnderAHeaderLine)
{
    // A second series that removes point 3 and overrides point 2; its other points take the fake's
    // default value of index over four.
    FakeExportSamples second;
    second.values = {{2, -1.5}};
    second.removed = {3};
    samples.values = {{1, 2.0}, {2, 1.0 / 3.0}, {3, 4.0}};
    samples.timeFactor = 1000.0;
    const std::vector<DataFileColumn> columns = {{"Ch1 Distance (m)", &samples}, {"Ch2 Pressure, peak (kPa)", &second}};
    // The range 3..1 is reversed. The rows carry record times (-0.499 for point 1) even though the
    // first series has a time factor of 1000.
    EXPECT_TRUE(writeColumnsToDataFile(columns, 3, 1, file, ui, progress));
    // A comma in a heading would open a column; a point removed in one column leaves its field empty.
    EXPECT_EQ(TempDir::read(file), QByteArray("Time (ms),Ch1 Distance (m),Ch2 Pressure; peak (kPa)\r\n"
                                              "-0.4990,2.000000,0.250000\r\n"
                                              "-0.4980,0.333333,-1.500000\r\n"
                                              "-0.4970,4.000000,\r\n"));
    EXPECT_EQ(ui.clipboard, QDir::toNativeSeparators(file));
    // Only the start of the message is checked; it names the same native path as the single-series
    // export.
    EXPECT_TRUE(ui.messageTexts().value(0).startsWith("Data copied to \r\n" + QDir::toNativeSeparators(file)));
    EXPECT_EQ(progress.texts, QStringList({"100.0 % done", "(hidden)"}));
}

TEST_F(DataFileExportTest, ColumnFailuresLeaveNoFileOrTheEarlierOne)
{
    FakeExportSamples second;
    const std::vector<DataFileColumn> columns = {{"a", &samples}, {"b", &second}};
    dir.write(QStringLiteral("not a folder"), "x");
    EXPECT_FALSE(writeColumnsToDataFile(columns, 1, 10, dir.path(QStringLiteral("not a folder/out.txt")), ui, progress));

    dir.write(QStringLiteral("blast_Ch1G01.txt"), "earlier export\r\n");
    second.failAt = 700; // in the last column, after blocks were written
    EXPECT_FALSE(writeColumnsToDataFile(columns, 1, 1000, file, ui, progress));
    EXPECT_EQ(TempDir::read(file), QByteArray("earlier export\r\n"));
    // An empty column list is refused with the same error message and creates no none.txt.
    EXPECT_FALSE(writeColumnsToDataFile({}, 1, 10, dir.path(QStringLiteral("none.txt")), ui, progress));

    EXPECT_EQ(ui.messageTexts(), QStringList(3, "Error - while copying data to a file"));
    EXPECT_TRUE(ui.clipboard.isEmpty());
    // Only "not a folder" and the earlier export remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary or partial file left behind";
}

// The disk fills up only when the last of the file goes out, or the name is a
// link to another file: the earlier export stays, nothing else is written.
TEST_F(DataFileExportTest, AFullDiskOrALinkLeavesTheEarlierFile)
{
    dir.write(QStringLiteral("blast_Ch1G01.txt"), "earlier export\r\n");
    // The hook returns ENOSPC for the Sync step and 0, no fault, for every other step.
    SafeFileWriter::setFaultHookForTesting([](SafeWriteStep step) { return step == SafeWriteStep::Sync ? ENOSPC : 0; });
    EXPECT_FALSE(write(1, 1000, file));
    // The hook is set through a static call, so it is cleared before the link case; otherwise
    // every later write reaching Sync would fail too.
    SafeFileWriter::setFaultHookForTesting({});
    EXPECT_EQ(TempDir::read(file), QByteArray("earlier export\r\n"));

    const QString other = dir.write(QStringLiteral("other.txt"), "another file\n");
    const QString link = dir.path(QStringLiteral("linked.txt"));
    ASSERT_TRUE(QFile::link(other, link));
    // Writing through a symbolic link is refused, and the file it points at keeps its content.
    EXPECT_FALSE(write(1, 10, link));
    EXPECT_EQ(TempDir::read(other), QByteArray("another file\n"));

    EXPECT_EQ(ui.messageTexts(), QStringList(2, "Error - while copying data to a file"));
    // Hidden and System widen the listing so hidden or special leftovers would be counted; the
    // three expected are the earlier export, other.txt and linked.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3)
        << "no temporary file left behind";
}

// Cancel at the first step or part-way, over an earlier file or none: no
// file, no temporary, no message, the earlier file byte for byte.
TEST_F(DataFileExportTest, CancelLeavesNoFileAndTheEarlierOneAsItWas)
{
    // One cancel scenario: the work step at which the recording interface cancels, and the earlier
    // file content, if there is one.
    struct Case
    {
        const char *name;
        int cancelAtStep;
        std::optional<QByteArray> earlier;
    };
    const Case cases[] = {
        {"first step, no earlier file", 1, std::nullopt},
        {"part-way, earlier file", 3, QByteArray("earlier export\r\n")}, // a step each 64 KiB written
    };
    for (const Case &c : cases) {
        // Each case gets its own folder and interface, so the step counter and the file listing
        // start from nothing.
        TempDir scratch;
        const QString target = scratch.path(QStringLiteral("blast_Ch1G01.txt"));
        if (c.earlier)
            scratch.write(QStringLiteral("blast_Ch1G01.txt"), *c.earlier);
        RecordingUserInterface cancelling;
        cancelling.cancelAtStep = c.cancelAtStep;
        // 50000 points produce several 64 KiB steps, so a cancel at step 3 comes part-way through
        // the write.
        EXPECT_FALSE(writePointsToDataFile(samples, 1, 50000, target, cancelling, progress)) << c.name;
        // No step is counted after the cancel, and the work is ended exactly once.
        EXPECT_EQ(cancelling.workSteps, c.cancelAtStep) << c.name;
        EXPECT_EQ(cancelling.workEnds, 1) << c.name;
        EXPECT_TRUE(cancelling.messages.empty()) << c.name;
        EXPECT_TRUE(cancelling.clipboard.isEmpty()) << c.name;
        const QStringList left = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // With no earlier file the folder must be empty; with one, only that file remains.
        EXPECT_EQ(left, c.earlier ? QStringList({"blast_Ch1G01.txt"}) : QStringList()) << c.name;
        if (c.earlier) {
            EXPECT_EQ(TempDir::read(target), *c.earlier) << c.name;
        }
    }
}

} // namespace
