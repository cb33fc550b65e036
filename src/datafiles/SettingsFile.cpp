#include "datafiles/SettingsFile.h"

#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"

namespace {

const QString kPalmCodes = QStringLiteral("PalmCodes");

QString twoDigits(int n)
{
    return sFormat(n, QStringLiteral("00"));
}

} // namespace

void SettingsFile::Setup(const QString &path)
{
    m_path = path;
}

bool SettingsFile::SetupWithCheck(const QString &path)
{
    Setup(path);
    return bFileExists(path);
}

bool SettingsFile::bSkipChannel(int) const
{
    return false;
}

bool SettingsFile::bIsVODchannel(int channel) const
{
    if (bIsKorvalis())
        return true;
    if (bIsLunetta())
        return bIsSettingTrue(sChannelSection(channel), QStringLiteral("LunettaVOD"));
    return lChannelLongWithDefault(channel, QStringLiteral("SelectCode"), 0) == 1;
}

double SettingsFile::dChannelDoubleWithDefault(int channel, const QString &key, double defaultValue) const
{
    return kvValueOr([&] { return dGetChannelDouble(channel, key); }, defaultValue);
}

bool SettingsFile::bIsSettingTrue(const QString &section, const QString &key) const
{
    return kvValueOr([&] { return bFlagValue(sCurSetStr(section, key)); }, false);
}

qint32 SettingsFile::lMainLongWithDefault(const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return lGetSetLongInt(kMainSection, key); }, defaultValue);
}

qint32 SettingsFile::lPalmCodesValue(const QString &key) const
{
    return lGetSetLongInt(kPalmCodes, key);
}

qint32 SettingsFile::lPalmCodeSettingNrValue(int number) const
{
    return lPalmCodesValue(QStringLiteral("PS") + sFormat(number, QStringLiteral("000")));
}

qint32 SettingsFile::lEventLongWithDefault(int event, const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return lGetSetLongInt(sEventSection(event), key); }, defaultValue);
}

qint32 SettingsFile::lChannelLongWithDefault(int channel, const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return lGetSetLongInt(sChannelSection(channel), key); }, defaultValue);
}

qint32 SettingsFile::lChannelLong(int channel, const QString &key) const
{
    const QString section = sChannelSection(channel);
    try {
        return lGetSetLongInt(section, key);
    } catch (const KvError &) {
        throw KvError(3242, QStringLiteral("Integer not found in ") + section + key, kSource);
    }
}

QString SettingsFile::sComment() const
{
    QString comment;
    GetIniMultiLineStrCheckFound(m_path, kMainSection, QStringLiteral("FileComment"), comment);
    return comment;
}

qint32 SettingsFile::lRead_Increment_Return(const QString &section, const QString &key) const
{
    qint32 value = 0;
    try {
        value = lGetSetLongInt(section, key);
    } catch (const KvError &) {
        WriteStrInCurSet(section, key, QStringLiteral("1"));
        return 1;
    }
    if (value == INT32_MAX)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + section + key, kSource);
    ++value;
    WriteStrInCurSet(section, key, QString::number(value));
    return value;
}

qint16 SettingsFile::wRead_Increment_Return(const QString &section, const QString &key) const
{
    qint16 value = 0;
    try {
        value = wGetIntInCurSet(section, key);
    } catch (const KvError &) {
        WriteStrInCurSet(section, key, QStringLiteral("1"));
        return 1;
    }
    if (value == INT16_MAX)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + section + key, kSource);
    ++value;
    WriteStrInCurSet(section, key, QString::number(value));
    return value;
}

double SettingsFile::dGetChannelDouble(int channel, const QString &key) const
{
    return dGetSetDouble(sChannelSection(channel), key);
}

QString SettingsFile::sGetChannelStr(int channel, const QString &key) const
{
    return sCurSetStr(sChannelSection(channel), key);
}

QString SettingsFile::sEventSection(int event)
{
    return QStringLiteral("Event") + QString::number(event);
}

QString SettingsFile::sChannelSection(int channel)
{
    return QStringLiteral("Channel") + QString::number(channel);
}

QString SettingsFile::sFileExtension() const
{
    return m_path.right(3);
}

qint16 SettingsFile::wNrChannels() const
{
    return wGetIntInCurSet(QStringLiteral("settings"), QStringLiteral("NrChannels"));
}

