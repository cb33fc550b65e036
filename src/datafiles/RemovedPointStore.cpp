/*
 * Answers, for a plot pass in ascending order, whether a location is stored in a sorted file of
 * 32-bit little-endian values, and which stored location comes next. loadState sizes the file and
 * loads block 1. loadBlock fills the array with one block plus the last value before it. seek
 * moves across blocks and moves a cursor within one, and isRemoved and nextRemoved read the value
 * under that cursor. storeRemoved rewrites the whole file and then reloads, so the cached block
 * follows each change made here.
 */
#include "datafiles/RemovedPointStore.h"

#include "datafiles/PointFileAccess.h"
#include "common/KvError.h"

#include <QtEndian>
#include <algorithm>

namespace {

qint32 valueAt(const QByteArray &bytes, qsizetype index)
{
    // Index counts values, not bytes: index 3 reads bytes 12 to 15.
    return qFromLittleEndian<qint32>(bytes.constData() + index * 4);
}

} // namespace

void RemovedPointStore::setup(const QString &fileName)
{
    m_fileName = fileName;
    loadState();
}

void RemovedPointStore::loadState()
{
    const qint64 length = pointFileLength(m_fileName);
    // A length of 0 leaves m_noFile false but loads no block, so seek retries loadState on each
    // call until the file has data.
    m_noFile = length < 0;
    m_blockLoaded = false;
    m_curBlock = 1;
    if (length < 1) {
        m_lastBlock = 0;
        return;
    }
    // One full block (8192 bytes) gives 2, so the walk in seek can step into an empty block 2 and
    // stop there.
    m_lastBlock = static_cast<qint32>(length / kBlockBytes + 1);
    loadBlock(1);
    m_blockLoaded = true;
}

void RemovedPointStore::loadBlock(qint32 block)
{
    const qint64 offset = (block - 1) * kBlockBytes;
    // From block 2 on, the last value of the block before comes with it.
    const qint64 lead = block >= 2 ? 4 : 0;
    // Block 3 starts at byte 16384, and the read starts 4 bytes earlier to get m_prevBlockLast.
    const QByteArray bytes = readPointFileBytes(m_fileName, offset - lead, kBlockBytes + lead, kSource);

    m_prevBlockLast = lead && bytes.size() >= 4 ? valueAt(bytes, 0) : 0;
    const qsizetype available = std::max<qsizetype>(0, (bytes.size() - lead) / 4);
    m_blockCount = static_cast<int>(std::min<qsizetype>(available, kValuesPerBlock));
    if (m_blockCount > 0)
        qFromLittleEndian<qint32>(bytes.constData() + lead, m_blockCount, m_block.data());
    std::fill(m_block.begin() + m_blockCount, m_block.end(), 0);
    m_curBlock = block;
    m_cursor = 0;
}

void RemovedPointStore::storeRemoved(qint32 location)
{
    if (location < 1)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Invalid point location %1").arg(location),
                      kSource);

    QByteArray bytes = readPointFileBytes(m_fileName, 0, pointFileLength(m_fileName), kSource);
    // A trailing partial value is dropped before the search and the rewrite.
    bytes.truncate(bytes.size() / 4 * 4);

    // The first record not less than the location: the new one goes before it.
    qsizetype low = 0;
    qsizetype high = bytes.size() / 4;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        // This is a lower bound: with 3, 7, 7, 9 stored and location 7 the search ends at index 1,
        // so duplicates are kept.
        if (valueAt(bytes, middle) < location)
            low = middle + 1;
        else
            high = middle;
    }
    char record[4];
    qToLittleEndian(location, record);
    bytes.insert(low * 4, record, 4);

    replacePointFile(m_fileName, bytes, kSource);
    loadState();
}

qint32 RemovedPointStore::storedCount() const
{
    const qint64 length = pointFileLength(m_fileName);
    return length < 0 ? 0 : qint32(std::min<qint64>(length / 4, INT32_MAX));
}

bool RemovedPointStore::seek(qint32 location)
{
    if (m_noFile)
        return false;
    if (!m_blockLoaded) {
        loadState();
        if (!m_blockLoaded)
            return false;
    }

    // A location at or below the previous block's last value may lie in an earlier block, so the
    // walk restarts from block 1.
    if (location <= m_prevBlockLast)
        loadBlock(1);
    // Walk forward while the block in memory is full and ends below the location.
    while (m_blockCount == kValuesPerBlock && m_block.back() < location) {
        if (m_curBlock >= m_lastBlock)
            return false;
        loadBlock(m_curBlock + 1);
    }
    // Plots ask in ascending order: a cursor that steps forward answers most
    // calls with one or two compares; a jump or a step back searches.
    const qint32 *first = m_block.data();
    const qint32 *end = first + m_blockCount;
    constexpr int kLinearSteps = 4;
    if (m_cursor > 0 && first[m_cursor - 1] >= location) {
        m_cursor = int(std::lower_bound(first, first + m_cursor, location) - first);
    } else {
        int steps = 0;
        // The loop takes at most four steps; a fifth pending step ends it with steps at 5, and
        // lower_bound searches the rest of the block.
        while (m_cursor < m_blockCount && first[m_cursor] < location && ++steps <= kLinearSteps)
            ++m_cursor;
        if (steps > kLinearSteps)
            m_cursor = int(std::lower_bound(first + m_cursor, end, location) - first);
    }
    return m_cursor < m_blockCount;
}

bool RemovedPointStore::isRemoved(qint32 location)
{
    return location >= 1 && seek(location) && m_block[m_cursor] == location;
}

qint32 RemovedPointStore::nextRemoved(qint32 from)
{
    return seek(std::max(from, 1)) ? m_block[m_cursor] : kNoneAfter;
}
