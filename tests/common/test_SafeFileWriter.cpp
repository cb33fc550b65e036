#include "common/SafeFileWriter.h"
#include "common/DurabilityScope.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QByteArray kOriginal = "[Settings]\r\nNrChannels=1\r\n";
const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// Makes one step of every SafeFileWriter fail while it lives.
class InjectedFault
{
public:
    InjectedFault(SafeWriteStep failing, int errorNumber)
    {
        SafeFileWriter::setFaultHookForTesting(
            [failing, errorNumber](SafeWriteStep step) { return step == failing ? errorNumber : 0; });
    }
    ~InjectedFault() { SafeFileWriter::setFaultHookForTesting({}); }
};

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

unsigned modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs the call on a thread; a FIFO open it waits on is released after a
// while, so that a hang fails the test instead of stopping the run.
template <typename F>
auto withinSeconds(const QString &fifo, F call)
{
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(5s) == std::future_status::timeout) {
        ADD_FAILURE() << "waited on " << fifo.toStdString();
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        result.wait();
        ::close(fd);
    }
    return result.get();
}

struct SafeFileWriterTest : ::testing::Test
{
    TempDir dir;
    QString outside;
    QString target;

    SafeFileWriterTest()
    {
        QDir().mkpath(dir.path("set"));
        outside = dir.write("outside.txt", "not part of the set\n");
        target = dir.write("set/KV1.kvp", kOriginal);
    }
    ~SafeFileWriterTest() override { SafeFileWriter::setFaultHookForTesting({}); }

    QString makeFifo(const QString &name) const
    {
        const QString path = dir.path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << std::strerror(errno);
        return path;
    }
};

TEST_F(SafeFileWriterTest, WritesReplaceWholeKeepingTheMode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(SafeFileWriter::writeWhole(target, "new contents", error)) << error.toStdString();
    EXPECT_EQ(TempDir::read(target), "new contents");
    EXPECT_EQ(modeOf(target), 0640u);

    const mode_t oldMask = ::umask(022);
    const QString fresh = dir.path("set/KV1.r01");
    const bool written = SafeFileWriter::writeWhole(fresh, "abcd", error);
    ::umask(oldMask);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(modeOf(fresh), 0644u);
    EXPECT_EQ(entries(dir.path("set")), QStringList({"KV1.kvp", "KV1.r01"}));

    // Pieces, one overwritten afterwards, as a packed file's header is.
    SafeFileWriter pieces(fresh);
    ASSERT_TRUE(pieces.open());
    EXPECT_TRUE(pieces.write("0000") && pieces.write("tail") && pieces.overwriteAt(0, "head"));
    EXPECT_FALSE(pieces.failed());
    EXPECT_EQ(TempDir::read(fresh), "abcd") << "nothing shows before the commit";
    ASSERT_TRUE(pieces.commit()) << pieces.errorString().toStdString();
    EXPECT_EQ(TempDir::read(fresh), "headtail");
}

