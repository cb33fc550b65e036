/*
 * Tests RawDataFile, which reads a raw file of little-endian 16-bit words that belongs with a
 * settings file. It also tests RawSettingsBlock, which decodes settings carried in bit 14 of the
 * file's first 288 words. Samples are interleaved by channel: sample n of channel c sits at word
 * first + (c − 1) + (n − 1) × channels, where first is the rotation offset in bytes, halved, that
 * the settings produce. The fixture writes both files into a TempDir and opens them in one call.
 * Reads before the file start, past its end or from a mapped file that was cut short give zero
 * instead of failing.
 */
#include "datafiles/RawDataFile.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QtEndian>
#include <vector>

namespace {

QByteArray wordsToBytes(const std::vector<quint16> &words)
{
    // Each word takes two bytes, low byte first, so {0xBEEF} becomes the bytes EF BE.
    QByteArray bytes(qsizetype(words.size()) * 2, '\0');
    for (size_t i = 0; i < words.size(); ++i)
        qToLittleEndian<quint16>(words[i], bytes.data() + 2 * i);
    return bytes;
}

// Words 0, 1, 2 ... so that a sample's value tells which word was read.
std::vector<quint16> countingWords(int count)
{
    std::vector<quint16> words(count);
    for (int i = 0; i < count; ++i)
        words[i] = quint16(i);
    return words;
}

class RawFile : public ::testing::Test
{
protected:
    void open(const QByteArray &settingsText, const QByteArray &raw, int channels)
    {
        // open takes the settings object and derives the rotation from its text, so the settings
        // file is set up first.
        settings.setup(dir.write("t.kvp", settingsText));
        bool opened = false;
        map.open(&settings, dir.write("t.raw", raw), channels, opened, rawSettings, true);
        EXPECT_TRUE(opened);
    }

    TempDir dir;
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    RawDataFile map;
};

} // namespace

TEST_F(RawFile, RotationOffsetPlacesEachChannel)
{
    const struct
    {
        const char *settings;
        int channels;
        qint64 offset;
        quint16 firstWordOfChannel1;
    } cases[] = {
        {"[Settings]\r\nASTOP Channel=3\r\n", 1, 0, 0},
        {"[Settings]\r\nNumPtsDownloaded=1000\r\nASTOP Channel=2\r\n", 3, 4, 2},
        {"[Settings]\r\nOFL=0\r\nCableCV=1\r\nNumPtsDownloaded=999\r\n", 2, 2, 1},
        {"[Settings]\r\nNumPtsDownloaded=7\r\nASTOP Channel=1\r\nOFL=1\r\n", 5, 2 * (2 + 5 - 1), 6},
    };
    for (const auto &c : cases) {
        open(c.settings, wordsToBytes(countingWords(60)), c.channels);
        // The offset is in bytes. Case 2's 4 bytes put channel 1 at word 2, and the last case's 12
        // bytes put it at word 6.
        EXPECT_EQ(map.rotationOffset(), c.offset) << c.settings;
        for (int channel = 1; channel <= c.channels; ++channel) {
            const RawChannel samples = map.channel(channel);
            for (int n = 1; n <= 3; ++n) {
                // Sample values equal word indices. For case 2, channel 3, sample 2, this gives 2
                // + 2 + 3 = 7, the value of word 7.
                const quint16 expected = quint16(c.firstWordOfChannel1 + (channel - 1) + (n - 1) * c.channels);
                EXPECT_EQ(samples.sample(n), expected) << c.settings << " ch " << channel << " n " << n;
                EXPECT_EQ(map.sample(n, channel), expected);
            }
        }
    }
}

