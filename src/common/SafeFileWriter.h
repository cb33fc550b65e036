#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QFile;

// What lies at a path, seen without following a link in its last part.
enum class FileKind { Missing, Regular, SymbolicLink, Folder, Fifo, Device, Socket, Unknown };

struct FileStatus
{
    FileKind kind = FileKind::Missing;
    // "<path> is not a regular file (...)" when something other than a
    // regular file is there; empty otherwise.
    QString refusal;

    bool isMissing() const { return kind == FileKind::Missing; }
    bool isRegular() const { return kind == FileKind::Regular; }
    // Nothing there, or a regular file: a name the program may use.
    bool isUsable() const { return refusal.isEmpty(); }
};

FileStatus regularFileStatus(const QString &path);

// Opens a regular file for reading without following a link and without
// waiting on a FIFO or device put in its place. False with the reason in
// error otherwise (also for a missing file).
bool openRegularFileForReading(QFile &file, const QString &path, QString &error);

// Where a SafeFileWriter can fail; a test can make any of them fail.
enum class SafeWriteStep { Create, Write, Sync, Rename };

// The one way the program writes a file: into a new temporary file beside the
// target, every write checked, synced to disk, then renamed over the target
// and the folder synced (inside a DurabilityScope the two syncs wait for the
// scope's end). Until commit() succeeds the target stays as it was;
// on any failure the temporary file is removed. Only a regular file is ever
// replaced: a link, FIFO, device or folder at the target is refused.
class SafeFileWriter
{
public:
    enum class Existing { Replace, Keep };

    // With Existing::Keep, commit() fails when the target exists.
    explicit SafeFileWriter(QString target, Existing existing = Existing::Replace);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Checks the target and creates the temporary file: the mode of the
    // target, or 0644 (less the umask) for a new one.
    bool open();
    bool write(QByteArrayView bytes);
    // Overwrites bytes already written, then goes on at the end.
    bool overwriteAt(qint64 position, QByteArrayView bytes);
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    bool failed() const { return !m_error.isEmpty(); }
    // What failed and why, the system's reason included.
    QString errorString() const { return m_error; }
    QString target() const { return m_target; }
    qint64 size() const { return m_size; }

    // The whole file in one go; false with the reason in error.
    static bool writeWhole(const QString &target, QByteArrayView bytes, QString &error);
    // Copies a regular file; the source must not be a link either.
    static bool copyFile(const QString &source, const QString &target, Existing existing, QString &error);
    // Puts a finished file that a library wrote (beside the target, in the
    // same folder) in the target's place the way commit() does; the file is
    // removed when that fails.
    static bool publish(const QString &finishedFile, const QString &target, QString &error,
                        Existing existing = Existing::Replace);

    // A new empty file beside the target, for a library that writes its own
    // file: hidden, created exclusively. Empty with the reason in error when
    // it cannot be made.
    static QString createTemporaryBeside(const QString &target, QString &error);

    // Bytes put at offset of an existing file (created when missing), for
    // stores laid out so that a write cut short leaves them readable: checked,
    // never through a link, the room for a longer file taken before writing
    // and a file that grew synced. A gap before offset is filled with zeros;
    // when the write fails, a file that grew is cut back to its old length.
    static bool writeInPlace(const QString &target, qint64 offset, QByteArrayView bytes, QString &error);

    // For tests: the hook returns an errno value to make that step fail, 0 to let it run.
    using FaultHook = std::function<int(SafeWriteStep)>;
    static void setFaultHookForTesting(FaultHook hook);
    // The hook's answer for a step; 0 without a hook.
    static int faultForTesting(SafeWriteStep step);

private:
    bool fail(const QString &what, int errorNumber);
    bool checkTarget();
    bool writeAllAt(qint64 position, QByteArrayView bytes);
    bool moveIntoPlace(const QString &from);
    void removeTemporary();

    QString m_target;
    Existing m_existing;
    QString m_temporary;
    int m_fd = -1;
    unsigned m_mode = 0644;
    qint64 m_size = 0;
    bool m_committed = false;
    QString m_error;
};
