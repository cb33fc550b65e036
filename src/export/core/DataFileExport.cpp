/*
 * Writes a range of samples to a comma-separated text file through SafeFileWriter, either one
 * series as time,value lines or several series as columns under a heading line. Both paths go
 * through writeDataFile, which opens the file, writes the header, streams the lines and commits; a
 * cancel or an error discards the temporary instead. writeLines collects lines into buffers of
 * about 64 KiB, checks for cancelling at each write and updates a percent display. On success the
 * file's full path is put on the clipboard and shown.
 */
#include "export/core/DataFileExport.h"

#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/NumberPattern.h"
#include "common/SafeFileWriter.h"
#include "common/UserInterface.h"
#include "common/WorkProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// The buffer size is tested only every 33 lines, so a buffer can grow past 64 KiB by up to 32
// lines; the reserve leaves 4096 extra bytes for that.
constexpr qint64 kLinesPerBlock = 33;
constexpr qint64 kProgressEvery = 512;
// A system call per few lines would cost more than formatting them.
constexpr qint64 kBytesPerWrite = 1 << 16;
const QString kSource = QStringLiteral("Data File Export");

[[noreturn]] void throwWriteError(const SafeFileWriter &file)
{
    throw KvError(KvErrorNr::FileAccess, file.errorString(), kSource);
}

// Record times in ms: four decimals, more when the samples lie closer, so
// that neighbouring samples never share a time. "," separates the columns,
// so the numbers never use a decimal comma.
NumberPattern timePatternOf(ExportSamples &samples, qint32 index1, qint32 index2)
{
    // The spacing between the range's first two samples sets the decimals used for every time in
    // the file.
    const qint32 first = std::min(index1, index2);
    return NumberPattern(resolutionPattern(std::abs(samples.recordTimeMs(first + 1) - samples.recordTimeMs(first)), 4),
                         QLocale::c());
}

const NumberPattern &valuePattern()
{
    // Built once, on first use; every value gets exactly six decimals.
    static const NumberPattern pattern(QStringLiteral("0.000000"), QLocale::c());
    return pattern;
}

// appendLine(index, block) adds the index's line, CR LF ended, or nothing.
template <typename AppendLine>
void writeLines(qint32 start, qint32 end, SafeFileWriter &file, WorkProgress &work, ExportProgress &progress,
                AppendLine appendLine)
{
    const double count = double(qint64(end) - start + 1);
    QByteArray block;
    block.reserve(kBytesPerWrite + 4096);
    for (qint64 i = start; i <= end; ++i) {
        appendLine(qint32(i), block);
        const qint64 done = i - start + 1;
        // With start 1, the checks below run at indices 33, 66, 99 and so on, and at the last
        // index.
        if (done % kLinesPerBlock != 0 && i != end)
            continue;
        if (block.size() >= kBytesPerWrite || i == end) {
            if (!file.write(block))
                throwWriteError(file);
            block.clear();
            // Cancelling is checked only after a buffer is written, so roughly every 64 KiB and
            // once at the end.
            work.stepOrCancel(done, qint64(count));
        }
        // The percent test runs only at block boundaries, and i % 512 is on the absolute index:
        // with start 1 the first update before the end comes at index 16896, a multiple of both 33
        // and 512.
        if (i == end || i % kProgressEvery == 0) {
            progress.showProgressText(format(double(done) / count * 100.0, QStringLiteral("0.0")) +
                                      QStringLiteral(" % done"));
        }
    }
}

template <typename AppendLine>
bool writeDataFile(const QByteArray &header, qint32 index1, qint32 index2, const QString &fileName,
                   UserInterface &ui, ExportProgress &progress, AppendLine appendLine)
{
    const auto [start, end] = std::minmax(index1, index2);
    SafeFileWriter file(fileName);
    try {
        WorkProgress work(ui, QStringLiteral("Writing ") + QDir::toNativeSeparators(fileName));
        // An index below 1 is refused after the progress window opens but before the file is
        // opened, so nothing is written.
        if (start < 1)
            throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("No points to write"), kSource);
        if (!file.open())
            throwWriteError(file);
        if (!file.write(header))
            throwWriteError(file);
        writeLines(start, end, file, work, progress, appendLine);
        // Lines go to a temporary; only a successful commit makes them the named file.
        if (!file.commit())
            throwWriteError(file);
    } catch (const WorkCancelled &) {
        // Cancelled: the temporary goes, any earlier file stays as it was.
        file.cancel();
        progress.hideProgressText();
        return false;
    } catch (...) {
        file.cancel();
        showMessage(ui, QStringLiteral("Error - while copying data to a file"));
        progress.hideProgressText();
        return false;
    }
    // The absolute path with native separators is what goes on the clipboard and into the message.
    const QString path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    ui.setClipboardText(path);
    const QString crlf = QStringLiteral("\r\n");
    showMessage(ui, QStringLiteral("Data copied to ") + crlf + path + crlf + crlf +
                        QStringLiteral("The full name of this file (with path) has been copied to the clipboard.") +
                        crlf + QStringLiteral("It can be pasted into the 'Open Ascii File' box of the target program."));
    progress.hideProgressText();
    return true;
}

} // namespace

bool writePointsToDataFile(ExportSamples &samples, qint32 index1, qint32 index2, const QString &fileName,
                           UserInterface &ui, ExportProgress &progress)
{
    const NumberPattern timePattern = timePatternOf(samples, index1, index2);
    const NumberPattern &value = valuePattern();
    return writeDataFile(QByteArray(), index1, index2, fileName, ui, progress,
                         [&samples, &timePattern, &value](qint32 i, QByteArray &block) {
                             // In the single-series layout a removed point leaves no line at all.
                             if (samples.pointRemoved(i))
                                 return;
                             timePattern.appendTo(block, samples.recordTimeMs(i));
                             block += ',';
                             value.appendTo(block, samples.pointValue(i));
                             block += "\r\n";
                         });
}

bool writeColumnsToDataFile(const std::vector<DataFileColumn> &columns, qint32 index1, qint32 index2,
                            const QString &fileName, UserInterface &ui, ExportProgress &progress)
{
    // The heading line is "Time (ms)" followed by each column heading in Latin-1.
    QByteArray header = "Time (ms)";
    for (const DataFileColumn &column : columns) {
        // A comma in a heading would open a column of its own.
        QString heading = column.heading;
        header += ',' + heading.replace(u',', u';').toLatin1();
    }
    header += "\r\n";
    // With no columns the time pattern is empty and the first line throws, so the export fails
    // with the error message and the temporary is discarded.
    const NumberPattern timePattern = columns.empty() ? NumberPattern(QString(), QLocale::c())
                                                      : timePatternOf(*columns.front().samples, index1, index2);
    const NumberPattern &value = valuePattern();
    return writeDataFile(header, index1, index2, fileName, ui, progress,
                         [&columns, &timePattern, &value](qint32 i, QByteArray &block) {
                             if (columns.empty())
                                 throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("No columns"), kSource);
                             // Times come from the first column's samples; every column is read at
                             // the same index.
                             timePattern.appendTo(block, columns.front().samples->recordTimeMs(i));
                             for (const DataFileColumn &column : columns) {
                                 block += ',';
                                 // A removed point leaves an empty cell but keeps its comma, so
                                 // columns stay aligned: "12.5000,,3.000000".
                                 if (!column.samples->pointRemoved(i))
                                     value.appendTo(block, column.samples->pointValue(i));
                             }
                             block += "\r\n";
                         });
}
