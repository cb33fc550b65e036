// The right VOD after a download: a typed unit resistance, and a wrong one
// corrected afterwards through the channel's settings key.
#include "download/FakeRetrievalView.h"
#include "dataset/ProbeUnitResistance.h"
#include "dataset/CurveAnalysis.h"
#include "download/PtySerialLine.h"
#include "download/RecorderSimulator.h"
#include "graphs/core/HubFixture.h"

#include "download/core/RecorderDownload.h"
#include "graphs/core/UnitResistanceCommand.h"

#include <QDir>
#include <QMap>
#include <cmath>

using namespace hubtest;

namespace {

// The VOD the simulator is told to record (--vod), and the value a correct fit must give within
// 0.5 %, that is ±31 m/s.
constexpr double kTraceVod = 6200.0;
// The unit resistance at which the simulator's trace fits to kTraceVod. A different typed value
// scales the fit by 10.74 / typed, so 322.5 gives 6200 × 10.74 / 322.5 ≈ 206.5 m/s.
constexpr double kSimulatorOhmsPerMetre = 10.74;

// Fits a line to the graph between t1 and t2 with CurveAnalysis and returns the slope × 1000, the
// figure the tests compare with VODs. A failed fit is recorded as a test failure, but its slope is
// still returned.
double fittedVod(DataSet &ds, qint32 graph, double t1, double t2)
{
    const LineFitResult line = CurveAnalysis(ds).slopeInterceptAverage(t1, t2, graph);
    EXPECT_TRUE(line.success);
    return line.slope * 1000.0;
}

// Every file of the folder, byte for byte.
QMap<QString, QByteArray> snapshot(const TempDir &dir)
{
    // Maps each file name, hidden ones included, to its bytes, so two snapshots differ if any file
    // appears, vanishes or changes. Subfolders are not listed.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, TempDir::read(dir.path(name)));
    return files;
}

class UnitResistanceCorrection : public ::testing::Test, public HubFixture
{
protected:
    // A download of the simulator's 6200 m/s trace with the view's unit resistance.
    QString download(double ohmsPerMetre)
    {
        // The simulator is given the trace VOD. An empty device path means it did not start; this
        // is recorded as a failure, but the download is still tried.
        RecorderSimulator simulator({QStringLiteral("--vod"), QString::number(kTraceVod), QStringLiteral("--stop"),
                                     QStringLiteral("300")});
        EXPECT_FALSE(simulator.devicePath().isEmpty()) << "the simulator did not start";
        PtySerialLine line;
        FakeRetrievalView view;
        view.port = simulator.devicePath();
        view.directory = dir.path();
        view.unitResistance = ohmsPerMetre;
        RecordingUserInterface downloadUi;
        // RecorderDownload reads through line from the view's port into view.directory, and the
        // progress callback ignores its argument. A failed start prints the UI's messages joined
        // by '|'.
        RecorderDownload retrieval(line, view, downloadUi, [](int) {});
        EXPECT_TRUE(retrieval.startRetrieval()) << downloadUi.messageTexts().join(u'|').toStdString();
        // The set's name is read from the view after the retrieval, so the settings path is only
        // known once startRetrieval has returned.
        return dir.path(view.name + QStringLiteral(".kvp"));
    }
};

} // namespace

TEST_F(UnitResistanceCorrection, TypedResistanceGivesTheTracesVod)
{
    const QString set = download(kSimulatorOhmsPerMetre);
    // The typed value is written to the channel's settings key as the text "10.74".
    EXPECT_EQ(key(set, "Channel1", "Unit resistance"), "10.74");
    DataSet &ds = open(set);
    EXPECT_NEAR(fittedVod(ds, 1, 0.05, 0.45), kTraceVod, kTraceVod * 0.005);
}

