// Settings access of a data set: graph sections, defaults and errors,
// counters, channel information, the time step, the writability test and
// the saved limits.
#include "graphs/core/HubFixture.h"
#include "dataset/UnitsAndNames.h"
#include "datafiles/SetWriteLock.h"

#include <QLockFile>

using namespace hubtest;
using DatasetGen::ChannelSpec;
using DatasetGen::DatasetSpec;

namespace {

// Graph 1 of the hand-made set reads and writes the Channel1 section and graph 2 the Event1
// section; graph 3 is already out of range.
class DatasetSettings : public ::testing::Test, public HubFixture
{
protected:
    DataSet &openHandMade()
    {
        m_file = writeHandMadeSetWithEvent(dir, {500, 510, 520, 530, 540});
        return open(m_file);
    }
    // Path of the opened settings file, kept so the tests can read and change its keys directly
    // with key and setKey.
    QString m_file;
};

// Runs f and returns the number of the KvError it throws, or 0 when f returns normally; any other
// exception is not caught and reaches the test.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KvError &e) {
        return e.number();
    }
    return 0;
}

TEST_F(DatasetSettings, ChannelGraphsShareTheirChannelsSection)
{
    // A two-channel set with no events, so graph 2 is channel 2's own graph: a write through it
    // lands in Channel2 next to the channel's keys such as SelectCode, and the read comes back
    // from the same section.
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels.assign(2, ChannelSpec{});
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    ds.graphSettings().writeString(2, "Y1", "3.5");
    EXPECT_EQ(key(gen.settingsFile, "Channel2", "Y1"), "3.5");
    EXPECT_EQ(key(gen.settingsFile, "Channel2", "SelectCode"), "1");
    EXPECT_EQ(ds.graphSettings().readDouble(2, "Y1"), 3.5);
}

TEST_F(DatasetSettings, DefaultsCoverEveryFailureAndTheOthersRaise)
{
    DataSet &ds = openHandMade();
    // Puts a non-numeric value into the event's section to test the path where parsing fails.
    setKey(m_file, "Event1", "Bad", "abc");
    // The *Or readers fall back to the given default on a missing key (Y formula), an out-of-range
    // graph (99), a negative one (-1) or text that does not parse; a key that is present wins, as
    // the event's stored title "whole" shows.
    EXPECT_EQ(ds.graphSettings().stringOr(2, "Y formula", "1*V+0"), "1*V+0");
    EXPECT_EQ(ds.graphSettings().stringOr(99, "EventTitle", "none"), "none");
    EXPECT_EQ(ds.graphSettings().stringOr(2, "EventTitle", "none"), "whole");
    EXPECT_EQ(ds.graphSettings().doubleOr(2, "Bad", 7.5), 7.5);
    EXPECT_EQ(ds.graphSettings().intOr(2, "Bad", -3), -3);
    EXPECT_EQ(ds.graphSettings().intOr(-1, "Removed", 4), 4);

    // The strict readers throw instead: readDouble gives one number for a missing key and another
    // for an unparsable one, while readInt reports "abc" with the missing-key number. Graph 3 lies
    // beyond this two-graph set and graph 0 is below the first graph, so both raise
    // SubscriptOutOfRange, writes included.
    EXPECT_EQ(errorNumber([&] { ds.graphSettings().readDouble(2, "Absent"); }), 3242);
    EXPECT_EQ(errorNumber([&] { ds.graphSettings().readDouble(2, "Bad"); }), 3245);
    EXPECT_EQ(errorNumber([&] { ds.graphSettings().readInt(2, "Bad"); }), 3242);
    EXPECT_EQ(errorNumber([&] { ds.graphSettings().readString(3, "EventTitle"); }), KvErrorNr::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { ds.graphSettings().writeString(0, "Y1", "1"); }), KvErrorNr::SubscriptOutOfRange);
}

TEST_F(DatasetSettings, CountersStartAtOneAndAreWrittenBack)
{
    DataSet &ds = openHandMade();
    // A missing counter counts as 0: nextCounter returns the incremented value and stores it at
    // once, so the file already holds 1 before the second call returns 2.
    EXPECT_EQ(ds.graphSettings().nextCounter(2, "Counter"), 1);
    EXPECT_EQ(key(m_file, "Event1", "Counter"), "1");
    EXPECT_EQ(ds.graphSettings().nextCounter(2, "Counter"), 2);
    // Opening sets a channel graph's annotation counter to 0.
    EXPECT_EQ(key(m_file, "Channel1", "NrAnnotations"), "0");
    // The channel graph's annotation counter follows the same rule, starting from the 0 written
    // when the set is opened.
    EXPECT_EQ(graphOf(ds, 1)->nextAnnotationNr(), 1);
    EXPECT_EQ(graphOf(ds, 1)->nextAnnotationNr(), 2);
}

