/*
 * Puts files in place so that readers see either the old contents or the new ones. A
 * SafeFileWriter writes into a hidden temporary beside the target, syncs it, renames it over the
 * target and syncs the folder, unless an open DurabilityScope takes those syncs over. Before its
 * steps the target must be a regular file or absent, and a link, folder, FIFO, device or socket is
 * refused. The first error becomes the writer's message and the temporary is removed. Static
 * helpers copy, publish a finished file, make a bare temporary or change bytes in place, and a
 * test hook can fail any step.
 */
#include "common/SafeFileWriter.h"

#include "common/DurabilityScope.h"
#include "common/FileReadScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#endif

namespace {

// How many random temporary names open tries before it gives up with EEXIST.
constexpr int kNameAttempts = 32;

// A function-local static, so one hook serves the whole process, DurabilityScope included.
SafeFileWriter::FaultHook &faultHook()
{
    static SafeFileWriter::FaultHook hook;
    return hook;
}

// Zero means no fault; any other number makes the step fail with it as the error.
int injectedFault(SafeWriteStep step)
{
    const SafeFileWriter::FaultHook &hook = faultHook();
    return hook ? hook(step) : 0;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString reason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString kindText(FileKind kind)
{
    switch (kind) {
    case FileKind::SymbolicLink:
        return QStringLiteral("it is a symbolic link");
    case FileKind::Folder:
        return QStringLiteral("it is a folder");
    case FileKind::Fifo:
        return QStringLiteral("it is a FIFO");
    case FileKind::Device:
        return QStringLiteral("it is a device");
    case FileKind::Socket:
        return QStringLiteral("it is a socket");
    default:
        return QStringLiteral("it is of an unknown kind");
    }
}

QString refusalOf(const QString &path, FileKind kind)
{
    return QStringLiteral("%1 is not a regular file (%2)").arg(native(path), kindText(kind));
}

#ifdef Q_OS_UNIX
// Maps the type bits of a stat mode to the kinds named in refusals.
FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISLNK(mode))
        return FileKind::SymbolicLink;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Unknown;
}

// A rename is on disk only once its folder is; a file system that cannot
// sync a folder says so with EINVAL, which leaves nothing to do.
int syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
}
#endif

// Flushes the file's contents to disk through its descriptor; on other platforms nothing is
// flushed and 0 is returned.
int syncFile(QFile &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0 ? 0 : errno;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0 ? 0 : errno;
#else
    Q_UNUSED(file);
    return 0;
#endif
}

// Renames over an existing file, or, with replace false, fails with EEXIST
// when one is there.
int renameFile(const QString &from, const QString &to, bool replace)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace)
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    // A hard link never takes an existing name.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
#elif defined(Q_OS_WIN)
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()), flags))
        return 0;
    // Any Windows failure other than an existing target is reported as EIO.
    return GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EIO;
#else
    if (!replace && QFileInfo::exists(to))
        return EEXIST;
    QFile::remove(to);
    return QFile::rename(from, to) ? 0 : EIO;
#endif
}

} // namespace

// An absent path, or one where a part is not a folder (ENOTDIR), returns the status untouched and
// without a refusal. lstat does not follow a final symbolic link, so the link itself is reported,
// not what it points to.
FileStatus regularFileStatus(const QString &path)
{
    FileStatus status;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            status.kind = FileKind::Unknown;
            status.refusal = QStringLiteral("%1 cannot be examined: %2").arg(native(path), reason(errno));
        }
        return status;
    }
    status.kind = kindOfMode(st.st_mode);
#else
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        status.kind = FileKind::SymbolicLink;
    else if (!info.exists())
        return status;
    else if (info.isDir())
        status.kind = FileKind::Folder;
    else
        status.kind = info.isFile() ? FileKind::Regular : FileKind::Unknown;
#endif
    if (!status.isRegular())
        status.refusal = refusalOf(path, status.kind);
    return status;
}

// Opens the path read-only only when it is a regular file. The kind is checked with fstat on the
// opened descriptor, the one that will be read. On failure error holds the message and false is
// returned.
bool openRegularFileForReading(QFile &file, const QString &path, QString &error)
{
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        // After a failed open the path is examined: a status that is not usable gives its refusal,
        // and otherwise the open's own error is reported.
        const FileStatus status = regularFileStatus(path);
        error = !status.isUsable() ? status.refusal
                                   : QStringLiteral("Cannot open %1: %2").arg(native(path), reason(openError));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = refusalOf(path, ::fstat(fd, &st) == 0 ? kindOfMode(st.st_mode) : FileKind::Unknown);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // QFile takes the descriptor and closes it with the file; only when this open fails is it
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = QStringLiteral("Cannot open %1: %2").arg(native(path), file.errorString());
        ::close(fd);
        return false;
    }
    return true;
