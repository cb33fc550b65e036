#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include "datafiles/MappingGuard.h"

class RawDataFile;
class RawSettingsBlock;
class SettingsFile;

// One channel of an open raw data file. Each view keeps its own channel, so
// views of different channels can be read side by side; it reads through the
// file object, which must outlive it (after the file is released every read
// gives 0).
class RawChannel
{
public:
    // Sample n (from 1); 0 outside the file.
    quint16 sample(qint64 n) const;
    // How many leading samples lie in the first 288 words, whose bit 14
    // carries the settings block rather than data.
    qint64 samplesInSettingsBlock() const;
    // Samples firstWhole() to lastWhole() lie wholly in the file: a pass may
    // read their words in a row, from wordPointer(first) on, step() bytes apart.
    qint64 firstWhole() const;
    qint64 lastWhole() const;
    const uchar *wordPointer(qint64 n) const;
    qint64 step() const;

private:
    friend class RawDataFile;
    RawChannel(const RawDataFile &file, qint64 byteOffset) : m_file(&file), m_byteOffset(byteOffset) {}

    const RawDataFile *m_file;
    qint64 m_byteOffset;
};

// Random access to the 16-bit samples of a raw data file: channels
// interleaved, the stream rotated by where the recorder's ring buffer stopped.
// Files up to kMaxWordsInMemory words are read whole into memory sized to the
// file; larger ones are mapped read-only. Should another program cut a mapped
// file short, reads of the lost part give 0 and the file reports it.
class RawDataFile
{
public:
    static constexpr qint64 kMaxWordsInMemory = 8388608;
    static inline const QString kSource = QStringLiteral("Map File");

    RawDataFile() = default;
    RawDataFile(const RawDataFile &) = delete;
    RawDataFile &operator=(const RawDataFile &) = delete;
    ~RawDataFile();

    // Raises 3151 when two-byte points are not asked for, 3152 when the file
    // cannot be opened, read or mapped, or its settings block cannot be read.
    // The settings object supplies the rotation keys; it must outlive this object.
    void open(const SettingsFile *settings, const QString &rawFileName, int channels,
                            bool &fileOpened, RawSettingsBlock &rawSettings, bool twoBytePoints);

    // A view of channel 1 to 5 for reading its samples; raises on any other number.
    RawChannel channel(int channel);
    // Sample n of the given channel (1 to 5).
    quint16 sample(qint64 n, int channel);

    // Asks the system to map every page of the file at once, for a reader
    // about to read all of them: one call instead of a fault every few pages.
    // Only a hint; nothing changes where the system cannot.
    void bringInWholeFile() const;

    // Releases the mapping or the in-memory copy; false if a mapping could not be released.
    bool release();

    bool isMapped() const { return m_view != nullptr; }
    // Whether a read found part of the mapped file gone.
    bool wasCutShort() const { return m_guard.wasCutShort(); }
    // Raises 3152 when the file was cut short since it was opened.
    void checkIntact() const;
    qint64 wordCount() const { return m_wordCount; }
    QString fileName() const { return m_fileName; }
    // The rotation offset in bytes (computed on first use).
    qint64 rotationOffset();

private:
    friend class RawChannel;
    qint64 channelByteOffset(int channel);
    // One unsigned compare covers positions before the start and past the end.
    quint16 wordAt(qint64 pos) const
    {
        if (quint64(pos) >= quint64(m_readableEnd))
            return 0;
        return qFromLittleEndian<quint16>(m_data + pos);
    }

    const SettingsFile *m_settings = nullptr;
    int m_channels = 1;
    qint64 m_frameBytes = 2;
    qint64 m_wordCount = 0;
    QByteArray m_words; // in-memory mode
    QFile m_mappedFile; // mapped mode: the mapping keeps the file open
    uchar *m_view = nullptr;
    MappingGuard m_guard;
    const uchar *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_readableEnd = 0; // a word may start below this byte position
    QString m_fileName;
    qint64 m_rotationOffset = 0;
    bool m_rotationKnown = false;
};

inline quint16 RawChannel::sample(qint64 n) const
{
    return m_file->wordAt((n - 1) * m_file->m_frameBytes + m_byteOffset);
}

inline qint64 RawChannel::firstWhole() const
{
    if (m_byteOffset >= 0)
        return 1;
    return (-m_byteOffset + m_file->m_frameBytes - 1) / m_file->m_frameBytes + 1;
}

inline qint64 RawChannel::lastWhole() const
{
    const qint64 room = m_file->m_readableEnd - 1 - m_byteOffset;
    return room < 0 ? 0 : room / m_file->m_frameBytes + 1;
}

inline const uchar *RawChannel::wordPointer(qint64 n) const
{
    return m_file->m_data + (n - 1) * m_file->m_frameBytes + m_byteOffset;
}

inline qint64 RawChannel::step() const
{
    return m_file->m_frameBytes;
}

inline qint64 RawChannel::samplesInSettingsBlock() const
{
    constexpr qint64 kBlockBytes = 2 * 288;
    if (m_byteOffset >= kBlockBytes)
        return 0;
    return (kBlockBytes - 1 - m_byteOffset) / m_file->m_frameBytes + 1;
}
