// Copying a data set under a new name, expanding a compressed raw file on the
// way, and the packing program that does the expansion.
#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "datafiles/ProgramConfig.h"
#include "dataset/DataSet.h"
#include "dataset/CurveAnalysis.h"
#include "export/core/CopySet.h"
#include "export/core/ProcessRawPacker.h"
#include "export/core/RawExpansion.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/PathUtils.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Reads a key of the Settings section. A missing key becomes "<absent>", so it compares unequal to
// any real value.
QString key(const QString &file, const char *k)
{
    return IniProfile::read(file, QStringLiteral("Settings"), QString::fromLatin1(k))
        .value_or(QStringLiteral("<absent>"));
}

// Files only, sorted by name, so lists can be compared with a fixed expected order.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Expands by copying, or fails, as told; remembers what it was asked.
class FakePacker : public RawPacker
{
public:
    // Records each call as "source -> target" by file name only. On failure it returns a fixed
    // error and leaves the target untouched. On success it removes the target and copies the
    // source over it, so an "expansion" has the .cmp's bytes.
    bool run(const QString &source, const QString &target, QString &error) override
    {
        calls << QFileInfo(source).fileName() + QStringLiteral(" -> ") + QFileInfo(target).fileName();
        if (!succeed) {
            error = QStringLiteral("The packing program did not finish");
            return false;
        }
        QFile::remove(target);
        return QFile::copy(source, target);
    }

    bool succeed = true;
    QStringList calls;
};

// The documents and configuration folders (with the packer handshake) in a
// fresh folder.
class CopySetTest : public ::testing::Test
{
protected:
    // Points HOME, XDG_CONFIG_HOME and TMPDIR into the test folder, so the configuration files
    // (the packer handshake among them) and temporary expansions land there. It also makes the
    // tmp, target, bin and "in dir" folders used below.
    void SetUp() override
    {
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("HOME", dir.path("home").toLocal8Bit());
        qputenv("TMPDIR", dir.path("tmp").toLocal8Bit());
        QDir().mkpath(dir.path("tmp"));
        qputenv("XDG_CONFIG_HOME", dir.path("config").toLocal8Bit());
        QDir().mkpath(target());
        QDir().mkpath(dir.path("bin"));
        QDir().mkpath(dir.path("in dir"));
    }
    // TMPDIR is unset again if it had no value before; HOME and XDG_CONFIG_HOME are put back as
    // they were read.
    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        if (m_savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemp);
    }

    // A set in a directory whose name holds a dot, with a graph file and a
    // point file beside it, and sets of similar names that are not its own.
    QString makeSet(bool compressed)
    {
        // The folder name holds a dot, so the set's base name must be cut at the file name's dot,
        // not the path's.
        const QString source = dir.path("data.2026");
        const auto gen = DatasetGen::generateDataset(source, "KV1", DatasetGen::DatasetSpec());
        dir.write("data.2026/KV1.e1p", "event plot");
        dir.write("data.2026/KV1.g1.rmv", "1\r\n2\r\n");
        // KV10.kvp and KV1x.raw share the prefix KV1 but are not the set's files; the copy must
        // leave them out.
        dir.write("data.2026/KV10.kvp", "[Settings]\r\n");
        dir.write("data.2026/KV1x.raw", "other");
        // Read before any rename, so in the compressed case the expansion is compared with the
        // original raw bytes.
        rawBytes = TempDir::read(gen.rawFile);
        if (compressed) {
            EXPECT_TRUE(QFile::rename(gen.rawFile, source + "/KV1.cmp"));
            EXPECT_TRUE(IniProfile::write(gen.settingsFile, "Settings", "RawFileCompressed", "T"));
        }
        channels = int(gen.codes.size());
        return gen.settingsFile;
    }

    QString target() const { return dir.path("target"); }

    // Saves into the target folder. The close callback counts calls and notes whether any bottom
    // message had been shown yet, so the set must be closed before the first "Copying file"
    // message.
    CopySet::Result save(CopySet &copy, const QString &name)
    {
        return copy.save(target(), name, [this] {
            ++closes;
            closedBeforeCopy = ui.bottomMessages.isEmpty();
        });
    }

    TempDir dir;
    RecordingUserInterface ui;
    FakePacker packer;
    QByteArray rawBytes;
    int channels = 0;
    int closes = 0;
    bool closedBeforeCopy = false;