#else
    // Elsewhere the kind is checked first, and QFile then opens the path by name.
    const FileStatus status = regularFileStatus(path);
    if (!status.isRegular()) {
        error = status.isMissing() ? QStringLiteral("Cannot open %1: the file does not exist").arg(native(path))
                                   : status.refusal;
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2").arg(native(path), file.errorString());
        return false;
    }
    return true;
#endif
}

SafeFileWriter::SafeFileWriter(QString target, Existing existing)
    : m_target(std::move(target)), m_existing(existing)
{
}

// A writer never committed removes its temporary, so dropping it leaves the target as it was.
SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed)
        cancel();
}

// One hook for every writer and scope in the process; an empty hook turns faults off.
void SafeFileWriter::setFaultHookForTesting(FaultHook hook)
{
    faultHook() = std::move(hook);
}

// Lets DurabilityScope ask the same hook about its sync step.
int SafeFileWriter::faultForTesting(SafeWriteStep step)
{
    return injectedFault(step);
}

// Only the first error is kept, so the message names the step that failed first; with errorNumber
// 0 the text stands alone.
bool SafeFileWriter::fail(const QString &what, int errorNumber)
{
    if (m_error.isEmpty())
        m_error = errorNumber ? QStringLiteral("%1: %2").arg(what, reason(errorNumber)) : what;
    removeTemporary();
    return false;
}

void SafeFileWriter::removeTemporary()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
#else
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
#endif
    m_temporary.clear();
}

// An unusable kind fails and an absent target passes. An existing target fails under Keep or when
// it is not writable; otherwise its permission and special bits go to m_mode for the temporary.
bool SafeFileWriter::checkTarget()
{
    const FileStatus status = regularFileStatus(m_target);
    if (!status.isUsable())
        return fail(status.refusal, 0);
    if (status.isMissing())
        return true;
    if (m_existing == Existing::Keep)
        return fail(QStringLiteral("Cannot write %1").arg(native(m_target)), EEXIST);
    // The rename would get past a file the user made read-only.
    if (!QFileInfo(m_target).isWritable())
        return fail(QStringLiteral("Cannot write %1: the file is read-only").arg(native(m_target)), 0);
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(m_target).constData(), &st) == 0)
        m_mode = st.st_mode & 07777;
#endif
    return true;
}

// Creates the temporary once: later calls return true while it exists, and false after a failure
// or a commit.
bool SafeFileWriter::open()
{
    if (failed() || m_committed)
        return false;
    if (!m_temporary.isEmpty())
        return true;
    if (!checkTarget())
        return false;
    const QFileInfo target(m_target);
    const QString createWhat = QStringLiteral("Cannot create a temporary file for %1").arg(native(m_target));
    if (const int injected = injectedFault(SafeWriteStep::Create))
        return fail(createWhat, injected);
#ifdef Q_OS_UNIX
    // A new file is created as 0644 under the umask, while a replacement starts at 0600 and then
    // takes the old file's bits through fchmod.
    const bool keepMode = target.exists();
    // Each attempt names a temporary such as ".run.dat-0000a3f1.part" in the target's folder, from
    // a fresh random 32-bit number written as eight hex digits.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Hidden, and never matched by the patterns of a set's files.
        const QString candidate = target.dir().filePath(
            QStringLiteral(".%1-%2.part").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                          QChar(u'0')));
        // O_CREAT with O_EXCL fails on any existing name, a link included, so the temporary is
        // always a new file; a clash reports EEXIST and leads to another name.
        m_fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      keepMode ? 0600 : 0644);
        if (m_fd >= 0) {
            m_temporary = candidate;
            // The umask has no say over the mode of a file that already exists.
            if (keepMode && ::fchmod(m_fd, m_mode) != 0)
                return fail(createWhat, errno);
            return true;
        }
        if (errno != EEXIST)
            return fail(createWhat, errno);
    }
    return fail(createWhat, EEXIST);