TEST_F(UnitResistanceCorrection, WrongProbeCorrectedAfterTheDownload)
{
    // The rigid probe's 322.5 ohms/m for a cable of 10.74: 30 times too slow.
    const QString set = download(322.5);
    DataSet &ds = open(set);
    const double wrong = fittedVod(ds, 1, 0.05, 0.45);
    // Expected 6200 × 10.74 / 322.5 ≈ 206.5 m/s; the tolerance 6200 / 30 × 0.005 ≈ 1.03 is 0.5 %
    // of the slow VOD.
    EXPECT_NEAR(wrong, kTraceVod * kSimulatorOhmsPerMetre / 322.5, kTraceVod / 30 * 0.005);
    // The top of the axis before the change, so the rescaled window can be checked against it
    // afterwards.
    const double wrongTop = view(ds, 1).graphValuePE(GraphValue::YMax);

    // One call both rewrites the channel's key and rescales the open set's distances; the checks
    // below test each effect.
    ProbeUnitResistance(ds).changeUnitResistance(1, 10.74);

    EXPECT_EQ(key(set, "Channel1", "Unit resistance"), "10.74");
    const double right = fittedVod(ds, 1, 0.05, 0.45);
    // The ratio must be exactly 322.5 / 10.74 ≈ 30.03 to within 1e-9, so the correction is a pure
    // rescale of the same data rather than a fresh fit of different points.
    EXPECT_NEAR(right / wrong, 322.5 / 10.74, 1e-9);
    EXPECT_NEAR(right, kTraceVod, kTraceVod * 0.005);
    // The window shows the new distances over the same stretch of curve, and says which probe.
    EXPECT_NEAR(view(ds, 1).graphValuePE(GraphValue::YMax), wrongTop * 322.5 / 10.74, 1e-9 * std::fabs(wrongTop) * 30);
    EXPECT_TRUE(view(ds, 1).fileInfo().endsWith("  VOD test  10.74 ohms/m")) << view(ds, 1).fileInfo().toStdString();

    // The next opening reads the same.
    hub.closeAllDataSets();
    // After closeAllDataSets the set is read again from disk, so the VOD can only match if the new
    // key was stored and is the one used on opening.
    EXPECT_NEAR(fittedVod(open(set), 1, 0.05, 0.45), right, 1e-9 * right);
}

TEST_F(UnitResistanceCorrection, EventGraphsOfTheChannelFollowAndOtherChannelsStay)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = QStringLiteral("osv");
    spec.channels.resize(2);
    // Channel 2 gets its own 20 ohms/m, so a change leaking across channels would show in graphs 2
    // and 4.
    spec.channels[1].unitResistance = 20.0;
    spec.events = {DatasetGen::EventSpec{1, 0.0, 0.2, 0.0, 5.0, false, QStringLiteral("ch1")},
                   DatasetGen::EventSpec{2, 0.0, 0.2, 0.0, 5.0, false, QStringLiteral("ch2")}};
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    // Two channel graphs plus one graph per event, one event on each channel.
    ASSERT_EQ(ds.graphCount(), 4);
    std::vector<double> before;
    for (qint32 g = 1; g <= 4; ++g)
        before.push_back(fittedVod(ds, g, 0.02, 0.18));

    // Channel 1 goes from 10.74 to 42.96 ohms/m, which multiplies its distances by 10.74 / 42.96 =
    // 0.25. Graphs 1 and 3 follow that change, while graphs 2 and 4 of channel 2 stay at 1.0.
    ProbeUnitResistance(ds).changeUnitResistance(1, 10.74 * 4);

    const double expected[] = {0.25, 1.0, 0.25, 1.0};
    for (qint32 g = 1; g <= 4; ++g)
        EXPECT_NEAR(fittedVod(ds, g, 0.02, 0.18) / before[size_t(g - 1)], expected[g - 1], 1e-9) << "graph " << g;
}

