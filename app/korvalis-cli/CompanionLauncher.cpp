#include "CompanionCommands.h"
#include "CliCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kCompanion[] = "korvalis-cli-companion";

// Beside korvalis-cli, in the build tree and installed alike, so that the
// companion finds the packer and the shared data where korvalis-cli does.
// Never searched on PATH.
QString companionPath()
{
    const QFileInfo info(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kCompanion)));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace

int runInCompanion(char **argv)
{
    const QString path = companionPath();
    if (path.isEmpty()) {
        std::fprintf(stderr, "korvalis-cli %s: this command needs %s beside korvalis-cli, which is not there\n",
                     argv[1], kCompanion);
        return kExitFailed;
    }
    const QByteArray program = QFile::encodeName(path);
    execv(program.constData(), argv);
    std::fprintf(stderr, "korvalis-cli %s: cannot start %s: %s\n", argv[1], program.constData(), std::strerror(errno));
    return kExitFailed;
}