#else
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString candidate = target.dir().filePath(
            QStringLiteral(".%1-%2.part").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                          QChar(u'0')));
        QFile file(candidate);
        // NewOnly fails when the name exists. A name still absent after a failure means the error
        // is not a clash, so the loop gives up.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_temporary = candidate;
            return true;
        }
        if (!QFileInfo::exists(candidate))
            return fail(createWhat + QStringLiteral(": ") + file.errorString(), 0);
    }
    return fail(createWhat, EEXIST);
#endif
}

// Writes every byte at position in the temporary, looping over short writes and retrying after
// EINTR. m_size follows the furthest byte written, and write appends there.
bool SafeFileWriter::writeAllAt(qint64 position, QByteArrayView bytes)
{
    const QString what = QStringLiteral("Cannot write %1").arg(native(m_target));
    // A writer that already failed returns false and keeps its first message.
    if (failed() || m_temporary.isEmpty())
        return failed() ? false : fail(what + QStringLiteral(": the file is not open"), 0);
    if (bytes.isEmpty())
        return true;
    if (const int injected = injectedFault(SafeWriteStep::Write))
        return fail(what, injected);
#ifdef Q_OS_UNIX
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(position));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(what, errno);
        }
        // A write of zero bytes would loop forever, so it fails as EIO.
        if (written == 0)
            return fail(what, EIO);
        data += written;
        left -= written;
        position += written;
    }
#else
    // Elsewhere the temporary is reopened for each write and written unbuffered, so nothing waits
    // in a QFile buffer.
    QFile file(m_temporary);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file.seek(position)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        return fail(what + QStringLiteral(": ") + file.errorString(), 0);
    position += bytes.size();
#endif
    m_size = std::max(m_size, position);
    return true;
}

// Appends after the furthest byte written so far; the first call opens the temporary.
bool SafeFileWriter::write(QByteArrayView bytes)
{
    if (m_temporary.isEmpty() && !failed() && !m_committed && !open())
        return false;
    return writeAllAt(m_size, bytes);
}

// Only bytes already written may be replaced: with 100 bytes written, 4 bytes at 96 pass, while 4
// bytes at 97 fail.
bool SafeFileWriter::overwriteAt(qint64 position, QByteArrayView bytes)
{
    if (position < 0 || position + bytes.size() > m_size)
        return fail(QStringLiteral("Cannot write %1: outside what was written").arg(native(m_target)), 0);
    return writeAllAt(position, bytes);
}

// Renames from over the target, drops any text a FileReadScope keeps for it, and then either hands
// the syncs to an open DurabilityScope or syncs the folder itself.
bool SafeFileWriter::moveIntoPlace(const QString &from)
{
    const QString what = QStringLiteral("Cannot replace %1").arg(native(m_target));
    // Checked again: something else may have been put there meanwhile.
    const FileStatus status = regularFileStatus(m_target);
    if (!status.isUsable())
        return fail(status.refusal, 0);
    if (const int injected = injectedFault(SafeWriteStep::Rename))
        return fail(what, injected);
    if (const int error = renameFile(from, m_target, m_existing == Existing::Replace))
        return fail(what, error);
    // From here the target holds the new contents, so a failed folder sync leaves the writer
    // committed but with an error.
    m_temporary.clear();
    m_committed = true;
    FileReadScope::forget(m_target);
    if (DurabilityScope::defer(m_target))
        return true;
#ifdef Q_OS_UNIX
    // The new contents are in place; only their lasting a power cut is in doubt.
    if (const int error = syncFolderOf(m_target)) {
        m_error = QStringLiteral("Cannot sync the folder of %1: %2").arg(native(m_target), reason(error));
        return false;
    }
#endif
    return true;
}

// A second call returns whether the writer has an error. Committing a writer that wrote nothing
// creates an empty target.
bool SafeFileWriter::commit()
{
    if (m_committed)
        return !failed();
    if (m_temporary.isEmpty() && !failed() && !open())
        return false;
    if (failed())
        return false;
    const QString what = QStringLiteral("Cannot write %1").arg(native(m_target));
    // Inside a scope the rename over an old file still makes the change whole
    // and the scope's end syncs it; a new file's bytes go to disk before its
    // name does, or a crash could leave the name with no contents.
    const bool syncNow = !DurabilityScope::isOpen() || regularFileStatus(m_target).isMissing();
    if (const int injected = syncNow ? injectedFault(SafeWriteStep::Sync) : 0)
        return fail(what, injected);
#ifdef Q_OS_UNIX
    if (syncNow && ::fsync(m_fd) != 0)
        return fail(what, errno);
    // m_fd is cleared before the close, so removeTemporary after a failed close does not close the
    // descriptor a second time.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(what, errno);
#else
    // Elsewhere the temporary is reopened only so that it can be flushed.
    QFile file(m_temporary);
    if (!file.open(QIODevice::ReadWrite))
        return fail(what + QStringLiteral(": ") + file.errorString(), 0);
    if (const int error = syncNow ? syncFile(file) : 0)
        return fail(what, error);
    file.close();
#endif
    return moveIntoPlace(m_temporary);
}