private:
    QByteArray m_savedHome, m_savedConfig, m_savedTemp;
};

TEST_F(CopySetTest, CopiesEveryFileOfTheSetUnderTheNewName)
{
    // Both forms of the set run in one test, so the folder, the UI, the packer's calls and the
    // close count are reset each time round.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        QDir(target()).removeRecursively();
        QDir().mkpath(target());
        ui = RecordingUserInterface();
        packer.calls.clear();
        closes = 0;
        const QString settingsFile = makeSet(compressed);
        const QByteArray settingsBefore = TempDir::read(settingsFile);

        CopySet copy(ui, packer);
        copy.setSource(settingsFile);
        // The base keeps the dotted folder and drops only the extension of KV1.kvp.
        EXPECT_EQ(copy.sourceBase(), dir.path("data.2026/KV1"));
        EXPECT_EQ(copy.sourceCompressed(), compressed);
        EXPECT_EQ(copy.proposedName(), "KV1_copy");
        EXPECT_EQ(copy.setNameLabel(), "KV1.*  ");

        EXPECT_EQ(save(copy, "Shot-2"), CopySet::Result::Copied);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(closedBeforeCopy);
        // Four files arrive under the new name. In the compressed case the .raw comes from the
        // packer, and no .cmp is copied.
        EXPECT_EQ(filesIn(target()), QStringList({"Shot-2.e1p", "Shot-2.g1.rmv", "Shot-2.kvp", "Shot-2.raw"}));
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.raw"), rawBytes);
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.e1p"), "event plot");
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.g1.rmv"), "1\r\n2\r\n");
        const QString copied = target() + "/Shot-2.kvp";
        if (compressed) {
            EXPECT_EQ(packer.calls, QStringList{"KV1.cmp -> Shot-2.raw"});
            // Only the compressed flag changes in the copied settings, from "T" to "F"; other keys
            // such as SampleSpeedInHz are carried over.
            EXPECT_EQ(key(copied, "RawFileCompressed"), "F");
            EXPECT_EQ(key(copied, "SampleSpeedInHz"), key(settingsFile, "SampleSpeedInHz"));
        } else {
            EXPECT_TRUE(packer.calls.isEmpty());
            EXPECT_EQ(TempDir::read(copied), settingsBefore);
        }
        EXPECT_EQ(TempDir::read(settingsFile),
                  settingsBefore); // the source is left alone
        // One "Copying file n" per file, then an empty text that clears the bottom line.
        EXPECT_EQ(ui.bottomMessages,
                  QStringList({"Copying file 1", "Copying file 2", "Copying file 3", "Copying file 4", ""}));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, kMessageTitle);
        EXPECT_EQ(ui.messages[0].text, QString(32, ' ') + "Copying Finished" + QString(34, ' '));
        EXPECT_EQ(ui.introBoxShown, 1);
    }
}

