/*
 * Checks the Excel export at two levels. writePointsToWorksheet's cell layout is captured by a
 * RecordingWorkbook into a SheetRecord. copyPointsToWorkbook's create, fill, save and show steps
 * go through a RecordingWorkbookOutput that can be set to refuse or fail. The layout tests compare
 * header texts keyed by (row, column), and compare the point blocks with rows rebuilt from the
 * fake's formula. The flow tests check which single message, if any, the user sees and which path
 * comes back for each outcome.
 */
#include "export/core/ExcelExport.h"

#include "ExportFakes.h"
#include "RecordingWorkbook.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The three headers (graph info, time unit, value heading) passed to every export in this file.
const WorksheetHeaders kHeaders{QStringLiteral("blast.kvp  Ch 1 Graph 1"), QStringLiteral("ms"),
                                QStringLiteral("Distance (m)")};

// The fake's point i: record time i x 0.001 - 0.5 ms, value i / 4.
std::array<double, 2> point(qint32 i)
{
    // For example, point 3 is (-0.497, 0.75).
    return {i * 0.001 - 0.5, 0.25 * i};
}

class ExcelLayout : public ::testing::Test
{
protected:
    // Lays out the range into a fresh record and returns it, so each call is independent of the
    // one before.
    SheetRecord layOut(qint32 start, qint32 end)
    {
        SheetRecord record;
        RecordingWorkbook sheet(record);
        writePointsToWorksheet(samples, start, end, kHeaders, sheet);
        return record;
    }

    FakeExportSamples samples;
};