void SafeFileWriter::cancel()
{
    removeTemporary();
}

// A one-shot write under the constructor's default Existing; on failure the writer's destructor
// removes the temporary.
bool SafeFileWriter::writeWhole(const QString &target, QByteArrayView bytes, QString &error)
{
    SafeFileWriter writer(target);
    if (writer.open() && writer.write(bytes) && writer.commit())
        return true;
    error = writer.errorString();
    return false;
}

// Copies source to target through a writer in chunks of 1 MiB, so the target changes only at
// commit. A read or write error returns early, and the destructor then removes the temporary.
bool SafeFileWriter::copyFile(const QString &source, const QString &target, Existing existing, QString &error)
{
    constexpr qint64 kChunk = 1 << 20;
    QFile from;
    if (!openRegularFileForReading(from, source, error))
        return false;
    SafeFileWriter writer(target, existing);
    if (!writer.open()) {
        error = writer.errorString();
        return false;
    }
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunk);
        if (from.error() != QFileDevice::NoError) {
            error = QStringLiteral("Cannot read %1: %2").arg(native(source), from.errorString());
            return false;
        }
        // An empty read before atEnd reports also ends the copy.
        if (chunk.isEmpty())
            break;
        if (!writer.write(chunk)) {
            error = writer.errorString();
            return false;
        }
    }
    if (!writer.commit()) {
        error = writer.errorString();
        return false;
    }
    return true;
}

// Puts an already written file in place under target: both are checked, the finished file is
// synced when needed, then it is renamed. Every failure before the rename deletes the finished
// file.
bool SafeFileWriter::publish(const QString &finishedFile, const QString &target, QString &error, Existing existing)
{
    SafeFileWriter writer(target, existing);
    const auto failWith = [&](const QString &message) {
        QFile::remove(finishedFile);
        error = message;
        return false;
    };
    if (!writer.checkTarget())
        return failWith(writer.errorString());
    const FileStatus finished = regularFileStatus(finishedFile);
    if (!finished.isRegular())
        return failWith(finished.isMissing() ? QStringLiteral("Cannot write %1: the file was not made").arg(native(target))
                                             : finished.refusal);
    const QString what = QStringLiteral("Cannot write %1").arg(native(target));
    // As in commit(): a new file is synced before it gets its name.
    const bool syncNow = !DurabilityScope::isOpen() || regularFileStatus(target).isMissing();
    if (const int injected = syncNow ? injectedFault(SafeWriteStep::Sync) : 0)
        return failWith(QStringLiteral("%1: %2").arg(what, reason(injected)));
#ifdef Q_OS_UNIX
    QFile file;
    QString openError;
    if (!openRegularFileForReading(file, finishedFile, openError))
        return failWith(openError);
#else
    QFile file(finishedFile);
    if (!file.open(QIODevice::ReadWrite))
        return failWith(QStringLiteral("%1: %2").arg(what, file.errorString()));
#endif
    if (const int syncError = syncNow ? syncFile(file) : 0)
        return failWith(QStringLiteral("%1: %2").arg(what, reason(syncError)));
    file.close();
    // When only the folder sync failed the rename has happened, so the file, now the target,
    // stays.
    if (!writer.moveIntoPlace(finishedFile)) {
        if (!writer.m_committed)
            QFile::remove(finishedFile);
        error = writer.errorString();
        return false;
    }
    return true;
}