TEST_F(CopySetTest, ANameInUseIsRefusedBeforeAnythingHappens)
{
    const QString settingsFile = makeSet(false);
    // A .kvp, .raw or .cmp of the new name in the target is enough to refuse. The set is not
    // closed, and the file in the way keeps its bytes.
    for (const char *taken : {"Taken.kvp", "Taken.raw", "Taken.cmp"}) {
        SCOPED_TRACE(taken);
        QDir(target()).removeRecursively();
        QDir().mkpath(target());
        dir.write(QStringLiteral("target/") + taken, "mine");
        ui = RecordingUserInterface();
        closes = 0;
        CopySet copy(ui, packer);
        copy.setSource(settingsFile);
        EXPECT_EQ(save(copy, "Taken"), CopySet::Result::TargetExists);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, kMessageTitle);
        EXPECT_EQ(ui.messages[0].text, "Please choose another file");
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(filesIn(target()), QStringList{taken});
        EXPECT_EQ(TempDir::read(target() + "/" + taken), "mine");
    }
    ui = RecordingUserInterface();
    CopySet copy(ui, packer);
    copy.setSource(settingsFile);
    // An empty name does nothing and says nothing.
    EXPECT_EQ(save(copy, ""), CopySet::Result::NothingDone);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CopySetTest, AFailedCopyWarnsAndKeepsWhatWasCopied)
{
    struct Case
    {
        const char *name;
        bool compressed;
        bool packerSucceeds;
        const char *inTheWay; // a file of the set's new name already in the target
        QStringList left;
        QString cause;
    };
    // If the packer fails, the files copied before it stay, and the copied settings still say "T".
    // A file already in the target stops the copy there, and its contents are kept.
    const Case cases[] = {
        {"packer fails", true, false, nullptr, {"New.e1p", "New.g1.rmv", "New.kvp"},
         "The packing program did not finish"},
        // Never replaced: the copy stops at it.
        {"file in the way", false, true, "New.g1.rmv", {"New.e1p", "New.g1.rmv"},
         "Can't copy " + dir.path("data.2026/KV1.g1.rmv") + " to " + target() + "/New.g1.rmv: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path("data.2026")).removeRecursively();
        QDir(target()).removeRecursively();
        QDir().mkpath(target());
        const QString settingsFile = makeSet(c.compressed);
        if (c.inTheWay)
            dir.write(QStringLiteral("target/") + c.inTheWay, "mine");
        ui = RecordingUserInterface();
        packer.succeed = c.packerSucceeds;
        CopySet copy(ui, packer);
        copy.setSource(settingsFile);
        EXPECT_EQ(save(copy, "New"), CopySet::Result::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "  Warning");
        EXPECT_TRUE(ui.messages[0].text.startsWith("     Error - Data not saved.  \r\nDisk may be full or unavailable"
                                                   "\r\n\r\n" + c.cause))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.introBoxShown, 1);
        EXPECT_EQ(ui.bottomMessages.last(), "");
        EXPECT_EQ(filesIn(target()), c.left);
        if (c.inTheWay) {
            EXPECT_EQ(TempDir::read(target() + "/" + c.inTheWay), "mine");
        }
        if (c.compressed) {
            EXPECT_EQ(key(target() + "/New.kvp", "RawFileCompressed"), "T");
        }
    }
}

#ifndef Q_OS_WIN
// The real packing program's part: a script that behaves as told, started as
// a process and waited for through the handshake in "quorvane.ini".
TEST_F(CopySetTest, ThePackingProgramIsWaitedForThroughTheHandshake)
{
    // The packer script is a shell script, so a system without /bin/sh skips the test.
    if (!QFileInfo("/bin/sh").isExecutable())
        GTEST_SKIP() << "no /bin/sh";
    const QString ini = ProgramConfig::sharedIniFile();
    // Writes bin/rawpacker with the handshake file's path as INI and makes it executable by its
    // owner only; each case rewrites the body.
    const auto packerScript = [&](const QByteArray &body) {
        const QString script = dir.write("bin/rawpacker", "#!/bin/sh\nINI='" + ini.toUtf8() + "'\n" + body);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    };
    struct Case
    {
        const char *name;
        QByteArray body;
        bool success;
        QString error;
    };
    // "expands" copies and reports Done=T, Error=F. "reports an error" writes lower-case t for
    // both keys and still counts as an error. "never finishes" writes nothing, so the earlier
    // Done=T must not be mistaken for its result.
    const Case cases[] = {
        {"expands",
         "cp \"$1\" \"$2\" && printf "
         "'[Compression]\\r\\nDone=T\\r\\nError=F\\r\\n' > \"$INI\"\n",
         true, ""},
        {"reports an error", "printf '[Compression]\\r\\nDone=t\\r\\nError=t\\r\\n' > \"$INI\"\n", false,
         "The packing program failed"},
        {"never finishes", "exit 0\n", false, "The packing program did not finish"},
    };
    const QString source = dir.write("in dir/KV1.cmp", "compressed words");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.path("out dir");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        // A finished run before must not count.
        ASSERT_TRUE(IniProfile::write(ini, "Compression", "Done", "T"));
        ui = RecordingUserInterface();
        // The script and 200 are given to the runner, so "never finishes" ends with "did not
        // finish" after a bounded wait.
        ProcessRawPacker runner(ui, packerScript(c.body), 200);
        QString error;
        // Both paths hold spaces, so the arguments must reach the script as one argument each,
        // matching the quoted "$1" and "$2".
        EXPECT_EQ(runner.run(source, target + "/KV1 copy.raw", error), c.success);
        EXPECT_EQ(error, c.error);
        // A failed run leaves nothing in the target folder.
        EXPECT_EQ(filesIn(target), c.success ? QStringList{"KV1 copy.raw"} : QStringList());
        if (c.success) {
            EXPECT_EQ(TempDir::read(target + "/KV1 copy.raw"), "compressed words");
        }
        // A packer that is still at work leaves the windows running; a quick
        // one may be done at the first read.
        if (c.error == "The packing program did not finish") {
            EXPECT_GT(ui.eventRuns, 0);
        }
    }
}

