#include "datafiles/ProgramConfig.h"

#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace ProgramConfig {

namespace {

QString joined(const QString &folder, const QString &name)
{
    QString path = folder + u'/' + name;
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString madeFolder(const QString &path)
{
    MakeFolderQuietly(path);
    return path;
}

} // namespace

QString sSpecialFolderPath(int folderNumber)
{
    if (folderNumber != kDocumentsFolder)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString sQuorvaneFolder()
{
    return madeFolder(joined(sSpecialFolderPath(kDocumentsFolder), QStringLiteral("Quorvane")));
}

QString sKorvalisFolder()
{
    return madeFolder(joined(sQuorvaneFolder(), QStringLiteral("Korvalis")));
}

QString sDataFolder()
{
    return madeFolder(joined(sKorvalisFolder(), QStringLiteral("data")));
}

QString sStationIniFile()
{
    return joined(joined(sSpecialFolderPath(kDocumentsFolder), QStringLiteral("Quorvane")),
                  QStringLiteral("quorvane_stn.ini"));
}

QString sSharedIniFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    MakeFolderQuietly(folder);
    return joined(folder, QStringLiteral("quorvane.ini"));
}

void MakeFolderQuietly(const QString &path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}

QString sGetStationSetting(const QString &key)
{
    const QString value = IniProfile::read(sStationIniFile(), QStringLiteral("settings"), key)
                              .value_or(QStringLiteral("no data"));
    if (value == QLatin1String("no data"))
        throw KvError(3270, QStringLiteral("Data directory not found"), QStringLiteral("Quorvane ini file"));
    return value;
}

void WriteStationSetting(const QString &key, const QString &value)
{
    WriteIniStr(sStationIniFile(), QStringLiteral("settings"), key, value);
}

QString sNewDownloadName(const QDate &today)
{
    const QString month = sFormatDate(today, QStringLiteral("yyyyMMM"));
    sQuorvaneFolder(); // the counter is lost if its folder is missing
    const qint16 n = wIncrementIniInt(sStationIniFile(), QStringLiteral("Number of files downloaded"), month);
    return QStringLiteral("KV") + month + sFormat(n, QStringLiteral("000"));
}

void GetJpegExportSize(qint32 &rlWidth, qint32 &rlHeight)
{
    constexpr qint32 kLargest = 2000;
    rlWidth = 1024;
    rlHeight = 768;
    const QString file = sSharedIniFile();
    QString widthText, heightText;
    qint32 width = 0, height = 0;
    if (!GetIniStrCheckFound(file, QStringLiteral("settings"), QStringLiteral("jpeg-w"), widthText) ||
        !GetIniStrCheckFound(file, QStringLiteral("settings"), QStringLiteral("jpeg-h"), heightText) ||
        !bTextToLong(widthText, width) || !bTextToLong(heightText, height))
        return;
    // A picture needs at least one pixel each way.
    if (width < 1 || height < 1)
        return;
    rlWidth = std::min(width, kLargest);
    rlHeight = std::min(height, kLargest);
}

} // namespace ProgramConfig
