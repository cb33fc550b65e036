#include "download/core/DownloadSetWriter.h"

#include "datafiles/AnsiText.h"
#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

const QString kSource = QStringLiteral("Korvalis");
const QString kSettingsSection = QStringLiteral("settings");

[[noreturn]] void fileError(const QString &path)
{
    throw KvError(75, QStringLiteral("Path/File access error: %1").arg(QDir::toNativeSeparators(path)), kSource);
}

[[noreturn]] void fileError(const QString &path, const QString &reason)
{
    throw KvError(75, QStringLiteral("Path/File access error: %1 (%2)").arg(QDir::toNativeSeparators(path), reason),
                  kSource);
}

// A new file beside the target, hidden and never matched by "*.kvp".
// Created with the usual permissions, unlike QTemporaryFile's 0600.
QString createTempFile(QFile &file, const QString &finalPath)
{
    const QFileInfo target(finalPath);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = target.dir().filePath(QStringLiteral(".%1-%2.part")
                                                       .arg(target.fileName())
                                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!QFileInfo::exists(path))
            break;
    }
    fileError(finalPath);
}

// Removes the files it holds unless released.
class TempFiles
{
public:
    ~TempFiles()
    {
        for (const QString &path : m_paths)
            QFile::remove(path);
    }
    void add(const QString &path) { m_paths << path; }
    void release() { m_paths.clear(); }

private:
    QStringList m_paths;
};

QByteArray rawBytes(const RecorderTest &test)
{
    QByteArray bytes(kRecorderSamples * 2, Qt::Uninitialized);
    for (int i = 0; i < kRecorderSamples; ++i)
        qToLittleEndian<qint16>(test.samples[i], bytes.data() + 2 * i);
    return bytes;
}

QByteArray settingsLines(const RecorderTest &test, const DownloadChoices &choices, const QDateTime &retrievedAt)
{
    const QString reference = QString::number(test.referenceWord);
    QStringList lines = {QStringLiteral("[Settings]")};
    lines << downloadSettingsKeyLines(test.stopAddress, retrievedAt);
    lines << QStringList{
        QString(),
        QStringLiteral("[Channel1]"),
        QStringLiteral("VT=3308000"),
    };
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("VS%1=").arg(i) + reference;
    lines << QStringLiteral("Unit resistance=") + format(choices.unitResistance, QStringLiteral("0.0#"));
    return toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

QStringList downloadSettingsKeyLines(int stopAddress, const QDateTime &retrievedAt, const QLocale &locale)
{
    return {
        QStringLiteral("DataCollector=Korvalis"),
        QStringLiteral("SampleSpeedInHz=1000000"),
        QStringLiteral("PreTriggerPts=512"),
        QStringLiteral("NumPtsDownloaded = 1024"),
        QStringLiteral("NrChannels=1"),
        QStringLiteral("TestNr=1"),
        QStringLiteral("Astop=") + QString::number(stopAddress),
        QStringLiteral("RawFileCompressed=F"),
        QStringLiteral("Date=Retrieved at ") + mediumTime(retrievedAt.time(), locale) + QStringLiteral(" on ")
            + formatDate(retrievedAt.date(), QStringLiteral("dd mmm yyyy"), locale),
    };
}

void writeDownloadedSet(const QString &basePath, const RecorderTest &test, const DownloadChoices &choices,
                        const QDateTime &retrievedAt)
{
    const QString rawPath = basePath + QStringLiteral(".raw");
    const QString setPath = basePath + QStringLiteral(".kvp");
    TempFiles temps;

    // Neither file ever replaces one that is there.
    SafeFileWriter raw(rawPath, SafeFileWriter::Existing::Keep);
    if (!raw.open() || !raw.write(rawBytes(test)))
        fileError(rawPath, raw.errorString());

    // The settings are put together in a file of their own first: the
    // profile writes below work on a file.
    QFile settings;
    const QString setTemp = createTempFile(settings, setPath);
    temps.add(setTemp);
    settings.close();
    QString error;
    if (!SafeFileWriter::writeWhole(setTemp, settingsLines(test, choices, retrievedAt), error))
        fileError(setPath, error);

    const QString unitKey = QStringLiteral("Length unit for unit resistance");
    writeIniMultiLineString(setTemp, kSettingsSection, QStringLiteral("FileComment"), choices.comment);
    writeIniString(setTemp, kSettingsSection, unitKey, choices.metres ? QStringLiteral("m") : QStringLiteral("ft"));
    // The profile writes report nothing; the file is new, so a key present is a key written.
    if (!IniProfile::read(setTemp, kSettingsSection, QStringLiteral("FileComment"))
        || !IniProfile::read(setTemp, kSettingsSection, unitKey))
        fileError(setPath);

    // The settings file last: a set that is listed is complete.
    if (!raw.commit())
        fileError(rawPath, raw.errorString());
    if (!SafeFileWriter::publish(setTemp, setPath, error, SafeFileWriter::Existing::Keep)) {
        QFile::remove(rawPath);
        fileError(setPath, error);
    }
    temps.release();
}
