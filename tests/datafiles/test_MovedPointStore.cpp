/*
 * Checks MovedPointStore, which records moved points in a location file and a value file divided
 * into pages of 2048 slots. A location page holds 2048 little-endian 32-bit locations (8192
 * bytes), and the matching value page holds 2048 doubles (16384 bytes). A location goes to slot
 * location % 2048 of the first page whose slot is empty or already holds it, and new pages are
 * appended; a zero entry marks an empty slot, so locations must be at least one. storeMoved
 * returns whether the location was already moved, findMoved fills the value only on success,
 * storeMovedBatch must leave the same bytes and count as storing the points one by one, and
 * nextMoved walks moved locations in order. Pages are kept once read, and failed stores raise
 * KvError.
 */
#include "datafiles/MovedPointStore.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Fixture that gives each case a fresh temporary folder, the two file names used by setup, and
// readers that pull single entries straight from the bytes on disk.
class MovedPtsTest : public ::testing::Test
{
protected:
    QString locationFile() const { return m_dir.path(QStringLiteral("blast.ml01")); }
    QString valueFile() const { return m_dir.path(QStringLiteral("blast.mv01")); }

    void setup(MovedPointStore &store) const { store.setup(locationFile(), valueFile()); }

    static QByteArray readAll(const QString &name) { return TempDir::read(name); }
    // Entry `slot` of page `page` of each file.
    qint32 locationEntry(int page, int slot) const
    {
        // Reads the whole file on each call; page 2 slot 5, for example, sits at 8192 + 5 * 4 =
        // 8212 bytes.
        return qFromLittleEndian<qint32>(readAll(locationFile()).constData() + (page - 1) * 8192 + slot * 4);
    }
    double valueEntry(int page, int slot) const
    {
        // Same layout with 8-byte doubles, so page 2 slot 5 sits at 16384 + 40 = 16424 bytes.
        return qFromLittleEndian<double>(readAll(valueFile()).constData() + (page - 1) * 16384 + slot * 8);
    }

    TempDir m_dir;
};

TEST_F(MovedPtsTest, SingleMovedPointMakesOnePageInEachFile)
{
    MovedPointStore store;
    setup(store);
    // The first move of a location returns false.
    EXPECT_FALSE(store.storeMoved(5, 12.5));

    const QByteArray locations = readAll(locationFile());
    const QByteArray values = readAll(valueFile());
    ASSERT_EQ(locations.size(), 8192);
    ASSERT_EQ(values.size(), 16384);
    EXPECT_EQ(locationEntry(1, 5), 5);
    EXPECT_EQ(valueEntry(1, 5), 12.5);
    // Location 5 is stored as the bytes 05 00 00 00 at offset 20, so the page's other 8191 bytes
    // are all zero.
    EXPECT_EQ(locations.count('\0'), 8192 - 1) << "every other slot is empty";
    EXPECT_EQ(locations.mid(20, 4), QByteArray("\x05\x00\x00\x00", 4)) << "little-endian";
    // Unused value slots are zero as well.
    for (int slot = 0; slot < 2048; ++slot) {
        if (slot != 5) {
            ASSERT_EQ(valueEntry(1, slot), 0.0) << slot;
        }
    }
}

