#pragma once

#include "datafiles/IniProfile.h"

#include <QString>
#include <vector>

// The typed reader and writer of one settings file. It holds only the path:
// every read opens the file anew and every write goes to the file at once.
class SettingsFile
{
public:
    // File kinds of customFileName.
    static constexpr int kRemovedPtsFile = 70101;
    static constexpr int kMovedPtsLocationFile = 70108;
    static constexpr int kMovedPtsValueFile = 70109;
    static constexpr int kDirSettingsFile = 70118;

    static inline const QString kSource = QStringLiteral("Set File Object");
    static inline const QString kMainSection = QStringLiteral("Settings");

    void setup(const QString &path);
    bool setupIfPresent(const QString &path);

    bool skipsChannel(int channel) const;
    bool isVodChannel(int channel) const;

    double channelDoubleOr(int channel, const QString &key, double defaultValue) const;
    bool isTrue(const QString &section, const QString &key) const;
    qint32 mainIntOr(const QString &key, qint32 defaultValue) const;
    qint32 palmCodesValue(const QString &key) const;
    qint32 palmCodeSettingValue(int number) const;
    qint32 eventIntOr(int event, const QString &key, qint32 defaultValue) const;
    qint32 channelIntOr(int channel, const QString &key, qint32 defaultValue) const;
    qint32 channelInt(int channel, const QString &key) const;
    QString comment() const;

    qint32 incrementCounter(const QString &section, const QString &key) const;
    qint16 incrementShortCounter(const QString &section, const QString &key) const;

    double channelDouble(int channel, const QString &key) const;
    QString channelString(int channel, const QString &key) const;
    static QString eventSection(int event);
    static QString channelSection(int channel);

    QString filePath() const { return m_path; }
    QString fileExtension() const;
    qint16 channelCount() const;
    void writeChannelString(int channel, const QString &key, const QString &value) const;
    QString dirFileChannelSection(int channel) const;
    QString mainString(const QString &key) const;
    // Writes take the set's write lock and raise KvError FileAccess when the file is not written.
    void writeString(const QString &section, const QString &key, const QString &value) const;
    // Several values in one replacement of the file.
    void writeAll(const std::vector<IniProfile::Entry> &entries) const;

    bool isOstravel() const;
    bool isLunetta() const;
    bool isKorvalis() const;

    void writeMainString(const QString &key, const QString &value) const;
    QString stringIn(const QString &section, const QString &key) const;
    qint32 intIn(const QString &section, const QString &key) const;
    double doubleIn(const QString &section, const QString &key) const;
    bool findDoubleIn(const QString &section, const QString &key, double &value) const;
    qint16 shortIn(const QString &section, const QString &key) const;

    QString customFileName(int fileKind, int graphNr) const;
    QString stemWithDot() const;
    QString cmpFileName() const;

    // The path up to the first "." of its file name: the stem every file of the set shares.
    QString baseName() const;

private:
    bool dataCollectorIs(const QString &kind) const;

    QString m_path;
};
