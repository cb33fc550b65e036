/*
 * Stores new values of moved points in two parallel files of fixed pages, one of 4-byte locations
 * and one of 8-byte values, both little-endian. A location belongs to slot location %
 * kSlotsPerPage and sits on the first page whose copy of that slot is empty (location 0) or holds
 * it, so each slot forms a chain down the pages. m_slots caches each chain as far as pages have
 * been read, one page at a time. Lookups use a sorted index, dropped when a new location arrives
 * and rebuilt on the next lookup.
 */
#include "datafiles/MovedPointStore.h"

#include "datafiles/PointFileAccess.h"
#include "common/KvError.h"

#include <QtEndian>
#include <algorithm>
#include <map>

// Forgets everything cached and reads page 1 only. A negative length counts as no file: a store
// then writes a new page 1 and lookups find nothing. A trailing partial page is not counted.
void MovedPointStore::setup(const QString &locationFileName, const QString &valueFileName)
{
    m_locationFileName = locationFileName;
    m_valueFileName = valueFileName;
    m_slots.fill(Slot());
    m_pagesRead = 0;
    m_index.clear();
    m_indexValid = false;
    m_cursor = 0;
    const qint64 length = pointFileLength(locationFileName);
    m_noFile = length < 0;
    m_nrPages = m_noFile ? 0 : static_cast<qint32>(length / kLocationPageBytes);
    if (m_nrPages > 0)
        readNextPage();
}

void MovedPointStore::readNextPage()
{
    const qint32 page = m_pagesRead + 1;
    const QByteArray locations =
        readPointFileBytes(m_locationFileName, (page - 1) * kLocationPageBytes, kLocationPageBytes, kSource);
    const QByteArray values =
        readPointFileBytes(m_valueFileName, (page - 1) * kValuePageBytes, kValuePageBytes, kSource);
    // A short read limits the slots taken, and a missing value reads as 0.0.
    const qsizetype nrLocations = locations.size() / 4;
    const qsizetype nrValues = values.size() / 8;

    // Pages are read strictly in order, so a slot's vector holds exactly its consecutive non-empty
    // entries from page 1; with m_pagesRead 2, a slot of size 1 was empty on page 2 and takes
    // nothing from page 3.
    for (int s = 0; s < kSlotsPerPage && s < nrLocations; ++s) {
        Slot &slot = m_slots[s];
        // A slot already empty on an earlier page ends its probe there.
        if (static_cast<qint32>(slot.locations.size()) < m_pagesRead)
            continue;
        const qint32 location = qFromLittleEndian<qint32>(locations.constData() + s * 4);
        if (location == 0)
            continue;
        const double value = s < nrValues ? qFromLittleEndian<double>(values.constData() + s * 8) : 0.0;
        slot.locations.push_back(location);
        slot.values.push_back(value);
    }
    m_pagesRead = page;
}

// Returns the location's index in the chain, or the chain's length, the 0-based page where it
// would go. Further pages are read only while this chain reaches the last page read and unread
// pages remain; a chain of 3 with 3 of 5 pages read reads page 4 and searches just what it added.
size_t MovedPointStore::probe(const Slot &slot, qint32 location)
{
    size_t from = 0;
    for (;;) {
        const std::vector<qint32> &locations = slot.locations;
        const auto found = std::find(locations.begin() + from, locations.end(), location);
        if (found != locations.end())
            return found - locations.begin();
        // Past the entries read so far: the slot is empty on the next page,
        // or that page has not been read yet, or it does not exist.
        from = locations.size();
        if (static_cast<qint32>(from) < m_pagesRead || m_pagesRead >= m_nrPages)
            return from;
        readNextPage();
        if (from == locations.size())
            return from;
    }
}

void MovedPointStore::writeSlot(qint32 page, int slot, qint32 location, double value)
{
    char locationBytes[4];
    qToLittleEndian(location, locationBytes);
    char valueBytes[8];
    qToLittleEndian(value, valueBytes);
    // Value first: a location on disk never points at a value not yet written.
    writePointFileBytes(m_valueFileName, (page - 1) * kValuePageBytes + slot * 8,
                        QByteArrayView(valueBytes, 8), kSource);
    writePointFileBytes(m_locationFileName, (page - 1) * kLocationPageBytes + slot * 4,
                        QByteArrayView(locationBytes, 4), kSource);
}

void MovedPointStore::appendPage(qint32 page, int slot, qint32 location, double value)
{
    // Written whole, so both files grow by a page whose other slots are empty.
    QByteArray locations(kLocationPageBytes, '\0');
    qToLittleEndian(location, locations.data() + slot * 4);
    QByteArray values(kValuePageBytes, '\0');
    qToLittleEndian(value, values.data() + slot * 8);
    writePointFileBytes(m_valueFileName, (page - 1) * kValuePageBytes, values, kSource);
    writePointFileBytes(m_locationFileName, (page - 1) * kLocationPageBytes, locations, kSource);
}

