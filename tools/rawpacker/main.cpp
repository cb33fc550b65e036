// korvalis-rawpacker SOURCE TARGET: expands a ".cmp" SOURCE into the raw file
// TARGET, or packs a raw SOURCE into a ".cmp" TARGET. Whoever started it
// learns the outcome from section "Compression" of the shared "quorvane.ini":
// "Error" says whether it failed, then "Done" is set.

#include "RawPacking.h"
#include "SyncedOutputFile.h"

#include "datafiles/IniProfile.h"
#include "datafiles/ProgramConfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

enum ExitCode
{
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
};

enum class Direction
{
    Pack,
    Expand,
    Unknown,
};

bool packedName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("cmp"), Qt::CaseInsensitive) == 0;
}

Direction directionOf(const QString &source, const QString &target)
{
    if (packedName(source))
        return Direction::Expand;
    if (packedName(target))
        return Direction::Pack;
    return Direction::Unknown;
}

// "Error" first: a reader that sees "Done" must find this run's "Error".
bool reportDone(bool failed)
{
    const QString ini = ProgramConfig::sharedIniFile();
    const QString section = QStringLiteral("Compression");
    return IniProfile::write(ini, section, QStringLiteral("Error"), failed ? QStringLiteral("T") : QStringLiteral("F"))
           && IniProfile::write(ini, section, QStringLiteral("Done"), QStringLiteral("T"));
}

void printError(const QString &text)
{
    std::fprintf(stderr, "korvalis-rawpacker: %s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);

    int exitCode = kExitOk;
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: korvalis-rawpacker SOURCE TARGET\n"
                             "  packs a raw file into TARGET.cmp, or expands SOURCE.cmp into a raw file\n");
        exitCode = kExitUsage;
    } else {
        const QString &source = arguments[0];
        const QString &target = arguments[1];
        try {
            if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
                throw PackingError{QStringLiteral("Source and target are the same file")};
            switch (directionOf(source, target)) {
            case Direction::Expand:
                expandPackedFile(source, target);
                break;
            case Direction::Pack:
                packRawFile(source, target);
                break;
            case Direction::Unknown:
                throw PackingError{QStringLiteral("One of the two files must have the extension .cmp")};
            }
        } catch (const PackingError &e) {
            printError(e.message);
            exitCode = kExitFailed;
        } catch (const std::bad_alloc &) {
            printError(QStringLiteral("Out of memory"));
            exitCode = kExitFailed;
        }
    }
    if (!reportDone(exitCode != kExitOk)) {
        printError(QStringLiteral("Can't write the handshake to ") + ProgramConfig::sharedIniFile());
        return kExitFailed;
    }
    return exitCode;
}
