// The spreadsheet export as the graph window starts it: the graph's own
// headers, display times, edited points and a workbook beside the set.
#include "graphs/core/HubFixture.h"
#include "dataset/GraphWorkbookExport.h"

#include "export/RecordingWorkbook.h"
#include "export/core/ExcelExport.h"

#include <QDir>

using namespace hubtest;

namespace {

// Fixture that gives each test the hub, a temporary directory and a recording user interface from
// HubFixture, plus its own workbook recorder.
class DataSetExcel : public HubFixture, public ::testing::Test
{
protected:
    // The hub is pointed at the recorder before any test runs, so every sheet written and every
    // file shown can be checked afterwards; the last test sets it to null to see the failure
    // message.
    DataSetExcel() { hub.setWorkbookOutput(&output); }

    // Records each finished sheet (file name, cell texts, data blocks) and each workbook file
    // shown, in the order they happen.
    RecordingWorkbookOutput output;
};

TEST_F(DataSetExcel, ThreePairsInCustomTimeWhicheverWayTheCursorsLie)
{
    // 130003 codes cycling through 0..1199, enough samples to fill more than two blocks.
    std::vector<quint16> codes(130003);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = quint16(i % 1200);
    DataSet &ds = open(writeHandMadeSet(dir, codes));
    // Multiplier 1000 with units "s": sample s is shown at s / 1000 s, so 0.001 is sample 1 and
    // 130.001 is sample 130001.
    ds.setNewTimeMultiplier(1000.0, QStringLiteral("s"));
    Graph &graph = *graphOf(ds, 1);

    // The cursors are given high first and then low first; both exports must give the same sheet.
    graph.exportToExcel(130.001, 0.001, QStringLiteral("hand.kvp Channel 1"));
    graph.exportToExcel(0.001, 130.001, QStringLiteral("hand.kvp Channel 1"));
    EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_EQ(output.sheets.size(), 2u);
    EXPECT_TRUE(output.sheets[0] == output.sheets[1]);

    const SheetRecord &sheet = output.sheets[0];
    EXPECT_EQ(sheet.fileName, dir.path(QStringLiteral("hand_C1G01.xlsx")));
    EXPECT_EQ(output.shown, QStringList({sheet.fileName, sheet.fileName}));
    // Samples 1 to 130001 make 130001 rows, split into blocks of at most 65000: 65000, 65000 and
    // 1.
    ASSERT_EQ(sheet.blocks.size(), 3u);
    GraphSampleReader reader = ds.sampleReader(1);
    // The sample number runs on across blocks, so each block starts where the previous one
    // stopped.
    qint32 sample = 1;
    for (qint32 b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        // Each block takes a pair of columns, time then value, starting at column 2: columns 2, 4
        // and 6.
        const qint32 col = 2 + 2 * b;
        EXPECT_EQ(sheet.texts.at({5, col}), QStringLiteral("hand.kvp Channel 1"));
        EXPECT_EQ(sheet.texts.at({6, col}), QStringLiteral("Time (s)"));
        EXPECT_EQ(sheet.texts.at({6, col + 1}), graph.quantityUnitsText());
        EXPECT_EQ(sheet.blocks[b].col, col);
        EXPECT_EQ(sheet.blocks[b].rows.size(), b < 2 ? 65000u : 1u);
        for (const auto &row : sheet.blocks[b].rows) {
            ASSERT_DOUBLE_EQ(row[0], sample / 1000.0);
            ASSERT_EQ(row[1], reader.tableValue(sample));
            ++sample;
        }
    }
}

TEST_F(DataSetExcel, SubGraphGivesItsMovedValuesAndLeavesRemovedPointsOut)
{
    DataSet &ds = open(writeHandMadeSetWithEvent(dir, std::vector<quint16>(8, 500)));
    // On graph 2, sample 1 becomes 2.0 and sample 3 becomes 4.25; the point at time 2.0 (sample 2)
    // is then removed.
    ds.storeMovedPtAtIndex(2, 1, 2.0);
    ds.storeMovedPtAtIndex(2, 3, 4.25);
    ds.storeRemovedPt(2.0, 2, 1);

    graphOf(ds, 2)->exportToExcel(1.0, 4.0, QStringLiteral("whole"));
    ASSERT_EQ(output.sheets.size(), 1u);
    const SheetRecord &sheet = output.sheets[0];
    EXPECT_EQ(sheet.fileName, dir.path(QStringLiteral("hand_C1G02.xlsx")));
    // Graph 2 has no multiplier, so its times stay in ms.
    EXPECT_EQ(sheet.texts.at({6, 2}), QStringLiteral("Time (ms)"));
    EXPECT_EQ(sheet.texts.at({6, 3}), graphOf(ds, 2)->quantityUnitsText());
    ASSERT_EQ(sheet.blocks.size(), 1u);
    // Samples 1 and 3 give their moved values, sample 4 its table value, and sample 2 gives no
    // row.
    const std::vector<std::array<double, 2>> rows = {{1.0, 2.0}, {3.0, 4.25}, {4.0, ds.sampleReader(2).tableValue(4)}};
    EXPECT_EQ(sheet.blocks[0].rows, rows);
}

TEST_F(DataSetExcel, ARecordWithoutTwoPointsOrAProgramWithoutWorkbooksIsTold)
{
    // A record of one code has fewer than two samples to export, so no sheet is made.
    DataSet &single = open(writeHandMadeSet(dir, {500}, {}, {}, QStringLiteral("single")));
    GraphWorkbookExport(single).copyDataToExcel(1, QStringLiteral("Distance (m)"), 0.0, 1.0, QStringLiteral("single"));
    EXPECT_EQ(ui.messageTexts(), QStringList{kExcelNoPointsMsg});
    EXPECT_TRUE(output.sheets.empty());

    ui.messages.clear();
    // With no workbook output the export cannot create a workbook; the message names the file it
    // tried, with native separators.
    hub.setWorkbookOutput(nullptr);
    DataSet &ds = open(writeHandMadeSet(dir, std::vector<quint16>(8, 500)));
    GraphWorkbookExport(ds).copyDataToExcel(1, QStringLiteral("Distance (m)"), 1.0, 3.0, QStringLiteral("hand"));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Error - could not create the workbook\r\n")
                          + QDir::toNativeSeparators(dir.path(QStringLiteral("hand_C1G01.xlsx")))});
}

} // namespace