TEST_F(UnitResistanceCorrection, RefusedWhereTheKeyDoesNotGiveTheDistances)
{
    struct Case
    {
        const char *what;
        DatasetGen::DatasetSpec spec;
        qint32 channel;
        const char *reason; // part of the message; empty when the change is allowed
    };
    // Builds a spec of the given kind and lets change adjust it, so each case names only what
    // differs from the default.
    const auto spec = [](const char *kind, auto change) {
        DatasetGen::DatasetSpec s;
        s.kind = QString::fromLatin1(kind);
        change(s);
        return s;
    };
    const auto same = [](DatasetGen::DatasetSpec &) {};
    const auto twoChannels = [](DatasetGen::DatasetSpec &s) { s.channels.resize(2); };
    // The cases with a reason must be refused with that text in the message. The cases with an
    // empty reason must be allowed and must write the new value.
    const std::vector<Case> cases = {
        {"kv2: the raw file's settings block", spec("kv2", same), 1, "raw data file"},
        {"kv2 of old firmware", spec("kv2", [](auto &s) { s.kv2LegacyUnitRes = true; }), 1, "raw data file"},
        {"lnr of firmware 3", spec("lnr", same), 1, "raw data file"},
        {"kvp with PalmCodes", spec("kvp", [](auto &s) { s.palmCodes = true; }), 1, "PalmCodes"},
        {"osv scope channel", spec("osv", [](auto &s) {
             s.channels.resize(2);
             s.channels[1].scope = true;
         }), 2, "scope channel"},
        {"pd2 channel 2", spec("pd2", twoChannels), 2, "channel 1"},
        {"no channel 3", spec("kvp", same), 3, "no channel 3"},
        {"kvp", spec("kvp", same), 1, ""},
        {"lnr before firmware 3", spec("lnr", [](auto &s) { s.settingsBlock = false; }), 1, ""},
        {"osv", spec("osv", same), 1, ""},
        {"pd2 channel 1", spec("pd2", twoChannels), 1, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its set under its own name (set1, set2 and so on), so generated sets do
        // not overwrite one another in the shared folder.
        const auto gen = generate(c.spec, QStringLiteral("set%1").arg(++n));
        DataSet &ds = open(gen.settingsFile);
        const QString reason = ProbeUnitResistance(ds).unitResistanceRefusal(c.channel);
        // An empty reason string selects the allowed branch: no refusal, and the key of the
        // channel's section becomes "5.5".
        if (!*c.reason) {
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
            ProbeUnitResistance(ds).changeUnitResistance(c.channel, 5.5);
            EXPECT_EQ(key(gen.settingsFile, SettingsFile::channelSection(c.channel), "Unit resistance"), "5.5");
            continue;
        }
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        // The folder and graph 1's table are captured before the attempt, so after the thrown
        // KvError any rewritten file or rescaled table shows up as a difference.
        const auto files = snapshot(dir);
        const std::vector<double> table = ds.graphTable(1).entries();
        try {
            ProbeUnitResistance(ds).changeUnitResistance(c.channel, 5.5);
            ADD_FAILURE() << "not refused";
        } catch (const KvError &error) {
            // The exception carries exactly the refusal text, so the message shown beforehand and
            // the error thrown cannot disagree.
            EXPECT_EQ(error.description(), reason);
        }
        EXPECT_EQ(snapshot(dir), files);
        EXPECT_EQ(ds.graphTable(1).entries(), table);
    }
}

TEST_F(UnitResistanceCorrection, ReadOnlySetKeepsItsTables)
{
    const auto gen = generate({});
    DataSet &ds = open(gen.settingsFile);
    const std::vector<double> table = ds.graphTable(1).entries();
    const QByteArray settings = TempDir::read(gen.settingsFile);
    {
        // The read-only file is undone when this block ends. While it lasts, the change must
        // throw, and afterwards both the settings bytes and the in-memory table must be as they
        // were, so no distances are rescaled when the write fails.
        ReadOnlyFile readOnly(gen.settingsFile, dir.path());
        EXPECT_THROW(ProbeUnitResistance(ds).changeUnitResistance(1, 20.0), KvError);
    }
    EXPECT_EQ(TempDir::read(gen.settingsFile), settings);
    EXPECT_EQ(ds.graphTable(1).entries(), table);
}

TEST_F(UnitResistanceCorrection, MenuCommandAsksBeforeItChanges)
{
    const auto gen = generate({});
    DataSet &ds = open(gen.settingsFile);
    Graph &graph = *graphOf(ds, 1);
    const QString file = gen.settingsFile;
    const double vod = fittedVod(ds, 1, 0.05, 0.45);

    struct Step
    {
        const char *what;
        std::optional<QString> input;
        bool answer;
        const char *message; // shown instead of the question; empty when the question is asked
    };
    // Each of these steps must leave the settings file and the fitted VOD unchanged. The message
    // steps reject the input before any confirmation is asked.
    const std::vector<Step> unchanged = {
        {"cancelled", std::nullopt, true, ""},
        {"answered no", QStringLiteral("21.48"), false, ""},
        {"zero", QStringLiteral("0"), true, "positive number of ohms/m"},
        {"negative", QStringLiteral("-10.74"), true, "positive number of ohms/m"},
        {"not a number", QStringLiteral("ten"), true, "positive number of ohms/m"},
        {"nan", QStringLiteral("nan"), true, "positive number of ohms/m"},
        {"infinite", QStringLiteral("inf"), true, "positive number of ohms/m"},
        {"empty", QString(), true, "positive number of ohms/m"},
    };
    for (const Step &s : unchanged) {
        SCOPED_TRACE(s.what);
        ui.messages.clear();
        ui.questions.clear();
        // One scripted input per step; std::nullopt stands for a cancelled input box.
        ui.inputs = {s.input};
        ui.answers = {s.answer};
        const QByteArray settings = TempDir::read(file);
        askUnitResistance(graph, ui);
        // The input prompt is always the first question, whatever the outcome.
        ASSERT_GE(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text, "Unit resistance of the probe on channel 1, in ohms/m:");
        if (*s.message) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String(s.message))) << ui.messages[0].text.toStdString();
            EXPECT_EQ(ui.questions.size(), 1u);
        } else if (s.input) {
            // A valid input answered no still gets the confirmation, with the factor 10.74 / 21.48
            // = 0.5.
            ASSERT_EQ(ui.questions.size(), 2u);
            EXPECT_EQ(ui.questions[1].text, "Change the unit resistance of channel 1 from 10.74 to 21.48 ohms/m?\r\n"
                                            "Distances along the probe, and every VOD measured from them, are "
                                            "multiplied by 0.5.");
        }
        EXPECT_EQ(TempDir::read(file), settings);
        EXPECT_DOUBLE_EQ(fittedVod(ds, 1, 0.05, 0.45), vod);
    }

    ui.messages.clear();
    // Surrounding spaces and a decimal comma are accepted: " 21,48 " is stored as "21.48", and the
    // VOD halves.
    ui.inputs = {QStringLiteral(" 21,48 ")};
    ui.answers = {true};
    askUnitResistance(graph, ui);
    EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(key(file, "Channel1", "Unit resistance"), "21.48");
    EXPECT_NEAR(fittedVod(ds, 1, 0.05, 0.45), vod / 2, 1e-9 * vod);

    // A set whose probe the recorder's own settings give says so and asks nothing.
    DatasetGen::DatasetSpec kv2;
    kv2.kind = QStringLiteral("kv2");
    // A kv2 set takes its probe from the recorder's settings, so the command shows the refusal as
    // a message and asks nothing.
    DataSet &other = open(generate(kv2, QStringLiteral("kii")).settingsFile);
    ui.messages.clear();
    ui.questions.clear();
    askUnitResistance(*graphOf(other, 1), ui);
    EXPECT_TRUE(ui.questions.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Unit Resistance");
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("raw data file")));
}