void SettingsFile::WriteChannelStr(int channel, const QString &key, const QString &value) const
{
    WriteStrInCurSet(sChannelSection(channel), key, value);
}

QString SettingsFile::sDirFileChannelSection_lnrFile(int channel) const
{
    return sGetMainStr(QStringLiteral("Serial Number")) + QStringLiteral("_C") + QString::number(channel);
}

QString SettingsFile::sGetMainStr(const QString &key) const
{
    return sCurSetStr(kMainSection, key);
}

void SettingsFile::WriteStrInCurSet(const QString &section, const QString &key, const QString &value) const
{
    WriteIniStr(m_path, section, key, value);
}

bool SettingsFile::bDataCollectorIs(const QString &kind) const
{
    return kvValueOr([&] { return sGetMainStr(QStringLiteral("DataCollector")) == kind; }, false);
}

bool SettingsFile::bIsOstravel() const
{
    return bDataCollectorIs(QStringLiteral("Ostravel"));
}

bool SettingsFile::bIsLunetta() const
{
    return bDataCollectorIs(QStringLiteral("Lunetta"));
}

bool SettingsFile::bIsKorvalis() const
{
    return bDataCollectorIs(QStringLiteral("Korvalis"));
}

void SettingsFile::WriteMainStr(const QString &key, const QString &value) const
{
    WriteStrInCurSet(kMainSection, key, value);
}

QString SettingsFile::sCurSetStr(const QString &section, const QString &key) const
{
    QString value;
    if (!GetIniStrCheckFound(m_path, section, key, value))
        throw KvError(3242, QStringLiteral("String not found in ") + section + key, kSource);
    return value;
}

qint32 SettingsFile::lGetSetLongInt(const QString &section, const QString &key) const
{
    qint32 value = 0;
    if (!bTextToLong(sCurSetStr(section, key), value))
        throw KvError(3242, QStringLiteral("Integer not found in ") + section + key, kSource);
    return value;
}

double SettingsFile::dGetSetDouble(const QString &section, const QString &key) const
{
    double value = 0.0;
    if (!GetDoubleFromStrCheckFound(sCurSetStr(section, key), value))
        throw KvError(3245, QStringLiteral("Invalid number at ") + section + key, kSource);
    return value;
}

bool SettingsFile::GetSetDoubleCheckFound(const QString &section, const QString &key, double &rdValue) const
{
    try {
        rdValue = dGetSetDouble(section, key);
        return true;
    } catch (const KvError &) {
        return false;
    }
}

qint16 SettingsFile::wGetIntInCurSet(const QString &section, const QString &key) const
{
    qint32 value = 0;
    try {
        value = lGetSetLongInt(section, key);
    } catch (const KvError &) {
        value = INT32_MAX;
    }
    if (value < INT16_MIN || value > INT16_MAX)
        throw KvError(3246, QStringLiteral("Integer overflow in ") + section + key, kSource);
    return qint16(value);
}

QString SettingsFile::sBaseName() const
{
    return sNameBeforeFirstDot(m_path);
}

QString SettingsFile::sCustomFileName(int fileKind, int graphNr) const
{
    if (graphNr > 300 || graphNr < 0)
        throw KvError(3001, QString(), kSource);
    switch (fileKind) {
    case kRemovedPtsFile:
        if (graphNr < 100)
            return sBaseName() + QStringLiteral(".r") + twoDigits(graphNr);
        if (graphNr < 200)
            return sBaseName() + QStringLiteral(".s") + twoDigits(graphNr - 100);
        if (graphNr < 300)
            return sBaseName() + QStringLiteral(".t") + twoDigits(graphNr - 200);
        return QString();
    case kMovedPtsLocationFile:
        return sBaseName() + QStringLiteral(".ml") + twoDigits(graphNr);
    case kMovedPtsValueFile:
        return sBaseName() + QStringLiteral(".mv") + twoDigits(graphNr);
    case kDirSettingsFile:
        return SplitPath(m_path).directory + QStringLiteral("dir-settings.txt");
    default:
        return QString();
    }
}

QString SettingsFile::sGetNameNoPathNoExtDotAtEnd() const
{
    return sNameBeforeFirstDot(sNameAfterLastBackslash(m_path)) + u'.';
}

QString SettingsFile::sGetLongCmpName() const
{
    return sBaseName() + QStringLiteral(".cmp");
}
