#include "platform/workbook/XlsxWorkbookOutput.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "export/ExportFakes.h"
#include "export/core/ExcelExport.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One member of the workbook's zip, or nothing when unzip is not at hand.
QByteArray unzipped(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

TEST(XlsxWorkbook, NumbersAsNumbersUnderAFreeNameBesideEarlierFiles)
{
    TempDir dir;
    const QString wanted = dir.path(QStringLiteral("blast_C1G01.xlsx"));
    dir.write(QStringLiteral("blast_C1G01.xlsx"), "earlier");
    dir.write(QStringLiteral("blast_C1G01 (2).xlsx"), "earlier too");
    QStringList opened;
    XlsxWorkbookOutput output([&opened](const QString &path) {
        opened << path;
        return true;
    });

    std::unique_ptr<Workbook> book = output.newWorkbook(wanted);
    const QString file = dir.path(QStringLiteral("blast_C1G01 (3).xlsx"));
    ASSERT_EQ(book->fileName(), file);
    book->setText(5, 2, QStringLiteral("blast.kvp  Ch 1 \u00b5s"));
    book->setText(6, 3, QStringLiteral("Distance (m)"));
    // Out of row order, as the pairs of an export come: the file is written row by row.
    book->setNumberBlock(9, 4, {{5.0, 6.0}});
    book->setNumberBlock(7, 2, {{-0.5, 2.25}, {1234.125, std::nan("")}});
    book->setText(8, 6, QStringLiteral("beside"));
    book->save();
    EXPECT_THROW(book->setText(1, 1, QStringLiteral("late")), KvError);
    EXPECT_TRUE(output.showWorkbook(file));
    EXPECT_EQ(opened, QStringList{file});

    EXPECT_EQ(TempDir::read(wanted), QByteArray("earlier"));
    EXPECT_EQ(TempDir::read(dir.path(QStringLiteral("blast_C1G01 (2).xlsx"))), QByteArray("earlier too"));
    ASSERT_TRUE(TempDir::read(file).startsWith("PK"));

    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        << "unzip is missing: scripts/setup.sh installs it";
    const QByteArray sheet = unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B7"><v>-0.5</v></c>)")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<c r="C7"><v>2.25</v></c>)"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B8"><v>1234.125</v></c>)"));
    EXPECT_FALSE(sheet.contains(R"(r="C8")")) << "a value that is not a number leaves its cell empty";
    EXPECT_TRUE(sheet.contains(R"(<c r="F8" t="inlineStr"><is><t>beside</t></is></c>)"));
    EXPECT_TRUE(sheet.contains(R"(<row r="9"><c r="D9"><v>5</v></c><c r="E9"><v>6</v></c></row>)"));
    EXPECT_TRUE(sheet.contains(R"(<c r="C6" t="inlineStr"><is><t>Distance (m)</t></is></c>)"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>blast.kvp  Ch 1 \u00b5s</t>").toUtf8()));
}

TEST(XlsxWorkbook, NothingIsLeftBehindWithoutASaveAndAMissingFolderRaises)
{
    TempDir dir;
    XlsxWorkbookOutput output;
    {
        std::unique_ptr<Workbook> book = output.newWorkbook(dir.path(QStringLiteral("blast_C1G01.xlsx")));
        book->setNumberBlock(7, 2, {{1.0, 2.0}});
        EXPECT_TRUE(QFile::exists(book->fileName())) << "the name is held while the workbook is built";
        EXPECT_THROW(book->setNumberBlock(1048576, 2, {{1.0, 2.0}, {3.0, 4.0}}), KvError);
        EXPECT_THROW(book->setText(1, 16385, QStringLiteral("x")), KvError);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_FALSE(output.showWorkbook(dir.path(QStringLiteral("blast_C1G01.xlsx"))));

    const QString unreachable = dir.path(QStringLiteral("no such folder/blast_C1G01.xlsx"));
    try {
        output.newWorkbook(unreachable);
        ADD_FAILURE() << "a workbook in a missing folder";
    } catch (const KvError &e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Cannot create ") + QDir::toNativeSeparators(unreachable)))
            << e.description().toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Cancel while the points are read or while the file is written: no
// workbook, no temporary, no message, and the earlier workbook untouched.
TEST(XlsxWorkbook, CancelledExportLeavesOnlyTheEarlierWorkbook)
{
    struct Case
    {
        const char *name;
        int cancelAtStep;
    };
    // 100 000 points: 25 steps while reading them, then steps while writing.
    for (const Case &c : {Case{"reading", 2}, Case{"writing", 30}}) {
        TempDir dir;
        const QString wanted = dir.path(QStringLiteral("blast_C1G01.xlsx"));
        dir.write(QStringLiteral("blast_C1G01.xlsx"), "earlier");
        XlsxWorkbookOutput output([](const QString &) { return true; });
        FakeExportSamples samples;
        RecordingUserInterface ui;
        ui.cancelAtStep = c.cancelAtStep;
        const QString saved =
            copyPointsToWorkbook(samples, 1, 100000, {QStringLiteral("info"), QStringLiteral("ms"), QStringLiteral("m")},
                                 &output, wanted, ui);
        EXPECT_TRUE(saved.isEmpty()) << c.name;
        EXPECT_EQ(ui.workSteps, c.cancelAtStep) << c.name;
        EXPECT_EQ(ui.workEnds, 1) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({"blast_C1G01.xlsx"}))
            << c.name;
        EXPECT_EQ(TempDir::read(wanted), QByteArray("earlier")) << c.name;
    }
}

// The library writes beside the workbook; what it wrote replaces the held
// name only when complete, never through a link put in its place, and a
// disk that fills up before it is on disk leaves nothing.
TEST(XlsxWorkbook, TheFinishedFileIsPublishedSafelyOrNotAtAll)
{
    TempDir dir;
    XlsxWorkbookOutput output;
    const QString other = dir.write(QStringLiteral("other.txt"), "another file");
    {
        std::unique_ptr<Workbook> book = output.newWorkbook(dir.path(QStringLiteral("linked.xlsx")));
        book->setText(1, 1, QStringLiteral("x"));
        ASSERT_TRUE(QFile::remove(book->fileName()));
        ASSERT_TRUE(QFile::link(other, book->fileName()));
        try {
            book->save();
            ADD_FAILURE() << "saved through a link";
        } catch (const KvError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("is not a regular file"))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(TempDir::read(other), QByteArray("another file"));

    SafeFileWriter::setFaultHookForTesting([](SafeWriteStep step) { return step == SafeWriteStep::Sync ? ENOSPC : 0; });
    {
        std::unique_ptr<Workbook> book = output.newWorkbook(dir.path(QStringLiteral("full.xlsx")));
        book->setText(1, 1, QStringLiteral("x"));
        EXPECT_THROW(book->save(), KvError);
    }
    SafeFileWriter::setFaultHookForTesting({});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"other.txt"}));
}

} // namespace