// True when the location was already stored and its value is overwritten; otherwise it takes the
// empty entry the probe found.
bool MovedPointStore::storeMoved(qint32 location, double newValue)
{
    if (location < 1)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Invalid point location %1").arg(location),
                      kSource);

    const int s = location % kSlotsPerPage;
    Slot &slot = m_slots[s];
    const size_t i = m_noFile ? 0 : probe(slot, location);
    const qint32 page = static_cast<qint32>(i) + 1;
    const bool alreadyMoved = i < slot.locations.size();

    // Reached only with every page read, since the probe returns at most m_pagesRead; the new page
    // is empty apart from this slot, so chains that reached the old last page now end on it.
    if (page > m_nrPages) {
        appendPage(page, s, location, newValue);
        m_nrPages = page;
        m_pagesRead = page;
    } else {
        writeSlot(page, s, location, newValue);
    }
    m_noFile = false;

    // An update keeps the index's order and size, so its entry is patched in place.
    if (alreadyMoved) {
        slot.values[i] = newValue;
        if (m_indexValid) {
            const auto entry = std::lower_bound(m_index.begin(), m_index.end(), location,
                                                [](const IndexEntry &e, qint32 l) { return e.location < l; });
            if (entry != m_index.end() && entry->location == location)
                entry->value = newValue;
        }
    } else {
        slot.locations.push_back(location);
        slot.values.push_back(newValue);
        m_indexValid = false;
    }
    return alreadyMoved;
}

// Places the point as storeMoved would, without touching disk; true for a new location, with its
// 1-based page in page. A location repeated in one batch finds its first copy in the cache and
// counts as an update.
bool MovedPointStore::placeInCache(const MovedPt &point, qint32 &page)
{
    Slot &slot = m_slots[point.location % kSlotsPerPage];
    const size_t i = m_noFile ? 0 : probe(slot, point.location);
    page = static_cast<qint32>(i) + 1;
    if (page > m_nrPages) {
        m_nrPages = page;
        m_pagesRead = page;
    }
    m_noFile = false;
    if (i < slot.locations.size()) {
        slot.values[i] = point.value;
        return false;
    }
    slot.locations.push_back(point.location);
    slot.values.push_back(point.value);
    return true;
}

void MovedPointStore::writePageSlots(qint32 page, bool newPage, const std::vector<int> &touchedSlots)
{
    // A new page is written whole, as appendPage does; on a page that exists
    // only the run from the first to the last slot touched, with the bytes
    // between as they are on disk, so both files end as single stores leave them.
    const int first = newPage ? 0 : touchedSlots.front();
    const int last = newPage ? kSlotsPerPage - 1 : touchedSlots.back();
    const qint64 count = last - first + 1;
    const qint64 valueOffset = (page - 1) * kValuePageBytes + first * 8;
    const qint64 locationOffset = (page - 1) * kLocationPageBytes + first * 4;
    QByteArray values(count * 8, '\0');
    QByteArray locations(count * 4, '\0');
    if (!newPage) {
        // Bytes past a short read stay zero.
        const QByteArray oldValues = readPointFileBytes(m_valueFileName, valueOffset, values.size(), kSource);
        std::copy(oldValues.begin(), oldValues.end(), values.begin());
        const QByteArray oldLocations =
            readPointFileBytes(m_locationFileName, locationOffset, locations.size(), kSource);
        std::copy(oldLocations.begin(), oldLocations.end(), locations.begin());
    }
    // Each touched slot's entry for this page is final, since the whole batch was placed before
    // any write.
    for (int s : touchedSlots) {
        const Slot &slot = m_slots[s];
        qToLittleEndian(slot.values[page - 1], values.data() + (s - first) * 8);
        qToLittleEndian(slot.locations[page - 1], locations.data() + (s - first) * 4);
    }
    writePointFileBytes(m_valueFileName, valueOffset, values, kSource);
    writePointFileBytes(m_locationFileName, locationOffset, locations, kSource);
}

// Returns how many of the batch's new locations the re-read files hold; only KvError falls back to
// committed, other exceptions pass through.
qint32 MovedPointStore::nrStoredAfterFailure(const std::vector<qint32> &locations, qint32 committed)
{
    // A write that failed may have landed in part, so the cache is dropped and
    // the files are asked. If they cannot even be read, the pages written in
    // full are all that can be vouched for.
    try {
        setup(m_locationFileName, m_valueFileName);
        qint32 stored = 0;
        for (qint32 location : locations) {
            const Slot &slot = m_slots[location % kSlotsPerPage];
            if (probe(slot, location) < slot.locations.size())
                ++stored;
        }
        return stored;
    } catch (const KvError &) {
        return committed;
    }
}

