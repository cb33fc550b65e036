/*
 * Builds CR LF-ended text lines for a range of samples in one of three layouts, then puts the
 * whole text on the clipboard in one call. Percent done is reported, and events are let run, while
 * the text is built.
 */
#include "export/core/ClipboardExport.h"

#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/NumberPattern.h"
#include "common/UserInterface.h"

#include <QLocale>
#include <algorithm>

namespace {

constexpr qint64 kAskAbove = 32767;
// Each time 1025 lines have been built, the percentage is shown and pending events run, so the
// window stays responsive during long copies.
constexpr qint64 kLinesPerProgress = 1025;

// A comma separates the columns, so the decimal point is always ".".
struct LinePatterns
{
    NumberPattern time{QStringLiteral("0.0###"), QLocale::c()};
    NumberPattern value{QStringLiteral("0.0#####"), QLocale::c()};
    NumberPattern pairValue{QStringLiteral("0.0###"), QLocale::c()};
};

void appendLine(QByteArray &text, const LinePatterns &patterns, ExportSamples &samples, qint32 i, qint32 copyType)
{
    switch (copyType) {
    case kCopyTimes:
        patterns.time.appendTo(text, samples.displayTime(i));
        break;
    case kCopyValues:
        patterns.value.appendTo(text, samples.pointValue(i));
        break;
    default:
        patterns.time.appendTo(text, samples.displayTime(i));
        text += ',';
        patterns.pairValue.appendTo(text, samples.pointValue(i));
    }
    text += "\r\n";
}

} // namespace

bool copyPointsToClipboard(ExportSamples &samples, qint32 index1, qint32 index2, qint32 copyType,
                           UserInterface &ui, ExportProgress &progress)
{
    const QString failure = QStringLiteral("Error: Data not copied to clipboard");
    // Indices may come in either order: 10 and 3 give start 3, end 10 and count 8. The count is
    // qint64, so end - start + 1 cannot overflow.
    const auto [start, end] = std::minmax(index1, index2);
    const qint64 count = qint64(end) - start + 1;
    // An index below 1 or an unknown copy type is refused before the person is asked anything.
    if (start < 1 || copyType < kCopyTimes || copyType > kCopyTimesAndValues) {
        showMessage(ui, failure);
        return false;
    }
    if (count > kAskAbove &&
        !ui.ask(QStringLiteral("Confirm"),
                QStringLiteral("This will copy %1 points to the clipboard. Continue?").arg(count)))
        return false;

    try {
        const LinePatterns patterns;
        QByteArray text;
        qint64 lines = 0;
        for (qint64 i = start; i <= end; ++i) {
            if (samples.pointRemoved(qint32(i)))
                continue;
            appendLine(text, patterns, samples, qint32(i), copyType);
            ++lines;
            // Progress also updates on the last three indices, so a late percentage shows even
            // when the line count is not a multiple of 1025. The percentage is taken against all
            // indices, removed ones included, so it can stay below 100 until the final "100 %
            // done".
            if (lines % kLinesPerProgress == 0 || i >= end - 2) {
                progress.showProgressText(format(double(lines) / double(count) * 100.0, QStringLiteral("##0.0")) +
                                          QStringLiteral(" % done"));
                ui.letEventsRun();
            }
        }
        progress.showProgressText(QStringLiteral("100 % done"));
        // The text holds only digits, '.', ',', '-' and CR LF, so reading it as Latin-1 keeps it
        // unchanged.
        ui.setClipboardText(QString::fromLatin1(text));
        showMessage(ui, QStringLiteral("Data copied to clipboard"));
        progress.hideProgressText();
        return true;
    } catch (...) {
        showMessage(ui, failure);
        progress.hideProgressText();
        return false;
    }
}
