/*
 * Reads and writes typed values in the INI settings file of a data set, which it addresses only by
 * its path. stringIn is the base of every read and throws KvError 3242 when the key is absent.
 * intIn, doubleIn and shortIn parse on top of it, and the methods ending in Or hand such a lookup
 * and a default to kvValueOr. Every write goes through writeAll under the set's write lock, and
 * the counters hold that lock across their read and write. customFileName builds the names of a
 * set's point files from the base name and a graph number.
 */
#include "datafiles/SettingsFile.h"

#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "datafiles/SetWriteLock.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"

namespace {

const QString kPalmCodes = QStringLiteral("PalmCodes");

QString twoDigits(int n)
{
    return format(n, QStringLiteral("00"));
}

} // namespace

void SettingsFile::setup(const QString &path)
{
    m_path = path;
}

bool SettingsFile::setupIfPresent(const QString &path)
{
    setup(path);
    // The path is kept even when the file is absent; the result only reports whether the file is
    // present.
    return fileExists(path);
}

bool SettingsFile::skipsChannel(int) const
{
    // Every channel gets false, and the channel number is not used.
    return false;
}

bool SettingsFile::isVodChannel(int channel) const
{
    // Korvalis marks every channel as VOD and Lunetta reads a flag per channel; otherwise
    // SelectCode must be 1, with 0 as the fallback when it is missing.
    if (isKorvalis())
        return true;
    if (isLunetta())
        return isTrue(channelSection(channel), QStringLiteral("LunettaVOD"));
    return channelIntOr(channel, QStringLiteral("SelectCode"), 0) == 1;
}

double SettingsFile::channelDoubleOr(int channel, const QString &key, double defaultValue) const
{
    return kvValueOr([&] { return channelDouble(channel, key); }, defaultValue);
}

bool SettingsFile::isTrue(const QString &section, const QString &key) const
{
    return kvValueOr([&] { return flagIsTrue(stringIn(section, key)); }, false);
}

qint32 SettingsFile::mainIntOr(const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return intIn(kMainSection, key); }, defaultValue);
}

qint32 SettingsFile::palmCodesValue(const QString &key) const
{
    return intIn(kPalmCodes, key);
}

qint32 SettingsFile::palmCodeSettingValue(int number) const
{
    return palmCodesValue(QStringLiteral("PS") + format(number, QStringLiteral("000")));
}

qint32 SettingsFile::eventIntOr(int event, const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return intIn(eventSection(event), key); }, defaultValue);
}

qint32 SettingsFile::channelIntOr(int channel, const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return intIn(channelSection(channel), key); }, defaultValue);
}

qint32 SettingsFile::channelInt(int channel, const QString &key) const
{
    const QString section = channelSection(channel);
    try {
        return intIn(section, key);
    } catch (const KvError &) {
        // Any KvError from intIn, whether for a missing key or unparsable text, becomes 3242
        // naming the channel section.
        throw KvError(3242, QStringLiteral("Integer not found in ") + section + key, kSource);
    }
}

QString SettingsFile::comment() const
{
    QString comment;
    // Its return value is ignored, so the result is whatever findIniMultiLineString left in
    // comment.
    findIniMultiLineString(m_path, kMainSection, QStringLiteral("FileComment"), comment);
    return comment;
}

qint32 SettingsFile::incrementCounter(const QString &section, const QString &key) const
{
    // The lock spans the read and the write so that two writers cannot both read the same value;
    // writeString takes the lock again, which nests in the same process.
    const SetWriteLock lock(m_path);
    qint32 value = 0;
    try {
        value = intIn(section, key);
    } catch (const KvError &) {
        writeString(section, key, QStringLiteral("1"));
        return 1;
    }
    // At INT32_MAX the counter raises Overflow instead of wrapping.
    if (value == INT32_MAX)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + section + key, kSource);
    ++value;
    writeString(section, key, QString::number(value));
    return value;
}

qint16 SettingsFile::incrementShortCounter(const QString &section, const QString &key) const
{
    const SetWriteLock lock(m_path);
    qint16 value = 0;
    try {
        // shortIn turns a missing key into error 3246, so a missing, unparsable or out-of-range
        // value all restart the counter at 1.
        value = shortIn(section, key);
    } catch (const KvError &) {
        writeString(section, key, QStringLiteral("1"));
        return 1;
    }
    if (value == INT16_MAX)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + section + key, kSource);
    ++value;
    writeString(section, key, QString::number(value));
    return value;
}

double SettingsFile::channelDouble(int channel, const QString &key) const
{
    return doubleIn(channelSection(channel), key);
}

QString SettingsFile::channelString(int channel, const QString &key) const
{
    return stringIn(channelSection(channel), key);
}

QString SettingsFile::eventSection(int event)
{
    return QStringLiteral("Event") + QString::number(event);
}

QString SettingsFile::channelSection(int channel)
{
    return QStringLiteral("Channel") + QString::number(channel);
}

QString SettingsFile::fileExtension() const
{
    // Returns the last three characters of the path, with no check for a dot.
    return m_path.right(3);
}

qint16 SettingsFile::channelCount() const
{
    // Reads from the section named settings, not kMainSection; a missing or unparsable count
    // raises 3246 from shortIn.
    return shortIn(QStringLiteral("settings"), QStringLiteral("NrChannels"));
}

