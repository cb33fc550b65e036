#include "RawFileWriter.h"

#include "ParameterValidation.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"

#include <QtEndian>
#include <vector>

namespace DatasetGen {

namespace {

constexpr quint16 kSettingsBit = 0x4000;
constexpr qint64 kBlockWords = 1 << 16;

[[noreturn]] void failWrite(const QString &path, const QString &why)
{
    throw KvError(kGenErrorNumber, QStringLiteral("Can't write %1: %2").arg(path, why), generatorErrorSource());
}

} // namespace

qint64 rotationOffsetWords(const DatasetSpec &spec)
{
    const qint64 n = qint64(spec.channels.size());
    if (n == 1)
        return 0;
    if (!spec.ofl)
        return spec.cableCV;
    const qint64 downloaded = spec.numPtsDownloaded < 0 ? n * spec.pointsPerChannel : spec.numPtsDownloaded;
    return downloaded % n + n - spec.astopChannel;
}

qint64 fileWordIndex(qint64 n, int m, int channels, qint64 points, qint64 offsetWords)
{
    return ((n - 1) * channels + offsetWords + (m - 1)) % (qint64(channels) * points);
}

void writeRawFile(const QString &path, const RawLayout &layout,
                  const std::function<quint16(int channel, qint64 n)> &sample)
{
    const qint64 words = qint64(layout.channels) * layout.points;
    SafeFileWriter file(path);
    if (!file.open())
        failWrite(path, file.errorString());

    std::vector<quint16> block;
    block.reserve(size_t(std::min(words, kBlockWords)));
    for (qint64 first = 0; first < words; first += kBlockWords) {
        const qint64 count = std::min(kBlockWords, words - first);
        block.resize(size_t(count));
        // File word w holds stream word w - offset, the ring buffer's wrap included.
        qint64 stream = ((first - layout.offsetWords) % words + words) % words;
        int channel = int(stream % layout.channels);
        qint64 n = stream / layout.channels + 1;
        for (qint64 i = 0; i < count; ++i) {
            block[size_t(i)] = qToLittleEndian(sample(channel, n));
            if (++channel == layout.channels) {
                channel = 0;
                ++n;
            }
            if (++stream == words) {
                stream = 0;
                channel = 0;
                n = 1;
            }
        }
        if (first == 0 && layout.settingsBlock) {
            for (int s = 0; s < 9; ++s)
                for (int bit = 0; bit < 31; ++bit) {
                    const qint64 w = 32 * s + bit;
                    if (w < count && ((*layout.settingsBlock)[size_t(s)] >> bit) & 1u)
                        block[size_t(w)] = qToLittleEndian(quint16(qFromLittleEndian(block[size_t(w)]) | kSettingsBit));
                }
        }
        const qint64 bytes = count * qint64(sizeof(quint16));
        if (!file.write(QByteArrayView(reinterpret_cast<const char *>(block.data()), bytes)))
            failWrite(path, file.errorString());
    }
    if (!file.commit())
        failWrite(path, file.errorString());
}

} // namespace DatasetGen