// A handshake file that cannot be written would leave only a long wait for a
// packer that never reports: the run stops at once and says why.
TEST_F(CopySetTest, AHandshakeFileThatIsAFolderStopsTheRunAtOnce)
{
    const QString ini = ProgramConfig::sharedIniFile();
    // The handshake path is replaced by a folder. The program named does not exist and the wait is
    // huge, so only the early check can end the run.
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    const QString source = dir.write("in dir/KV1.cmp", "compressed words");
    ProcessRawPacker runner(ui, dir.path("bin/never started"), 1000000);
    QString error;
    EXPECT_FALSE(runner.run(source, dir.path("KV1 copy.raw"), error));
    EXPECT_EQ(error, QDir::toNativeSeparators(ini) + " is not a regular file (it is a folder)");
    EXPECT_FALSE(QFileInfo::exists(dir.path("KV1 copy.raw")));
    // No event runs show that the run stopped before any waiting began.
    EXPECT_EQ(ui.eventRuns, 0);
}

// The real packing program, found on the system's program search as the
// program finds it when it is not beside it.
class RealPackerTest : public CopySetTest
{
protected:
    // Links the built packer as korvalis-rawpacker into bin and puts bin first on PATH, so the
    // search by name finds it; TearDown restores PATH before the base restores the rest.
    void SetUp() override
    {
        CopySetTest::SetUp();
        m_savedPath = qgetenv("PATH");
        ASSERT_TRUE(QFile::link(QStringLiteral(KV_RAWPACKER), dir.path("bin/korvalis-rawpacker")));
        qputenv("PATH", dir.path("bin").toLocal8Bit() + ":" + m_savedPath);
    }
    void TearDown() override
    {
        qputenv("PATH", m_savedPath);
        CopySetTest::TearDown();
    }

    // The set of the settings file, its raw file packed into ".cmp" and the
    // settings marked as compressed; the raw file is gone.
    void compress(const QString &settingsFile)
    {
        const QFileInfo info(settingsFile);
        const QString base = info.path() + "/" + nameBeforeFirstDot(info.fileName());
        const QString raw = base + ".raw";
        QString error;
        ProcessRawPacker packer(ui);
        ASSERT_TRUE(packer.run(raw, base + ".cmp", error)) << error.toStdString();
        ASSERT_TRUE(QFile::remove(raw));
        ASSERT_TRUE(IniProfile::write(settingsFile, "Settings", "RawFileCompressed", "T"));
    }

    // Leftover expansions in tmp, hidden ones included, by the korvalis-*.raw pattern.
    QStringList tempRawFiles() const
    {
        return QDir(dir.path("tmp")).entryList({"korvalis-*.raw"}, QDir::Files | QDir::Hidden);
    }

private:
    QByteArray m_savedPath;
};

// What a person sees of a set: its samples on every channel and a line fit.
struct SetView
{
    qint32 pointsPerChannel = 0;
    std::vector<std::vector<double>> values; // channel graph g at g - 1
    bool fitted = false;
    double slope = 0, intercept = 0, average = 0;

    // Opens the set in hub, reads samples 1 to n of every channel graph, fits graph 1 over 0 to
    // 0.4, then closes all sets. A failed open is recorded as a failure and returns an empty view.
    // Comparing views is exact, double for double.
    static SetView of(GraphHub &hub, const QString &settingsFile)
    {
        SetView view;
        const bool opened = hub.OpenDataSet(settingsFile, true);
        EXPECT_TRUE(opened) << hub.lastOpenFailure().toStdString();
        if (!opened)
            return view;
        DataSet &ds = *hub.dataSet(1);
        EXPECT_TRUE(ds.hasRawData());
        view.pointsPerChannel = ds.pointsPerChannel();
        for (qint32 g = 1; g <= ds.channelCount(); ++g) {
            GraphSampleReader reader = ds.sampleReader(g);
            auto &channel = view.values.emplace_back();
            for (qint32 s = 1; s <= reader.pointsPerChannel(); ++s)
                channel.push_back(reader.value(s));
        }
        const LineFitResult line = CurveAnalysis(ds).slopeInterceptAverage(0.0, 0.4, 1);
        view.fitted = line.success;
        view.slope = line.slope;
        view.intercept = line.intercept;
        view.average = line.average;
        hub.closeAllDataSets();
        return view;
    }
    bool operator==(const SetView &) const = default;
};

