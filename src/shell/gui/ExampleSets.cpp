/*
 * Copies the installed example data sets into an Examples folder under the data folder on first
 * use, then returns that copy. Only the set file types listed and each folder's dir-settings.txt
 * are copied. The copy is built in a sibling .part folder and renamed only after every file is
 * written, so this code never gives the Examples name to a half-made copy. If the copy fails, the
 * partial folder is removed and the installed folder is returned instead.
 */
#include "shell/gui/ExampleSets.h"

#include "common/SafeFileWriter.h"
#include "datafiles/ProgramConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QStringList kSetFiles = {QStringLiteral("*.kvp"), QStringLiteral("*.kv2"), QStringLiteral("*.lnr"),
                               QStringLiteral("*.osv"), QStringLiteral("*.pd2"), QStringLiteral("*.raw"),
                               QStringLiteral("*.cmp"), QStringLiteral("dir-settings.txt")};

bool copySets(const QString &from, const QString &to)
{
    const QDir source(from);
    // Walks every subfolder; the path relative to the source root keeps the layout under the
    // target, e.g. from/Site1/a.kvp becomes to/Site1/a.kvp.
    QDirIterator files(from, kSetFiles, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        // The installed files may be links; the copies are the user's own files.
        QFile in(file);
        QString error;
        // Any failure stops the whole copy with false, so the caller discards the partial folder:
        // a folder not made, a file not opened, a failed write, or a read error after readAll.
        if (!QDir().mkpath(QFileInfo(target).path()) || !in.open(QIODevice::ReadOnly)
            || !SafeFileWriter::writeWhole(target, in.readAll(), error) || in.error() != QFileDevice::NoError)
            return false;
    }
    return true;
}

} // namespace

QString exampleSetsFolder(const QString &installedFolder)
{
    const QString copy = QDir(ProgramConfig::dataFolder()).filePath(QStringLiteral("Examples"));
    if (QFileInfo(copy).isDir())
        return copy;
    const QString partial = copy + QStringLiteral(".part");
    // Clears what an earlier interrupted copy left behind before starting afresh.
    QDir(partial).removeRecursively();
    if (copySets(installedFolder, partial) && QDir().rename(partial, copy))
        return copy;
    QDir(partial).removeRecursively();
    return installedFolder;
}
