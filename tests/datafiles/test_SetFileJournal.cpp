// Several files of a set replaced as one: a replacement cut short at any write
// leaves all files old or all new once the set's lock is taken again; a reader
// meanwhile reads the new files; only the set's own point and plot files are
// ever replaced.
#include "datafiles/SetFileJournal.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "datafiles/IniProfile.h"
#include "datafiles/SetWriteLock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

class SetFileJournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = dir.write("A.kvp", "[Settings]\r\nNrEventGraphs=1\r\n[Event1]\r\nMoveGraphY=0\r\n");
        values = dir.write("A.mv01", "old values");
        plot = dir.write("A.plot001", "old plot");
    }
    void TearDown() override { SafeFileWriter::setFaultHookForTesting({}); }

    QString key(const QString &section, const QString &name) const
    {
        return IniProfile::read(settings, section, name).value_or(QStringLiteral("<absent>"));
    }
    // The hidden files beside the set, other than the lock.
    QStringList sideFiles() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString &name) { return !name.startsWith(u'.'); });
        return names;
    }
    void replace()
    {
        SetFileJournal journal(settings);
        journal.stage(values, "new values");
        journal.stage(plot, "new plot");
        journal.commit({{QStringLiteral("Event1"), QStringLiteral("MoveGraphY"), QStringLiteral("2.5")}});
        journal.finish();
    }
    void expectOld()
    {
        EXPECT_EQ(TempDir::read(values), "old values");
        EXPECT_EQ(TempDir::read(plot), "old plot");
        EXPECT_EQ(key("Event1", "MoveGraphY"), "0");
    }
    void expectNew()
    {
        EXPECT_EQ(TempDir::read(values), "new values");
        EXPECT_EQ(TempDir::read(plot), "new plot");
        EXPECT_EQ(key("Event1", "MoveGraphY"), "2.5");
    }

    TempDir dir;
    QString settings, values, plot;
};

TEST_F(SetFileJournalTest, AReplacementGoesWholeAndLeavesNoMark)
{
    const QByteArray before = TempDir::read(settings);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(settings, ownerOnly);
    replace();
    expectNew();
    EXPECT_EQ(QFileInfo(settings).permissions() & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
    EXPECT_EQ(key("Settings", "PendingFiles"), "<absent>");
    EXPECT_EQ(TempDir::read(settings), QByteArray(before).replace("MoveGraphY=0", "MoveGraphY=2.5"));
    EXPECT_EQ(sideFiles(), QStringList());
}

TEST_F(SetFileJournalTest, ACommittedReplacementIsReadAsNewAndFinishedByTheNextLock)
{
    {
        // A program killed between the commit point and the end.
        SetFileJournal journal(settings);
        journal.stage(values, "new values");
        journal.stage(plot, "new plot");
        journal.commit({{QStringLiteral("Event1"), QStringLiteral("MoveGraphY"), QStringLiteral("2.5")}});
    }
    EXPECT_EQ(key("Event1", "MoveGraphY"), "2.5");
    EXPECT_EQ(key("Settings", "PendingFiles"), "mv01/plot001");
    EXPECT_EQ(TempDir::read(SetFileJournal::readName(settings, values)), "new values");
    EXPECT_EQ(TempDir::read(SetFileJournal::readName(settings, plot)), "new plot");
    EXPECT_EQ(TempDir::read(values), "old values");

    { const SetWriteLock lock(settings); }
    expectNew();
    EXPECT_EQ(key("Settings", "PendingFiles"), "");
    EXPECT_EQ(SetFileJournal::readName(settings, values), values);
    EXPECT_EQ(sideFiles(), QStringList());
}

TEST_F(SetFileJournalTest, WhatNeverReachedTheCommitPointIsDropped)
{
    {
        SetFileJournal journal(settings);
        journal.stage(values, "new values");
    }
    EXPECT_EQ(sideFiles(), QStringList());
    // A program killed before its commit point leaves its side files behind.
    dir.write(".A.mv01.pending", "new values");
    dir.write(".A.plot001.pending", "new plot");
    dir.write(".A.kvp.pending", "[Settings]\r\nPendingFiles=mv01\r\n");
    dir.write("..A.kvp.pending-x1Yz.part", "[Settings]");
    dir.write("..A.mv01.pending-x1Yz.part", "new");
    EXPECT_EQ(SetFileJournal::readName(settings, values), values);
    { const SetWriteLock lock(settings); }
    expectOld();
    EXPECT_EQ(sideFiles(), QStringList());
}

TEST_F(SetFileJournalTest, AFailureAtAnyWriteLeavesAllOldOrAllNew)
{
    bool succeeded = false;
    for (int failAt = 1; !succeeded && failAt < 100; ++failAt) {
        SCOPED_TRACE(failAt);
        int calls = 0;
        SafeFileWriter::setFaultHookForTesting([&](SafeWriteStep) { return ++calls == failAt ? EIO : 0; });
        try {
            replace();
            succeeded = true;
        } catch (const KvError &e) {
            EXPECT_FALSE(e.description().isEmpty());
        }
        SafeFileWriter::setFaultHookForTesting({});
        { const SetWriteLock lock(settings); }
        EXPECT_EQ(sideFiles(), QStringList());
        if (key("Event1", "MoveGraphY") == "2.5") {
            expectNew();
            // Back to the start for the next failure.
            dir.write("A.mv01", "old values");
            dir.write("A.plot001", "old plot");
            IniProfile::write(settings, "Event1", "MoveGraphY", "0");
        } else {
            expectOld();
        }
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(SetFileJournalTest, OnlyTheSetsOwnPointAndPlotFilesAreReplaced)
{
    const QString victim = dir.write("notes.txt", "keep");
    const QString otherSet = dir.write("B.mv01", "keep");
    // A link where a file of the set should be is refused before anything is written.
    ASSERT_TRUE(QFile::link(victim, dir.path("A.r01")));
    for (const QString &target : {victim, otherSet, settings, dir.path("A.raw"), dir.path("A.r01")}) {
        SCOPED_TRACE(target.toStdString());
        SetFileJournal journal(settings);
        EXPECT_THROW(journal.stage(target, "x"), KvError);
    }
    // A mark naming anything but the set's own files is not followed.
    dir.write(".notes.txt.pending", "overwritten");
    dir.write(".B.mv01.pending", "overwritten");
    IniProfile::write(settings, "Settings", "PendingFiles", "../notes.txt/B.mv01/..//mv01/x");
    dir.write(".A.mv01.pending", "new values");
    EXPECT_EQ(SetFileJournal::readName(settings, victim), victim);
    { const SetWriteLock lock(settings); }
    EXPECT_EQ(TempDir::read(values), "new values");
    EXPECT_EQ(TempDir::read(victim), "keep");
    EXPECT_EQ(TempDir::read(otherSet), "keep");
    EXPECT_EQ(TempDir::read(dir.path(".notes.txt.pending")), "overwritten");
}

} // namespace
