#pragma once

#include <QString>
#include <array>

// The removed points of one graph. The file holds the locations (sample
// numbers, from 1) of the removed points as 32-bit little-endian integers in
// ascending order, without a header. The plot asks for every point it draws,
// in ascending order, so the store holds one block of the file in memory and
// walks forward through the file block by block; only a location below the
// block in memory sends it back to block 1.
class RemovedPointStore
{
public:
    static constexpr int kValuesPerBlock = 2048;
    static constexpr qint64 kBlockBytes = kValuesPerBlock * 4;
    static inline const QString kSource = QStringLiteral("Removed Points File");

    // Binds the store to its file (which need not exist yet) and reads block 1.
    void setup(const QString &fileName);

    // Inserts the location in order; a new location goes before equal ones.
    // A location below 1 raises SubscriptOutOfRange, a file failure FileAccess.
    void storeRemoved(qint32 location);

    // Whether the location is stored. A location below 1 never is.
    bool isRemoved(qint32 location);

    // How many locations the file holds.
    qint32 storedCount() const;

    static constexpr qint32 kNoneAfter = INT32_MAX;
    // The first stored location not below from; kNoneAfter when there is none.
    // A pass in ascending order can then skip the store between two removed points.
    qint32 nextRemoved(qint32 from);

private:
    void loadState();
    void loadBlock(qint32 block);
    // Moves the cursor to the first stored value not below the location;
    // false when there is none.
    bool seek(qint32 location);

    QString m_fileName;
    bool m_noFile = true;
    // Number of the last block: file length / block size + 1, so a file that
    // ends on a block boundary is followed by an empty block. 0 for an empty file.
    qint32 m_lastBlock = 0;
    qint32 m_curBlock = 1;
    bool m_blockLoaded = false;
    std::array<qint32, kValuesPerBlock> m_block{};
    int m_blockCount = 0;       // values of the block in memory that lie within the file
    int m_cursor = 0;           // first value of the block not below the last location asked for
    qint32 m_prevBlockLast = 0; // last value of the block before it; 0 for block 1
};