TEST_F(DatasetSettings, ChannelInfoOfScopeAndVodGraphs)
{
    DatasetSpec spec;
    spec.kind = "osv";
    spec.channels.assign(3, ChannelSpec{});
    // Three channels, the third a scope input, plus one event on channel 3; graphs 1 to 3 are the
    // channel graphs and graph 4 is that event.
    spec.channels[2].scope = true;
    DatasetGen::EventSpec ev;
    ev.channel = 3;
    ev.endDisplayTime = 0.2;
    spec.events = {ev};
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);

    GraphChannelInfo info = ds.channelInfo(4);
    EXPECT_EQ(info.channel, 3);
    EXPECT_EQ(info.scopeBncNr, 3); // no "Scope BNC Number": the channel number
    EXPECT_EQ(graphOf(ds, 4)->scopeBncNr(), 3);

    // The edit is made to the open set, and the next channelInfo already reports 7 without
    // reopening.
    setKey(gen.settingsFile, "Channel3", "Scope BNC Number", "7");
    info = ds.channelInfo(3);
    EXPECT_EQ(info.channel, 3);
    EXPECT_EQ(info.scopeBncNr, 7);

    info = ds.channelInfo(1);
    EXPECT_EQ(info.channel, 1);
    EXPECT_FALSE(info.scopeBncNr.has_value()); // a VOD channel
    // Where channelInfo has no BNC number for a VOD channel, the graph reports 0.
    EXPECT_EQ(graphOf(ds, 1)->scopeBncNr(), 0);

    bool lntScope = true;
    // scopeNr starts at -1, so the check below shows that lntChannelType wrote it.
    qint32 scopeNr = -1;
    graphOf(ds, 4)->lntChannelType(lntScope, scopeNr);
    EXPECT_TRUE(lntScope);
    EXPECT_EQ(scopeNr, 3);
}

TEST_F(DatasetSettings, TimeStepCountsTheChannelsWhereTheRateDoes)
{
    struct Case
    {
        const char *kind;
        int channels;
        double stepMs;
    };
    // Only kvp and kv2 multiply the step by the channel count (4 kvp channels give 0.004 ms, 2 kv2
    // channels 0.002 ms); osv, lnr and pd2 stay at 0.001 ms whatever the count.
    const Case cases[] = {
        {"kvp", 1, 0.001},
        {"kvp", 4, 0.004},
        {"kv2", 2, 0.002},
        {"osv", 4, 0.001},
        {"lnr", 2, 0.001},
        {"pd2", 3, 0.001}, // written by an Ostravel recorder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.channels);
        DatasetSpec spec;
        spec.kind = c.kind;
        spec.channels.assign(size_t(c.channels), ChannelSpec{});
        // A pre-trigger count that is a whole multiple of the channel count.
        spec.preTriggerPts = 128 * c.channels;
        const auto gen = generate(spec, QString::fromLatin1(c.kind) + QString::number(c.channels));
        DataSet &ds = open(gen.settingsFile);
        EXPECT_DOUBLE_EQ(ds.timeStepMs(), c.stepMs);
        // Each case closes its set before the next case opens another one.
        hub.closeAllDataSets();
    }
}

TEST_F(DatasetSettings, WritabilityTestLeavesItsKey)
{
    DataSet &ds = openHandMade();
    // The test writes "b" to Channel1's Write key and leaves it there.
    EXPECT_TRUE(ds.isSettingsFileWritable());
    EXPECT_EQ(key(m_file, "Channel1", "Write"), "b");
    {
        // While readOnly is in scope the file cannot be written, so the test must report false.
        ReadOnlyFile readOnly(m_file, dir.path());
        EXPECT_FALSE(ds.isSettingsFileWritable());
    }
    // A set another program is editing is busy, not read-only.
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Holds the set's lock through a separate QLockFile; tryLock(0) makes a single attempt without
    // waiting.
    QLockFile other(SetWriteLock::lockFileName(m_file));
    ASSERT_TRUE(other.tryLock(0));
    // A short wait keeps the busy case quick, and a locked set still counts as writable. setWaitMs
    // is a static setting, so it is set back to 4000 ms afterwards.
    SetWriteLock::setWaitMs(100);
    EXPECT_TRUE(ds.isSettingsFileWritable());
    SetWriteLock::setWaitMs(4000);
}

TEST_F(DatasetSettings, TitleCodeIsStoredOtherCodesGoToTheWindow)
{
    DataSet &ds = openHandMade();
    // Only the event title is stored in the set's file; the main title goes to the graph's window
    // and leaves the file byte for byte unchanged.
    ds.setCurGraphStr(2, GraphText::EventTitle, "renamed");
    EXPECT_EQ(key(m_file, "Event1", "EventTitle"), "renamed");
    const QByteArray before = TempDir::read(m_file);
    ds.setCurGraphStr(2, GraphText::MainTitle, "Main title");
    EXPECT_EQ(TempDir::read(m_file), before);
    EXPECT_EQ(view(ds, 2).graphValuePE(GraphText::MainTitle), "Main title");
}