void SettingsFile::writeChannelString(int channel, const QString &key, const QString &value) const
{
    writeString(channelSection(channel), key, value);
}

QString SettingsFile::dirFileChannelSection(int channel) const
{
    // Serial Number A12 and channel 3 give A12_C3, and a missing serial number raises 3242.
    return mainString(QStringLiteral("Serial Number")) + QStringLiteral("_C") + QString::number(channel);
}

QString SettingsFile::mainString(const QString &key) const
{
    return stringIn(kMainSection, key);
}

void SettingsFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    writeAll({{section, key, value}});
}

void SettingsFile::writeAll(const std::vector<IniProfile::Entry> &entries) const
{
    // Each write takes the lock itself, so a write made outside any lock still excludes other
    // programs.
    const SetWriteLock lock(m_path);
    QString error;
    // All the entries go in one IniProfile::writeAll call.
    if (!IniProfile::writeAll(m_path, entries, error))
        throw KvError(KvErrorNr::FileAccess, error, kSource);
}

bool SettingsFile::dataCollectorIs(const QString &kind) const
{
    return kvValueOr([&] { return mainString(QStringLiteral("DataCollector")) == kind; }, false);
}

bool SettingsFile::isOstravel() const
{
    return dataCollectorIs(QStringLiteral("Ostravel"));
}

bool SettingsFile::isLunetta() const
{
    return dataCollectorIs(QStringLiteral("Lunetta"));
}

bool SettingsFile::isKorvalis() const
{
    return dataCollectorIs(QStringLiteral("Korvalis"));
}

void SettingsFile::writeMainString(const QString &key, const QString &value) const
{
    writeString(kMainSection, key, value);
}

QString SettingsFile::stringIn(const QString &section, const QString &key) const
{
    QString value;
    if (!findIniString(m_path, section, key, value))
        throw KvError(3242, QStringLiteral("String not found in ") + section + key, kSource);
    return value;
}

qint32 SettingsFile::intIn(const QString &section, const QString &key) const
{
    qint32 value = 0;
    // An unparsable value raises the same 3242 as a missing one.
    if (!parseInt(stringIn(section, key), value))
        throw KvError(3242, QStringLiteral("Integer not found in ") + section + key, kSource);
    return value;
}

double SettingsFile::doubleIn(const QString &section, const QString &key) const
{
    double value = 0.0;
    // A value that exists but does not parse raises 3245, while a missing one still raises 3242
    // from stringIn.
    if (!parseDouble(stringIn(section, key), value))
        throw KvError(3245, QStringLiteral("Invalid number at ") + section + key, kSource);
    return value;
}

bool SettingsFile::findDoubleIn(const QString &section, const QString &key, double &value) const
{
    try {
        // On failure doubleIn throws before the assignment, so value keeps what the caller passed
        // in.
        value = doubleIn(section, key);
        return true;
    } catch (const KvError &) {
        return false;
    }
}

qint16 SettingsFile::shortIn(const QString &section, const QString &key) const
{
    qint32 value = 0;
    try {
        value = intIn(section, key);
    } catch (const KvError &) {
        // A missing or unparsable value becomes INT32_MAX so that it falls into the range check:
        // every failure here raises 3246.
        value = INT32_MAX;
    }
    if (value < INT16_MIN || value > INT16_MAX)
        throw KvError(3246, QStringLiteral("Integer overflow in ") + section + key, kSource);
    return qint16(value);
}

QString SettingsFile::baseName() const
{
    return nameBeforeFirstDot(m_path);
}

QString SettingsFile::customFileName(int fileKind, int graphNr) const
{
    // Graph numbers 0 to 300 pass, but 300 yields an empty name for removed points.
    if (graphNr > 300 || graphNr < 0)
        throw KvError(3001, QString(), kSource);
    switch (fileKind) {
    case kRemovedPtsFile:
        // Graphs 42, 142 and 242 give base.r, base.s and base.t, each followed by twoDigits(42).
        if (graphNr < 100)
            return baseName() + QStringLiteral(".r") + twoDigits(graphNr);
        if (graphNr < 200)
            return baseName() + QStringLiteral(".s") + twoDigits(graphNr - 100);
        if (graphNr < 300)
            return baseName() + QStringLiteral(".t") + twoDigits(graphNr - 200);
        return QString();
    case kMovedPtsLocationFile:
        // There is no range split here: graph 150 gives .ml followed by twoDigits(150).
        return baseName() + QStringLiteral(".ml") + twoDigits(graphNr);
    case kMovedPtsValueFile:
        return baseName() + QStringLiteral(".mv") + twoDigits(graphNr);
    case kDirSettingsFile:
        return splitPath(m_path).directory + QStringLiteral("dir-settings.txt");
    default:
        return QString();
    }
}

QString SettingsFile::stemWithDot() const
{
    // Unlike baseName, this keeps no directory part: the path passes through
    // nameAfterLastBackslash first and then gets a dot.
    return nameBeforeFirstDot(nameAfterLastBackslash(m_path)) + u'.';
}

QString SettingsFile::cmpFileName() const
{
    return baseName() + QStringLiteral(".cmp");
}