// Changes bytes of an existing file without a temporary, creating the file when it is absent. A
// failure after the file grew cuts it back to its old length, but bytes changed inside that length
// stay changed.
bool SafeFileWriter::writeInPlace(const QString &target, qint64 offset, QByteArrayView bytes, QString &error)
{
    const QString what = QStringLiteral("Cannot write %1").arg(native(target));
    const FileStatus status = regularFileStatus(target);
    if (!status.isUsable()) {
        error = status.refusal;
        return false;
    }
    if (offset < 0) {
        error = what + QStringLiteral(": negative offset");
        return false;
    }
#ifdef Q_OS_UNIX
    // O_CREAT makes a missing target, O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from
    // blocking the open.
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int openError = errno;
        const FileStatus now = regularFileStatus(target);
        error = now.isUsable() ? QStringLiteral("%1: %2").arg(what, reason(openError)) : now.refusal;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = refusalOf(target, ::fstat(fd, &st) == 0 ? kindOfMode(st.st_mode) : FileKind::Unknown);
        ::close(fd);
        return false;
    }
    const off_t oldSize = st.st_size;
    // Every later failure trims the file back to its old length when the write would extend it,
    // then closes the file.
    const auto failWith = [&](int errorNumber) {
        if (oldSize < off_t(offset + bytes.size()) && ::ftruncate(fd, oldSize) != 0) {
            // The first error is the one to tell.
        }
        ::close(fd);
        error = QStringLiteral("%1: %2").arg(what, reason(errorNumber));
        return false;
    };
    const off_t newEnd = off_t(offset + bytes.size());
    const bool grows = newEnd > oldSize;
    // Space for the new end is taken before anything is written, so that a
    // full disk shows here and not when the data reaches the disk later.
    if (grows) {
        // posix_fallocate returns its error instead of setting errno. EOPNOTSUPP and EINVAL mean
        // the file system cannot reserve space, and the write then goes ahead without a
        // reservation.
        const int reserved = ::posix_fallocate(fd, oldSize, newEnd - oldSize);
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
            return failWith(reserved);
        // Without a reservation, a file shorter than offset is first extended to offset with
        // ftruncate.
        if (reserved != 0 && oldSize < offset && ::ftruncate(fd, off_t(offset)) != 0)
            return failWith(errno);
    }
    if (const int injected = injectedFault(SafeWriteStep::Write))
        return failWith(injected);
    const char *data = bytes.data();
    qint64 left = bytes.size();
    off_t position = off_t(offset);
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), position);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failWith(written < 0 ? errno : EIO);
        data += written;
        left -= written;
        position += written;
    }
    // A file that grew is synced with its new length; bytes overwritten in
    // place had their room on disk already, and a sync for each of the
    // thousands a repair stores would cost seconds.
    const bool deferred = grows && DurabilityScope::defer(target);
    if (const int injected = deferred ? 0 : injectedFault(SafeWriteStep::Sync))
        return failWith(injected);
    if (grows && !deferred && ::fsync(fd) != 0)
        return failWith(errno);
    if (::close(fd) != 0) {
        error = QStringLiteral("%1: %2").arg(what, reason(errno));
        return false;
    }
    // Only a file this call created needs its folder synced for its new name to last, unless a
    // scope took that sync over.
    if (oldSize == 0 && status.isMissing() && !deferred) {
        if (const int syncError = syncFolderOf(target)) {
            error = QStringLiteral("Cannot sync the folder of %1: %2").arg(native(target), reason(syncError));
            return false;
        }
    }
    return true;
#else
    // Elsewhere the file is written through QFile and synced each time, whether it grew or not.
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = QStringLiteral("%1: %2").arg(what, file.errorString());
        return false;
    }
    const qint64 oldSize = file.size();
    const auto failWith = [&](const QString &why) {
        if (oldSize < offset + bytes.size())
            file.resize(oldSize);
        error = QStringLiteral("%1: %2").arg(what, why);
        return false;
    };
    if (oldSize < offset && !file.resize(offset))
        return failWith(file.errorString());
    if (const int injected = injectedFault(SafeWriteStep::Write))
        return failWith(reason(injected));
    if (!file.seek(offset) || file.write(bytes.data(), bytes.size()) != bytes.size())
        return failWith(file.errorString());
    if (const int syncError = syncFile(file))
        return failWith(reason(syncError));
    return true;
#endif
}

// Makes an empty hidden temporary beside target and returns its path with the descriptor closed;
// the caller then owns the file.
QString SafeFileWriter::createTemporaryBeside(const QString &target, QString &error)
{
    SafeFileWriter writer(target);
    if (!writer.open()) {
        error = writer.errorString();
        return QString();
    }
    // Kept: the writer would remove it.
    const QString path = writer.m_temporary;
#ifdef Q_OS_UNIX
    ::close(writer.m_fd);
    writer.m_fd = -1;
#endif
    writer.m_temporary.clear();
    return path;
}
