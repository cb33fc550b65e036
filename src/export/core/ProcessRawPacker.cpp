#include "export/core/ProcessRawPacker.h"

#include "datafiles/ProgramConfig.h"
#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "common/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString kSection = QStringLiteral("Compression");
const QString kDone = QStringLiteral("Done");
const QString kError = QStringLiteral("Error");
// Our own packer first, then the maker's under its old name.
const QStringList kPackerNames = {QStringLiteral("korvalis-rawpacker"), QStringLiteral("rawpacker")};
// Where a build tree keeps the packer, seen from the program, korvalis-cli and
// the tests, which lie one or two folders below the tree's top.
const QString kBuildTreePackerDir = QStringLiteral("tools/rawpacker");
constexpr int kBuildTreeLevels = 2;
constexpr int kExitWaitMs = 2000;

bool handshakeFlag(const QString &key)
{
    try {
        return iniFlag(ProgramConfig::sharedIniFile(), kSection, key);
    } catch (const KvError &) {
        return false;
    }
}

// Made before the packer starts, so that it has a short path. Created
// exclusively: a link planted in its place is never followed.
bool targetReady(const QString &target, bool &created)
{
    created = false;
    const FileStatus status = regularFileStatus(target);
    if (!status.isMissing())
        return status.isRegular();
    SafeFileWriter file(target, SafeFileWriter::Existing::Keep);
    created = file.commit();
    return created;
}

// The packer takes its files in the 8.3 form where the system has one.
QString packerPath(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
    wchar_t shortPath[255];
    const DWORD length = GetShortPathNameW(reinterpret_cast<LPCWSTR>(native.utf16()), shortPath, 255);
    if (length > 0 && length < 255)
        return QString::fromWCharArray(shortPath, int(length));
#endif
    return native;
}

} // namespace

ProcessRawPacker::ProcessRawPacker(UserInterface &ui, QString program, int maxReads)
    : m_ui(ui), m_program(std::move(program)), m_maxReads(maxReads)
{
}

QString ProcessRawPacker::findPacker()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        QDir dir(QCoreApplication::applicationDirPath());
        folders << dir.path();
        for (int level = 0; level < kBuildTreeLevels && dir.cdUp(); ++level)
            folders << dir.filePath(kBuildTreePackerDir);
    }
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &name : kPackerNames) {
            const QString found = QStandardPaths::findExecutable(name, {folder});
            if (!found.isEmpty())
                return found;
        }
    }
    for (const QString &name : kPackerNames) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool ProcessRawPacker::run(const QString &source, const QString &target, QString &error)
{
    bool created = false;
    const bool ran = runInto(source, target, created, error);
    // An empty file made for a packer that never wrote it would only block the
    // name.
    if (!ran && created && QFileInfo(target).size() == 0)
        QFile::remove(target);
    return ran;
}

bool ProcessRawPacker::runInto(const QString &source, const QString &target, bool &created, QString &error)
{
    if (!QFileInfo(source).isFile()) {
        error = QStringLiteral("File not found: ") + QDir::toNativeSeparators(source);
        return false;
    }
    const QString program = m_program.isEmpty() ? findPacker() : m_program;
    if (program.isEmpty()) {
        error = QStringLiteral("The packing program ") + kPackerNames.first() + QStringLiteral(" was not found");
        return false;
    }
    if (!targetReady(target, created)) {
        error = QStringLiteral("Can't create ") + QDir::toNativeSeparators(target);
        return false;
    }
    try {
        // Without the handshake file the wait for the packer could only time out.
        if (!IniProfile::write(ProgramConfig::sharedIniFile(), kSection, kDone, QStringLiteral("F"), error))
            return false;
    } catch (const KvError &e) {
        error = e.description();
        return false;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= 0x08000000; /* CREATE_NO_WINDOW */
    });
#endif
    process.start(program, {packerPath(source), packerPath(target)});
    if (!process.waitForStarted()) {
        error = QStringLiteral("The packing program could not be started: ") + process.errorString();
        return false;
    }

    const bool done = waitForDone();
    if (!done || !process.waitForFinished(kExitWaitMs)) {
        process.kill();
        process.waitForFinished(kExitWaitMs);
    }
    if (!done) {
        error = QStringLiteral("The packing program did not finish");
        return false;
    }
    if (handshakeFlag(kError)) {
        error = QStringLiteral("The packing program failed");
        return false;
    }
    return true;
}

bool ProcessRawPacker::waitForDone()
{
    for (int read = 0; read < m_maxReads; ++read) {
        if (handshakeFlag(kDone))
            return true;
        m_ui.letEventsRun();
        QThread::msleep(kReadPauseMs);
    }
    return false;
}
