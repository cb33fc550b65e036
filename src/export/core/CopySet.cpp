/*
 * Copies a data set, meaning every file in the source directory whose name starts with the base
 * name and a ".", to a new base name in another directory, one file at a time. setSource must run
 * first: it fixes the base, the settings extension and whether the set is compressed, and save
 * relies on all three. For a compressed set the ".cmp" file is expanded by the packer into the
 * copy's ".raw", any ".raw" beside it is skipped, and the copy's settings file gets
 * RawFileCompressed set to "F". Progress and outcome are shown through the user interface.
 */
#include "export/core/CopySet.h"

#include "datafiles/IniProfile.h"
#include "export/core/RawPacker.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/PathUtils.h"
#include "common/SafeFileWriter.h"
#include "common/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <new>

namespace {

const QString kCmp = QStringLiteral(".cmp");
const QString kRaw = QStringLiteral(".raw");

#ifdef Q_OS_WIN
// Set files are matched with the platform's file name case; on Windows "RUN1.KVP" belongs to base
// "run1".
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// A name that is "." or "..", or that contains a path separator, would put the copy outside the
// chosen directory, so save refuses it.
bool plainName(const QString &name)
{
    return name != QLatin1String(".") && name != QLatin1String("..")
           && std::none_of(name.begin(), name.end(), isPathSeparator);
}

} // namespace

CopySet::CopySet(UserInterface &ui, RawPacker &packer) : m_ui(ui), m_packer(packer) {}

void CopySet::setSource(const QString &settingsFile)
{
    m_base = nameBeforeFirstDot(QDir::cleanPath(settingsFile));
    m_settingsExtension = extensionFromFirstDot(QFileInfo(settingsFile).fileName());
    if (m_settingsExtension.isEmpty())
        m_settingsExtension = QStringLiteral(".kvp");
    // Compression is decided only by whether the base's ".cmp" file exists when the source is set.
    m_compressed = fileExists(m_base + kCmp);
}

QString CopySet::proposedName() const
{
    return nameAfterLastBackslash(m_base) + QStringLiteral("_copy");
}

QString CopySet::setNameLabel() const
{
    return nameAfterLastBackslash(m_base) + QStringLiteral(".*  ");
}

QStringList CopySet::filesOfSet() const
{
    if (m_base.isEmpty())
        return {};
    const QFileInfo base(m_base);
    // The prefix includes the dot, so base "run1" does not pick up "run10.kvp".
    const QString prefix = base.fileName() + u'.';
    QStringList files;
    for (const QString &name : base.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.startsWith(prefix, kFileNameCase))
            files << name;
    }
    return files;
}

QString CopySet::targetBaseOf(const QString &directory, const QString &name)
{
    return stripTrailingBackslash(directory) + u'/' + name;
}

bool CopySet::targetFree(const QString &targetBase)
{
    for (const char *extension : {".kvp", ".raw", ".cmp"}) {
        if (QFileInfo::exists(targetBase + QLatin1String(extension)))
            return false;
    }
    return true;
}

CopySet::Result CopySet::save(const QString &directory, const QString &name,
                              const std::function<void()> &closeAllDataSets)
{
    if (name.isEmpty())
        return Result::NothingDone;
    const QString targetBase = targetBaseOf(directory, name);
    // Both checks come before the data sets are closed, so a refused name leaves them open.
    if (!plainName(name) || !targetFree(targetBase)) {
        showMessage(m_ui, kChooseAnother);
        return Result::TargetExists;
    }
    bool copied = false;
    QString cause;
    try {
        // The sets are closed inside the try, so a KvError raised while closing is reported like a
        // failed copy.
        if (closeAllDataSets)
            closeAllDataSets();
        bool expanded = false;
        copied = copyFiles(targetBase, expanded, cause);
        // For a compressed set, success also needs the expansion to have run and succeeded; if no
        // ".cmp" file was found, the other files are copied but the result is Failed.
        if (copied && m_compressed) {
            copied = expanded;
            if (!expanded && cause.isEmpty())
                cause = QStringLiteral("The set has no compressed raw file");
        }
        // A copy still marked compressed could not be opened: it has no ".cmp".
        // The copy's own settings file, whatever the recorder kind.
        const QString settingsCopy = targetBase + m_settingsExtension;
        // The flag is written only after every file is copied; failing to write it turns the
        // result into Failed and names the settings file.
        if (copied && m_compressed
            && !IniProfile::write(settingsCopy, QStringLiteral("settings"), QStringLiteral("RawFileCompressed"),
                                  QStringLiteral("F"))) {
            copied = false;
            cause = QStringLiteral("Can't write ") + QDir::toNativeSeparators(settingsCopy);
        }
    } catch (const KvError &e) {
        copied = false;
        cause = e.description();
    } catch (const std::bad_alloc &) {
        copied = false;
        cause = QStringLiteral("Out of memory");
    }

    // The "Copying file n" bottom message from copyFiles is cleared on every path before the
    // outcome is shown.
    m_ui.closeBottomMsg();
    if (copied)
        showMessage(m_ui, kFinished);
    else
        showTitledMessage(m_ui, kWarningTitle, notSavedText(cause));
    m_ui.showIntroBox();
    return copied ? Result::Copied : Result::Failed;
}

QString CopySet::notSavedText(const QString &cause)
{
    // For example, cause "Out of memory" yields kNotSaved, two [nl] markers, then "Out of memory".
    return cause.isEmpty() ? kNotSaved : kNotSaved + QStringLiteral("[nl][nl]") + cause;
}

bool CopySet::copyFiles(const QString &targetBase, bool &expanded, QString &cause)
{
    const QString directory = QFileInfo(m_base).absolutePath();
    int n = 0;
    for (const QString &file : filesOfSet()) {
        const QString extension = extensionFromFirstDot(file);
        // The copy's raw data comes from the expansion, never from a raw
        // file left beside the compressed one.
        if (m_compressed && extension.compare(kRaw, Qt::CaseInsensitive) == 0)
            continue;
        // n counts the files copied or expanded, so skipped raw files do not advance the "Copying
        // file" number.
        ++n;
        m_ui.showBottomMsg(QStringLiteral("Copying file %1").arg(n));
        const QString source = directory + u'/' + file;
        if (m_compressed && extension.toUpper() == QLatin1String(".CMP")) {
            // A failed expansion does not stop the loop; the packer's cause is kept, and save
            // turns the false expanded flag into Failed.
            expanded = m_packer.run(source, targetBase + kRaw, cause);
            continue;
        }
        // Never replaces a file that is there, and never copies through a link.
        QString error;
        // The first copy that fails stops the loop; files already copied stay at the target.
        if (!SafeFileWriter::copyFile(source, targetBase + extension, SafeFileWriter::Existing::Keep, error)) {
            cause = QStringLiteral("Can't copy ") + QDir::toNativeSeparators(source) + QStringLiteral(" to ")
                      + QDir::toNativeSeparators(targetBase + extension) + QStringLiteral(": ") + error;
            return false;
        }
    }
    return true;
}
