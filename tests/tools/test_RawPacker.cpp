// korvalis-rawpacker as the program starts it: packing and expanding raw
// files byte for byte, and refusing damaged or foreign ".cmp" files without
// leaving a target behind.
#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "datafiles/ProgramConfig.h"
#include "export/core/ProcessRawPacker.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString handshake(const char *key)
{
    return IniProfile::read(ProgramConfig::sharedIniFile(), "Compression", QString::fromLatin1(key))
        .value_or(QStringLiteral("<absent>"));
}

class RawPackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path("config").toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedConfig); }

    // Runs the packer as the program does, after clearing the handshake;
    // its exit status. What it said goes to `said`.
    int run(const QString &source, const QString &target)
    {
        EXPECT_TRUE(IniProfile::write(ProgramConfig::sharedIniFile(), "Compression", "Done", "F"));
        EXPECT_TRUE(IniProfile::write(ProgramConfig::sharedIniFile(), "Compression", "Error", "<unset>"));
        QProcess packer;
        packer.setProcessChannelMode(QProcess::MergedChannels);
        packer.start(QStringLiteral(KV_RAWPACKER), {source, target});
        EXPECT_TRUE(packer.waitForFinished(60000)) << packer.errorString().toStdString();
        EXPECT_EQ(packer.exitStatus(), QProcess::NormalExit);
        said = QString::fromUtf8(packer.readAll());
        return packer.exitCode();
    }

    // Packs and expands again; the expanded bytes.
    QByteArray roundTrip(const QString &rawFile)
    {
        const QString packed = dir.path("trip.cmp");
        const QString expanded = dir.path("trip.raw");
        QFile::remove(packed);
        QFile::remove(expanded);
        EXPECT_EQ(run(rawFile, packed), 0);
        EXPECT_EQ(handshake("Done"), "T");
        EXPECT_EQ(handshake("Error"), "F");
        EXPECT_EQ(run(packed, expanded), 0);
        EXPECT_EQ(handshake("Done"), "T");
        EXPECT_EQ(handshake("Error"), "F");
        return TempDir::read(expanded);
    }

    TempDir dir;
    QString said;

private:
    QByteArray m_savedConfig;
};

TEST_F(RawPackerTest, RawFilesComeBackByteForByte)
{
    DatasetGen::DatasetSpec twoChannels;
    twoChannels.channels.resize(2);
    twoChannels.pointsPerChannel = 40000;
    const auto small = DatasetGen::generateDataset(dir.path("gen"), "KVsmall", DatasetGen::DatasetSpec());
    const auto wider = DatasetGen::generateDataset(dir.path("gen"), "KVwide", twoChannels);
    // Bigger than the packer's buffers many times over, and not a whole number of them.
    const auto large = DatasetGen::generateLargeDataset(dir.path("gen"), "OSlarge", 4, 2'700'001);
    const QString empty = dir.write("gen/empty.raw", "");
    const QString odd = dir.write("gen/odd.raw", "\x01\x00\xff");

    for (const QString &raw : {small.rawFile, wider.rawFile, large.rawFile, empty, odd}) {
        SCOPED_TRACE(raw.toStdString());
        const QByteArray original = TempDir::read(raw);
        EXPECT_EQ(roundTrip(raw), original);
    }
}

