#include "export/core/ClipboardExport.h"

#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/UserInterface.h"

#include <QLocale>
#include <algorithm>

namespace {

constexpr qint64 kAskAbove = 32767;
constexpr qint64 kLinesPerProgress = 1025;

QString line(ExportSamples &samples, qint32 i, qint32 copyType)
{
    // A comma separates the columns, so the decimal point is always ".".
    const QLocale c = QLocale::c();
    switch (copyType) {
    case kCopyTimes:
        return format(samples.displayTime(i), QStringLiteral("0.0###"), c);
    case kCopyValues:
        return format(samples.pointValue(i), QStringLiteral("0.0#####"), c);
    default:
        return format(samples.displayTime(i), QStringLiteral("0.0###"), c) + u',' +
               format(samples.pointValue(i), QStringLiteral("0.0###"), c);
    }
}

} // namespace

bool copyPointsToClipboard(ExportSamples &samples, qint32 index1, qint32 index2, qint32 copyType,
                           UserInterface &ui, ExportProgress &progress)
{
    const QString failure = QStringLiteral("Error: Data not copied to clipboard");
    const auto [start, end] = std::minmax(index1, index2);
    const qint64 count = qint64(end) - start + 1;
    if (start < 1 || copyType < kCopyTimes || copyType > kCopyTimesAndValues) {
        showMessage(ui, failure);
        return false;
    }
    if (count > kAskAbove &&
        !ui.ask(QStringLiteral("Confirm"),
                QStringLiteral("This will copy %1 points to the clipboard. Continue?").arg(count)))
        return false;

    try {
        QString text;
        qint64 lines = 0;
        for (qint64 i = start; i <= end; ++i) {
            if (samples.pointRemoved(qint32(i)))
                continue;
            text += line(samples, qint32(i), copyType);
            text += QLatin1String("\r\n");
            ++lines;
            if (lines % kLinesPerProgress == 0 || i >= end - 2) {
                progress.showProgressText(format(double(lines) / double(count) * 100.0, QStringLiteral("##0.0")) +
                                          QStringLiteral(" % done"));
                ui.letEventsRun();
            }
        }
        progress.showProgressText(QStringLiteral("100 % done"));
        ui.setClipboardText(text);
        showMessage(ui, QStringLiteral("Data copied to clipboard"));
        progress.hideProgressText();
        return true;
    } catch (...) {
        showMessage(ui, failure);
        progress.hideProgressText();
        return false;
    }
}
