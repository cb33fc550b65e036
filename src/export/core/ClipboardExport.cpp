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

QString sLine(ExportSamples &samples, qint32 i, qint32 copyType)
{
    // A comma separates the columns, so the decimal point is always ".".
    const QLocale c = QLocale::c();
    switch (copyType) {
    case kCopyTimes:
        return sFormat(samples.dDisplayTime(i), QStringLiteral("0.0###"), c);
    case kCopyValues:
        return sFormat(samples.dPointValue(i), QStringLiteral("0.0#####"), c);
    default:
        return sFormat(samples.dDisplayTime(i), QStringLiteral("0.0###"), c) + u',' +
               sFormat(samples.dPointValue(i), QStringLiteral("0.0###"), c);
    }
}

} // namespace

bool CopyPointsToClipboard(ExportSamples &samples, qint32 vlIndex1, qint32 vlIndex2, qint32 vlCopyType,
                           UserInterface &ui, ExportProgress &progress)
{
    const QString failure = QStringLiteral("Error: Data not copied to clipboard");
    const auto [start, end] = std::minmax(vlIndex1, vlIndex2);
    const qint64 count = qint64(end) - start + 1;
    if (start < 1 || vlCopyType < kCopyTimes || vlCopyType > kCopyTimesAndValues) {
        ShowMessage(ui, failure);
        return false;
    }
    if (count > kAskAbove &&
        !ui.Ask(QStringLiteral("Confirm"),
                QStringLiteral("This will copy %1 points to the clipboard. Continue?").arg(count)))
        return false;

    try {
        QString text;
        qint64 lines = 0;
        for (qint64 i = start; i <= end; ++i) {
            if (samples.bPointRemoved(qint32(i)))
                continue;
            text += sLine(samples, qint32(i), vlCopyType);
            text += QLatin1String("\r\n");
            ++lines;
            if (lines % kLinesPerProgress == 0 || i >= end - 2) {
                progress.ShowProgressText(sFormat(double(lines) / double(count) * 100.0, QStringLiteral("##0.0")) +
                                          QStringLiteral(" % done"));
                ui.LetEventsRun();
            }
        }
        progress.ShowProgressText(QStringLiteral("100 % done"));
        ui.SetClipboardText(text);
        ShowMessage(ui, QStringLiteral("Data copied to clipboard"));
        progress.HideProgressText();
        return true;
    } catch (...) {
        ShowMessage(ui, failure);
        progress.HideProgressText();
        return false;
    }
}
