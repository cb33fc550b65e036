/*
 * Tests RemovedPointStore, which keeps a graph's removed locations as a sorted file of
 * little-endian 32-bit integers with no header. isRemoved and nextRemoved read the file in blocks
 * of 2048 entries and move forward or back between blocks as queries require. storeRemoved inserts
 * a location in order and creates the file on the first store. The fixture reads and writes such
 * files directly, so tests can check the bytes and seed data as an earlier session would leave it.
 */
#include "datafiles/RemovedPointStore.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

class RemovedPtsTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("blast.r01")) const { return m_dir.path(name); }

    std::vector<qint32> fileValues(const QString &name = QStringLiteral("blast.r01")) const
    {
        const QByteArray bytes = TempDir::read(path(name));
        // Integer division leaves out any trailing part of a record.
        std::vector<qint32> values(bytes.size() / 4);
        if (!values.empty())
            qFromLittleEndian<qint32>(bytes.constData(), values.size(), values.data());
        return values;
    }

    // Writes a ready-made sorted file, as an earlier session would have left it.
    void writeFile(const std::vector<qint32> &values, const QString &name = QStringLiteral("blast.r01")) const
    {
        // The bytes may start uninitialised, because the conversion below overwrites all of them.
        QByteArray bytes(qsizetype(values.size()) * 4, Qt::Uninitialized);
        if (!values.empty())
            qToLittleEndian<qint32>(values.data(), values.size(), bytes.data());
        m_dir.write(name, bytes);
    }

    TempDir m_dir;
};

TEST_F(RemovedPtsTest, LocationsStoredOutOfOrderLandSortedInTheFile)
{
    RemovedPointStore store;
    store.setup(path());
    store.storeRemoved(50);
    store.storeRemoved(10);
    store.storeRemoved(30);

    // Three entries of 4 bytes each.
    EXPECT_EQ(QFileInfo(path()).size(), 12);
    EXPECT_EQ(fileValues(), (std::vector<qint32>{10, 30, 50}));
}

TEST_F(RemovedPtsTest, FileIsLittleEndianWithoutHeader)
{
    RemovedPointStore store;
    store.setup(path());
    store.storeRemoved(0x01020304);

    EXPECT_EQ(TempDir::read(path()), QByteArray("\x04\x03\x02\x01", 4));
}

TEST_F(RemovedPtsTest, GraphWithoutFileHasNoRemovedPoint)
{
    RemovedPointStore store;
    store.setup(path());
    // The values lie around the block size of 2048 and reach the largest qint32.
    for (qint32 location : {1, 2, 5, 2048, 2049, 1000000, std::numeric_limits<qint32>::max()})
        EXPECT_FALSE(store.isRemoved(location)) << location;
    EXPECT_FALSE(QFile::exists(path())) << "asking must not create the file";
}

TEST_F(RemovedPtsTest, FirstStoredLocationIsSeenAtOnce)
{
    RemovedPointStore store;
    store.setup(path());
    EXPECT_FALSE(store.isRemoved(7));
    store.storeRemoved(7);
    EXPECT_TRUE(store.isRemoved(7));
    EXPECT_FALSE(store.isRemoved(6));
    EXPECT_FALSE(store.isRemoved(8));
}

TEST_F(RemovedPtsTest, EmptyExistingFileHoldsNothingAndTakesNewLocations)
{
    writeFile({});
    RemovedPointStore store;
    store.setup(path());
    EXPECT_FALSE(store.isRemoved(1));
    store.storeRemoved(3);
    EXPECT_TRUE(store.isRemoved(3));
    EXPECT_EQ(fileValues(), (std::vector<qint32>{3}));
}

TEST_F(RemovedPtsTest, SecondBlockIsSearchedAndTheGapBetweenBlocksIsNot)
{
    // 3000 locations 10, 20 ... 30000: block 1 ends with 20480, block 2 starts with 20490.
    std::vector<qint32> values;
    for (qint32 i = 1; i <= 3000; ++i)
        values.push_back(i * 10);
    writeFile(values);

    RemovedPointStore store;
    store.setup(path());
    // 25000 is the 2500th entry, in block 2. The later queries go back into block 1, so a lower
    // block must be read again.
    EXPECT_TRUE(store.isRemoved(25000));  // block 2
    EXPECT_FALSE(store.isRemoved(20485)); // between the last of block 1 and the first of block 2
    EXPECT_TRUE(store.isRemoved(20490));  // first of block 2
    EXPECT_TRUE(store.isRemoved(20480));  // last of block 1, asked after block 2
    EXPECT_TRUE(store.isRemoved(10));     // back to the very first
    EXPECT_TRUE(store.isRemoved(30000));  // the very last
    EXPECT_FALSE(store.isRemoved(30010)); // beyond the last
    EXPECT_FALSE(store.isRemoved(5));     // below the first
}

