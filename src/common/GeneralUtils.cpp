/*
 * Shows messages with their line breaks expanded and reports the free space of a volume.
 */
#include "common/GeneralUtils.h"

#include "common/UserInterface.h"

#include <QStorageInfo>
#include <cmath>

QString expandLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("[nl]"), QLatin1String("\r\n"));
    return result;
}

void showMessage(UserInterface &ui, const QString &text)
{
    ui.messageBox(kMessageTitle, expandLineBreaks(text));
}

void showTitledMessage(UserInterface &ui, const QString &title, const QString &text)
{
    ui.messageBox(title, expandLineBreaks(text));
}

qint32 freeSpaceMB(const QString &path)
{
    QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return -1;
    // Bytes are divided by 2^20 and rounded, so 1,572,864 bytes gives 2; results beyond qint32 are
    // capped at its largest value.
    const double mb = std::round(double(info.bytesAvailable()) / 1048576.0);
    return mb > double(INT32_MAX) ? INT32_MAX : qint32(mb);
}
