#pragma once

#include <QDate>
#include <QString>

// The program's own folders and INI files.
namespace ProgramConfig {

constexpr int kDocumentsFolder = 5;

// The user's documents folder for 5; empty for any other number.
QString specialFolderPath(int folderNumber);
// Each creates its folder (and those above it) when missing.
QString quorvaneFolder();
QString korvalisFolder();
QString dataFolder();
// The station INI file; its folder is not created here.
QString stationIniFile();
// The INI file shared by the maker's programs (picture size, packer handshake).
QString sharedIniFile();
void makeFolderQuietly(const QString &path);

// Raises 3270 "Data directory not found" when the key holds no value.
QString stationSetting(const QString &key);
void writeStationSetting(const QString &key, const QString &value);

// The size of a graph's JPEG file: "jpeg-w" by "jpeg-h" of the shared INI's
// "settings" when both are there (each at most 2000), else 1024 by 768.
void jpegExportSize(qint32 &width, qint32 &height);

// "KV" + the month as yyyyMMM + the month's download counter as three digits.
QString newDownloadName(const QDate &today = QDate::currentDate());

} // namespace ProgramConfig
