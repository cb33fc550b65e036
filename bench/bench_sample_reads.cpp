// Cost of one sample read through the raw reader, against a plain strided
// pass over the same words of the same file.
#include "RatioReporter.h"

#include "datafiles/RawDataFile.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

namespace {

constexpr int kChannels = 5;
constexpr int kChannel = 3;

// Writes a raw file of a given byte size with a minimal settings file and opens it through
// RawDataFile. It also maps the same file plainly, so each sample-read benchmark has a baseline
// over identical words.
struct RawFixture
{
    QTemporaryDir dir;
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    RawDataFile map;
    QFile plain;
    const uchar *plainWords = nullptr;
    qint64 pointsPerChannel = 0;
    int channels = 1;

    RawFixture(qint64 bytes, int channelCount) : channels(channelCount)
    {
        const QString raw = dir.filePath("bench.raw");
        QFile out(raw);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        // Word i/2 gets the code (i/2 × 7) & 0x3FF, a 10-bit value. Word 3 gets 21, and word 200
        // gets 1400 & 1023 = 376.
        for (qsizetype i = 0; i < block.size(); i += 2)
            qToLittleEndian<quint16>(quint16((i / 2 * 7) & 0x3FF), block.data() + i);
        // The last write is trimmed so the file holds exactly the requested bytes. A 2048-byte
        // file takes a single write of 2048.
        for (qint64 written = 0; written < bytes; written += block.size())
            out.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
        out.close();

        QFile ini(dir.filePath("bench.kvp"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Settings]\r\nNumPtsDownloaded=0\r\nASTOP Channel=1\r\n");
        ini.close();
        settings.setup(dir.filePath("bench.kvp"));

        bool opened = false;
        map.open(&settings, raw, channels, opened, rawSettings, true);
        // Whole words are split evenly among the channels, and any leftover word is not read.
        pointsPerChannel = map.wordCount() / channels;

        plain.setFileName(raw);
        plain.open(QIODevice::ReadOnly);
        // This pointer stays valid while plain is open. The fixtures are static, so it lasts until
        // program exit.
        plainWords = plain.map(0, plain.size());
    }
};

RawFixture &mappedFile()
{
    // 32 MiB is 33,554,432 bytes, interleaved over 5 channels.
    static RawFixture fixture(qint64(32) << 20, kChannels);
    return fixture;
}

RawFixture &smallFile()
{
    // 2048 bytes on one channel is at most 1024 samples, so the per-read overhead outweighs the
    // data.
    static RawFixture fixture(2048, 1);
    return fixture;
}

void readThroughMapFile(benchmark::State &state, RawFixture &f, int channel)
{
    const RawChannel samples = f.map.channel(channel);
    for (auto _ : state) {
        unsigned sum = 0;
        // Sample numbers run from 1 to pointsPerChannel. The unsigned sum may wrap, and
        // DoNotOptimize only keeps the loop alive.
        for (qint64 n = 1; n <= f.pointsPerChannel; ++n)
            sum += samples.sample(n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * f.pointsPerChannel);
}

void readPlainStrided(benchmark::State &state, RawFixture &f, int channel)
{
    // A channel's consecutive words lie 2 × channels bytes apart, which is 10 bytes for 5
    // channels.
    const qint64 stride = 2 * f.channels;
    // The first word is rotationOffset()/2 + channel - 1 words in. For channel 3 with an offset of
    // 0, that is byte 4.
    const uchar *first = f.plainWords + 2 * (f.map.rotationOffset() / 2 + channel - 1);
    for (auto _ : state) {
        unsigned sum = 0;
        for (qint64 i = 0; i < f.pointsPerChannel; ++i)
            sum += qFromLittleEndian<quint16>(first + i * stride);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * f.pointsPerChannel);
}

void BM_MappedFile_SampleRead(benchmark::State &state) { readThroughMapFile(state, mappedFile(), kChannel); }
void BM_MappedFile_PlainPass(benchmark::State &state) { readPlainStrided(state, mappedFile(), kChannel); }
void BM_SmallFile_SampleRead(benchmark::State &state) { readThroughMapFile(state, smallFile(), 1); }
void BM_SmallFile_PlainPass(benchmark::State &state) { readPlainStrided(state, smallFile(), 1); }

BENCHMARK(BM_MappedFile_SampleRead);
BENCHMARK(BM_MappedFile_PlainPass);
BENCHMARK(BM_SmallFile_SampleRead);
BENCHMARK(BM_SmallFile_PlainPass);

} // namespace

int main(int argc, char **argv)
{
    // Each reader pass is reported as a ratio to the plain strided pass over the same file.
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_MappedFile_SampleRead", "BM_MappedFile_PlainPass"},
                                    {"BM_SmallFile_SampleRead", "BM_SmallFile_PlainPass"}});
}
