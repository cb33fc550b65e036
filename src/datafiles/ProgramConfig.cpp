/*
 * Derives the program's folders and INI paths from the user's documents and config locations,
 * creating folders on the way, and reads or writes a few settings in those INI files. The folder
 * functions chain: dataFolder calls korvalisFolder, which calls quorvaneFolder, so each call
 * creates every missing level above it.
 */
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
    // One replace pass can leave a double slash, so it repeats: "a///b" becomes "a//b", then
    // "a/b".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString madeFolder(const QString &path)
{
    makeFolderQuietly(path);
    return path;
}

} // namespace

QString specialFolderPath(int folderNumber)
{
    if (folderNumber != kDocumentsFolder)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString quorvaneFolder()
{
    return madeFolder(joined(specialFolderPath(kDocumentsFolder), QStringLiteral("Quorvane")));
}

QString korvalisFolder()
{
    return madeFolder(joined(quorvaneFolder(), QStringLiteral("Korvalis")));
}

QString dataFolder()
{
    return madeFolder(joined(korvalisFolder(), QStringLiteral("data")));
}

QString stationIniFile()
{
    // Built with joined directly rather than quorvaneFolder, so asking for the path creates no
    // folder.
    return joined(joined(specialFolderPath(kDocumentsFolder), QStringLiteral("Quorvane")),
                  QStringLiteral("quorvane_stn.ini"));
}

QString sharedIniFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    makeFolderQuietly(folder);
    return joined(folder, QStringLiteral("quorvane.ini"));
}

void makeFolderQuietly(const QString &path)
{
    // An empty path is skipped, and a failed mkpath is not reported.
    if (!path.isEmpty())
        QDir().mkpath(path);
}

QString stationSetting(const QString &key)
{
    const QString value = IniProfile::read(stationIniFile(), QStringLiteral("settings"), key)
                              .value_or(QStringLiteral("no data"));
    // A missing key and a stored value of exactly "no data" both raise.
    if (value == QLatin1String("no data"))
        throw KvError(3270, QStringLiteral("Data directory not found"), QStringLiteral("Quorvane ini file"));
    return value;
}

void writeStationSetting(const QString &key, const QString &value)
{
    writeIniString(stationIniFile(), QStringLiteral("settings"), key, value);
}

QString newDownloadName(const QDate &today)
{
    const QString month = formatDate(today, QStringLiteral("yyyyMMM"));
    quorvaneFolder(); // the counter is lost if its folder is missing
    const qint16 n = incrementIniCounter(stationIniFile(), QStringLiteral("Number of files downloaded"), month);
    return QStringLiteral("KV") + month + format(n, QStringLiteral("000"));
}

void jpegExportSize(qint32 &width, qint32 &height)
{
    constexpr qint32 kLargest = 2000;
    // The defaults are set first, so every early return below leaves 1024 by 768.
    width = 1024;
    height = 768;
    const QString file = sharedIniFile();
    QString widthText, heightText;
    qint32 savedWidth = 0, savedHeight = 0;
    // Both keys must be present and parse as integers, else neither is used.
    if (!findIniString(file, QStringLiteral("settings"), QStringLiteral("jpeg-w"), widthText) ||
        !findIniString(file, QStringLiteral("settings"), QStringLiteral("jpeg-h"), heightText) ||
        !parseInt(widthText, savedWidth) || !parseInt(heightText, savedHeight))
        return;
    // A picture needs at least one pixel each way.
    if (savedWidth < 1 || savedHeight < 1)
        return;
    // Example: a saved 3000 by 1500 gives 2000 by 1500; each side is capped on its own.
    width = std::min(savedWidth, kLargest);
    height = std::min(savedHeight, kLargest);
}

} // namespace ProgramConfig
