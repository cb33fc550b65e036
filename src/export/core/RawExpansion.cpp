#include "export/core/RawExpansion.h"

#include "export/core/RawPacker.h"
#include "shell/core/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// True when no file of that name is left.
bool bRemoved(UserInterface &ui, const QString &file)
{
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return true;
    ui.LetEventsRun();
    QFile::remove(file);
    ui.LetEventsRun();
    return !QFileInfo::exists(file) && !QFileInfo(file).isSymLink();
}

} // namespace

QString sTempRawFileName(UserInterface &ui)
{
    const QDir temp(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    const QString first = temp.filePath(QStringLiteral("tempdata.raw"));
    if (bRemoved(ui, first))
        return first;
    const QString second = temp.filePath(QStringLiteral("tmpdata1.raw"));
    bRemoved(ui, second);
    return second;
}

bool bExpandForOpening(RawPacker &packer, UserInterface &ui, const QString &cmpFile, QString &rsTempFile,
                       QString &rsError)
{
    rsTempFile = sTempRawFileName(ui);
    return packer.bRun(cmpFile, rsTempFile, rsError);
}