TEST_F(RawFile, KnowsWhichSamplesLieInTheSettingsBlock)
{
    // 288 words: 96 frames of 3; channel 3 of a file rotated by 4 bytes starts at word 4.
    open("[Settings]\r\nNumPtsDownloaded=1000\r\nASTOP Channel=2\r\n", wordsToBytes(countingWords(600)), 3);
    // Channel 1 starts at word 2, so its 96th sample is word 2 + 95 × 3 = 287 and its 97th is word
    // 290. Channel 2 starts at word 3 and reaches word 288 at its 96th sample, so only 95 of its
    // samples lie in the block.
    const struct
    {
        int channel;
        qint64 samples;
    } cases[] = {{1, 96}, {2, 95}, {3, 95}};
    for (const auto &c : cases) {
        const RawChannel samples = map.channel(c.channel);
        EXPECT_EQ(samples.samplesInSettingsBlock(), c.samples) << c.channel;
        // Values equal word indices, so comparing with 288 shows on which side of the block end
        // each sample lies.
        EXPECT_LT(samples.sample(c.samples), 288);
        EXPECT_GE(samples.sample(c.samples + 1), 288);
    }
}

TEST_F(RawFile, ReadsOutsideTheFileGiveZero)
{
    // A rotation that points before the file start, and samples past its end.
    open("[Settings]\r\nOFL=0\r\nCableCV=-4\r\n", wordsToBytes({11, 12, 13, 14, 15, 16}), 2);
    // With two channels, sample 3 of channel 1 reads file word 0 (value 11), so channel 1 starts
    // four words before the file. Sample 1 lies there, and sample 6 falls at word 6, one past the
    // last.
    const RawChannel samples = map.channel(1);
    EXPECT_EQ(samples.sample(1), 0);
    EXPECT_EQ(samples.sample(3), 11);
    EXPECT_EQ(samples.sample(6), 0);
    // Sample numbers count from 1, yet zero, negative and huge numbers give 0. A bad channel
    // number, by contrast, throws.
    EXPECT_EQ(samples.sample(0), 0);
    EXPECT_EQ(samples.sample(-5), 0);
    EXPECT_EQ(samples.sample(INT32_MAX), 0);
    // There are only 2 channels here, so channel 6 is refused, and so is channel 0.
    EXPECT_THROW(map.channel(6), KvError);
    EXPECT_THROW(map.sample(1, 0), KvError);
}

TEST_F(RawFile, OddAndEmptyFilesAreReadSafely)
{
    // 5 bytes hold 2.5 words: rounded to 2, the stray byte is dropped.
    open("", QByteArray("\x01\x00\x02\x00\x03", 5), 1);
    EXPECT_EQ(map.wordCount(), 2);
    EXPECT_EQ(map.sample(2, 1), 2);
    EXPECT_EQ(map.sample(3, 1), 0);
    // 7 bytes hold 3.5 words: rounded to 4, the missing byte reads as 0.
    open("", QByteArray("\x01\x00\x02\x00\x03\x00\x04", 7), 1);
    EXPECT_EQ(map.wordCount(), 4);
    EXPECT_EQ(map.sample(4, 1), 4);

    open("", QByteArray(), 1);
    EXPECT_EQ(map.wordCount(), 0);
    EXPECT_EQ(map.sample(1, 1), 0);
    // An empty file also leaves every setting read as 0.
    EXPECT_EQ(rawSettings.setting(1), 0);
}

TEST_F(RawFile, OpeningFailuresRaiseMapFileErrors)
{
    // opened starts true, so the check after the failure shows that open cleared it.
    bool opened = true;
    const QString missing = dir.path("missing.raw");
    try {
        // With the last argument true, a missing file raises 3152 from the "Map File" source; the
        // call below with false raises 3151 with a description naming only the file.
        map.open(&settings, missing, 1, opened, rawSettings, true);
        FAIL();
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), 3152);
        EXPECT_EQ(e.description(), "Error opening file: " + missing);
        EXPECT_EQ(e.source(), "Map File");
    }
    EXPECT_FALSE(opened);
    try {
        map.open(&settings, missing, 1, opened, rawSettings, false);
        FAIL();
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), 3151);
        EXPECT_EQ(e.description(), "File: " + missing);
    }
    // Zero channels are refused even when the file itself opens.
    EXPECT_THROW(map.open(&settings, dir.write("x.raw", "abcd"), 0, opened, rawSettings, true), KvError);
}

