// The write lock of a data set: a second holder waits and gives up with the
// in-use message, the same process nests, dead holders are taken over, and a
// set that cannot be written is refused before anything is locked.
#include "datafiles/SetWriteLock.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "datafiles/SettingsFile.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class SetWriteLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWriteLock::setWaitMs(200);
        set = dir.write("A.kvp", "[Settings]\r\n");
    }
    void TearDown() override { SetWriteLock::setWaitMs(4000); }

    QString refusal()
    {
        try {
            const SetWriteLock lock(set);
        } catch (const KvError &e) {
            return e.description();
        }
        return QString();
    }

    TempDir dir;
    QString set;
};

TEST_F(SetWriteLockTest, AnotherHolderMakesTheEditWaitThenFail)
{
    QLockFile other(SetWriteLock::lockFileName(set));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(refusal(), SetWriteLock::kInUseMsg);
    // However old its file, a lock whose owner lives is never taken.
    QFile lock(SetWriteLock::lockFileName(set));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    EXPECT_EQ(refusal(), SetWriteLock::kInUseMsg);
    other.unlock();
    EXPECT_EQ(refusal(), QString());
}

TEST_F(SetWriteLockTest, NestsInOneProcessAndGoesWithTheOutermost)
{
    {
        const SetWriteLock outer(set);
        const SetWriteLock inner(set);
        EXPECT_TRUE(QFile::exists(SetWriteLock::lockFileName(set)));
    }
    EXPECT_FALSE(QFile::exists(SetWriteLock::lockFileName(set)));
}

// Each edit of the settings file under an outer lock replaces the file at
// once, but the disk is synced when the outermost lock goes.
TEST_F(SetWriteLockTest, EditsUnderOneLockAreSyncedOnceAtItsRelease)
{
    int syncs = 0;
    SafeFileWriter::setFaultHookForTesting([&syncs](SafeWriteStep step) {
        syncs += step == SafeWriteStep::Sync;
        return 0;
    });
    SettingsFile settings;
    settings.setup(set);
    {
        const SetWriteLock operation(set);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(settings.incrementCounter(QStringLiteral("Event1"), QStringLiteral("Moved")), n);
        EXPECT_EQ(syncs, 0);
        EXPECT_TRUE(TempDir::read(set).contains("Moved=5"));
    }
    EXPECT_EQ(syncs, 1);
    settings.writeString(QStringLiteral("Event1"), QStringLiteral("Moved"), QStringLiteral("0"));
    EXPECT_EQ(syncs, 2) << "a lone edit is its own operation";
    SafeFileWriter::setFaultHookForTesting({});
}

TEST_F(SetWriteLockTest, LocksOfDeadProcessesAreTakenOver)
{
    // One that names a process long gone, one killed before it named any, and
    // one whose process id now belongs to a live program of the same name.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray dead = "999999999\nkorvalis-cli\n" + host + "\n";
    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(live.waitForStarted());
    QByteArray reused;
    {
        QLockFile real(SetWriteLock::lockFileName(set));
        ASSERT_TRUE(real.tryLock(0));
        QFile file(SetWriteLock::lockFileName(set));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_GE(lines.size(), 3);
        lines[0] = QByteArray::number(live.processId());
        lines[1] = "sleep";
        reused = lines.join('\n');
    }
    for (const QByteArray &content : {dead, QByteArray(), reused}) {
        dir.write("A.kvp.lock", content);
        if (content != dead) {
            QFile lock(SetWriteLock::lockFileName(set));
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
        }
        SetWriteLock::setWaitMs(3000);
        EXPECT_EQ(refusal(), QString()) << content.toStdString();
    }
    live.kill();
    live.waitForFinished();
}

TEST_F(SetWriteLockTest, LeftoverTemporariesOfTheSetGoOthersStay)
{
    const QString settingsPart = dir.write(".A.kvp-0badf00d.part", "half");
    const QString pointPart = dir.write(".A.r01-12345678.part", "half");
    const QString otherPart = dir.write(".A.plot001-12345678.part", "someone else's");
    // A program killed while it took over a dead owner's lock leaves the lock's
    // removal locks, nested when one of them was itself taken over; the lock
    // itself went with its takeover.
    const QByteArray dead = "999999999\nkorvalis-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const QString removalLock = dir.write("A.kvp.lock.rmlock", dead);
    const QString nestedRemovalLock = dir.write("A.kvp.lock.rmlock.rmlock", dead);
    const QString otherSetsLock = dir.write("B.kvp.lock.rmlock", dead);
    EXPECT_EQ(refusal(), QString());
    EXPECT_FALSE(QFile::exists(settingsPart));
    EXPECT_FALSE(QFile::exists(pointPart));
    EXPECT_TRUE(QFile::exists(otherPart));
    EXPECT_FALSE(QFile::exists(removalLock));
    EXPECT_FALSE(QFile::exists(nestedRemovalLock));
    EXPECT_FALSE(QFile::exists(SetWriteLock::lockFileName(set)));
    EXPECT_TRUE(QFile::exists(otherSetsLock));
}

TEST_F(SetWriteLockTest, AReadOnlySettingsFileIsRefusedWithoutALock)
{
    QFile(set).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_TRUE(refusal().contains(QStringLiteral("is read-only"))) << refusal().toStdString();
    EXPECT_FALSE(QFile::exists(SetWriteLock::lockFileName(set)));
    QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