// Every step that can fail, on a file that is there and on a new one: the
// error says why, the file is as it was (or still absent), nothing is left over.
TEST_F(SafeFileWriterTest, AFailureAtAnyStepChangesNothing)
{
    const QString fresh = dir.path("set/KV1.plot001");
    for (SafeWriteStep step : {SafeWriteStep::Create, SafeWriteStep::Write, SafeWriteStep::Sync, SafeWriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        const InjectedFault fault(step, ENOSPC);
        for (const QString &path : {target, fresh}) {
            QString error;
            EXPECT_FALSE(SafeFileWriter::writeWhole(path, QByteArray(100000, 'x'), error));
            EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        }
        EXPECT_EQ(TempDir::read(target), kOriginal);
        EXPECT_EQ(entries(dir.path("set")), QStringList{"KV1.kvp"});

        // A library's finished file that cannot be published goes too.
        if (step == SafeWriteStep::Sync || step == SafeWriteStep::Rename) {
            const QString finished = dir.write("set/.KV1.kvp-lib.part", "from a library");
            QString error;
            EXPECT_FALSE(SafeFileWriter::publish(finished, target, error));
            EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
            EXPECT_EQ(TempDir::read(target), kOriginal);
            EXPECT_EQ(entries(dir.path("set")), QStringList{"KV1.kvp"});
        }
    }
}

TEST_F(SafeFileWriterTest, AFailedWriteInPlaceLeavesTheLengthAsItWas)
{
    for (SafeWriteStep step : {SafeWriteStep::Write, SafeWriteStep::Sync}) {
        const InjectedFault fault(step, ENOSPC);
        QString error;
        EXPECT_FALSE(SafeFileWriter::writeInPlace(target, 4096, "page", error));
        EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
        EXPECT_EQ(TempDir::read(target), kOriginal);
    }
    QString error;
    ASSERT_TRUE(SafeFileWriter::writeInPlace(target, kOriginal.size() + 2, "end", error)) << error.toStdString();
    EXPECT_EQ(TempDir::read(target), kOriginal + QByteArray(2, '\0') + "end");
}

// Counts the syncs a writer asks for, failing them with errorNumber when set.
class SyncCounter
{
public:
    explicit SyncCounter(int errorNumber = 0)
    {
        SafeFileWriter::setFaultHookForTesting([this, errorNumber](SafeWriteStep step) {
            if (step != SafeWriteStep::Sync)
                return 0;
            ++syncs;
            return errorNumber;
        });
    }
    ~SyncCounter() { SafeFileWriter::setFaultHookForTesting({}); }
    int syncs = 0;
};

// Inside a scope every write still replaces its file whole at once, with
// nothing left beside it; the syncs of all of them, nested scopes and
// in-place stores included, come once, when the outermost scope ends.
TEST_F(SafeFileWriterTest, ADurabilityScopeSyncsItsWritesOnceAtItsEnd)
{
    const QString points = dir.path("set/KV1.ml1");
    const QString fresh = dir.path("set/KV1.r01");
    SyncCounter counter;
    QString error;
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(SafeFileWriter::writeWhole(target, "alone", error)) << error.toStdString();
    EXPECT_EQ(counter.syncs, 3) << "without a scope each write syncs";

    counter.syncs = 0;
    {
        const DurabilityScope operation;
        for (int n = 1; n <= 5; ++n) {
            const QByteArray contents = "settings " + QByteArray::number(n);
            ASSERT_TRUE(SafeFileWriter::writeWhole(target, contents, error)) << error.toStdString();
            EXPECT_EQ(TempDir::read(target), contents);
            ASSERT_TRUE(SafeFileWriter::writeInPlace(points, 8 * (n - 1), "8 bytes!", error)) << error.toStdString();
        }
        {
            const DurabilityScope inner;
            ASSERT_TRUE(SafeFileWriter::writeWhole(fresh, "new", error)) << error.toStdString();
        }
        // A new file is synced before it gets its name, or a crash could leave
        // the name with no contents; an inner scope's end syncs nothing.
        EXPECT_EQ(counter.syncs, 1);
        EXPECT_EQ(entries(dir.path("set")), QStringList({"KV1.kvp", "KV1.ml1", "KV1.r01"}));
    }
    EXPECT_EQ(counter.syncs, 2) << "the outermost scope's end syncs once";
    EXPECT_TRUE(DurabilityScope::lastFailure().isEmpty());
    EXPECT_EQ(TempDir::read(points).size(), 40);

    // A failing sync at the end is told; the files are in place all the same.
    SyncCounter failing(EIO);
    {
        const DurabilityScope operation;
        ASSERT_TRUE(SafeFileWriter::writeWhole(target, "kept", error)) << error.toStdString();
    }
    EXPECT_TRUE(DurabilityScope::lastFailure().contains(QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(TempDir::read(target), "kept");
    {
        const DurabilityScope nothingWritten;
    }
    EXPECT_EQ(failing.syncs, 1) << "a scope without writes syncs nothing";
    EXPECT_TRUE(DurabilityScope::lastFailure().isEmpty());
}

// A link, a FIFO or a folder where a file should be: refused at once with
// the reason, by every way of writing and reading, and the link's target is
// left alone.
TEST_F(SafeFileWriterTest, OnlyRegularFilesAreWrittenOrRead)
{
    const QString link = dir.path("set/KV1.r01");
    ASSERT_TRUE(QFile::link(outside, link));
    const QString fifo = makeFifo("set/KV1.plot001");
    const QString folder = dir.path("set/KV1.ml01");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString finished = dir.write("finished.part", "x");

    const struct
    {
        QString path;
        FileKind kind;
        const char *said;
    } cases[] = {
        {link, FileKind::SymbolicLink, "symbolic link"},
        {fifo, FileKind::Fifo, "FIFO"},
        {folder, FileKind::Folder, "folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString refusal = QDir::toNativeSeparators(c.path) + " is not a regular file";
        const FileStatus status = regularFileStatus(c.path);
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_TRUE(status.refusal.startsWith(refusal) && status.refusal.contains(c.said))
            << status.refusal.toStdString();

        const auto refused = [&](bool done, const QString &error) {
            EXPECT_FALSE(done);
            EXPECT_TRUE(error.startsWith(refusal)) << error.toStdString();
        };
        QString error;
        refused(withinSeconds(c.path, [&] { return SafeFileWriter::writeWhole(c.path, "new", error); }), error);
        refused(withinSeconds(c.path, [&] { return SafeFileWriter::writeInPlace(c.path, 0, "new", error); }), error);
        refused(withinSeconds(c.path, [&] { return SafeFileWriter::copyFile(c.path, dir.path("copy"),
                                                                             SafeFileWriter::Existing::Keep, error); }),
                error);
        refused(SafeFileWriter::copyFile(target, c.path, SafeFileWriter::Existing::Replace, error), error);
        QFile file;
        refused(withinSeconds(c.path, [&] { return openRegularFileForReading(file, c.path, error); }), error);
    }
    QString error;
    EXPECT_FALSE(SafeFileWriter::publish(finished, link, error));
    EXPECT_FALSE(QFileInfo::exists(finished));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempDir::read(outside), "not part of the set\n");
    EXPECT_EQ(regularFileStatus(target).kind, FileKind::Regular);
    EXPECT_TRUE(regularFileStatus(dir.path("set/none")).isMissing());
    EXPECT_FALSE(QFileInfo::exists(dir.path("copy")));
}

TEST_F(SafeFileWriterTest, KeepNeverReplacesAFile)
{
    QString error;
    EXPECT_FALSE(SafeFileWriter::copyFile(outside, target, SafeFileWriter::Existing::Keep, error));
    EXPECT_EQ(TempDir::read(target), kOriginal);
    ASSERT_TRUE(SafeFileWriter::copyFile(target, dir.path("set/KV2.kvp"), SafeFileWriter::Existing::Keep, error))
        << error.toStdString();
    EXPECT_EQ(TempDir::read(dir.path("set/KV2.kvp")), kOriginal);

    // Taken between the check and the rename, the name still wins.
    SafeFileWriter late(dir.path("set/KV3.kvp"), SafeFileWriter::Existing::Keep);
    ASSERT_TRUE(late.open() && late.write("late"));
    dir.write("set/KV3.kvp", "first");
    EXPECT_FALSE(late.commit());
    EXPECT_EQ(TempDir::read(dir.path("set/KV3.kvp")), "first");
    EXPECT_EQ(entries(dir.path("set")), QStringList({"KV1.kvp", "KV2.kvp", "KV3.kvp"}));
}

// A real full disk: a small file system mounted in the test's folder, where
// the permission to mount is there.
TEST_F(SafeFileWriterTest, AFullDiskLeavesTheFileAsItWas)
{
    const QString mountPoint = dir.path("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const struct Unmount
    {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};
    const QString settings = dir.write("small/KV1.kvp", kOriginal);
    QFile filler(dir.path("small/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(4096, 'f')) == 4096) {
    }
    filler.close();

    QString error;
    EXPECT_FALSE(SafeFileWriter::writeWhole(settings, QByteArray(16384, 's'), error));
    EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
    EXPECT_EQ(TempDir::read(settings), kOriginal);
    QStringList left = entries(mountPoint);
    left.sort();
    EXPECT_EQ(left, QStringList({"KV1.kvp", "filler"}));
}

} // namespace
