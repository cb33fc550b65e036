// The stores and profile of a set against a full disk and against a link,
// a FIFO or a folder in place of one of their files.
#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "datafiles/IniProfile.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/RemovedPointStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QByteArray kSettings = "[Settings]\r\nNrChannels=1\r\n";
const QByteArray kOutside = "a file outside the set\n";

// The message of the KvError the call raises; empty when it raises none.
QString raised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const KvError &e) {
        return e.description();
    }
    return QString();
}

struct SetFileRefusalTest : ::testing::Test
{
    TempDir dir;
    QString outside = dir.write("outside.bin", kOutside);

    SetFileRefusalTest() { QDir().mkpath(dir.path("set")); }

    ~SetFileRefusalTest() override { SafeFileWriter::setFaultHookForTesting({}); }

    QStringList setFiles() const
    {
        return QDir(dir.path("set")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Replaces the name with a link to the outside file, a FIFO or a folder.
    QString plant(const QString &name, FileKind kind) const
    {
        const QString path = dir.path("set/" + name);
        QDir().mkpath(dir.path("set"));
        QFile::remove(path);
        if (kind == FileKind::SymbolicLink)
            EXPECT_TRUE(QFile::link(outside, path));
        else if (kind == FileKind::Fifo)
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << std::strerror(errno);
        else
            EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // Runs the call; a FIFO it waits on is released after a while, so that a
    // hang fails the test instead of stopping the run.
    template <typename F>
    auto notWaitingOn(const QString &path, F call)
    {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(5s) == std::future_status::timeout) {
            ADD_FAILURE() << "waited on " << path.toStdString();
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
            result.wait();
            ::close(fd);
        }
        return result.get();
    }
};

TEST_F(SetFileRefusalTest, PointFilesThatAreNotRegularFilesAreRefused)
{
    for (FileKind kind : {FileKind::SymbolicLink, FileKind::Fifo, FileKind::Folder}) {
        SCOPED_TRACE(int(kind));
        const QString removed = plant("KV1.r01", kind);
        const QString locations = plant("KV1.ml01", kind);
        dir.write("set/KV1.mv01", {});
        const QString refusal = " is not a regular file";

        RemovedPointStore removedStore;
        EXPECT_TRUE(notWaitingOn(removed, [&] { return raised([&] { removedStore.setup(removed); }); })
                        .contains(refusal));
        EXPECT_TRUE(notWaitingOn(removed, [&] { return raised([&] { removedStore.storeRemoved(7); }); })
                        .contains(refusal));
        MovedPointStore movedStore;
        EXPECT_TRUE(notWaitingOn(locations, [&] {
                        return raised([&] { movedStore.setup(locations, dir.path("set/KV1.mv01")); });
                    }).contains(refusal));
        EXPECT_TRUE(notWaitingOn(locations, [&] { return raised([&] { movedStore.storeMoved(7, 1.5); }); })
                        .contains(refusal));

        EXPECT_EQ(regularFileStatus(removed).kind, kind);
        EXPECT_EQ(TempDir::read(outside), kOutside);
    }
}

TEST_F(SetFileRefusalTest, ProfilesThatAreNotRegularFilesAreNeitherReadNorWritten)
{
    for (FileKind kind : {FileKind::SymbolicLink, FileKind::Fifo, FileKind::Folder}) {
        SCOPED_TRACE(int(kind));
        const QString settings = plant("KV1.kvp", kind);
        EXPECT_FALSE(notWaitingOn(settings, [&] { return IniProfile::read(settings, "Settings", "NrChannels"); }));
        QString error;
        EXPECT_FALSE(notWaitingOn(settings, [&] { return IniProfile::write(settings, "Settings", "Y1", "0", error); }));
        EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(settings) + " is not a regular file"))
            << error.toStdString();
        RawSettingsBlock block;
        EXPECT_FALSE(notWaitingOn(settings, [&] { return block.readFrom(settings); }));
        EXPECT_EQ(regularFileStatus(settings).kind, kind);
        EXPECT_EQ(TempDir::read(outside), kOutside);
    }
}

// A disk that fills up while the new contents go out.
TEST_F(SetFileRefusalTest, AFullDiskLeavesTheStoresAndSettingsAsTheyWere)
{
    const QString settings = dir.write("set/KV1.kvp", kSettings);
    const QString removed = dir.path("set/KV1.r01");
    RemovedPointStore removedStore;
    removedStore.setup(removed);
    removedStore.storeRemoved(5);
    const QByteArray removedBefore = TempDir::read(removed);
    MovedPointStore movedStore;
    movedStore.setup(dir.path("set/KV1.ml01"), dir.path("set/KV1.mv01"));
    movedStore.storeMoved(9, 2.5);
    const QByteArray locationsBefore = TempDir::read(dir.path("set/KV1.ml01"));
    const QStringList filesBefore = setFiles();

    for (SafeWriteStep step : {SafeWriteStep::Write, SafeWriteStep::Sync, SafeWriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        SafeFileWriter::setFaultHookForTesting([step](SafeWriteStep s) { return s == step ? ENOSPC : 0; });
        QString error;
        EXPECT_FALSE(IniProfile::write(settings, "Settings", "NrChannels", "2", error));
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
        EXPECT_FALSE(raised([&] { removedStore.storeRemoved(3); }).isEmpty());
        if (step != SafeWriteStep::Rename) { // written in place
            EXPECT_FALSE(raised([&] { movedStore.storeMoved(2048 + 9, 1.0); }).isEmpty());
        }
        SafeFileWriter::setFaultHookForTesting({});

        EXPECT_EQ(TempDir::read(settings), kSettings);
        EXPECT_EQ(TempDir::read(removed), removedBefore);
        EXPECT_EQ(TempDir::read(dir.path("set/KV1.ml01")), locationsBefore);
        EXPECT_EQ(setFiles(), filesBefore) << "no temporary file left";
    }
}

} // namespace