TEST_F(RemovedPtsTest, AscendingScanOverManyBlocksAnswersLikeTheSet)
{
    // Three full blocks and a partial one, with gaps of varying width.
    std::set<qint32> removed;
    std::mt19937 random(42);
    qint32 location = 0;
    // 3 × 2048 + 700 = 6844 locations in steps of 1 to 4 fill three blocks and part of a fourth.
    // Every location up to three past the last is checked against the set.
    while (removed.size() < 3 * 2048 + 700) {
        location += 1 + static_cast<qint32>(random() % 4);
        removed.insert(location);
    }
    writeFile(std::vector<qint32>(removed.begin(), removed.end()));

    RemovedPointStore store;
    store.setup(path());
    for (int pass = 0; pass < 2; ++pass) // the second pass starts again below the block in memory
        for (qint32 s = 1; s <= location + 3; ++s)
            ASSERT_EQ(store.isRemoved(s), removed.count(s) == 1) << "location " << s << " pass " << pass;
}

TEST_F(RemovedPtsTest, FileEndingOnABlockBoundaryAnswersBeyondItsEnd)
{
    std::vector<qint32> values;
    for (qint32 i = 1; i <= 2048; ++i)
        values.push_back(2 * i);
    writeFile(values); // exactly one block: 8192 bytes

    RemovedPointStore store;
    store.setup(path());
    // 4096 is the 2048th and last entry. 4097 and 4098 lie past the end of the file, where no
    // second block exists.
    EXPECT_TRUE(store.isRemoved(4096));
    EXPECT_FALSE(store.isRemoved(4097));
    EXPECT_FALSE(store.isRemoved(4098));
    EXPECT_TRUE(store.isRemoved(2));
    EXPECT_FALSE(store.isRemoved(3));
}

TEST_F(RemovedPtsTest, RandomOrderOfStoresAndQueriesMatchesTheSet)
{
    // A file just short of one block, which the stores below push into a second block.
    std::set<qint32> removed;
    std::mt19937 random(7);
    // 1950 entries plus the 200 stores below make 2150, more than one block of 2048.
    while (removed.size() < 1950)
        removed.insert(1 + static_cast<qint32>(random() % 20000));
    writeFile(std::vector<qint32>(removed.begin(), removed.end()));

    RemovedPointStore store;
    store.setup(path());
    for (int i = 0; i < 200; ++i) {
        qint32 location = 1 + static_cast<qint32>(random() % 20000);
        // A location is drawn again until it is new, so each store adds exactly one entry.
        while (removed.count(location))
            location = 1 + static_cast<qint32>(random() % 20000);
        ASSERT_FALSE(store.isRemoved(location)) << location;
        store.storeRemoved(location);
        removed.insert(location);
        ASSERT_TRUE(store.isRemoved(location)) << location;
    }
    EXPECT_EQ(fileValues(), std::vector<qint32>(removed.begin(), removed.end()));

    for (int i = 0; i < 20000; ++i) {
        // Draws reach 20010, which also probes locations above any that were stored.
        const qint32 location = 1 + static_cast<qint32>(random() % 20010);
        ASSERT_EQ(store.isRemoved(location), removed.count(location) == 1) << location;
    }
}

TEST_F(RemovedPtsTest, RemovedPointsSurviveReopening)
{
    {
        RemovedPointStore store;
        store.setup(path());
        // The locations are stored out of order, and the store is destroyed before reopening, so
        // the second store sees only what is on disk.
        for (qint32 location : {400, 3, 5000, 17})
            store.storeRemoved(location);
    }
    RemovedPointStore reopened;
    reopened.setup(path());
    for (qint32 location : {3, 17, 400, 5000})
        EXPECT_TRUE(reopened.isRemoved(location)) << location;
    EXPECT_FALSE(reopened.isRemoved(4));
}

TEST_F(RemovedPtsTest, StoringALocationAgainKeepsTheFileSorted)
{
    // The data set asks isRemoved before storing; the file stays sorted
    // even when a caller does not, with the new entry before the equal one.
    RemovedPointStore store;
    store.setup(path());
    for (qint32 location : {20, 10, 30, 20})
        store.storeRemoved(location);
    EXPECT_EQ(fileValues(), (std::vector<qint32>{10, 20, 20, 30}));
    EXPECT_TRUE(store.isRemoved(20));
}