TEST_F(RawPackerTest, DamagedOrForeignFilesAreRefusedAndLeaveNoTarget)
{
    const auto set = DatasetGen::generateDataset(dir.path("gen"), "KV1", DatasetGen::DatasetSpec());
    const QString good = dir.path("good.cmp");
    ASSERT_EQ(run(set.rawFile, good), 0);
    const QByteArray packed = TempDir::read(good);
    ASSERT_GT(packed.size(), 64);
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = packed;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    const char *foreign = "is not a packed raw file";
    const Case cases[] = {
        {"empty", QByteArray(), foreign},
        {"cut inside the head", packed.first(20), foreign},
        {"head only", packed.first(32), "cut short"},
        {"cut in the middle", packed.first(packed.size() / 2), "cut short"},
        {"last byte missing", packed.chopped(1), "cut short"},
        {"bytes after the end", packed + "x", "bytes after the packed data"},
        {"magic flipped", flipped(1), foreign},
        {"version flipped", flipped(8), foreign},
        {"size flipped", flipped(16), "less data than its head says"},
        {"checksum flipped", flipped(24), "checksum mismatch"},
        {"data flipped", flipped(packed.size() / 2), "is damaged"},
        {"data flipped near the end", flipped(packed.size() - 2), "is damaged"},
        {"a raw file by another name", TempDir::read(set.rawFile), foreign},
        {"a settings file by another name", TempDir::read(set.settingsFile), foreign},
        {"packed data without its head", packed.sliced(32), foreign},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = dir.write("bad.cmp", c.bytes);
        const QString target = dir.path("out/expanded.raw");
        QDir(dir.path("out")).removeRecursively();
        QDir().mkpath(dir.path("out"));
        EXPECT_EQ(run(bad, target), 1);
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.reason))) << said.toStdString();
        EXPECT_EQ(handshake("Done"), "T");
        EXPECT_EQ(handshake("Error"), "T");
        EXPECT_EQ(QDir(dir.path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(RawPackerTest, BadCallsFailWithoutTouchingAnything)
{
    const QString raw = dir.write("KV1.raw", "words");
    const QString mine = dir.write("mine.raw", "keep me");
    ASSERT_TRUE(QFile::link(mine, dir.path("link.cmp")));
    ASSERT_TRUE(QFile::link(mine, dir.path("link.raw")));
    const QString good = dir.path("KV1.cmp");
    ASSERT_EQ(run(raw, good), 0);
    QDir().mkpath(dir.path("folder"));

    struct Case
    {
        const char *name;
        QString source, target;
    };
    const Case cases[] = {
        {"no .cmp on either side", raw, dir.path("copy.raw")},
        {"missing source", dir.path("gone.cmp"), dir.path("new.raw")},
        {"packing onto a link", raw, dir.path("link.cmp")},
        {"expanding onto a link", good, dir.path("link.raw")},
        {"expanding onto a folder", good, dir.path("folder")},
        {"source and target the same", good, good},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.source, c.target), 1);
        EXPECT_EQ(handshake("Error"), "T");
        EXPECT_EQ(handshake("Done"), "T");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        EXPECT_EQ(TempDir::read(mine), "keep me");
        EXPECT_EQ(TempDir::read(raw), "words");
    }
    QProcess packer;
    packer.start(QStringLiteral(KV_RAWPACKER), {raw});
    ASSERT_TRUE(packer.waitForFinished(60000));
    EXPECT_EQ(packer.exitCode(), 2);
    EXPECT_EQ(handshake("Done"), "T");
}

// The program's side: the packer started and waited for through the
// handshake; a failed expansion leaves no empty file in the target's place.
TEST_F(RawPackerTest, TheProgramExpandsThroughItAndKeepsNothingOfAFailure)
{
    const auto set = DatasetGen::generateDataset(dir.path("gen"), "KV1", DatasetGen::DatasetSpec());
    const QString packed = dir.path("KV1.cmp");
    ASSERT_EQ(run(set.rawFile, packed), 0);
    const QString damaged = dir.write("KV2.cmp", TempDir::read(packed).chopped(5));

    RecordingUserInterface ui;
    ProcessRawPacker packer(ui, QStringLiteral(KV_RAWPACKER));
    QString error;
    QDir().mkpath(dir.path("out"));
    ASSERT_TRUE(packer.run(packed, dir.path("out/KV1 copy.raw"), error)) << error.toStdString();
    EXPECT_EQ(TempDir::read(dir.path("out/KV1 copy.raw")), TempDir::read(set.rawFile));

    EXPECT_FALSE(packer.run(damaged, dir.path("out/KV2 copy.raw"), error));
    EXPECT_EQ(error, "The packing program failed");
    EXPECT_EQ(QDir(dir.path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"KV1 copy.raw"});
}

} // namespace