TEST_F(RealPackerTest, ACompressedExampleSetOpensAndCopiesLikeTheOriginal)
{
    const QString examples = QStringLiteral(KV_EXAMPLES_DIR);
    // One example of each settings kind, .kvp, .kv2 and .lnr, each with its .raw.
    for (const char *example : {"KV2026Dec001.kvp", "KII2026Dec002.kv2", "LN2026Dec003.lnr"}) {
        SCOPED_TRACE(example);
        const QString name = nameBeforeFirstDot(QString::fromLatin1(example));
        const QString extension = extensionFromFirstDot(QString::fromLatin1(example));
        QDir(dir.path("sets")).removeRecursively();
        QDir(target()).removeRecursively();
        QDir().mkpath(dir.path("sets"));
        QDir().mkpath(target());
        for (const QString &ext : {extension, QStringLiteral(".raw")})
            ASSERT_TRUE(QFile::copy(examples + "/" + name + ext, dir.path("sets/" + name + ext)));
        const QString original = dir.path("sets/" + name + extension);
        ui = RecordingUserInterface();
        GraphHub hub(ui);
        const SetView before = SetView::of(hub, original);
        ASSERT_GT(before.pointsPerChannel, 0);
        const QByteArray rawBytes = TempDir::read(dir.path("sets/" + name + ".raw"));

        compress(original);
        // Opening the compressed set reads an expansion that must give the same samples and fit.
        // The expansion's temporary file must be gone once the set closes.
        EXPECT_EQ(SetView::of(hub, original), before);
        EXPECT_TRUE(tempRawFiles().isEmpty()) << tempRawFiles().join(' ').toStdString();

        ProcessRawPacker packer(ui);
        CopySet copy(ui, packer);
        copy.setSource(original);
        ASSERT_TRUE(copy.sourceCompressed());
        // The real packer expands the .cmp into Copy.raw, whose bytes equal the original raw file.
        EXPECT_EQ(save(copy, "Copy"), CopySet::Result::Copied);
        EXPECT_EQ(ui.messageTexts(), QStringList{CopySet::kFinished}) << ui.messageTexts().join('|').toStdString();
        EXPECT_EQ(filesIn(target()), QStringList({"Copy" + extension, "Copy.raw"}));
        EXPECT_EQ(TempDir::read(target() + "/Copy.raw"), rawBytes);
        EXPECT_EQ(key(target() + "/Copy" + extension, "RawFileCompressed"), "F");
        EXPECT_EQ(SetView::of(hub, target() + "/Copy" + extension), before);
    }
}