TEST_F(RawFile, ASecondOpeningReplacesContentsAndRotation)
{
    open("[Settings]\r\nNumPtsDownloaded=1\r\nASTOP Channel=1\r\n", wordsToBytes(countingWords(10)), 2);
    EXPECT_EQ(map.rotationOffset(), 4);
    // The second open must drop the earlier 4-byte rotation. Sample 1 of channel 2 is then word 1,
    // value 8.
    open("[Settings]\r\nOFL=0\r\n", wordsToBytes({7, 8}), 2);
    EXPECT_EQ(map.rotationOffset(), 0);
    EXPECT_EQ(map.sample(1, 2), 8);
}

TEST_F(RawFile, LargeFilesAreMappedAndSmallOnesHeldInMemory)
{
    // Both sides of the limit: exactly kMaxWordsInMemory words are held in memory, and one word
    // more is mapped.
    for (const qint64 words : {RawDataFile::kMaxWordsInMemory, RawDataFile::kMaxWordsInMemory + 1}) {
        const QString raw = dir.path("big.raw");
        {
            QFile f(raw);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // resize makes a file of zeros without writing each word. Only the last word is then
            // set to 0xBEEF, so reading sample `words` shows the true end was reached.
            ASSERT_TRUE(f.resize(words * 2)); // sparse: zeros
            f.seek(words * 2 - 2);
            f.write(wordsToBytes({0xBEEF}));
        }
        settings.setup(dir.write("big.kvp", ""));
        bool opened = false;
        map.open(&settings, raw, 1, opened, rawSettings, true);
        EXPECT_EQ(map.isMapped(), words > RawDataFile::kMaxWordsInMemory);
        EXPECT_EQ(map.sample(words, 1), 0xBEEF);
        EXPECT_EQ(map.sample(words + 1, 1), 0);
        // release also clears the file name, so the next round opens from scratch.
        EXPECT_TRUE(map.release());
        EXPECT_TRUE(map.fileName().isEmpty());
    }
}

TEST_F(RawFile, MappedFileCutShortAfterOpeningReadsZerosAndIsRefused)
{
    const qint64 words = RawDataFile::kMaxWordsInMemory + 1;
    const QString raw = dir.path("cut.raw");
    {
        QFile f(raw);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(words * 2));
        f.write(wordsToBytes({0x1234}));
        f.seek(words * 2 - 2);
        f.write(wordsToBytes({0xBEEF}));
    }
    settings.setup(dir.write("cut.kvp", ""));
    bool opened = false;
    map.open(&settings, raw, 1, opened, rawSettings, true);
    ASSERT_TRUE(map.isMapped());
    EXPECT_NO_THROW(map.checkIntact());

    // Shrinking the file to 4096 bytes under the live mapping removes the last word but keeps the
    // first one readable.
    ASSERT_TRUE(QFile::resize(raw, 4096));
    // The last page is gone from the file: without a guard this read ends the process.
    EXPECT_EQ(map.sample(words, 1), 0);
    EXPECT_EQ(map.sample(1, 1), 0x1234);
    // The zero read leaves a flag set. From then on checkIntact raises, until a new open clears
    // the flag.
    EXPECT_TRUE(map.wasCutShort());
    try {
        map.checkIntact();
        ADD_FAILURE() << "a file cut short passed as intact";
    } catch (const KvError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("The raw data file was cut short while it was read: ") + raw);
    }
    EXPECT_TRUE(map.release());

    // A file opened anew is whole again.
    map.open(&settings, dir.write("small.raw", wordsToBytes({1, 2})), 1, opened, rawSettings, true);
    EXPECT_FALSE(map.wasCutShort());
}