TEST_F(RemovedPtsTest, LocationBelowOneIsRefusedAndNeverRemoved)
{
    RemovedPointStore store;
    store.setup(path());
    store.storeRemoved(1);
    // 0 and negative locations raise SubscriptOutOfRange and leave the file holding just 1.
    for (qint32 location : {0, -1, -2048}) {
        try {
            store.storeRemoved(location);
            ADD_FAILURE() << "location " << location << " was stored";
        } catch (const KvError &error) {
            EXPECT_EQ(error.number(), KvErrorNr::SubscriptOutOfRange);
            EXPECT_EQ(error.source(), RemovedPointStore::kSource);
        }
        EXPECT_FALSE(store.isRemoved(location));
    }
    EXPECT_EQ(fileValues(), (std::vector<qint32>{1}));
}

TEST_F(RemovedPtsTest, UnwritableFileRaisesFileAccessError)
{
    RemovedPointStore store;
    store.setup(path(QStringLiteral("no such folder/blast.r01")));
    // Asking about a file in a missing folder answers false; only storing raises FileAccess, with
    // a description naming the file.
    EXPECT_FALSE(store.isRemoved(1));
    try {
        store.storeRemoved(1);
        ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const KvError &error) {
        EXPECT_EQ(error.number(), KvErrorNr::FileAccess);
        EXPECT_EQ(error.source(), RemovedPointStore::kSource);
        EXPECT_TRUE(error.description().contains(QStringLiteral("blast.r01")));
    }
}

TEST_F(RemovedPtsTest, StoresOfTwoGraphsKeepApart)
{
    SettingsFile settings;
    settings.setup(path(QStringLiteral("blast.kvp")));
    RemovedPointStore graph1;
    RemovedPointStore graph2;
    // Graph numbers 1 and 2 give blast.r01 and blast.r02 beside blast.kvp.
    graph1.setup(settings.customFileName(SettingsFile::kRemovedPtsFile, 1));
    graph2.setup(settings.customFileName(SettingsFile::kRemovedPtsFile, 2));
    graph1.storeRemoved(11);
    graph2.storeRemoved(22);

    EXPECT_TRUE(graph1.isRemoved(11));
    EXPECT_FALSE(graph1.isRemoved(22));
    EXPECT_TRUE(graph2.isRemoved(22));
    EXPECT_FALSE(graph2.isRemoved(11));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("blast.r01"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("blast.r02"))));
}

} // namespace

TEST_F(RemovedPtsTest, AHalfRecordAtTheEndIsIgnoredAndDropped)
{
    // Two full records, 3 and 9, followed by two stray bytes: 10 bytes in all.
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(3, bytes.data());
    qToLittleEndian<qint32>(9, bytes.data() + 4);
    bytes.append("\x07\x00", 2); // a write cut short
    m_dir.write(QStringLiteral("blast.r01"), bytes);

    RemovedPointStore store;
    store.setup(path());
    EXPECT_TRUE(store.isRemoved(9));
    EXPECT_FALSE(store.isRemoved(7));
    store.storeRemoved(5);
    EXPECT_EQ(fileValues(), (std::vector<qint32>{3, 5, 9}));
    // 12 bytes hold three records, so the stray bytes were dropped when 5 was written.
    EXPECT_EQ(QFileInfo(path()).size(), 12);
}

TEST_F(RemovedPtsTest, NextRemovedWalksForwardAcrossBlocksAndBack)
{
    std::vector<qint32> values;
    for (qint32 v = 3; v <= 3 * 5000; v += 3)
        values.push_back(v); // three blocks and a partial one
    writeFile(values);
    RemovedPointStore store;
    store.setup(path());
    const std::set<qint32> stored(values.begin(), values.end());
    // The expected answer is the smallest stored location not below from, or kNoneAfter if there
    // is none.
    const auto expected = [&](qint32 from) {
        const auto it = stored.lower_bound(from);
        return it == stored.end() ? RemovedPointStore::kNoneAfter : *it;
    };
    // The 5000 entries run from 3 to 15000, so block 1 ends at 6144 and 6145 yields 6147 from
    // block 2. 15001 lies past the last entry and yields kNoneAfter, while 7 and 2 go back to
    // block 1 and -5 yields 3.
    for (const qint32 from : {-5, 1, 3, 4, 6143, 6144, 6145, 14999, 15000, 15001, 7, 20000, 2})
        EXPECT_EQ(store.nextRemoved(from), expected(from)) << from;
}
