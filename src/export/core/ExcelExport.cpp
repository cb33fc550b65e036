/*
 * Lays a graph's kept points out on a worksheet and drives their export into a new workbook.
 * writePointsToWorksheet gathers points into blocks, and writeBlock sends each block to the next
 * column pair. copyPointsToWorkbook gets the workbook from the WorkbookOutput, runs that layout
 * and the save under one progress bar, and tells each outcome by message.
 */
#include "export/core/ExcelExport.h"

#include "export/core/ExportSamples.h"
#include "export/core/WorkbookOutput.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/WorkProgress.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace {

// These are the sheet rows of each column pair: the graph information, then the column headings,
// then the first point.
constexpr qint32 kInfoRow = 5;
constexpr qint32 kHeaderRow = 6;
constexpr qint32 kFirstPointRow = 7;

// The failure's own description names the file and the cause; without one the file is named.
QString cannotCreate(const QString &detail)
{
    return QStringLiteral("Error - could not create the workbook\r\n") + detail;
}

// Writes one column pair from timeCol. The headings are always written and the numbers only when
// the block has any, so a block whose points were all removed yields headers alone.
void writeBlock(WorksheetWriter &sheet, qint32 timeCol, const WorksheetHeaders &headers,
                const std::vector<std::array<double, 2>> &rows)
{
    sheet.setText(kInfoRow, timeCol, headers.graphInfo);
    sheet.setText(kHeaderRow, timeCol, QStringLiteral("Time (") + headers.timeUnits + u')');
    sheet.setText(kHeaderRow, timeCol + 1, headers.unitsHeader);
    if (!rows.empty())
        sheet.setNumberBlock(kFirstPointRow, timeCol, rows);
}

} // namespace

void writePointsToWorksheet(ExportSamples &samples, qint32 start, qint32 end, const WorksheetHeaders &headers,
                            WorksheetWriter &sheet, const std::function<void(double)> &report)
{
    constexpr qint64 kReportEvery = 4096;
    // The count is taken in qint64, like i below, so a range ending at the largest qint32 neither
    // overflows nor loops forever.
    const double count = double(qint64(end) - start + 1);
    std::vector<std::array<double, 2>> rows;
    // Reserves room for at most one block: a range of 100 points reserves 100, and a reversed
    // range reserves 0.
    rows.reserve(size_t(std::clamp<qint64>(qint64(end) - start + 1, 0, kExcelRowsPerBlock)));
    qint32 timeCol = 2;
    // A full pair written by the end index itself is not followed by an empty one.
    bool endFilledPair = false;
    for (qint64 i = start; i <= end; ++i) {
        endFilledPair = false;
        // Progress is reported at every 4096th index, removed or not. With start 1 and end 8192 it
        // reports 0, then 0.5 at index 4097.
        if (report && (i - start) % kReportEvery == 0)
            report(double(i - start) / count);
        if (samples.pointRemoved(qint32(i)))
            continue;
        rows.push_back({samples.displayTime(qint32(i)), samples.pointValue(qint32(i))});
        // A full block goes out at once and the next pair begins two columns to the right, so the
        // 65 001st kept point lands in D7.
        if (rows.size() == size_t(kExcelRowsPerBlock)) {
            writeBlock(sheet, timeCol, headers, rows);
            rows.clear();
            timeCol += 2;
            endFilledPair = true;
        }
    }
    // Sends the last partial block, or headers alone when every point after a full pair was
    // removed.
    if (!endFilledPair)
        writeBlock(sheet, timeCol, headers, rows);
}

QString copyPointsToWorkbook(ExportSamples &samples, qint32 index1, qint32 index2,
                             const WorksheetHeaders &headers, WorkbookOutput *output, const QString &wantedPath,
                             UserInterface &ui)
{
    const auto [start, end] = std::minmax(index1, index2);
    if (start < 1) {
        showMessage(ui, kExcelNoPointsMsg);
        return QString();
    }

    std::unique_ptr<Workbook> book;
    QString failure = QDir::toNativeSeparators(wantedPath);
    try {
        if (output)
            book = output->newWorkbook(wantedPath);
    } catch (const KvError &e) {
        failure = e.description();
    } catch (...) {
        // Reported below: without a workbook the message names the file.
    }
    if (!book) {
        showMessage(ui, cannotCreate(failure));
        return QString();
    }

    // Half the bar for reading the points, half for writing the file.
    std::optional<WorkProgress> work(std::in_place, ui, QStringLiteral("Writing ") + QDir::toNativeSeparators(book->fileName()));
    // Maps a share to 1000 steps, with writing taking the first half and saving the second. A save
    // that is half done gives (0.5 + 0.25) x 1000 = 750.
    const auto reportFrom = [&work](double offset) {
        return [&work, offset](double share) {
            constexpr qint64 kSteps = 1000;
            work->stepOrCancel(qint64((offset + share / 2.0) * kSteps), kSteps);
        };
    };
    bool complete = true;
    try {
        writePointsToWorksheet(samples, start, end, headers, *book, reportFrom(0.0));
    } catch (const WorkCancelled &) {
        // The unsaved workbook takes its reserved name with it.
        return QString();
    } catch (...) {
        complete = false;
    }
    book->setSaveProgress(reportFrom(0.5));
    // What reached the sheet is kept, even after a failure.
    const QString path = book->fileName();
    failure = QDir::toNativeSeparators(path);
    bool saved = false;
    try {
        book->save();
        saved = true;
    } catch (const WorkCancelled &) {
        return QString();
    } catch (const KvError &e) {
        failure = e.description();
    } catch (...) {
        // Reported below: an unsaved workbook names the file.
    }
    // Ends the progress bar before any message is shown.
    work.reset();
    if (!saved) {
        // A save failure is told as a creation failure only when every point reached the sheet;
        // after a partial copy the copy failure message covers both.
        showMessage(ui, complete ? cannotCreate(failure) : kExcelCopyFailedMsg);
        return QString();
    }
    if (!complete) {
        showMessage(ui, kExcelCopyFailedMsg);
        return path;
    }
    if (!output->showWorkbook(path))
        showMessage(ui, QStringLiteral("Data copied to \r\n") + QDir::toNativeSeparators(path));
    return path;
}
