/*
 * Replaces several point and plot files of a data set, together with its settings file, as one
 * change. stage writes each target's new bytes to a hidden side file. commit or commitContents
 * then writes the settings, with a mark listing the staged suffixes, and publishes them over the
 * settings file. finish copies each side file onto its target and writes the settings without the
 * mark. finishMarked repeats finish from the mark alone, and readName sends readers to a marked
 * side file.
 */
#include "datafiles/SetFileJournal.h"

#include "common/KvError.h"
#include "common/PathUtils.h"
#include "common/SafeFileWriter.h"
#include "datafiles/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// What follows the set's base name in the files a journal may replace:
// removed points (r01, s01, t01), moved points (ml01, mv01), plots (plot001).
const QRegularExpression kTargetSuffix(QStringLiteral("^(?:[rst][0-9]{2}|m[lv][0-9]{1,4}|plot[0-9]{1,4})$"));
// Names in the mark are the suffixes alone: they hold no '/', which no file name does either.
constexpr QChar kMarkSeparator = u'/';

QString baseOf(const QString &settingsFile)
{
    return nameBeforeFirstDot(QFileInfo(settingsFile).absoluteFilePath());
}

QString sideName(const QString &file)
{
    const QFileInfo info(file);
    // For /d/set.r01 this gives /d/.set.r01.pending, a name that leftoverPatterns matches.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".pending");
}

// The suffix of a file the journal may replace; empty for any other file.
QString targetSuffix(const QString &settingsFile, const QString &target)
{
    // The trailing dot keeps /d/set2.r01 from counting as a file of a set whose base is /d/set.
    const QString base = baseOf(settingsFile) + u'.';
    const QString path = QFileInfo(target).absoluteFilePath();
    if (!path.startsWith(base))
        return QString();
    const QString suffix = path.mid(base.size());
    // The whole suffix must match: r01 and ml3 do, while r1 and r01.bak do not.
    return kTargetSuffix.match(suffix).hasMatch() ? suffix : QString();
}

QString markText(const QString &settingsFile)
{
    return IniProfile::read(settingsFile, SettingsFile::kMainSection, SetFileJournal::kMarkKey)
        .value_or(QString())
        .trimmed();
}

QStringList markedSuffixes(const QString &mark)
{
    QStringList suffixes;
    // Empty parts and names outside the pattern are dropped, so a mark holding other text cannot
    // send moveSideIntoPlace to a file outside the set.
    for (const QString &suffix : mark.split(kMarkSeparator, Qt::SkipEmptyParts))
        if (kTargetSuffix.match(suffix).hasMatch())
            suffixes << suffix;
    return suffixes;
}

[[noreturn]] void raise(const QString &error)
{
    throw KvError(KvErrorNr::FileAccess, error, SetFileJournal::kSource);
}

void writeEntries(const QString &file, const std::vector<IniProfile::Entry> &entries)
{
    QString error;
    if (!IniProfile::writeAll(file, entries, error))
        raise(error);
}

// The side file's contents become the target's in one step; the side file goes
// only afterwards, so that a kill in between leaves it for the next taker.
void moveSideIntoPlace(const QString &target)
{
    const QString side = sideName(target);
    // With no side file there is nothing to move, so finishing can run again over targets that
    // were already moved.
    if (!regularFileStatus(side).isRegular())
        return;
    QString error;
    if (!SafeFileWriter::copyFile(side, target, SafeFileWriter::Existing::Replace, error))
        raise(error);
    QFile::remove(side);
}

} // namespace

SetFileJournal::SetFileJournal(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

SetFileJournal::~SetFileJournal()
{
    // After the commit point the side files must stay, because finish or finishMarked still needs
    // them.
    if (!m_committed)
        dropStaged();
}

void SetFileJournal::dropStaged()
{
    for (const QString &target : std::as_const(m_staged))
        QFile::remove(sideName(target));
    // Also removes the settings side file that a failed commit may have left.
    QFile::remove(sideName(m_settingsFile));
    m_staged.clear();
}

void SetFileJournal::stage(const QString &target, QByteArrayView bytes)
{
    if (!replaces(m_settingsFile, target))
        raise(QStringLiteral("%1 is not a file of the data set %2")
                  .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(m_settingsFile)));
    // Refused now rather than after the commit point, where it would stop every later edit.
    if (const FileStatus status = regularFileStatus(target); !status.isUsable())
        raise(status.refusal);
    QString error;
    if (!SafeFileWriter::writeWhole(sideName(target), bytes, error))
        raise(error);
    // Staging a target again rewrites its side file and moves it to the end of the list, so the
    // mark names it only once.
    m_staged.removeAll(target);
    m_staged << target;
}