TEST_F(MovedPtsTest, SecondLocationOfTheSameSlotGoesToPageTwo)
{
    MovedPointStore store;
    setup(store);
    EXPECT_FALSE(store.storeMoved(5, 1.5));
    EXPECT_FALSE(store.storeMoved(2053, 2.5)); // 2053 % 2048 == 5

    // Slot 5 of page 1 is taken by 5, so 2053 needs a second page appended to each file.
    EXPECT_EQ(QFileInfo(locationFile()).size(), 2 * 8192);
    EXPECT_EQ(QFileInfo(valueFile()).size(), 2 * 16384);
    EXPECT_EQ(locationEntry(2, 5), 2053);
    EXPECT_EQ(valueEntry(2, 5), 2.5);

    double value = -1;
    EXPECT_TRUE(store.findMoved(2053, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(store.findMoved(5, value));
    EXPECT_EQ(value, 1.5);
    // Slot 5 of pages 1 and 2 holds other locations and there is no page 3.
    value = -1;
    EXPECT_FALSE(store.findMoved(4101, value));
    EXPECT_EQ(value, -1) << "the value of a point not moved is left alone";
}

TEST_F(MovedPtsTest, MovingAPointAgainReplacesItsValueInTheSameSlot)
{
    MovedPointStore store;
    setup(store);
    EXPECT_FALSE(store.storeMoved(5, 1.0));
    // Storing 5 a second time returns true and overwrites the value in place.
    EXPECT_TRUE(store.storeMoved(5, 2.0));

    EXPECT_EQ(QFileInfo(locationFile()).size(), 8192) << "no second page";
    EXPECT_EQ(readAll(locationFile()).count('\0'), 8192 - 1) << "a single entry";
    EXPECT_EQ(valueEntry(1, 5), 2.0);
    double value = 0;
    EXPECT_TRUE(store.findMoved(5, value));
    EXPECT_EQ(value, 2.0);
}

TEST_F(MovedPtsTest, MovingALocationOfPageTwoAgainKeepsItThere)
{
    MovedPointStore store;
    setup(store);
    store.storeMoved(5, 1.0);
    store.storeMoved(2053, 2.0);
    // Repeating 2053 finds it on page 2 and updates that value, leaving the value of 5 on page 1
    // alone.
    EXPECT_TRUE(store.storeMoved(2053, 3.0));
    EXPECT_EQ(QFileInfo(locationFile()).size(), 2 * 8192);
    EXPECT_EQ(valueEntry(2, 5), 3.0);
    EXPECT_EQ(valueEntry(1, 5), 1.0);
}

TEST_F(MovedPtsTest, GraphWithoutFilesHasNoMovedPoint)
{
    MovedPointStore store;
    setup(store);
    double value = 0;
    // Without files every lookup fails, including the largest 32-bit location.
    for (qint32 location : {1, 5, 2048, 2053, std::numeric_limits<qint32>::max()})
        EXPECT_FALSE(store.findMoved(location, value)) << location;
    EXPECT_FALSE(QFile::exists(locationFile())) << "asking must not create a file";
    EXPECT_FALSE(QFile::exists(valueFile()));
}

TEST_F(MovedPtsTest, LocationZeroNeverCountsAsMoved)
{
    // Slot 0 of every page is empty until a multiple of 2048 is moved.
    MovedPointStore store;
    setup(store);
    store.storeMoved(7, 1.0);
    double value = 0;
    // Location 0 is never found, even though empty slot entries are zero.
    EXPECT_FALSE(store.findMoved(0, value));
    // 2048 % 2048 is 0, so 2048 takes slot 0 of page 1 and is found as a real location.
    EXPECT_FALSE(store.storeMoved(2048, 4.0));
    EXPECT_TRUE(store.findMoved(2048, value));
    EXPECT_EQ(value, 4.0);
    // 4096 also maps to slot 0 but would need page 2, which does not exist.
    EXPECT_FALSE(store.findMoved(4096, value));
}

TEST_F(MovedPtsTest, MovedPointsSurviveReopening)
{
    {
        // This store is destroyed before reopening, so the second store must find everything in
        // the files.
        MovedPointStore store;
        setup(store);
        store.storeMoved(5, -1.25);
        store.storeMoved(2053, 7.0);
        store.storeMoved(4101, 8.0);
        store.storeMoved(100, 9.0);
    }
    MovedPointStore reopened;
    setup(reopened);
    double value = 0;
    // 4101 is the third location of slot 5, after 5 and 2053, so it lives on page 3.
    EXPECT_TRUE(reopened.findMoved(4101, value));
    EXPECT_EQ(value, 8.0);
    EXPECT_TRUE(reopened.findMoved(5, value));
    EXPECT_EQ(value, -1.25);
    EXPECT_TRUE(reopened.findMoved(100, value));
    EXPECT_EQ(value, 9.0);
    // 6149 is 3 * 2048 + 5, the fourth location of slot 5, and it has not been stored yet.
    EXPECT_FALSE(reopened.findMoved(6149, value));
    EXPECT_TRUE(reopened.storeMoved(2053, 10.0));
    EXPECT_FALSE(reopened.storeMoved(6149, 11.0));
    // Storing 6149 appended page 4, so the location file is four pages long.
    EXPECT_EQ(QFileInfo(locationFile()).size(), 4 * 8192);
}

TEST_F(MovedPtsTest, RandomMovesAnswerLikeTheMapBeforeAndAfterReopening)
{
    std::map<qint32, double> moved;
    // A fixed seed makes the 6000 moves over locations 1 to 12000 repeat on every run, and the
    // locations drawn twice check the already-moved result.
    std::mt19937 random(11);
    MovedPointStore store;
    setup(store);
    for (int i = 0; i < 6000; ++i) {
        const qint32 location = 1 + static_cast<qint32>(random() % 12000);
        const double value = static_cast<double>(random() % 100000) / 7.0;
        const bool wasMoved = moved.count(location) == 1;
        ASSERT_EQ(store.storeMoved(location, value), wasMoved) << location;
        moved[location] = value;
    }

    MovedPointStore reopened;
    setup(reopened);
    for (MovedPointStore *each : {&store, &reopened}) {
        // Locations up to 12100 include ones never drawn, which must read as not moved; the first
        // store and a reopened one must both agree with the map.
        for (qint32 location = 1; location <= 12100; ++location) {
            double value = -1;
            const auto found = moved.find(location);
            ASSERT_EQ(each->findMoved(location, value), found != moved.end()) << location;
            if (found != moved.end()) {
                ASSERT_EQ(value, found->second) << location;
            }
        }
    }
}

TEST_F(MovedPtsTest, PagesAreReadFromDiskOnlyOnce)
{
    {
        MovedPointStore store;
        setup(store);
        store.storeMoved(5, 1.0);
        store.storeMoved(2053, 2.0);
    }
    MovedPointStore store;
    setup(store);
    double value = 0;
    ASSERT_TRUE(store.findMoved(2053, value)); // reads pages 1 and 2

    // Whatever happens on disk afterwards, the pages already read answer.
    ASSERT_TRUE(QFile::remove(locationFile()));
    ASSERT_TRUE(QFile::remove(valueFile()));
    // Both pages were read before the files vanished, so these answers come from memory.
    EXPECT_TRUE(store.findMoved(5, value));
    EXPECT_EQ(value, 1.0);
    EXPECT_TRUE(store.findMoved(2053, value));
    EXPECT_EQ(value, 2.0);
}

TEST_F(MovedPtsTest, ShortValueFileReadsAsZero)
{
    {
        MovedPointStore store;
        setup(store);
        store.storeMoved(5, 1.0);
        store.storeMoved(2053, 2.0);
    }
    QFile values(valueFile());
    // Cutting the value file to one page leaves page 2 of the location file intact.
    ASSERT_TRUE(values.resize(16384)); // page 2 of the values is lost
    MovedPointStore store;
    setup(store);
    double value = -1;
    // The location is still found, and its lost value reads as 0.0.
    EXPECT_TRUE(store.findMoved(2053, value));
    EXPECT_EQ(value, 0.0);
}

TEST_F(MovedPtsTest, LocationBelowOneIsRefusedAndNeverMoved)
{
    MovedPointStore store;
    setup(store);
    // Each non-positive location throws SubscriptOutOfRange from storeMoved and is never found
    // afterwards.
    for (qint32 location : {0, -5, -2053}) {
        try {
            store.storeMoved(location, 1.0);
            ADD_FAILURE() << "location " << location << " was stored";
        } catch (const KvError &error) {
            EXPECT_EQ(error.number(), KvErrorNr::SubscriptOutOfRange);
            EXPECT_EQ(error.source(), MovedPointStore::kSource);
        }
        double value = 0;
        EXPECT_FALSE(store.findMoved(location, value));
    }
    // No refused store created the location file.
    EXPECT_FALSE(QFile::exists(locationFile()));
}

TEST_F(MovedPtsTest, UnwritableFilesRaiseFileAccessErrorAndChangeNothing)
{
    MovedPointStore store;
    // Files inside a folder that does not exist cannot be created.
    store.setup(m_dir.path(QStringLiteral("no such folder/blast.ml01")),
                m_dir.path(QStringLiteral("no such folder/blast.mv01")));
    try {
        store.storeMoved(5, 1.0);
        ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const KvError &error) {
        EXPECT_EQ(error.number(), KvErrorNr::FileAccess);
        EXPECT_EQ(error.source(), MovedPointStore::kSource);
    }
    double value = 0;
    // The failed store leaves nothing in memory, so the point is not found.
    EXPECT_FALSE(store.findMoved(5, value));
}

TEST_F(MovedPtsTest, WorksOnTheGraphFileNamesOfTheSettingsObject)
{
    SettingsFile settings;
    settings.setup(m_dir.path(QStringLiteral("blast.kvp")));
    MovedPointStore store;
    // customFileName with index 3 gives the names blast.ml03 and blast.mv03 beside blast.kvp.
    store.setup(settings.customFileName(SettingsFile::kMovedPtsLocationFile, 3),
                settings.customFileName(SettingsFile::kMovedPtsValueFile, 3));
    store.storeMoved(9, 4.5);
    EXPECT_EQ(QFileInfo(m_dir.path(QStringLiteral("blast.ml03"))).size(), 8192);
    EXPECT_EQ(QFileInfo(m_dir.path(QStringLiteral("blast.mv03"))).size(), 16384);
}

} // namespace

TEST_F(MovedPtsTest, AHalfPageAtTheEndOfTheLocationFileCountsAsNotThere)
{
    {
        MovedPointStore store;
        setup(store);
        store.storeMoved(5, 1.0);
    }
    // Appends 100 bytes, less than a page, with 2053 at offset 20 as if it filled slot 5 of a page
    // 2 cut short.
    QByteArray tail(100, '\0');
    qToLittleEndian<qint32>(2053, tail.data() + 20); // slot 5 of a page cut short
    QFile locations(locationFile());
    ASSERT_TRUE(locations.open(QIODevice::Append));
    locations.write(tail);
    locations.close();

    MovedPointStore store;
    setup(store);
    double value = -1;
    // A partial page is not read, so 2053 is not found.
    EXPECT_FALSE(store.findMoved(2053, value));
    EXPECT_FALSE(store.storeMoved(2053, 4.0)); // goes to a whole new page 2
    EXPECT_TRUE(store.findMoved(2053, value));
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(locationEntry(2, 5), 2053);
    // The new page 2 is written at offset 8192 over the partial bytes, leaving exactly two full
    // pages.
    EXPECT_EQ(QFileInfo(locationFile()).size(), 2 * 8192);
}

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#include <QDir>
#include <functional>
#include <set>

namespace {

// Batches are checked against the same points stored one at a time: the
// files must match byte for byte and both stores must answer alike.
class MovedPtsBatchTest : public ::testing::Test
{
protected:
    using Points = std::vector<MovedPt>;

    // Both stores work in the same temporary folder under different base names.
    QString file(const char *name) const { return m_dir.path(QString::fromLatin1(name)); }
    void setupSingle(MovedPointStore &store) const { store.setup(file("single.ml01"), file("single.mv01")); }
    void setupBatch(MovedPointStore &store) const { store.setup(file("batch.ml01"), file("batch.mv01")); }

    // Stores each point in turn and counts those that were not already moved, which is the count
    // storeMovedBatch must report.
    static qint32 storeOneByOne(MovedPointStore &store, const Points &points)
    {
        qint32 newlyMoved = 0;
        for (const MovedPt &point : points)
            newlyMoved += store.storeMoved(point.location, point.value) ? 0 : 1;
        return newlyMoved;
    }

    // Moved or not, and the value, of every location up to the highest.
    static std::map<qint32, double> answers(MovedPointStore &store, qint32 highest)
    {
        std::map<qint32, double> moved;
        for (qint32 location = 1; location <= highest; ++location) {
            double value = 0;
            if (store.findMoved(location, value))
                moved[location] = value;
        }
        return moved;
    }

    TempDir m_dir;
};

// One scenario: points stored singly first, then an optional change to the files on disk, then
// batches compared with single stores.
struct BatchCase
{
    const char *name;
    std::vector<MovedPt> before; // stored one at a time in both
    // May be empty; when set, it is applied to both pairs of files after the before points are
    // stored.
    std::function<void(const QString &locationFile, const QString &valueFile)> damage;
    std::vector<std::vector<MovedPt>> batches;
};

std::vector<BatchCase> batchCases()
{
    std::vector<BatchCase> cases;
    // 5, 2053 and 4101 all fall in slot 5 and fill pages 1 to 3 within one batch, and 5 and 2053
    // come back in the same batch with new values.
    cases.push_back({"one slot on pages 1 to 3, locations repeated",
                     {},
                     {},
                     {{{5, 1.0}, {2053, 2.0}, {4101, 3.0}, {5, 4.0}, {100, 5.0}, {2053, 6.0}}}});
    // Updates slots that already exist on pages 1 and 2 and appends pages 3 (4101) and 4 (6149),
    // spread over two batches.
    cases.push_back({"pages on disk touched, pages appended",
                     {{5, 1.0}, {2053, 2.0}, {7, 3.0}, {9, 4.0}},
                     {},
                     {{{5, 10.0}, {4101, 11.0}, {6149, 12.0}, {9, 13.0}, {2055, 14.0}}, {{4101, 16.0}, {8, 17.0}}}});
    // The value file keeps page 1 and the first three slots of page 2 (24 bytes), so 2053 in slot
    // 5 of page 2 has lost its value. 3000 and 5048 share slot 952, on pages 1 and 2.
    cases.push_back({"value file cut short before the slots of page 2",
                     {{5, 1.0}, {2053, 2.0}, {3000, 3.0}},
                     [](const QString &, const QString &valueFile) { QFile(valueFile).resize(16384 + 24); },
                     {{{2053, 4.0}, {5048, 5.0}, {4101, 6.0}}}});
    // The same half page as in the single-store case, appended after location 5.
    cases.push_back({"half a page at the end of the location file",
                     {{5, 1.0}},
                     [](const QString &locationFile, const QString &) {
                         QByteArray tail(100, '\0');
                         qToLittleEndian<qint32>(2053, tail.data() + 20);
                         QFile f(locationFile);
                         ASSERT_TRUE(f.open(QIODevice::Append));
                         f.write(tail);
                     },
                     {{{2053, 4.0}, {5, 2.0}}}});
    // Seed 5 gives four batches of 1, 7, 500 and 2500 points over locations 1 to 9000, with
    // locations that may repeat within and across batches.
    BatchCase random{"random points in batches of several sizes", {}, {}, {}};
    std::mt19937 generator(5);
    for (size_t size : {1, 7, 500, 2500}) {
        std::vector<MovedPt> batch;
        for (size_t i = 0; i < size; ++i)
            batch.push_back({1 + static_cast<qint32>(generator() % 9000), double(generator() % 1000) / 8.0});
        random.batches.push_back(batch);
    }
    cases.push_back(random);
    return cases;
}

TEST_F(MovedPtsBatchTest, BatchesLeaveTheFilesAndAnswersOfSingleStores)
{
    for (const BatchCase &c : batchCases()) {
        // Each scenario starts without files.
        for (const char *name : {"single.ml01", "single.mv01", "batch.ml01", "batch.mv01"})
            QFile::remove(file(name));
        MovedPointStore single;
        setupSingle(single);
        MovedPointStore batch;
        setupBatch(batch);
        storeOneByOne(single, c.before);
        storeOneByOne(batch, c.before);
        if (c.damage) {
            c.damage(file("single.ml01"), file("single.mv01"));
            c.damage(file("batch.ml01"), file("batch.mv01"));
            // Both stores are set up again after the damage so that each works from the changed
            // files.
            setupSingle(single);
            setupBatch(batch);
        }
        for (const std::vector<MovedPt> &points : c.batches) {
            qint32 newlyMoved = -1;
            // Starts at -1 so that a count left unset would show.
            batch.storeMovedBatch(points, newlyMoved);
            EXPECT_EQ(newlyMoved, storeOneByOne(single, points)) << c.name;
        }
        EXPECT_EQ(TempDir::read(file("batch.ml01")), TempDir::read(file("single.ml01"))) << c.name;
        EXPECT_EQ(TempDir::read(file("batch.mv01")), TempDir::read(file("single.mv01"))) << c.name;

        MovedPointStore reopened;
        setupBatch(reopened);
        // Answers up to 10000 cover every location drawn, and the reopened store shows what the
        // files alone hold.
        const auto expected = answers(single, 10000);
        EXPECT_EQ(answers(batch, 10000), expected) << c.name;
        EXPECT_EQ(answers(reopened, 10000), expected) << c.name;
    }
}

TEST_F(MovedPtsBatchTest, LocationBelowOneRefusesTheWholeBatch)
{
    MovedPointStore store;
    setupBatch(store);
    qint32 newlyMoved = -1;
    // Location 0 anywhere in the batch throws before anything is written, even for the valid point
    // 5 ahead of it.
    EXPECT_THROW(store.storeMovedBatch({{5, 1.0}, {0, 2.0}}, newlyMoved), KvError);
    EXPECT_EQ(newlyMoved, 0);
    // No file is created, and 5 is not kept in memory.
    EXPECT_FALSE(QFile::exists(file("batch.ml01")));
    double value = 0;
    EXPECT_FALSE(store.findMoved(5, value));
}

TEST_F(MovedPtsBatchTest, UnwritableValueFileStoresAndCountsNothing)
{
    MovedPointStore store;
    setupBatch(store);
    storeOneByOne(store, {{5, 1.0}, {9, 2.0}});
    const QByteArray locationsBefore = TempDir::read(file("batch.ml01"));
    ASSERT_TRUE(QFile::remove(file("batch.mv01")));
    // A folder in place of the value file makes the value writes fail.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("batch.mv01")));

    qint32 newlyMoved = -1;
    try {
        store.storeMovedBatch({{5, 3.0}, {6, 4.0}, {2053, 5.0}}, newlyMoved);
        ADD_FAILURE() << "a folder took the values";
    } catch (const KvError &error) {
        EXPECT_EQ(error.number(), KvErrorNr::FileAccess);
    }
    // Nothing is counted and the location file keeps its bytes, although 6 and 2053 would have
    // been new locations.
    EXPECT_EQ(newlyMoved, 0);
    EXPECT_EQ(TempDir::read(file("batch.ml01")), locationsBefore);
    double value = 0;
    EXPECT_FALSE(store.findMoved(6, value)) << "the cache must not claim what the files lack";
    EXPECT_FALSE(store.findMoved(2053, value));
}

#ifdef Q_OS_UNIX
// Lowers the file size limit of the process, as a full disk would stop a
// write part-way, and lifts it again.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignores SIGXFSZ so that a write past the limit fails with an error instead of ending the
        // process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Keeps the old limits so the destructor can put them back; only the soft limit is
        // lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        // m_set records whether the lowered limit took effect.
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // Restores the limit before the signal handler, returning the process to its previous
        // state.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST_F(MovedPtsBatchTest, WriteCutShortPartWayCountsWhatReachedTheFiles)
{
    // Pages 1 and 2 hold slots 1 to 20; the batch adds ten new points to
    // page 1, gives page 2 new values and appends page 3. The value write of
    // page 2 stops after nine values.
    MovedPointStore store;
    setupBatch(store);
    Points before, batch;
    for (qint32 slot = 1; slot <= 20; ++slot) {
        before.push_back({slot, 1.0});
        before.push_back({2048 + slot, 2.0});
        batch.push_back({2048 + slot, 3.0});
    }
    for (qint32 location = 21; location <= 30; ++location)
        batch.push_back({location, 4.0});
    for (qint32 location = 4097; location <= 4100; ++location)
        batch.push_back({location, 5.0});
    storeOneByOne(store, before);

    qint32 newlyMoved = -1;
    {
        // 16384 + 8 + 9 * 8 = 16464. Page 2 values begin at 16384 and slot 1 at 16392, so the nine
        // doubles of slots 1 to 9 fit and slot 10 does not, while every page 1 write lies below
        // the limit.
        FileSizeLimit limit(16384 + 8 + 9 * 8);
        ASSERT_TRUE(limit.isSet());
        EXPECT_THROW(store.storeMovedBatch(batch, newlyMoved), KvError);
    }
    // Locations 21 to 30 were new; the page 2 points were already moved, and page 3 was never
    // reached.
    EXPECT_EQ(newlyMoved, 10) << "the new points of page 1";
    EXPECT_EQ(QFileInfo(file("batch.ml01")).size(), 2 * 8192) << "page 3 never written";

    MovedPointStore reopened;
    setupBatch(reopened);
    const auto onDisk = answers(reopened, 5000);
    // The store's memory after the failure agrees with what a fresh store reads from disk.
    EXPECT_EQ(answers(store, 5000), onDisk);
    // 20 points on each of pages 1 and 2, plus the ten new ones on page 1.
    EXPECT_EQ(onDisk.size(), 50u);
    EXPECT_EQ(onDisk.at(30), 4.0);
    EXPECT_EQ(onDisk.at(2057), 3.0) << "ninth value of page 2 written";
    EXPECT_EQ(onDisk.at(2058), 2.0) << "tenth value of page 2 not written";
    // 4097 would have been slot 1 of page 3.
    EXPECT_EQ(onDisk.count(4097), 0u);
}
#endif

} // namespace

TEST_F(MovedPtsTest, NextMovedPointFollowsLocationOrderAcrossPages)
{
    MovedPointStore store;
    setup(store);
    // Five locations spread over pages 1 to 3 of slot 5 and over other slots.
    const std::map<qint32, double> moved = {{5, 1.5}, {2053, 2.5}, {4101, 3.5}, {7, 4.5}, {9000, 5.5}};
    for (const auto &[location, value] : moved)
        store.storeMoved(location, value);
    // The starting points include a moved location itself, gaps between locations, 0, and one past
    // the highest.
    for (const qint32 from : {0, 5, 6, 8, 2054, 4101, 9001, 3})
    {
        qint32 location = 0;
        double value = 0;
        // nextMoved gives the smallest moved location at or above the start, with a start below 1
        // counting as 1; from 2054 it gives 4101, and from 9001 it finds nothing.
        const auto it = moved.lower_bound(std::max(from, 1));
        EXPECT_EQ(store.nextMoved(from, location, value), it != moved.end()) << from;
        if (it != moved.end()) {
            EXPECT_EQ(location, it->first) << from;
            EXPECT_EQ(value, it->second) << from;
        }
    }
}
