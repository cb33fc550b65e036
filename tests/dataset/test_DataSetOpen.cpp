// Opening a data set: every kind, the progress line, the failure counter and
// its messages, the raw data cases, record timing and event graphs.
#include "graphs/core/HubFixture.h"

#include "common/GeneralUtils.h"
#include "common/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

using namespace hubtest;
using DatasetGen::ChannelSpec;
using DatasetGen::DatasetSpec;

namespace {

// The read-only notice, with its [nl] markers turned into line breaks as the program shows them.
const QString kReadOnlyNotice =
    expandLineBreaks(QStringLiteral("The settings file is read-only.  You will not be able to save changes to graphs.[nl]"
                                    "If the files were copied from a CD, select them, then choose menu-file-properties "
                                    "and untick read-only.[nl]If the files are on a CD, you can only view them."));

// Gives one default channel spec per channel and marks the 1-based scopeChannel as a scope channel
// if given. Pre-trigger points are 512 per channel, because the count covers the words of all
// channels together.
DatasetSpec kindSpec(const char *kind, int channels, int scopeChannel = 0)
{
    DatasetSpec spec;
    spec.kind = QString::fromLatin1(kind);
    spec.channels.assign(size_t(channels), ChannelSpec{});
    if (scopeChannel > 0)
        spec.channels[size_t(scopeChannel - 1)].scope = true;
    spec.preTriggerPts = 512 * channels;
    return spec;
}

// The opening tests take the hub, directory and recording interface from HubFixture.
class OpenDataSet : public ::testing::Test, public HubFixture
{
};

TEST_F(OpenDataSet, EveryKindOpensWithItsChannelsConverted)
{
    struct Case
    {
        const char *name;
        DatasetSpec spec;
    };
    // One case for each kind, with 1, 2 or 3 channels; osv has its second channel as a scope
    // channel.
    const Case cases[] = {
        {"kvp", kindSpec("kvp", 1)},
        {"kv2", kindSpec("kv2", 1)},
        {"lnr", kindSpec("lnr", 3)},
        {"osv", kindSpec("osv", 2, 2)},
        {"pd2", kindSpec("pd2", 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto gen = generate(c.spec, QString::fromLatin1(c.name));
        // A fresh interface each round, so messages and bottom lines belong to this case only.
        ui = RecordingUserInterface();
        DataSet &ds = open(gen.settingsFile);
        const int n = int(c.spec.channels.size());
        ASSERT_EQ(ds.graphCount(), n);
        EXPECT_EQ(ds.pointsPerChannel(), c.spec.pointsPerChannel);
        EXPECT_NEAR(ds.startTimeMs(), gen.startTimeMs, 1e-12);
        EXPECT_NEAR(ds.timeStepMs(), gen.timeStepMs, 1e-15);
        // The words in the file: the channels are interleaved, one word per channel per sample.
        const qint64 words = qint64(n) * c.spec.pointsPerChannel;
        for (int ch = 1; ch <= n; ++ch) {
            SCOPED_TRACE(ch);
            const Graph &g = *graphOf(ds, ch);
            // A whole record of 1024 samples plots samples 1 to 1023, every one.
            ASSERT_EQ(g.pointCount(), c.spec.pointsPerChannel - 1);
            for (qint32 s = 1; s <= g.pointCount(); ++s) {
                ASSERT_NEAR(g.X()[size_t(s - 1)], gen.startTimeMs + s * gen.timeStepMs, 1e-9) << s;
                // The recorder's ring buffer wraps; the reader reads 0 past the end of the file.
                if ((s - 1) * n + gen.rotationOffsetWords + ch - 1 < words) {
                    ASSERT_DOUBLE_EQ(g.Y()[size_t(s - 1)], gen.expectedValues[size_t(ch - 1)][size_t(s - 1)]) << s;
                }
            }
            // The graph's view shows every point the graph holds.
            EXPECT_EQ(view(ds, ch).count(), g.pointCount());
        }
        // The first progress line names graph 1 out of all the set's graphs.
        EXPECT_EQ(ui.bottomMessages.first(), QStringLiteral("Graph 1 of %1").arg(n));
        EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join('|').toStdString();
        // Closed before the next kind is opened, so each case opens into an empty hub.
        hub.closeAllDataSets();
    }
}

TEST_F(OpenDataSet, WithMessagesEndsWithAllGraphsDrawnAndFocus)
{
    const auto gen = generate(kindSpec("kvp", 1));
    // Opened not silently, so the closing message is shown.
    DataSet &ds = open(gen.settingsFile, false);
    EXPECT_EQ(ui.messageTexts(), QStringList{"All graphs drawn."});
    EXPECT_TRUE(ui.toolbarVisible);
    EXPECT_EQ(hub.currentDataSetNr(), 1);
    EXPECT_EQ(hub.currentGraphNr(), 1);
    // The only message the graph's view gets is Focus.
    EXPECT_EQ(view(ds, 1).messages(), std::vector<GraphMessage>{GraphMessage::Focus});
    EXPECT_EQ(ds.openFailure(), QString());
}

TEST_F(OpenDataSet, FailuresReportHowFarTheOpeningGot)
{
    struct Case
    {
        const char *name;
        std::function<void(const DatasetGen::GeneratedDataset &)> damage;
        int counter;
    };
    // The counter in each message shows how far the opening got: 2 for the channel count, 3 for
    // the raw file, 4 for a channel's unit resistance, 5 for the length unit.
    const Case cases[] = {
        {"NrChannels absent", [](const auto &g) { removeKey(g.settingsFile, "NrChannels"); }, 2},
        {"NrChannels 0", [](const auto &g) { setKey(g.settingsFile, "Settings", "NrChannels", "0"); }, 2},
        {"NrChannels 6", [](const auto &g) { setKey(g.settingsFile, "Settings", "NrChannels", "6"); }, 2},
        {"raw file missing", [](const auto &g) { QFile::remove(g.rawFile); }, 3},
        {"raw file empty", [](const auto &g) { QFile(g.rawFile).resize(0); }, 3},
        {"unit resistance 0", [](const auto &g) { setKey(g.settingsFile, "Channel1", "Unit resistance", "0"); }, 4},
        {"length unit absent",
         [](const auto &g) { removeKey(g.settingsFile, "Length unit for unit resistance"); }, 5},
    };
    // Every failure is run loud and silent. Silent leaves out the message and the intro box, but
    // lastOpenFailure is set either way.
    for (const bool silent : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (silent ? " silent" : ""));
            const auto gen = generate(kindSpec("kvp", 1), QStringLiteral("broken"));
            c.damage(gen);
            // A snapshot of the settings file, to show the failed opening changed nothing in it.
            const QByteArray settingsBefore = TempDir::read(gen.settingsFile);
            ui = RecordingUserInterface();
            // The toolbar starts visible, so hiding it is proof of the failure path.
            ui.toolbarVisible = true;

            EXPECT_FALSE(hub.OpenDataSet(gen.settingsFile, silent));
            // A failed opening writes nothing, not even its own bookkeeping.
            EXPECT_EQ(TempDir::read(gen.settingsFile), settingsBefore);
            const QString failure = QStringLiteral("Error %1 : Graphs not shown.").arg(c.counter);
            EXPECT_TRUE(hub.lastOpenFailure().startsWith(failure)) << hub.lastOpenFailure().toStdString();
            EXPECT_EQ(ui.messageTexts().contains(failure), !silent);
            EXPECT_EQ(ui.introBoxShown, silent ? 0 : 1);
            EXPECT_FALSE(ui.toolbarVisible);
            EXPECT_EQ(hub.dataSetCount(), 0);
            EXPECT_FALSE(hub.anyDataSetOpen());
        }
    }
}

// Cancel at the first step, after a channel or at the last: the set stays
// closed, its files as they were, and nothing is said.
TEST_F(OpenDataSet, CancelledOpeningLeavesTheSetClosedAndUnchanged)
{
    // Cancelling at step 1, 2 or 3 of the two-channel osv opening.
    for (const int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        const auto gen = generate(kindSpec("osv", 2), QStringLiteral("cancelled"));
        const QByteArray settingsBefore = TempDir::read(gen.settingsFile);
        ui = RecordingUserInterface();
        ui.cancelAtStep = step;
        EXPECT_FALSE(hub.OpenDataSet(gen.settingsFile, false));
        // The work stops at the step that was cancelled, and the progress is ended exactly once.
        EXPECT_EQ(ui.workSteps, step);
        EXPECT_EQ(ui.workEnds, 1);
        EXPECT_EQ(TempDir::read(gen.settingsFile), settingsBefore);
        EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join(u' ').toStdString();
        EXPECT_EQ(ui.introBoxShown, 1);
        EXPECT_EQ(hub.dataSetCount(), 0);
        EXPECT_FALSE(hub.anyDataSetOpen());
    }
}

TEST_F(OpenDataSet, EmptyRawFileSaysSo)
{
    const auto gen = generate(kindSpec("kvp", 1));
    // Cut to one byte, shorter than a 16-bit word, so no sample can be read.
    QFile(gen.rawFile).resize(1); // less than one word
    EXPECT_FALSE(hub.OpenDataSet(gen.settingsFile, false));
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    // The specific message comes first with the raw file path, then the general error with counter
    // 3.
    EXPECT_EQ(texts[0], QStringLiteral("The raw data file holds no samples.  [") + gen.rawFile + u']');
    EXPECT_EQ(texts[1], QStringLiteral("Error 3 : Graphs not shown."));
}

TEST_F(OpenDataSet, GoesOnWithoutRawDataWhenItCannotBeRead)
{
    struct Case
    {
        const char *name;
        std::function<void(const DatasetGen::GeneratedDataset &)> change;
        QString message; // empty: none
    };
    // Each case leaves the raw data unreadable in its own way; the set still opens with its
    // graphs, but with no points.
    const Case cases[] = {
        {"compressed",
         [](const auto &g) {
             // Marked as compressed, with the compressed file removed, so the expansion has
             // nothing to read.
             setKey(g.settingsFile, "Settings", "RawFileCompressed", "T");
             QFile::remove(g.rawFile);
         },
         // The expansion's unique name, with its random part as X.
         "Error - can't open raw data file.  [" + QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                                       .filePath("korvalis-XXXXXX.raw")
             + "]  Err:File not found: " + QDir::toNativeSeparators(dir.path("noraw.cmp"))},
        {"SampleSpeedInHz absent", [](const auto &g) { removeKey(g.settingsFile, "SampleSpeedInHz"); },
         "Can't read data - not enough virtual memory."},
        {"PreTriggerPts absent", [](const auto &g) { removeKey(g.settingsFile, "PreTriggerPts"); },
         "Can't read data - not enough virtual memory."},
        {"another recorder",
         [](const auto &g) {
             setKey(g.settingsFile, "Settings", "DataCollector", "Other");
             setKey(g.settingsFile, "Channel1", "SelectCode", "1");
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto gen = generate(kindSpec("kvp", 1), QStringLiteral("noraw"));
        c.change(gen);
        ui = RecordingUserInterface();
        DataSet &ds = open(gen.settingsFile);
        const QStringList texts =
            ui.messageTexts().replaceInStrings(QRegularExpression("korvalis-\\w{6}\\.raw"), "korvalis-XXXXXX.raw");
        EXPECT_EQ(texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_FALSE(ds.hasRawData());
        ASSERT_EQ(ds.graphCount(), 1);
        EXPECT_EQ(graphOf(ds, 1)->pointCount(), 0);
        // With no raw data, turning a time into a sample index throws.
        EXPECT_THROW(ds.timeToSampleIndex(0.0), KvError);
        hub.closeAllDataSets();
    }
}

TEST_F(OpenDataSet, ReadOnlySettingsFileIsToldEvenWhenSilent)
{
    const auto gen = generate(kindSpec("kvp", 1));
    for (const bool silent : {true, false}) {
        ui = RecordingUserInterface();
        {
            // The settings file is read-only only inside this block and is made writable again
            // when the block ends.
            ReadOnlyFile readOnly(gen.settingsFile, dir.path());
            EXPECT_TRUE(hub.OpenDataSet(gen.settingsFile, silent));
        }
        // The read-only notice is shown even when silent. A loud opening adds "All graphs drawn."
        // before it.
        QStringList expected{kReadOnlyNotice};
        if (!silent)
            expected.prepend("All graphs drawn.");
        EXPECT_EQ(ui.messageTexts(), expected);
        hub.closeAllDataSets();
    }
}

TEST_F(OpenDataSet, PreTriggerPointsSetTheStartTime)
{
    struct Case
    {
        const char *name;
        int channels;
        qint64 points;
        qint64 preTrigger;
        bool stopPressed;
        double startMs;
    };
    // Start times in ms, with 1 us samples (0.001 ms each).
    const Case cases[] = {
        // PreTriggerPts counts the words of all channels together.
        {"two channels", 2, 1024, 512, false, -256 * 1000.0 / 1e6},
        // Stopped by hand without a trigger: everything before the last frame.
        {"stop pressed", 1, 1000, 512, true, -999 * 1000.0 / 1e6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DatasetSpec spec = kindSpec("kvp", c.channels);
        spec.pointsPerChannel = c.points;
        spec.preTriggerPts = c.preTrigger;
        spec.stopPressed = c.stopPressed;
        const auto gen = generate(spec, QString::fromLatin1(c.name).replace(' ', '_'));
        DataSet &ds = open(gen.settingsFile);
        EXPECT_DOUBLE_EQ(ds.startTimeMs(), c.startMs);
        // The first plotted point is sample 1, one step after the start time.
        EXPECT_DOUBLE_EQ(graphOf(ds, 1)->X()[0], c.startMs + ds.timeStepMs());
        hub.closeAllDataSets();
    }
}

TEST_F(OpenDataSet, EventGraphsSkipDeletedOnesButCountThem)
{
    DatasetSpec spec = kindSpec("kvp", 1);
    spec.changeTime = true;
    spec.changeTimeFactor = 1000;
    spec.changeTimeUnits = "s";
    // Three events with the second deleted, and a title on the third.
    spec.events = DatasetGen::autoEvents(spec, 3);
    spec.events[1].deleted = true;
    spec.events[2].title = "third";
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);

    // The channel plus the two events left make three graphs. The progress still counts four, the
    // deleted event included.
    ASSERT_EQ(ds.graphCount(), 3);
    EXPECT_EQ(ui.bottomMessages.filter("Graph").last(), QStringLiteral("Graph 4 of 4"));
    // Graph numbers close up over the deleted event, but each graph keeps its own event number, so
    // graph 3 is event 3 and reads section Event3.
    EXPECT_EQ(graphOf(ds, 2)->eventNr(), 1);
    EXPECT_EQ(graphOf(ds, 3)->eventNr(), 3);
    EXPECT_EQ(ds.sectionName(3), QStringLiteral("Event3"));
    EXPECT_TRUE(graphOf(ds, 3)->isEventGraph());
    EXPECT_EQ(view(ds, 3).caption(), QStringLiteral("third"));
    EXPECT_EQ(view(ds, 3).loadedPlotName(), ds.eventPlotName(3));
    // No plot name is left pending once the opening ends.
    EXPECT_EQ(hub.pendingPlotName(), QString());

    // Change Time with factor 1000: 1 us samples step by 0.000001 s.
    EXPECT_EQ(ds.timeUnits(), QStringLiteral("s"));
    const std::vector<double> &x = graphOf(ds, 1)->X();
    // A 0.001 ms step divided by 1000 is 0.000001 s.
    EXPECT_NEAR(x[1] - x[0], 0.000001, 1e-15);
    // An event graph's window spans its stored times, not its data's.
    EXPECT_NEAR(view(ds, 2).graphValuePE(GraphValue::XStart), spec.events[0].startDisplayTime, 1e-15);
    EXPECT_NEAR(view(ds, 2).graphValuePE(GraphValue::XEnd), spec.events[0].endDisplayTime, 1e-15);
}

// Whatever an opening writes into the set's files reaches the disk in one go.
TEST_F(OpenDataSet, WritesOfAnOpeningAreSyncedOnce)
{
    DatasetSpec spec = kindSpec("osv", 3);
    spec.events = DatasetGen::autoEvents(spec, 3);
    const auto gen = generate(spec);
    int renames = 0, syncs = 0;
    // The hook only counts the renames and syncs of every safe file write during the opening.
    SafeFileWriter::setFaultHookForTesting([&](SafeWriteStep step) {
        renames += step == SafeWriteStep::Rename;
        syncs += step == SafeWriteStep::Sync;
        return 0;
    });
    open(gen.settingsFile);
    // The hook is removed, so later tests write files without it.
    SafeFileWriter::setFaultHookForTesting({});
    ASSERT_GT(renames, 1) << "this opening writes the settings file several times";
    // Several renames but a single sync, so the writes of the opening reach the disk together.
    EXPECT_EQ(syncs, 1);
}

TEST_F(OpenDataSet, ChangeTimeFactorIsAWholeNumberAndNeedsUnits)
{
    const auto gen = generate(kindSpec("kvp", 1));
    setKey(gen.settingsFile, "Settings", "Change Time", "T");
    // A factor of 2.5 is read as the whole number 2.
    setKey(gen.settingsFile, "Settings", "Change Time Factor", "2.5");
    setKey(gen.settingsFile, "Settings", "Change Time Units", "half us");
    DataSet &ds = open(gen.settingsFile);
    EXPECT_EQ(ds.timeFactor(), 2.0);
    EXPECT_EQ(ds.timeUnits(), QStringLiteral("half us"));
    hub.closeAllDataSets();

    // With no units the change of time is not applied: factor 1 and ms.
    removeKey(gen.settingsFile, "Change Time Units");
    DataSet &plain = open(gen.settingsFile);
    EXPECT_EQ(plain.timeFactor(), 1.0);
    EXPECT_EQ(plain.timeUnits(), QStringLiteral("ms"));
}

TEST_F(OpenDataSet, EventGraphOfAScopeChannelReadsItsChannelsTable)
{
    DatasetSpec spec = kindSpec("osv", 2, 2);
    DatasetGen::EventSpec ev;
    // The event is on the scope channel 2, so it gives graph 3 after the two channel graphs.
    ev.channel = 2;
    ev.startDisplayTime = -0.01;
    ev.endDisplayTime = 0.2;
    ev.title = "pulse";
    spec.events = {ev};
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    ASSERT_EQ(ds.graphCount(), 3);
    const Graph &event = *graphOf(ds, 3);
    EXPECT_FALSE(event.isVodGraph());
    ASSERT_GT(event.pointCount(), 100);
    for (qint32 i = 0; i < event.pointCount(); ++i) {
        // The sample number is recovered from the point's time: (x - start) / step, rounded.
        const qint64 s = qint64(std::llround((event.X()[size_t(i)] - gen.startTimeMs) / gen.timeStepMs));
        // Channel 2's expected values, at index s - 1 because samples start at 1.
        ASSERT_DOUBLE_EQ(event.Y()[size_t(i)], gen.expectedValues[1][size_t(s - 1)]) << s;
    }
    EXPECT_EQ(event.quantityUnitsText(), QStringLiteral("Voltage (V)"));
}

TEST_F(OpenDataSet, CloseAllReleasesTheSetAndItsTemporaryPlotFile)
{
    const auto gen = generate(kindSpec("kvp", 1));
    DataSet &ds = open(gen.settingsFile);
    // A file is made at the temporary plot name, so its removal by closeAll can be seen.
    const QString temp = ds.tempPlotName();
    dir.write(QFileInfo(temp).fileName(), "chart");
    ds.closeAll();
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(ds.graphCount(), 0);
    EXPECT_FALSE(ds.hasRawData());
}

} // namespace
