/*
 * Tests RecentSets, a list of recently used set files kept in a section of the station ini file it
 * is given. remember and forget are called on a const object, so each change is written to that
 * file and sets() reads it back. remember returns false and fills the error text when the file
 * cannot be written.
 */
#include "datafiles/RecentSets.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(path.section(u'/', -1));
    return names;
}

} // namespace

TEST(RecentSets, NewestFirstEachOnceAtMostEight)
{
    TempDir dir;
    const RecentSets recent(dir.path("station.ini"));
    EXPECT_TRUE(recent.sets().isEmpty());
    QString error;
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(recent.remember(dir.write(QStringLiteral("S%1.kvp").arg(i), "[settings]\n"), error)) << error.toStdString();
    // Of the ten sets remembered, only the eight newest remain, newest first.
    EXPECT_EQ(fileNames(recent.sets()), (QStringList{"S10.kvp", "S9.kvp", "S8.kvp", "S7.kvp", "S6.kvp", "S5.kvp",
                                                     "S4.kvp", "S3.kvp"}));

    // Another spelling of a listed set moves it up instead of listing it twice.
    ASSERT_TRUE(recent.remember(dir.path("./S6.kvp"), error));
    EXPECT_EQ(fileNames(recent.sets()).mid(0, 3), (QStringList{"S6.kvp", "S10.kvp", "S9.kvp"}));
    EXPECT_EQ(recent.sets().size(), RecentSets::kMaxSets);

    ASSERT_TRUE(recent.forget(dir.path("S10.kvp"), error));
    EXPECT_EQ(fileNames(recent.sets()).mid(0, 2), (QStringList{"S6.kvp", "S9.kvp"}));
    EXPECT_EQ(recent.sets().size(), RecentSets::kMaxSets - 1);
}

TEST(RecentSets, HandEditedListsAndUnwritableFiles)
{
    TempDir dir;
    // Blank entries, whitespace-only entries and the repeated /a/A.kvp are skipped when the list
    // is read, and the .osv path is listed like any other.
    const QString station = dir.write("station.ini", "[settings]\nData=x\n[Recent Sets]\nSet1=/a/A.kvp\nSet2=\n"
                                                     "Set3=  \nSet4=/a/A.kvp\nSet5=/b/B.osv\n");
    const RecentSets recent(station);
    EXPECT_EQ(recent.sets(), (QStringList{"/a/A.kvp", "/b/B.osv"}));

    // A list that cannot be kept says so and leaves the file as it was.
    QFile::setPermissions(station, QFile::ReadOwner);
    const QByteArray before = TempDir::read(station);
    QString error;
    // Checks whether the file really became read-only before expecting the write to fail.
    if (!QFile(station).open(QIODevice::ReadWrite)) { // root writes anyway
        EXPECT_FALSE(recent.remember(dir.write("C.kvp", "[settings]\n"), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(TempDir::read(station), before);
    }
    QFile::setPermissions(station, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(recent.remember(dir.path("C.kvp"), error));
    // The other sections of the file stay in place ahead of the list.
    EXPECT_TRUE(TempDir::read(station).startsWith("[settings]\nData=x\n"));
}
