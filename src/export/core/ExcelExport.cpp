#include "export/core/ExcelExport.h"

#include "export/core/ExportSamples.h"
#include "export/core/WorkbookOutput.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

#include <QDir>
#include <algorithm>

namespace {

constexpr qint32 kInfoRow = 5;
constexpr qint32 kHeaderRow = 6;
constexpr qint32 kFirstPointRow = 7;

// The failure's own description names the file and the cause; without one the file is named.
QString sCannotCreate(const QString &detail)
{
    return QStringLiteral("Error - could not create the workbook\r\n") + detail;
}

void WriteBlock(WorksheetWriter &sheet, qint32 timeCol, const WorksheetHeaders &headers,
                const std::vector<std::array<double, 2>> &rows)
{
    sheet.SetText(kInfoRow, timeCol, headers.graphInfo);
    sheet.SetText(kHeaderRow, timeCol, QStringLiteral("Time (") + headers.timeUnits + u')');
    sheet.SetText(kHeaderRow, timeCol + 1, headers.unitsHeader);
    if (!rows.empty())
        sheet.SetNumberBlock(kFirstPointRow, timeCol, rows);
}

} // namespace

void WritePointsToWorksheet(ExportSamples &samples, qint32 start, qint32 end, const WorksheetHeaders &headers,
                            WorksheetWriter &sheet)
{
    std::vector<std::array<double, 2>> rows;
    rows.reserve(size_t(std::clamp<qint64>(qint64(end) - start + 1, 0, kExcelRowsPerBlock)));
    qint32 timeCol = 2;
    // A full pair written by the end index itself is not followed by an empty one.
    bool endFilledPair = false;
    for (qint64 i = start; i <= end; ++i) {
        endFilledPair = false;
        if (samples.bPointRemoved(qint32(i)))
            continue;
        rows.push_back({samples.dDisplayTime(qint32(i)), samples.dPointValue(qint32(i))});
        if (rows.size() == size_t(kExcelRowsPerBlock)) {
            WriteBlock(sheet, timeCol, headers, rows);
            rows.clear();
            timeCol += 2;
            endFilledPair = true;
        }
    }
    if (!endFilledPair)
        WriteBlock(sheet, timeCol, headers, rows);
}

QString CopyPointsToWorkbook(ExportSamples &samples, qint32 vlIndex1, qint32 vlIndex2,
                             const WorksheetHeaders &headers, WorkbookOutput *output, const QString &wantedPath,
                             UserInterface &ui)
{
    const auto [start, end] = std::minmax(vlIndex1, vlIndex2);
    if (start < 1) {
        ShowMessage(ui, kExcelNoPointsMsg);
        return QString();
    }

    std::unique_ptr<Workbook> book;
    QString failure = QDir::toNativeSeparators(wantedPath);
    try {
        if (output)
            book = output->NewWorkbook(wantedPath);
    } catch (const KvError &e) {
        failure = e.description();
    } catch (...) {
        // Reported below: without a workbook the message names the file.
    }
    if (!book) {
        ShowMessage(ui, sCannotCreate(failure));
        return QString();
    }

    bool complete = true;
    try {
        WritePointsToWorksheet(samples, start, end, headers, *book);
    } catch (...) {
        complete = false;
    }
    // What reached the sheet is kept, even after a failure.
    const QString path = book->sFileName();
    failure = QDir::toNativeSeparators(path);
    bool saved = false;
    try {
        book->Save();
        saved = true;
    } catch (const KvError &e) {
        failure = e.description();
    } catch (...) {
        // Reported below: an unsaved workbook names the file.
    }
    if (!saved) {
        ShowMessage(ui, complete ? sCannotCreate(failure) : kExcelCopyFailedMsg);
        return QString();
    }
    if (!complete) {
        ShowMessage(ui, kExcelCopyFailedMsg);
        return path;
    }
    if (!output->ShowWorkbook(path))
        ShowMessage(ui, QStringLiteral("Data copied to \r\n") + QDir::toNativeSeparators(path));
    return path;
}