TEST_F(DatasetSettings, SavedLimitsAreDecimalText)
{
    DataSet &ds = openHandMade();
    struct Case
    {
        double value;
        const char *text;
    };
    // savedNumber writes up to 15 significant digits in plain decimal, never with an exponent: 1/3
    // becomes fifteen 3s, 1.25e20 is written out in full, 0.000123456789012345678 rounds to
    // ...012346, and zero is just "0".
    const Case cases[] = {
        {-0.1, "-0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e-5, "0.00001"},
        {-2.5e7, "-25000000"},
        {1.25e20, "125000000000000000000"},
        {0.000123456789012345678, "0.000123456789012346"},
        {0.0, "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DataSet::savedNumber(c.value), c.text) << c.value;
        // Written as 15 digits, read back within them.
        EXPECT_NEAR(QString::fromLatin1(c.text).toDouble(), c.value, std::fabs(c.value) * 1e-14);
    }
    // The four values go to StartTimeInMilliSec, EndTimeMilliSec, Y1 and Y2 of the event's section
    // in the same decimal form; 2/3 rounds up to ...667.
    graphOf(ds, 2)->saveStartEndTimes(1.5, 3.25, -1e-5, 2.0 / 3.0);
    EXPECT_EQ(key(m_file, "Event1", "StartTimeInMilliSec"), "1.5");
    EXPECT_EQ(key(m_file, "Event1", "EndTimeMilliSec"), "3.25");
    EXPECT_EQ(key(m_file, "Event1", "Y1"), "-0.00001");
    EXPECT_EQ(key(m_file, "Event1", "Y2"), "0.666666666666667");
}

TEST_F(DatasetSettings, ConvertFactorUnits)
{
    DataSet &ds = openHandMade();
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, const char *>> keys;
        bool found;
        const char *quantity;
        const char *units;
    };
    // Keys are never reset between cases, so each case builds on the one before: "new unit" keeps
    // Use Convert Factor T and the quantity Pressure from "factor unit" and only takes its unit
    // from New Unit Name.
    const Case cases[] = {
        {"off", {{"Use Convert Factor", "F"}}, false, "", ""},
        {"factor unit", {{"Use Convert Factor", "T"}, {"Convert Factor Quantity", "Pressure"},
                         {"Convert Factor Unit", "kPa"}, {"Use New Unit", "F"}}, true, "Pressure", "kPa"},
        {"new unit", {{"Use New Unit", "T"}, {"New Unit Name", "psi"}}, true, "Pressure", "psi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[k, v] : c.keys)
            setKey(m_file, "Channel1", k, v);
        // checkForConvertFactorUnits and channelUsesSensorConvertFactor must agree: a quantity and
        // unit pair is returned exactly when the channel uses a convert factor.
        const std::optional<QuantityUnits> texts = UnitsAndNames(ds).checkForConvertFactorUnits(1);
        EXPECT_EQ(texts.has_value(), c.found);
        EXPECT_EQ(UnitsAndNames(ds).channelUsesSensorConvertFactor(1), c.found);
        EXPECT_EQ(texts ? texts->quantity : QString(), QString::fromLatin1(c.quantity));
        EXPECT_EQ(texts ? texts->units : QString(), QString::fromLatin1(c.units));
    }
    // With Use New Unit still T, a New Unit Name of "no data" makes the lookup throw instead of
    // returning a unit.
    setKey(m_file, "Channel1", "New Unit Name", "no data");
    EXPECT_THROW(UnitsAndNames(ds).checkForConvertFactorUnits(1), KvError);
}

TEST_F(DatasetSettings, NoGraphMeansNothingForwarded)
{
    DataSet &ds = openHandMade();
    // Graph -1 selects no graph: focusing, messages and new axis limits are then dropped, and
    // current-graph queries give 0 and false.
    hub.setCurrentGraph(ds.dataSetNr(), -1);
    hub.focusCurGraph();
    hub.sendCurGraphMsg(GraphMessage::Focus);
    ds.setNewAxisLimits(-1, 0, 0, 1, 1);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::ChannelNr), 0.0);
    EXPECT_FALSE(hub.currentGraphSetting(GraphSetting::IsVod));
    // Selecting the event graph shows that the same queries do answer, giving its channel 1 and
    // its VOD setting.
    hub.setCurrentGraph(ds.dataSetNr(), 2);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::ChannelNr), 1.0);
    EXPECT_TRUE(hub.currentGraphSetting(GraphSetting::IsVod));
    EXPECT_EQ(view(ds, 1).messages(), std::vector<GraphMessage>{GraphMessage::Focus}); // from the opening only
    // maxMinVoltages raises a KvError for channel 1 of this set.
    EXPECT_THROW(ds.maxMinVoltages(1), KvError);
}

} // namespace