TEST(RawFileSettingsBlock, DecodesBit14OfEachGroup)
{
    TempDir dir;
    // Setting n is spread over the 32 words from 32 × (n − 1): word i supplies bit i when its bit
    // 14 is set, for i = 0 to 30. Setting 1 thus gets bits 0 and 3, giving 9, and word 286 (group
    // 9, word 30) gives setting 9 the value 1 << 30.
    std::vector<quint16> words(400, 0x03FF); // sample values never touch bit 14 here
    words[0] |= 0x4000;
    words[3] |= 0x4000;
    words[31] |= 0x4000; // the 32nd word of a group carries nothing
    words[32 * 8 + 30] |= 0x4000;
    RawSettingsBlock block;
    ASSERT_TRUE(block.readFrom(dir.write("b.raw", wordsToBytes(words))));
    EXPECT_EQ(block.setting(1), 9);
    EXPECT_EQ(block.setting(2), 0);
    EXPECT_EQ(block.setting(9), 1 << 30);
    // Nine groups of 32 words make the 288-word block, so only settings 1 to 9 exist.
    EXPECT_THROW(block.setting(0), KvError);
    EXPECT_THROW(block.setting(10), KvError);
    EXPECT_FALSE(block.readFrom(dir.path("absent.raw")));
}

namespace {

// A settings block holding the given settings (index 0 = setting 1).
QByteArray blockWith(std::initializer_list<std::pair<int, qint32>> settings)
{
    // Bit 31 of a value has no word in its group, so it is never encoded.
    std::vector<quint16> words(288, 0);
    for (const auto &[n, value] : settings)
        for (int i = 0; i <= 30; ++i)
            if (value & (qint32(1) << i))
                words[32 * (n - 1) + i] |= 0x4000;
    return wordsToBytes(words);
}

} // namespace

TEST(RawFileSettingsBlock, UnitResistanceRules)
{
    TempDir dir;
    // Feet per metre; every result in feet is the metre value divided by it.
    const double ft = 3.280839895;
    // With setting 1 at 0 the value comes from setting 2, and with setting 1 at 15 from setting 4,
    // divided by 100; so 36090 gives 360.9 in metres. For 5000, the test expects 50 in both units.
    const struct
    {
        QByteArray block;
        bool metres;
        double expected;
    } korvalisII[] = {
        {blockWith({{1, 0}, {2, 36090}}), true, 360.9},
        {blockWith({{1, 0}, {2, 36090}}), false, 360.9 / ft},
        {blockWith({{1, 0}, {2, 1074}}), false, 10.74 / ft},
        {blockWith({{1, 0}, {2, 5000}}), true, 50},
        {blockWith({{1, 0}, {2, 5000}}), false, 50},
        {blockWith({{1, 15}, {4, 1074}}), true, 10.74},
        {blockWith({{1, 15}, {4, 1074}}), false, 10.74 / ft},
    };
    RawSettingsBlock block;
    for (const auto &c : korvalisII) {
        ASSERT_TRUE(block.readFrom(dir.write("k.raw", c.block)));
        EXPECT_DOUBLE_EQ(block.korvalisIIUnitResistance(c.metres), c.expected);
    }

    // perMetre starts at -1, to show that a refusal leaves it untouched. The call returns false
    // with setting 1 at 0, and true with 10.74 when setting 1 is 3.
    double perMetre = -1;
    ASSERT_TRUE(block.readFrom(dir.write("l.raw", blockWith({{1, 0}, {2, 1074}}))));
    EXPECT_FALSE(block.lunettaUnitResistancePerMetre(perMetre));
    EXPECT_EQ(perMetre, -1);
    ASSERT_TRUE(block.readFrom(dir.write("l.raw", blockWith({{1, 3}, {2, 1074}}))));
    EXPECT_TRUE(block.lunettaUnitResistancePerMetre(perMetre));
    EXPECT_DOUBLE_EQ(perMetre, 10.74);
}
