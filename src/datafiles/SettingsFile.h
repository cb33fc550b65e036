#pragma once

#include <QString>

// The typed reader and writer of one settings file. It holds only the path:
// every read opens the file anew and every write goes to the file at once.
class SettingsFile
{
public:
    // File kinds of sCustomFileName.
    static constexpr int kRemovedPtsFile = 70101;
    static constexpr int kMovedPtsLocationFile = 70108;
    static constexpr int kMovedPtsValueFile = 70109;
    static constexpr int kDirSettingsFile = 70118;

    static inline const QString kSource = QStringLiteral("Set File Object");
    static inline const QString kMainSection = QStringLiteral("Settings");

    void Setup(const QString &path);
    bool SetupWithCheck(const QString &path);

    bool bSkipChannel(int channel) const;
    bool bIsVODchannel(int channel) const;

    double dChannelDoubleWithDefault(int channel, const QString &key, double defaultValue) const;
    bool bIsSettingTrue(const QString &section, const QString &key) const;
    qint32 lMainLongWithDefault(const QString &key, qint32 defaultValue) const;
    qint32 lPalmCodesValue(const QString &key) const;
    qint32 lPalmCodeSettingNrValue(int number) const;
    qint32 lEventLongWithDefault(int event, const QString &key, qint32 defaultValue) const;
    qint32 lChannelLongWithDefault(int channel, const QString &key, qint32 defaultValue) const;
    qint32 lChannelLong(int channel, const QString &key) const;
    QString sComment() const;

    qint32 lRead_Increment_Return(const QString &section, const QString &key) const;
    qint16 wRead_Increment_Return(const QString &section, const QString &key) const;

    double dGetChannelDouble(int channel, const QString &key) const;
    QString sGetChannelStr(int channel, const QString &key) const;
    static QString sEventSection(int event);
    static QString sChannelSection(int channel);

    QString sSetFileName() const { return m_path; }
    QString sFileExtension() const;
    qint16 wNrChannels() const;
    void WriteChannelStr(int channel, const QString &key, const QString &value) const;
    QString sDirFileChannelSection_lnrFile(int channel) const;
    QString sGetMainStr(const QString &key) const;
    void WriteStrInCurSet(const QString &section, const QString &key, const QString &value) const;

    bool bIsOstravel() const;
    bool bIsLunetta() const;
    bool bIsKorvalis() const;

    void WriteMainStr(const QString &key, const QString &value) const;
    QString sCurSetStr(const QString &section, const QString &key) const;
    qint32 lGetSetLongInt(const QString &section, const QString &key) const;
    double dGetSetDouble(const QString &section, const QString &key) const;
    bool GetSetDoubleCheckFound(const QString &section, const QString &key, double &rdValue) const;
    qint16 wGetIntInCurSet(const QString &section, const QString &key) const;

    QString sCustomFileName(int fileKind, int graphNr) const;
    QString sGetNameNoPathNoExtDotAtEnd() const;
    QString sGetLongCmpName() const;

    // The path up to the first "." of its file name: the stem every file of the set shares.
    QString sBaseName() const;

private:
    bool bDataCollectorIs(const QString &kind) const;

    QString m_path;
};