// Each open compressed set reads its own expansion, which goes when the set
// closes.
TEST_F(RealPackerTest, TwoCompressedSetsOpenAtOnceReadTheirOwnExpansions)
{
    DatasetGen::DatasetSpec longer;
    // The second set is longer, so its 3000 points per channel show it reads its own expansion and
    // not the first set's.
    longer.pointsPerChannel = 3000;
    const auto first = DatasetGen::generateDataset(dir.path("sets"), "KV1", DatasetGen::DatasetSpec());
    const auto second = DatasetGen::generateDataset(dir.path("sets"), "KV2", longer);
    const QByteArray firstBytes = TempDir::read(first.rawFile);
    const QByteArray secondBytes = TempDir::read(second.rawFile);
    compress(first.settingsFile);
    compress(second.settingsFile);

    GraphHub hub(ui);
    ASSERT_TRUE(hub.OpenDataSet(first.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    ASSERT_TRUE(hub.OpenDataSet(second.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    const QString firstTemp = hub.dataSet(1)->rawFileName();
    const QString secondTemp = hub.dataSet(2)->rawFileName();
    EXPECT_NE(firstTemp, secondTemp);
    EXPECT_EQ(QFileInfo(firstTemp).absolutePath(), QDir(dir.path("tmp")).absolutePath());
    EXPECT_EQ(TempDir::read(firstTemp), firstBytes);
    EXPECT_EQ(TempDir::read(secondTemp), secondBytes);
    EXPECT_EQ(hub.dataSet(2)->pointsPerChannel(), 3000);
    // No group or other read or write bits on the expansion.
    EXPECT_EQ(QFile::permissions(secondTemp) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join('|').toStdString();

    hub.closeAllDataSets();
    // Closing the sets removes both expansions.
    EXPECT_FALSE(QFileInfo::exists(firstTemp));
    EXPECT_FALSE(QFileInfo::exists(secondTemp));
    EXPECT_TRUE(tempRawFiles().isEmpty());
}

// A damaged ".cmp": the set opens without raw data and says which file could
// not be read and why; a copy of it warns with the cause.
TEST_F(RealPackerTest, ADamagedCompressedSetIsToldAndNotCopied)
{
    const auto set = DatasetGen::generateDataset(dir.path("sets"), "KV1", DatasetGen::DatasetSpec());
    compress(set.settingsFile);
    const QString cmp = dir.path("sets/KV1.cmp");
    // Cutting the last three bytes damages the packed file.
    dir.write("sets/KV1.cmp", TempDir::read(cmp).chopped(3));

    GraphHub hub(ui);
    hub.OpenDataSet(set.settingsFile, false);
    ASSERT_FALSE(ui.messages.empty());
    // The message names the temporary expansion path, under tmp with the korvalis- prefix, and
    // ends with the packer's error.
    EXPECT_TRUE(ui.messages[0].text.startsWith("Error - can't open raw data file.  [" + dir.path("tmp/korvalis-")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.endsWith(".raw]  Err:The packing program failed"))
        << ui.messages[0].text.toStdString();
    hub.closeAllDataSets();
    EXPECT_TRUE(tempRawFiles().isEmpty());

    ui = RecordingUserInterface();
    ProcessRawPacker packer(ui);
    CopySet copy(ui, packer);
    copy.setSource(set.settingsFile);
    EXPECT_EQ(save(copy, "Copy"), CopySet::Result::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "  Warning");
    EXPECT_EQ(ui.messages[0].text, "     Error - Data not saved.  \r\nDisk may be full or unavailable\r\n\r\n"
                                   "The packing program failed");
    // The settings file is copied before the expansion fails, and it is left in place.
    EXPECT_EQ(filesIn(target()), QStringList{"Copy.kvp"});
}
#endif

// Every expansion has a file of its own, made at once, readable by the user
// alone and removed with it.
TEST_F(CopySetTest, ExpansionsAtOnceGetFilesOfTheirOwn)
{
    const QString cmp = dir.write("in dir/KV1.cmp", "expanded words");
    QString firstPath, secondPath;
    {
        // Both expansions exist as files from construction, with distinct paths in tmp ending in
        // .raw and no group or other read bits. Both are removed when they go out of scope at the
        // end of the block.
        ExpandedRawFile first, second;
        firstPath = first.path();
        secondPath = second.path();
        EXPECT_NE(firstPath, secondPath);
        for (const QString &path : {firstPath, secondPath}) {
            EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path("tmp")).absolutePath());
            EXPECT_TRUE(QFileInfo(path).fileName().endsWith(".raw"));
            EXPECT_TRUE(QFileInfo(path).isFile());
            EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
        QString error;
        EXPECT_TRUE(first.expand(packer, cmp, error));
        // Both expand the same .cmp through the fake packer, which copies its bytes into each
        // file.
        EXPECT_TRUE(second.expand(packer, cmp, error));
        EXPECT_EQ(TempDir::read(firstPath), "expanded words");
    }
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_FALSE(QFileInfo::exists(secondPath));
}

TEST_F(CopySetTest, AFailedExpansionTellsItsFileAndWhy)
{
    packer.succeed = false;
    ExpandedRawFile expansion;
    QString error;
    // The path is still assigned when expansion fails, and the packer was asked to write into it.
    EXPECT_FALSE(expansion.expand(packer, "/nowhere/KV1.cmp", error));
    EXPECT_TRUE(expansion.path().startsWith(dir.path("tmp/korvalis-")));
    EXPECT_EQ(error, "The packing program did not finish");
    EXPECT_EQ(packer.calls, QStringList{"KV1.cmp -> " + QFileInfo(expansion.path()).fileName()});

    // A temporary folder that cannot hold files.
    qputenv("TMPDIR", dir.write("not a folder", "").toLocal8Bit());
    ExpandedRawFile nowhere;
    EXPECT_TRUE(nowhere.path().isEmpty());
    EXPECT_FALSE(nowhere.expand(packer, "/nowhere/KV1.cmp", error));
    EXPECT_TRUE(error.startsWith("Can't create a temporary file in " + dir.path("not a folder")))
        << error.toStdString();
}

} // namespace
