/*
 * Checks copyPointsToClipboard against a FakeExportSamples. It covers the columns and number
 * formats of each copy type, times that keep a dot whatever the locale, indices given in either
 * order, the confirmation above 32767 points, and removed points with their progress texts. It
 * also checks that a failure leaves the clipboard as it was. Each test gets a fresh fixture, whose
 * RecordingUserInterface captures the clipboard, questions, messages and event runs.
 */
#include "export/core/ClipboardExport.h"

#include "ExportFakes.h"
#include "support/RecordingUserInterface.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class ClipboardExportTest : public ::testing::Test
{
protected:
    // Runs the copy with the fixture's fakes, so the clipboard text, questions and progress texts
    // can be read back afterwards.
    bool copy(qint32 index1, qint32 index2, qint32 copyType)
    {
        return copyPointsToClipboard(samples, index1, index2, copyType, ui, progress);
    }

    FakeExportSamples samples;
    RecordingUserInterface ui;
    RecordingProgress progress;
};

TEST_F(ClipboardExportTest, EachCopyTypeWritesItsColumns)
{
    samples.times = {{1, 0.5}, {2, 1.25}, {3, 2000.123456}};
    samples.values = {{1, 2.0}, {2, 3.5}, {3, -1.23456789}};
    // The rounding differs by column: time 2000.123456 becomes 2000.1235, and value −1.23456789
    // becomes −1.234568 on its own but −1.2346 beside a time.
    const std::vector<std::pair<qint32, QString>> cases = {
        {kCopyTimes, "0.5\r\n1.25\r\n2000.1235\r\n"},
        {kCopyValues, "2.0\r\n3.5\r\n-1.234568\r\n"},
        {kCopyTimesAndValues, "0.5,2.0\r\n1.25,3.5\r\n2000.1235,-1.2346\r\n"},
    };
    for (const auto &[copyType, text] : cases) {
        ui.clipboard.clear();
        EXPECT_TRUE(copy(1, 3, copyType)) << copyType;
        EXPECT_EQ(ui.clipboard, text) << copyType;
    }
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("  Message"));
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Data copied to clipboard"));
}

TEST_F(ClipboardExportTest, TimesAreDisplayTimesWithADotWhateverTheLocale)
{
    const QLocale before;
    // The German locale writes decimal commas, so the expected dots show that the copy ignores the
    // default locale. Display times are 500/1000 = 0.5 and 1250/1000 = 1.25. The old default is
    // restored before the checks, so a failed expectation cannot leak the locale into other tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    samples.times = {{1, 500.0}, {2, 1250.0}};
    samples.values = {{1, 2.0}, {2, 3.5}};
    samples.timeFactor = 1000.0;
    copy(1, 2, kCopyTimesAndValues);
    QLocale::setDefault(before);
    EXPECT_EQ(ui.clipboard, QStringLiteral("0.5,2.0\r\n1.25,3.5\r\n"));
}

TEST_F(ClipboardExportTest, IndicesInEitherOrderCopyTheSameRange)
{
    copy(7, 3, kCopyValues);
    const QString reversed = ui.clipboard;
    copy(3, 7, kCopyValues);
    EXPECT_EQ(reversed, ui.clipboard);
    // Indices 3 to 7 inclusive give five points, so five line ends.
    EXPECT_EQ(reversed.count(QStringLiteral("\r\n")), 5);
}

TEST_F(ClipboardExportTest, MoreThan32767PointsAskFirst)
{
    // Answering no returns false, and nothing reaches the clipboard, the messages or the progress.
    ui.answers = {false};
    EXPECT_FALSE(copy(1, 40000, kCopyTimes));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(ui.questions[0].text, QStringLiteral("This will copy 40000 points to the clipboard. Continue?"));
    EXPECT_TRUE(ui.clipboard.isEmpty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(progress.texts.isEmpty());

    ui.answers = {true};
    EXPECT_TRUE(copy(1, 40000, kCopyTimes));
    EXPECT_EQ(ui.clipboard.count(QStringLiteral("\r\n")), 40000);

    EXPECT_TRUE(copy(1, 32767, kCopyTimes));
    // Exactly 32767 points asks nothing, so only the two earlier questions are on record.
    EXPECT_EQ(ui.questions.size(), 2u) << "32767 points are copied without asking";
}

TEST_F(ClipboardExportTest, RemovedPointsAtTheEndLeaveEveryOtherLineAndTheProgressRuns)
{
    // 2100 points, the last three removed: progress after lines 1025 and 2050,
    // then after the lines of the last three indices, of which none is written.
    samples.removed = {2098, 2099, 2100};
    EXPECT_TRUE(copy(1, 2100, kCopyValues));
    // 2100 points minus the three removed give 2097 lines. The last line is point 2097's default
    // value, 0.25 × 2097 = 524.25.
    EXPECT_EQ(ui.clipboard.count(QStringLiteral("\r\n")), 2097);
    EXPECT_TRUE(ui.clipboard.endsWith(QStringLiteral("524.25\r\n"))) << "the value of point 2097";
    EXPECT_EQ(progress.texts, QStringList({"48.8 % done", "97.6 % done", "100 % done", "(hidden)"}));
    EXPECT_EQ(ui.eventRuns, 2);

    progress.texts.clear();
    samples.removed.clear();
    // With no points removed, the last indices write lines too, and their progress texts appear
    // with one decimal before the final "100 % done".
    copy(1, 2100, kCopyValues);
    EXPECT_EQ(progress.texts, QStringList({"48.8 % done", "97.6 % done", "99.9 % done", "100.0 % done",
                                           "100.0 % done", "100 % done", "(hidden)"}));
}

TEST_F(ClipboardExportTest, FailureLeavesTheClipboardAlone)
{
    ui.clipboard = QStringLiteral("before");
    // Reading point 5 throws midway through, so the partly built text must never replace "before",
    // and the progress must still be hidden.
    samples.failAt = 5;
    EXPECT_FALSE(copy(1, 10, kCopyTimesAndValues));
    EXPECT_EQ(ui.clipboard, QStringLiteral("before"));
    EXPECT_EQ(ui.messageTexts(), QStringList({"Error: Data not copied to clipboard"}));
    EXPECT_EQ(progress.texts.back(), QStringLiteral("(hidden)"));

    ui.messages.clear();
    EXPECT_FALSE(copy(0, 10, kCopyTimes)) << "no point 0";
    EXPECT_FALSE(copy(1, 10, 3)) << "no copy type 3";
    EXPECT_EQ(ui.messageTexts(), QStringList({"Error: Data not copied to clipboard", "Error: Data not copied to clipboard"}));
}

} // namespace