void SetFileJournal::commit(const std::vector<IniProfile::Entry> &entries)
{
    // With nothing staged this is a direct write with no mark, and finish then returns at once.
    if (m_staged.isEmpty()) {
        writeEntries(m_settingsFile, entries);
        m_committed = true;
        return;
    }
    const QString side = sideName(m_settingsFile);
    QString error;
    // The side copy starts as the current settings, so writeEntries changes only the given
    // entries.
    if (!SafeFileWriter::copyFile(m_settingsFile, side, SafeFileWriter::Existing::Replace, error))
        raise(error);
    writeEntries(side, entries);
    QFile file;
    if (!openRegularFileForReading(file, side, error))
        raise(error);
    // The settings are read before commitSideSettings adds the mark, so finish writes them without
    // it.
    m_finalSettings = file.readAll();
    if (file.error() != QFileDevice::NoError)
        raise(file.errorString());
    commitSideSettings(side);
}

void SetFileJournal::commitContents(const QByteArray &settings)
{
    QString error;
    const QString side = sideName(m_settingsFile);
    if (!SafeFileWriter::writeWhole(m_staged.isEmpty() ? m_settingsFile : side, settings, error))
        raise(error);
    if (m_staged.isEmpty()) {
        m_committed = true;
        return;
    }
    m_finalSettings = settings;
    commitSideSettings(side);
}

void SetFileJournal::commitSideSettings(const QString &side)
{
    QStringList suffixes;
    for (const QString &target : std::as_const(m_staged))
        suffixes << targetSuffix(m_settingsFile, target);
    writeEntries(side, {{SettingsFile::kMainSection, kMarkKey, suffixes.join(kMarkSeparator)}});
    // The side file was made new; the settings file keeps its own permissions.
    QFile::setPermissions(side, QFileInfo(m_settingsFile).permissions());
    QString error;
    // This is the commit point: before it the old settings file stands with no mark, and after it
    // the mark names every staged file.
    if (!SafeFileWriter::publish(side, m_settingsFile, error))
        raise(error);
    m_committed = true;
}

void SetFileJournal::finish()
{
    if (!m_committed || m_staged.isEmpty())
        return;
    // The targets are moved first and the settings written after; a stop in between leaves the
    // mark, and finishMarked then redoes the moves.
    for (const QString &target : std::as_const(m_staged))
        moveSideIntoPlace(target);
    QString error;
    if (!SafeFileWriter::writeWhole(m_settingsFile, m_finalSettings, error))
        raise(error);
    m_staged.clear();
}

void SetFileJournal::finishMarked(const QString &settingsFile)
{
    const QString mark = markText(settingsFile);
    if (mark.isEmpty())
        return;
    const QString base = baseOf(settingsFile);
    for (const QString &suffix : markedSuffixes(mark))
        moveSideIntoPlace(base + u'.' + suffix);
    // The mark is cleared only after every move has succeeded; a throw from moveSideIntoPlace
    // leaves it for the next lock.
    writeEntries(settingsFile, {{SettingsFile::kMainSection, kMarkKey, QString()}});
}

QStringList SetFileJournal::leftoverPatterns(const QString &settingsFile)
{
    const QString name = QFileInfo(settingsFile).fileName();
    const QString stem = name.section(u'.', 0, 0);
    // The stem is the file name up to its first dot, while the settings side file keeps the full
    // name, as sideName builds it.
    return {QStringLiteral(".%1.[rst][0-9][0-9].pending").arg(stem), QStringLiteral(".%1.m[lv][0-9]*.pending").arg(stem),
            QStringLiteral(".%1.plot[0-9]*.pending").arg(stem), QStringLiteral(".%1.pending").arg(name),
            QStringLiteral("..%1.*.pending-*.part").arg(stem)};
}

bool SetFileJournal::replaces(const QString &settingsFile, const QString &file)
{
    return !targetSuffix(settingsFile, file).isEmpty();
}

QString SetFileJournal::readName(const QString &settingsFile, const QString &target)
{
    const QString suffix = targetSuffix(settingsFile, target);
    // The side file is used only while the mark names the suffix and the side file exists as a
    // regular file.
    if (suffix.isEmpty() || !markedSuffixes(markText(settingsFile)).contains(suffix))
        return target;
    const QString side = sideName(target);
    return regularFileStatus(side).isRegular() ? side : target;
}