TEST_F(ExcelLayout, PairsOf65000PointsEachUnderItsOwnHeaders)
{
    // Each case names the expected column pairs by their time column (2, 4, 6) and how many kept
    // points land in each.
    struct Case
    {
        const char *what;
        qint32 start, end;
        std::set<qint32> removed;
        std::vector<std::pair<qint32, size_t>> pairs; // time column, points (0: headers only)
    };
    // 130 001 points fill two pairs of 65 000 and leave one for a third. When every point after
    // the first 65 000 is removed, the second pair still gets its headers but no block.
    const Case cases[] = {
        {"130 001 points", 1, 130001, {}, {{2, 65000}, {4, 65000}, {6, 1}}},
        {"exactly 65 000", 1, 65000, {}, {{2, 65000}}},
        {"65 000 kept, then the removed end index", 1, 65001, {65001}, {{2, 65000}, {4, 0}}},
        {"65 000 kept, then only removed points", 11, 65013, {65011, 65012, 65013}, {{2, 65000}, {4, 0}}},
        {"every point removed", 5, 7, {5, 6, 7}, {{2, 0}}},
        {"one point", 3, 3, {}, {{2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        samples.removed = c.removed;
        const SheetRecord sheet = layOut(c.start, c.end);

        std::map<std::pair<qint32, qint32>, QString> texts;
        std::vector<SheetRecord::Block> expectedBlocks;
        qint32 next = c.start;
        for (const auto &[col, count] : c.pairs) {
            // Every pair, empty or not, has the graph info in row 5 and its two column headings in
            // row 6.
            texts[{5, col}] = kHeaders.graphInfo;
            texts[{6, col}] = QStringLiteral("Time (ms)");
            texts[{6, col + 1}] = kHeaders.unitsHeader;
            if (count == 0)
                continue;
            // The data starts at row 7 in the pair's time column.
            SheetRecord::Block block{7, col, {}};
            // next walks the indices from the start and skips removed ones, so consecutive pairs
            // take consecutive kept points.
            for (; block.rows.size() < count; ++next)
                if (!c.removed.count(next))
                    block.rows.push_back(point(next));
            expectedBlocks.push_back(block);
        }
        EXPECT_EQ(sheet.texts, texts);
        ASSERT_EQ(sheet.blocks.size(), expectedBlocks.size());
        for (size_t b = 0; b < expectedBlocks.size(); ++b)
            EXPECT_TRUE(sheet.blocks[b] == expectedBlocks[b]) << "pair " << b + 1;
    }
}

TEST_F(ExcelLayout, RemovedPointsLeaveNoGapAndTimesAreDisplayTimes)
{
    samples.removed = {2, 3, 5};
    // The sheet, unlike the data file, holds display times: the record time divided by the factor
    // of 1000.
    samples.timeFactor = 1000.0;
    samples.values = {{4, -7.5}};
    // Of points 1 to 6, only 1, 4 and 6 are kept, and they fill rows with no gaps; point 4 takes
    // its override of -7.5, and point 6 the default 6/4 = 1.5.
    const SheetRecord sheet = layOut(1, 6);
    ASSERT_EQ(sheet.blocks.size(), 1u);
    const std::vector<std::array<double, 2>> rows = {
        {point(1)[0] / 1000, 0.25}, {point(4)[0] / 1000, -7.5}, {point(6)[0] / 1000, 1.5}};
    EXPECT_EQ(sheet.blocks[0].rows, rows);
}

class ExcelExportFlow : public ::testing::Test
{
protected:
    QString copy(qint32 index1, qint32 index2)
    {
        // Exports into the recording output under kWanted and returns the path the export gives
        // back, which is empty on failure.
        return copyPointsToWorkbook(samples, index1, index2, kHeaders, &output, kWanted, ui);
    }

    const QString kWanted = QStringLiteral("/data/blast_C1G01.xlsx");
    FakeExportSamples samples;
    RecordingWorkbookOutput output;
    RecordingUserInterface ui;
};

TEST_F(ExcelExportFlow, ReversedIndicesGiveTheSameSheetWhichIsSavedAndShown)
{
    // 70002 - 3 + 1 = 70 000 indices less one removed leave 69 999 points: 65 000 in the first
    // pair and 4 999 in the second, ending at point 70002.
    samples.removed = {70000};
    EXPECT_EQ(copy(70002, 3), kWanted);
    EXPECT_EQ(copy(3, 70002), kWanted);
    ASSERT_EQ(output.sheets.size(), 2u);
    EXPECT_TRUE(output.sheets[0] == output.sheets[1]);
    EXPECT_TRUE(output.sheets[0].saved);
    ASSERT_EQ(output.sheets[0].blocks.size(), 2u);
    EXPECT_EQ(output.sheets[0].blocks[1].rows.back(), point(70002));
    // Each saved workbook is shown, and when it is shown no message is given.
    EXPECT_EQ(output.shown, QStringList({kWanted, kWanted}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExcelExportFlow, EveryOtherOutcomeIsToldInOneMessage)
{
    // The refused and unsaved texts add the output's own reason after this common first line.
    const QString cannotCreate = QStringLiteral("Error - could not create the workbook\r\n");
    const QString refused = cannotCreate + QStringLiteral("Cannot create /data/blast_C1G01.xlsx: no room");
    const QString unsaved = cannotCreate + QStringLiteral("Cannot write /data/blast_C1G01.xlsx: disk full");
    struct Case
    {
        const char *what;
        qint32 index1, index2;
        bool refuse = false;
        int failAtBlock = 0;
        bool failSave = false;
        bool canShow = true;
        QString message;
        bool saved = false;
        size_t blocks = 0;
    };
    // The sheet that fails at its second pair keeps its first block and is still saved, so its
    // path comes back with kExcelCopyFailedMsg. The last case expects one entry in shown and the
    // path in a message instead.
    const Case cases[] = {
        {"an empty range", 0, 0, false, 0, false, true, kExcelNoPointsMsg, false, 0},
        {"no workbook", 1, 10, true, 0, false, true, refused, false, 0},
        {"a sheet failing at its second pair", 1, 140000, false, 2, false, true, kExcelCopyFailedMsg, true, 1},
        {"a workbook that cannot be saved", 1, 10, false, 0, true, true, unsaved, false, 1},
        {"nothing to show it", 1, 10, false, 0, false, false,
         QStringLiteral("Data copied to \r\n/data/blast_C1G01.xlsx"), true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        output = RecordingWorkbookOutput();
        output.refuse = c.refuse;
        output.failAtBlock = c.failAtBlock;
        output.failSave = c.failSave;
        output.canShow = c.canShow;
        ui.messages.clear();

        const QString path = copy(c.index1, c.index2);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("  Message"));
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(path, c.saved ? kWanted : QString());
        // A sheet exists only when the range holds points (index1 0 gives none) and the output
        // agrees to create a workbook.
        const bool made = !c.refuse && c.index1 > 0;
        ASSERT_EQ(output.sheets.size(), made ? 1u : 0u);
        if (made) {
            EXPECT_EQ(output.sheets[0].saved, c.saved);
            EXPECT_EQ(output.sheets[0].blocks.size(), c.blocks);
        }
        EXPECT_EQ(output.shown.size(), c.canShow ? 0u : 1u) << "only a complete workbook is shown";
    }

    // The messages are cleared so that only the null-output message is compared.
    ui.messages.clear();
    // A null output gives the create error followed by the wanted path in native separators, and
    // an empty path.
    EXPECT_EQ(copyPointsToWorkbook(samples, 1, 10, kHeaders, nullptr, kWanted, ui), QString());
    EXPECT_EQ(ui.messageTexts(), QStringList{cannotCreate + QDir::toNativeSeparators(kWanted)});
}

} // namespace
