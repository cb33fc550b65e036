/*
 * Holds a raw data file either as a byte array or as a mapping and serves 16-bit words through one
 * bounds check; a sample's byte position is its frame times the frame size plus the channel and
 * rotation offsets. open first releases whatever was held, and after release every read gives 0.
 */
#include "datafiles/RawDataFile.h"

#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"

#include <new>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

// File length in bytes / 2, a half rounded to the even neighbour.
qint64 roundedWordCount(qint64 bytes)
{
    // Example: 7 bytes give 3 whole words and a half, and 3 is odd, so 4; 5 bytes give 2.
    const qint64 whole = bytes / 2;
    const bool half = bytes % 2 != 0;
    return half && (whole % 2 != 0) ? whole + 1 : whole;
}

} // namespace

RawDataFile::~RawDataFile()
{
    release();
}

void RawDataFile::open(const SettingsFile *settings, const QString &rawFileName, int channels,
                                  bool &fileOpened, RawSettingsBlock &rawSettings, bool twoBytePoints)
{
    if (!twoBytePoints)
        throw KvError(3151, QStringLiteral("File: ") + rawFileName, kSource);
    const auto openError = [&] {
        return KvError(3152, QStringLiteral("Error opening file: ") + rawFileName, kSource);
    };
    // Both checks come before release, so a refused call leaves a file already open untouched.
    if (channels < 1 || channels > 5)
        throw openError();

    release();
    fileOpened = false;
    m_settings = settings;
    m_channels = channels;
    m_frameBytes = 2 * qint64(channels);
    m_rotationKnown = false;

    try {
        QFile file;
        QString refusal;
        if (!openRegularFileForReading(file, rawFileName, refusal)) {
            const FileStatus status = regularFileStatus(rawFileName);
            // A name that fails the status check gets its refusal text; any other opening failure
            // gets the general message.
            throw status.isUsable() ? openError() : KvError(3152, status.refusal, kSource);
        }
        const qint64 bytes = file.size();
        m_wordCount = roundedWordCount(bytes);
        if (m_wordCount <= kMaxWordsInMemory) {
            m_words = QByteArray(m_wordCount * 2, '\0');
            // With an odd length rounded up, the last byte stays 0: 7 bytes fill 7 of 8.
            const qint64 toRead = std::min<qint64>(bytes, m_words.size());
            if (file.read(m_words.data(), toRead) != toRead)
                throw openError();
            m_data = reinterpret_cast<const uchar *>(m_words.constData());
            m_size = m_words.size();
        } else {
            m_mappedFile.setFileName(rawFileName);
            if (!m_mappedFile.open(QIODevice::ReadOnly))
                throw openError();
            m_view = m_mappedFile.map(0, bytes);
            if (!m_view) {
                m_mappedFile.close();
                throw openError();
            }
            m_guard.guard(m_view, bytes);
            m_data = m_view;
            m_size = bytes;
        }
        // A word needs two bytes: with 8 bytes the last word starts at 6, below 7; a file under 2
        // bytes reads nothing.
        m_readableEnd = m_size >= 2 ? m_size - 1 : 0;
        m_fileName = rawFileName;
        fileOpened = true;
    } catch (const std::bad_alloc &) {
        release();
        throw openError();
    } catch (const KvError &) {
        release();
        throw;
    }
    // Read after the try block: a failure here raises 3152 with fileOpened already true and the
    // data still held.
    if (!rawSettings.readFrom(rawFileName))
        throw openError();
}

void RawDataFile::checkIntact() const
{
    if (wasCutShort())
        throw KvError(3152, QStringLiteral("The raw data file was cut short while it was read: ") + m_fileName,
                      kSource);
}

qint64 RawDataFile::rotationOffset()
{
    if (!m_rotationKnown) {
        m_rotationOffset = 0;
        if (m_channels > 1 && m_settings) {
            const qint64 n = m_channels;
            if (m_settings->mainIntOr(QStringLiteral("OFL"), 1) == 0) {
                m_rotationOffset = 2 * qint64(m_settings->mainIntOr(QStringLiteral("CableCV"), 0));
            } else {
                const qint64 astop = m_settings->mainIntOr(QStringLiteral("ASTOP Channel"), 1);
                const qint64 downloaded = m_settings->mainIntOr(QStringLiteral("NumPtsDownloaded"), 0);
                // Example: 3 channels, 10 points downloaded, ASTOP channel 1: 2 * (1 + 3 - 1) = 6
                // bytes.
                m_rotationOffset = 2 * ((downloaded % n) + n - astop);
            }
        }
        m_rotationKnown = true;
    }
    return m_rotationOffset;
}

qint64 RawDataFile::channelByteOffset(int channel)
{
    if (channel < 1 || channel > 5)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Channel %1 does not exist").arg(channel),
                      kSource);
    // The range is checked against 1 to 5, not against the channel count the file was opened with.
    return rotationOffset() + 2 * qint64(channel - 1);
}

RawChannel RawDataFile::channel(int channel)
{
    return RawChannel(*this, channelByteOffset(channel));
}

quint16 RawDataFile::sample(qint64 n, int channel)
{
    return wordAt((n - 1) * m_frameBytes + channelByteOffset(channel));
}

void RawDataFile::bringInWholeFile() const
{
#ifdef MADV_POPULATE_READ
    // A page the file no longer has fails the call: the reads meet it under the guard.
    if (m_view)
        madvise(m_view, size_t(m_size), MADV_POPULATE_READ);
#endif
}

bool RawDataFile::release()
{
    // With nothing mapped there is nothing to fail, so the result is true.
    bool released = true;
    if (m_view) {
        m_guard.release();
        released = m_mappedFile.unmap(m_view);
        m_mappedFile.close();
        m_view = nullptr;
    }
    m_words = QByteArray();
    m_data = nullptr;
    m_size = 0;
    m_readableEnd = 0;
    m_fileName.clear();
    return released;
}
