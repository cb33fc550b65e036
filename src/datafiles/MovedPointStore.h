#pragma once

#include <QString>
#include <array>
#include <vector>

// The moved points of one graph: their locations (sample numbers, from 1) and
// new values, in two files of pages. A location always sits in the slot
// location % 2048 of some page; the pages form an open-addressed table whose
// probe sequence for a location is page 1, 2, 3 ... at that slot, so the
// occupied pages of a slot are always pages 1 to some depth. Slot value 0 is
// an empty slot. The location file (32-bit little-endian integers, 8192 bytes
// a page) decides which pages exist; the value file (little-endian doubles,
// 16384 bytes a page) holds the new value in the same slot, and reads as 0
// where it is shorter.
//
// Each page is read from disk at most once, in page order, into a cache kept
// by slot: the entries of a slot lie side by side in probe order. Stores probe
// that cache. The plot asks about every point it draws, in ascending order, so
// lookups go through an index of all moved points sorted by location with a
// cursor that steps forward; the index is rebuilt after new points are stored.
// A location with its new value.
struct MovedPt
{
    qint32 location;
    double value;
};

class MovedPointStore
{
public:
    static constexpr int kSlotsPerPage = 2048;
    static constexpr qint64 kLocationPageBytes = kSlotsPerPage * 4;
    static constexpr qint64 kValuePageBytes = kSlotsPerPage * 8;
    static inline const QString kSource = QStringLiteral("Moved Points File");

    // Binds the store to its two files (which need not exist yet) and reads page 1.
    void setup(const QString &locationFileName, const QString &valueFileName);

    // Stores the location with its new value, or gives a location moved before
    // its new value in the same slot. Returns whether it was moved before.
    // A location below 1 raises SubscriptOutOfRange, a file failure FileAccess.
    bool storeMoved(qint32 location, double newValue);

    // Stores the points in order, as many calls of storeMoved would,
    // and leaves the same bytes in both files, but writes each page touched
    // only once (its values before its locations). newlyMoved gets how many
    // locations were not moved before and now are; on a file failure, which
    // raises FileAccess part-way, it gets how many of those reached the files,
    // and the store reads its files again so that it answers what they hold.
    // A location below 1 raises SubscriptOutOfRange before anything is written.
    void storeMovedBatch(const std::vector<MovedPt> &points, qint32 &newlyMoved);

    // How many locations the files hold.
    qint32 storedCount();

    // Whether the location was moved; if so newValue gets its new value
    // (otherwise it is left alone). Any failure counts as not moved.
    bool findMoved(qint32 location, double &newValue);
    // The first moved location not below from, with its value; false when
    // there is none (or on any failure). Lets an ascending pass skip the store
    // between two moved points.
    bool nextMoved(qint32 from, qint32 &location, double &newValue);

private:
    // Entry i of a slot lies on page i + 1. Every slot holds at most
    // m_pagesRead entries; one with fewer is empty on the page after its last.
    // Locations and values apart, so that a scan reads only locations.
    struct Slot
    {
        std::vector<qint32> locations;
        std::vector<double> values;
    };

    // Reads page m_pagesRead + 1 into the slots.
    void readNextPage();
    // The position of the location in its slot, reading pages as the probe
    // needs them; the slot's size when the probe ends on an empty slot or
    // beyond the last page.
    size_t probe(const Slot &slot, qint32 location);
    void writeSlot(qint32 page, int slot, qint32 location, double value);
    void buildIndex();
    // Moves the index cursor to the first entry not below the location; false when there is none.
    bool seekIndex(qint32 location);
    void appendPage(qint32 page, int slot, qint32 location, double value);
    // Puts the location in its slot of the cache as a store would; whether it is new.
    bool placeInCache(const MovedPt &point, qint32 &page);
    // Writes the given slots of one page from the cache.
    void writePageSlots(qint32 page, bool newPage, const std::vector<int> &touchedSlots);
    // The number of the locations that the files now hold, read afresh.
    qint32 nrStoredAfterFailure(const std::vector<qint32> &locations, qint32 committed);

    QString m_locationFileName;
    QString m_valueFileName;
    bool m_noFile = true;
    qint32 m_nrPages = 0;   // whole pages in the location file
    qint32 m_pagesRead = 0; // pages 1 to m_pagesRead are in m_slots
    std::array<Slot, kSlotsPerPage> m_slots;

    struct IndexEntry
    {
        qint32 location;
        double value;
    };
    std::vector<IndexEntry> m_index; // every moved point, by location
    bool m_indexValid = false;
    size_t m_cursor = 0; // first entry not below the last location asked for
};
