// Copying a data set under a new name, expanding a compressed raw file on the
// way, and the packing program that does the expansion.
#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "datafiles/QuorvaneIni_Utils.h"
#include "dataset/clsDataset.h"
#include "export/core/CopySet.h"
#include "export/core/ProcessRawPacker.h"
#include "export/core/RawExpansion.h"
#include "graphs/core/msgGraphs.h"
#include "shell/core/GeneralUtils.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString key(const QString &file, const char *k)
{
    return IniProfile::read(file, QStringLiteral("Settings"), QString::fromLatin1(k))
        .value_or(QStringLiteral("<absent>"));
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Expands by copying, or fails, as told; remembers what it was asked.
class FakePacker : public RawPacker
{
public:
    bool bRun(const QString &source, const QString &target, QString &rsError) override
    {
        calls << QFileInfo(source).fileName() + QStringLiteral(" -> ") + QFileInfo(target).fileName();
        if (!succeed) {
            rsError = QStringLiteral("The packing program did not finish");
            return false;
        }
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
        const QString source = dir.path("data.2026");
        const auto gen = DatasetGen::generateDataset(source, "KV1", DatasetGen::DatasetSpec());
        dir.write("data.2026/KV1.e1p", "event plot");
        dir.write("data.2026/KV1.g1.rmv", "1\r\n2\r\n");
        dir.write("data.2026/KV10.kvp", "[Settings]\r\n");
        dir.write("data.2026/KV1x.raw", "other");
        rawBytes = TempDir::read(gen.rawFile);
        if (compressed) {
            EXPECT_TRUE(QFile::rename(gen.rawFile, source + "/KV1.cmp"));
            EXPECT_TRUE(IniProfile::write(gen.settingsFile, "Settings", "RawFileCompressed", "T"));
        }
        channels = int(gen.codes.size());
        return gen.settingsFile;
    }

    QString target() const { return dir.path("target"); }

    CopySet::Result save(CopySet &copy, const QString &name)
    {
        return copy.Save(target(), name, [this] {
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
        copy.SetSource(settingsFile);
        EXPECT_EQ(copy.sSourceBase(), dir.path("data.2026/KV1"));
        EXPECT_EQ(copy.bSourceCompressed(), compressed);
        EXPECT_EQ(copy.sProposedName(), "KV1_copy");
        EXPECT_EQ(copy.sSetNameLabel(), "KV1.*  ");

        EXPECT_EQ(save(copy, "Shot-2"), CopySet::Result::Copied);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(closedBeforeCopy);
        EXPECT_EQ(filesIn(target()), QStringList({"Shot-2.e1p", "Shot-2.g1.rmv", "Shot-2.kvp", "Shot-2.raw"}));
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.raw"), rawBytes);
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.e1p"), "event plot");
        EXPECT_EQ(TempDir::read(target() + "/Shot-2.g1.rmv"), "1\r\n2\r\n");
        const QString copied = target() + "/Shot-2.kvp";
        if (compressed) {
            EXPECT_EQ(packer.calls, QStringList{"KV1.cmp -> Shot-2.raw"});
            EXPECT_EQ(key(copied, "RawFileCompressed"), "F");
            EXPECT_EQ(key(copied, "SampleSpeedInHz"), key(settingsFile, "SampleSpeedInHz"));
        } else {
            EXPECT_TRUE(packer.calls.isEmpty());
            EXPECT_EQ(TempDir::read(copied), settingsBefore);
        }
        EXPECT_EQ(TempDir::read(settingsFile),
                  settingsBefore); // the source is left alone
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
    for (const char *taken : {"Taken.kvp", "Taken.raw", "Taken.cmp"}) {
        SCOPED_TRACE(taken);
        QDir(target()).removeRecursively();
        QDir().mkpath(target());
        dir.write(QStringLiteral("target/") + taken, "mine");
        ui = RecordingUserInterface();
        closes = 0;
        CopySet copy(ui, packer);
        copy.SetSource(settingsFile);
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
    copy.SetSource(settingsFile);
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
    };
    const Case cases[] = {
        {"packer fails", true, false, nullptr, {"New.e1p", "New.g1.rmv", "New.kvp"}},
        // Never replaced: the copy stops at it.
        {"file in the way", false, true, "New.g1.rmv", {"New.e1p", "New.g1.rmv"}},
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
        copy.SetSource(settingsFile);
        EXPECT_EQ(save(copy, "New"), CopySet::Result::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "  Warning");
        EXPECT_EQ(ui.messages[0].text, "     Error - Data not saved.  \r\nDisk may be full or unavailable");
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
    if (!QFileInfo("/bin/sh").isExecutable())
        GTEST_SKIP() << "no /bin/sh";
    const QString ini = QuorvaneIni_Utils::sSharedIniFile();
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
        ProcessRawPacker runner(ui, packerScript(c.body), 200);
        QString error;
        EXPECT_EQ(runner.bRun(source, target + "/KV1 copy.raw", error), c.success);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(filesIn(target), c.success ? QStringList{"KV1 copy.raw"} : QStringList());
        if (c.success) {
            EXPECT_EQ(TempDir::read(target + "/KV1 copy.raw"), "compressed words");
        }
        EXPECT_GT(ui.eventRuns, 0);
    }
}

// A compressed set opens through the packing program, found on the system's
// program search, with the expanded words in place of the raw file.
TEST_F(CopySetTest, ACompressedSetOpensThroughTheExpansion)
{
    if (!QFileInfo("/bin/sh").isExecutable())
        GTEST_SKIP() << "no /bin/sh";
    const QString ini = QuorvaneIni_Utils::sSharedIniFile();
    const QString script = dir.write("bin/rawpacker", "#!/bin/sh\ncp \"$1\" \"$2\" && printf "
                                                      "'[Compression]\\nDone=T\\nError=F\\n' > '"
                                                          + ini.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", dir.path("bin").toLocal8Bit() + ":" + savedPath);

    const QString settingsFile = makeSet(true);
    msgGraphs hub(ui);
    const bool opened = hub.OpenDataSet(settingsFile, true);
    qputenv("PATH", savedPath);
    ASSERT_TRUE(opened) << hub.sLastOpenFailure().toStdString();
    clsDataset &ds = *hub.DataSet(1);
    EXPECT_TRUE(ds.bHasRawData());
    EXPECT_EQ(ds.lPointsPerChannel(), qint32(rawBytes.size() / 2 / channels));
    EXPECT_EQ(TempDir::read(dir.path("tmp/tempdata.raw")), rawBytes);
    EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join('|').toStdString();
    hub.CloseAllDataSets();
}
#endif

TEST_F(CopySetTest, TheExpansionForOpeningTellsItsFileAndTheFailure)
{
    packer.succeed = false;
    QString temp, error;
    EXPECT_FALSE(bExpandForOpening(packer, ui, "/nowhere/KV1.cmp", temp, error));
    EXPECT_EQ(temp, dir.path("tmp/tempdata.raw"));
    EXPECT_EQ(error, "The packing program did not finish");
    EXPECT_EQ(packer.calls, QStringList{"KV1.cmp -> tempdata.raw"});
}

} // namespace
