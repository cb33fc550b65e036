// A raw data file of any bytes with any rotation keys: every sample of every
// channel reads (0 outside the file), and so does the settings block.
#include "FuzzScratch.h"

#include "datafiles/RawDataFile.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Header: channel count, then OFL, ASTOP Channel, NumPtsDownloaded and CableCV as
    // 32-bit numbers; the rest is the raw file.
    constexpr size_t kHeader = 1 + 4 * 4;
    if (size < kHeader)
        return 0;
    const int channels = data[0] % 7; // 0 and 6 are refused
    qint32 keys[4];
    for (int i = 0; i < 4; ++i)
        keys[i] = qFromLittleEndian<qint32>(data + 1 + 4 * i);
    const QByteArray ini = "[Settings]\r\nOFL=" + QByteArray::number(keys[0] % 2) + "\r\nASTOP Channel="
                           + QByteArray::number(keys[1]) + "\r\nNumPtsDownloaded=" + QByteArray::number(keys[2])
                           + "\r\nCableCV=" + QByteArray::number(keys[3]) + "\r\n";
    SettingsFile settings;
    settings.setup(writeScratch(QStringLiteral("fuzz.kvp"), ini));
    const QString raw = writeScratch(QStringLiteral("fuzz.raw"), inputBytes(data + kHeader, size - kHeader));

    RawDataFile file;
    RawSettingsBlock block;
    bool opened = false;
    try {
        file.open(&settings, raw, channels, opened, block, true);
    } catch (const KvError &) {
        KV_FUZZ_CHECK(channels < 1 || channels > 5);
        return 0;
    }
    KV_FUZZ_CHECK(opened);
    const qint64 points = file.wordCount() / channels;
    for (int c = 1; c <= channels; ++c) {
        const RawChannel channel = file.channel(c);
        channel.samplesInSettingsBlock();
        for (qint64 n = 0; n <= points + 1; ++n)
            KV_FUZZ_CHECK(channel.sample(n) == file.sample(n, c));
    }
    for (int n = 1; n <= 9; ++n)
        block.setting(n);
    block.korvalisIIUnitResistance(true);
    block.korvalisIIUnitResistance(false);
    double perMetre = 0.0;
    block.lunettaUnitResistancePerMetre(perMetre);
    KV_FUZZ_CHECK(!file.wasCutShort());
    return 0;
}