// Every location is checked before anything changes. newlyMoved counts distinct new locations and
// is set before any exception is rethrown.
void MovedPointStore::storeMovedBatch(const std::vector<MovedPt> &points, qint32 &newlyMoved)
{
    newlyMoved = 0;
    for (const MovedPt &point : points)
        if (point.location < 1)
            throw KvError(KvErrorNr::SubscriptOutOfRange,
                          QStringLiteral("Invalid point location %1").arg(point.location), kSource);

    const qint32 pagesBefore = m_nrPages;
    std::vector<qint32> newLocations;
    // The map visits pages in ascending order, so new pages are appended one after another without
    // a gap.
    std::map<qint32, std::vector<int>> slotsOfPage;
    std::map<qint32, qint32> newOnPage;
    qint32 committed = 0;
    try {
        // The cache takes the points first, probing as the stores one by one
        // would, so that it holds the final contents of every page touched.
        for (const MovedPt &point : points) {
            qint32 page = 0;
            if (placeInCache(point, page)) {
                newLocations.push_back(point.location);
                ++newOnPage[page];
            }
            slotsOfPage[page].push_back(point.location % kSlotsPerPage);
        }
        // Changed values are not patched into the index, so it is rebuilt on the next lookup.
        m_indexValid = false;
        for (auto &[page, touchedSlots] : slotsOfPage) {
            std::sort(touchedSlots.begin(), touchedSlots.end());
            touchedSlots.erase(std::unique(touchedSlots.begin(), touchedSlots.end()), touchedSlots.end());
            writePageSlots(page, page > pagesBefore, touchedSlots);
            // Only points on pages written in full count as committed.
            committed += newOnPage[page];
        }
    } catch (...) {
        newlyMoved = nrStoredAfterFailure(newLocations, committed);
        throw;
    }
    newlyMoved = committed;
}

qint32 MovedPointStore::storedCount()
{
    if (!m_indexValid)
        buildIndex();
    return qint32(m_index.size());
}

// Resets the cursor, since positions in the old index no longer apply.
void MovedPointStore::buildIndex()
{
    while (m_pagesRead < m_nrPages)
        readNextPage();
    m_index.clear();
    for (int s = 0; s < kSlotsPerPage; ++s) {
        const Slot &slot = m_slots[s];
        for (size_t i = 0; i < slot.locations.size(); ++i)
            if (slot.locations[i] % kSlotsPerPage == s) // a damaged file may hold strays no probe reaches
                m_index.push_back({slot.locations[i], slot.values[i]});
    }
    // A location twice in its slot (a damaged file): the probe finds the first.
    std::stable_sort(m_index.begin(), m_index.end(),
                     [](const IndexEntry &a, const IndexEntry &b) { return a.location < b.location; });
    // The stable sort kept slot order, which is page order, and unique keeps the first of equal
    // neighbours, so the entry the probe finds survives.
    m_index.erase(std::unique(m_index.begin(), m_index.end(),
                              [](const IndexEntry &a, const IndexEntry &b) { return a.location == b.location; }),
                  m_index.end());
    m_cursor = 0;
    m_indexValid = true;
}

// Moves m_cursor to the first entry at or above the target and reports whether one exists. Rising
// lookups cost a few steps: the cursor walks at most four entries, then binary-searches the rest;
// a target at or below the entry before the cursor is searched behind it.
bool MovedPointStore::seekIndex(qint32 location)
{
    if (m_noFile)
        return false;
    try {
        if (!m_indexValid)
            buildIndex();
    } catch (const KvError &) {
        return false;
    }
    const auto byLocation = [](const IndexEntry &e, qint32 l) { return e.location < l; };
    constexpr int kLinearSteps = 4;
    // Otherwise the entry before the cursor is below the target, so no match lies behind it.
    if (m_cursor > 0 && m_index[m_cursor - 1].location >= location) {
        m_cursor = std::lower_bound(m_index.begin(), m_index.begin() + m_cursor, location, byLocation) - m_index.begin();
    } else {
        int steps = 0;
        while (m_cursor < m_index.size() && m_index[m_cursor].location < location && ++steps <= kLinearSteps)
            ++m_cursor;
        if (steps > kLinearSteps)
            m_cursor = std::lower_bound(m_index.begin() + m_cursor, m_index.end(), location, byLocation) - m_index.begin();
    }
    return m_cursor < m_index.size();
}

bool MovedPointStore::findMoved(qint32 location, double &newValue)
{
    if (location < 1 || !seekIndex(location) || m_index[m_cursor].location != location)
        return false;
    newValue = m_index[m_cursor].value;
    return true;
}

// The smallest stored location at or above from, where values below 1 are read as 1.
bool MovedPointStore::nextMoved(qint32 from, qint32 &location, double &newValue)
{
    if (!seekIndex(std::max(from, 1)))
        return false;
    location = m_index[m_cursor].location;
    newValue = m_index[m_cursor].value;
    return true;
}
