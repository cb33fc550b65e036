/*
 * Looks for a document in a fixed order of places and opens the first one that exists, through the
 * caller's open function or else with the desktop's default program. When no place has it, shows
 * an error naming the file under the program's directory.
 */
#include "shell/gui/OpenDocument.h"

#include "common/GeneralUtils.h"
#include "common/PathUtils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString installedDataFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/korvalis"));
}

} // namespace

void openDocument(UserInterface &ui, const QString &path, const DocumentPlaces &places)
{
    QString fileName = fileNamePart(path);
    // When fileNamePart yields nothing, the name falls back to QFileInfo's last path component.
    if (fileName.isEmpty())
        fileName = QFileInfo(path).fileName();
    QString wantedName = fileName;
    wantedName.replace(u' ', u'_');
    const QString wanted = programDir() + wantedName;

    // The document itself is never renamed: its blanks are looked up both ways.
    QStringList candidates = {wanted, path};
    for (const QString &folder : QStringList{installedDataFolder()} + places.extraFolders)
        candidates << QDir(folder).filePath(wantedName) << QDir(folder).filePath(fileName);
    // The first existing candidate wins, in this order: the program directory with blanks as "_",
    // the path as given, then each folder, trying the "_" name before the original one.
    for (const QString &candidate : candidates) {
        if (fileExists(candidate)) {
            const QString found = QFileInfo(candidate).absoluteFilePath();
            if (places.open)
                places.open(found);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(found));
            return;
        }
    }
    showMessage(ui, QStringLiteral("Error - cannot find file ") + QDir::toNativeSeparators(wanted));
}
