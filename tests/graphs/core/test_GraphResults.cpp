// Measurements kept with their graph: stored in the set's settings, listed for
// the Results panel, marked out of date by later edits, back after reopening.

#include "graphs/core/HubFixture.h"

#include "dataset/GraphResults.h"
#include "dataset/MeasurementResult.h"
#include "graphs/core/ResultTexts.h"
#include "common/NumberFormat.h"

#include <QLocale>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace hubtest;

namespace {

// A hub whose windows count the announcements of changed results.
struct CountingWindows : HubWindows
{
    // Counts every resultsChanged call since the fixture began and is never reset, so it also
    // counts the announcement made by the first opening and keeps counting across reopen.
    int changes = 0;
    void resultsChanged() override { ++changes; }
};

// Each test starts from a hand-made set with one event, opened for editing; windows outlives every
// hub the fixture makes.
class GraphResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two hundred codes falling in steps of 4, from 1000 at s = 0 to 204 at s = 199, so picks
        // up to index 150 exist and each pair of points has a steady slope.
        std::vector<quint16> codes;
        for (int s = 0; s < 200; ++s)
            codes.push_back(quint16(1000 - 4 * s));
        // Kept so the tests can read single settings back from the file with key().
        settingsFile = writeHandMadeSetWithEvent(dir, codes);
        open();
    }

    void open(SetAccess access = SetAccess::Edit)
    {
        // A new hub each time, still reporting to the same windows.
        hub = std::make_unique<GraphHub>(ui, GraphViewFactory{}, &windows);
        // access decides whether the set may be written; a failed open prints the hub's reason.
        ASSERT_TRUE(hub->OpenDataSet(settingsFile, true, access)) << hub->lastOpenFailure().toStdString();
        // Each opening starts from an empty hub, so the set is always data set 1.
        ds = hub->dataSet(1);
    }

    // Closes the sets before the hub is destroyed, then opens the same files in a new hub, so what
    // a test sees afterwards was read back from disk.
    void reopen(SetAccess access = SetAccess::Edit)
    {
        hub->closeAllDataSets();
        hub.reset();
        open(access);
    }

    // Precondition: graph nr exists in ds.
    Graph &graph(qint32 nr) { return *graphOf(*ds, nr); }

    // Measures between the plot points at indexes i1 and i2; a finite result is also stored by the
    // hub, as the tests count.
    MeasurementResult measure(qint32 graphNr, MeasurementMethod method, qint32 i1, qint32 i2)
    {
        Graph &g = graph(graphNr);
        // An empty optional means nothing could be measured at all, as for a regression over one
        // point.
        const std::optional<MeasurementResult> r = g.measure(method, g.plotPoint(i1), g.plotPoint(i2));
        EXPECT_TRUE(r.has_value());
        // A default result lets the test go on after the expectation above fails.
        return r.value_or(MeasurementResult{});
    }

    TempDir dir;
    RecordingUserInterface ui;
    CountingWindows windows;
    QString settingsFile;
    std::unique_ptr<GraphHub> hub;
    DataSet *ds = nullptr;
};

} // namespace

// full uses doubles with no short exact decimal form (0.1 + 0.2, 1/3, -1e-300) and units holding
// '|', a percent escape and a non-ASCII sign, so only an exact, escaped encoding comes back equal;
// bare leaves every optional field at its default.
TEST(MeasurementResultText, EveryFieldComesBackExactlyAndForeignTextsAreRefused)
{
    MeasurementResult full{.method = MeasurementMethod::VodRegression,
                           .t1Ms = 0.1 + 0.2,
                           .t2Ms = -1e-300,
                           .y1 = 1.0 / 3.0,
                           .y2 = 6543.21,
                           .value = 6348.123456789,
                           .units = QStringLiteral("ft|s %20 \u00b5"),
                           .pointsUsed = 130384,
                           .rSquared = 0.99987654321,
                           .u95 = 12.5};
    MeasurementResult bare{.method = MeasurementMethod::Delay, .value = 0.25, .units = QStringLiteral("ms")};
    for (const MeasurementResult &r : {full, bare}) {
        const QString text = encodeMeasurementResult(r);
        // Even units that could hold any character must not break the text over lines.
        EXPECT_FALSE(text.contains(u'\n'));
        EXPECT_EQ(decodeMeasurementResult(text), r) << text.toStdString();
    }
    // The empty string, free text and several pipe-separated texts must all decode to nothing
    // rather than to a partial result.
    for (const QString &foreign : {QString(), QStringLiteral("6348 m/s"), QStringLiteral("r1|9|0|0|0|0|0|m||||"),
                                   QStringLiteral("r1|3|x|0|0|0|0|m||||"), QStringLiteral("r1|3|0|0|0|0|0|m|-2|||"),
                                   QStringLiteral("r2|3|0|0|0|0|0|m||||"), QStringLiteral("r1|3|0|0|0|0|0|m||")})
        EXPECT_FALSE(decodeMeasurementResult(foreign).has_value()) << foreign.toStdString();
}

// Graph 2 is measured between plot points 20 and 120 by all four methods, in this order.
TEST_F(GraphResultsTest, EachMethodKeepsItsValueUnitsAndLineWithTheGraph)
{
    Graph &g = graph(2);
    const QPointF a = g.plotPoint(20), b = g.plotPoint(120);
    const MeasurementResult delay = measure(2, MeasurementMethod::Delay, 20, 120);
    // Delay is the time difference only.
    EXPECT_DOUBLE_EQ(delay.value, b.x() - a.x());
    EXPECT_EQ(delay.units, "ms");
    EXPECT_DOUBLE_EQ(delay.y2, a.y()); // a delay's line runs level

    const MeasurementResult dy = measure(2, MeasurementMethod::YDifference, 20, 120);
    EXPECT_DOUBLE_EQ(dy.value, b.y() - a.y());
    EXPECT_EQ(dy.units, "m");

    const MeasurementResult two = measure(2, MeasurementMethod::VodTwoPoints, 20, 120);
    // The slope is in m per ms, so times 1000 gives m/s: 10 m over 2 ms is 5 m/ms, or 5000 m/s.
    EXPECT_DOUBLE_EQ(two.value, std::abs((b.y() - a.y()) / (b.x() - a.x())) * 1000.0);
    EXPECT_EQ(two.units, "m/s");
    EXPECT_EQ(two.pointsUsed, 2);

    const MeasurementResult fit = measure(2, MeasurementMethod::VodRegression, 20, 120);
    // The reference fit over the same time range as the picks.
    const LineFitResult line = g.curGraphSlope(a.x(), b.x());
    ASSERT_TRUE(line.success);
    EXPECT_DOUBLE_EQ(fit.value, line.slope * 1000.0);
    EXPECT_EQ(fit.units, "m/s");
    // The drawn line is the fitted one, from the first picked time to the second.
    EXPECT_DOUBLE_EQ(fit.y1, line.slope * a.x() + line.intercept);
    EXPECT_DOUBLE_EQ(fit.y2, line.slope * b.x() + line.intercept);
    // The fit's statistics go with it, and the panel shows them in one line.
    EXPECT_EQ(fit.pointsUsed, line.n);
    EXPECT_EQ(fit.rSquared, line.r2);
    ASSERT_TRUE(line.slopeU95.has_value());
    // The uncertainty is scaled by 1000 just like the slope.
    EXPECT_DOUBLE_EQ(*fit.u95, *line.slopeU95 * 1000.0);
    EXPECT_EQ(resultValueText(fit, QStringLiteral("0.000")),
              QStringLiteral("%1, R\u00b2 %2, n %3")
                  .arg(vodWithUncertaintyText(fit.value, fit.u95, QStringLiteral("m/s")), format(line.r2, "0.0000"))
                  .arg(line.n));
    // The label on the graph carries only the value, to one decimal, and its unit.
    EXPECT_EQ(g.resultLabel(fit), format(fit.value, QStringLiteral("#0.0")) + QStringLiteral(" m/s"));

    // Results come back in the order they were measured.
    const std::vector<MeasurementResult> kept = GraphResults(*ds).results(2);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0], delay);
    EXPECT_EQ(kept[3], fit);
    EXPECT_TRUE(GraphResults(*ds).results(1).empty());
    // Delay, two kinds of difference and two VODs would be five, but only four calls to measure
    // are made, one stored each.
    EXPECT_EQ(windows.changes, 1 + 4); // the opening, then each result
    // The count is written at once into the event's section of the settings file.
    EXPECT_EQ(key(settingsFile, "Event1", "NrResults"), "4");
}

// Both picks at the same point give a zero time difference.
TEST_F(GraphResultsTest, NothingIsKeptWhenNothingWasMeasured)
{
    Graph &g = graph(2);
    const std::optional<MeasurementResult> same =
        g.measure(MeasurementMethod::VodTwoPoints, g.plotPoint(30), g.plotPoint(30));
    ASSERT_TRUE(same.has_value());
    // The two-point VOD divides by that zero time, so the result exists but its value is not
    // finite.
    EXPECT_FALSE(std::isfinite(same->value));
    EXPECT_EQ(g.resultLabel(*same), "VOD = ?");
    // A regression through one point gives no result at all.
    EXPECT_FALSE(g.measure(MeasurementMethod::VodRegression, g.plotPoint(30), g.plotPoint(30)).has_value());
    EXPECT_TRUE(GraphResults(*ds).results(2).empty());
    // Neither case is stored, so the count is never written.
    EXPECT_EQ(key(settingsFile, "Event1", "NrResults"), "<absent>");
}

TEST_F(GraphResultsTest, AnEditPutsEarlierResultsOutOfDateAndReopeningKeepsItSo)
{
    struct Edit
    {
        const char *name;
        std::function<void(Graph &)> apply;
    };
    // Each edit comes after a new pair of results, so the second edit also meets a result that was
    // already out of date.
    const std::vector<Edit> edits = {
        {"remove", [](Graph &g) { g.removePt(g.plotPoint(50).x(), 50); }},
        {"move", [](Graph &g) { g.movePt(g.plotPoint(60).x(), 0.5, 60); }},
    };
    // Taken before the edits, because removing point 50 shifts every later index and
    // plotPoint(150) would then be another point.
    const double first = graph(2).plotPoint(10).x(), last = graph(2).plotPoint(150).x();
    int made = 0;
    for (const Edit &edit : edits) {
        measure(2, MeasurementMethod::VodTwoPoints, 10, 150);
        measure(1, MeasurementMethod::Delay, 10, 150); // another graph's result stays up to date
        // made is the number of graph 2 results so far; after each edit all of them must be out of
        // date.
        made += 1;
        edit.apply(graph(2));
        const std::vector<MeasurementResult> kept = GraphResults(*ds).results(2);
        ASSERT_EQ(kept.size(), size_t(made)) << edit.name;
        for (const MeasurementResult &r : kept)
            EXPECT_TRUE(r.outOfDate) << edit.name;
        EXPECT_FALSE(GraphResults(*ds).results(1).back().outOfDate) << edit.name;
    }
    // The only graph 2 result still up to date when the set is reopened.
    measure(2, MeasurementMethod::VodRegression, 10, 150); // made after the edits

    reopen();
    const std::vector<ResultRow> rows = hub->resultRows();
    // Two graph 1 delays, then the three graph 2 results in the order made, graph by graph.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].graph, "hand - Channel 1");
    EXPECT_FALSE(rows[0].outOfDate);
    EXPECT_EQ(rows[2].graph, "hand - whole");
    EXPECT_TRUE(rows[2].outOfDate);
    EXPECT_TRUE(rows[3].outOfDate);
    EXPECT_FALSE(rows[4].outOfDate);
    EXPECT_EQ(rows[4].method, "VOD by linear regression");
    EXPECT_TRUE(rows[4].value.contains(" m/s, R\u00b2 ")) << rows[4].value.toStdString();
    // The two-point VOD always uses 2 points.
    EXPECT_EQ(rows[2].points, "2");
    EXPECT_TRUE(rows[4].value.endsWith(", n " + rows[4].points)) << rows[4].value.toStdString();
    const QString pattern = ds->displayTimePattern();
    // The range is written with the set's time pattern, from the first pick to the second, in ms.
    EXPECT_EQ(rows[2].timeRange, format(first, pattern) + " to " + format(last, pattern) + " ms");

    // Once every result is out of date, further edits write nothing more.
    EXPECT_TRUE(GraphResults(*ds).markOutOfDate(2));
    EXPECT_FALSE(GraphResults(*ds).markOutOfDate(2));
    graph(2).removePt(graph(2).plotPoint(70).x(), 70);
    // The further edit leaves the value written at 3.
    EXPECT_EQ(key(settingsFile, "Event1", "ResultsOutOfDate"), "3");
    EXPECT_TRUE(GraphResults(*ds).results(2).back().outOfDate);
}

// In Inspect access a measurement still gives a value, but nothing is stored.
TEST_F(GraphResultsTest, AnInspectedSetIsMeasuredButKeepsItsFilesAsTheyWere)
{
    reopen(SetAccess::Inspect);
    const QByteArray before = TempDir::read(settingsFile);
    Graph &g = graph(2);
    const std::optional<MeasurementResult> r = g.measure(MeasurementMethod::VodTwoPoints, g.plotPoint(10), g.plotPoint(90));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(std::isfinite(r->value));
    // The settings file is byte for byte unchanged.
    EXPECT_EQ(TempDir::read(settingsFile), before);
    EXPECT_TRUE(hub->resultRows().empty());
}

TEST_F(GraphResultsTest, ResultsListOnlyTheGraphsStillThereAndClearingEmptiesTheList)
{
    // One result each on graphs 1 and 2, both from picks 10 to 20.
    measure(1, MeasurementMethod::Delay, 10, 20);
    measure(2, MeasurementMethod::Delay, 10, 20);
    ASSERT_EQ(hub->resultRows().size(), 2u);
    // Deleting graph 2 drops its row from the list.
    graph(2).deleteCurGraph();
    ASSERT_EQ(hub->resultRows().size(), 1u);
    // clear(1) removes graph 1's results, emptying the list.
    GraphResults(*ds).clear(1);
    EXPECT_TRUE(hub->resultRows().empty());
    measure(1, MeasurementMethod::Delay, 10, 30);
    ASSERT_EQ(hub->resultRows().size(), 1u);
    EXPECT_FALSE(hub->resultRows().front().outOfDate);

    // Tab-separated, each line ending in CRLF, with a header first.
    const QString text = resultRowsAsText(hub->resultRows());
    EXPECT_TRUE(text.startsWith("Graph\tMethod\tTime range\tPoints used\tValue\tR\u00b2\tState\r\n"));
    const QString pattern = ds->displayTimePattern();
    const double x1 = graph(1).plotPoint(10).x(), x2 = graph(1).plotPoint(30).x();
    // An up-to-date delay has 2 points, a value in ms in the set's time pattern, and empty R² and
    // State fields.
    const QString row = "hand - Channel 1\tDelay\t" + format(x1, pattern) + " to " + format(x2, pattern) + " ms\t2\t"
                        + format(x2 - x1, pattern) + " ms\t\t\r\n";
    EXPECT_TRUE(text.endsWith(row)) << text.toStdString();
}

TEST_F(GraphResultsTest, WindowCaptionsNameTheSetAndTheProbeOrTitle)
{
    // An empty title falls back to the channel's name; the caption is the set name, " - ", then
    // the title.
    EXPECT_EQ(graph(1).windowCaption(QString()), "hand - Channel 1");
    EXPECT_EQ(graph(2).windowCaption("whole"), "hand - whole");
    // A trailing space in the title is dropped.
    EXPECT_EQ(graph(2).windowCaption("renamed "), "hand - renamed");
}

// A generated set whose second channel is a scope channel.
TEST(ResultCaptions, AScopeChannelIsNamedByItsSocket)
{
    TempDir dir;
    RecordingUserInterface ui;
    GraphHub hub(ui);
    DatasetGen::DatasetSpec spec;
    spec.kind = QStringLiteral("osv");
    spec.channels.resize(2);
    spec.channels[1].scope = true;
    const auto set = DatasetGen::generateDataset(dir.path(), QStringLiteral("OS1"), spec);
    ASSERT_TRUE(hub.OpenDataSet(set.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    DataSet &ds = *hub.dataSet(1);
    EXPECT_EQ(graphCaption(ds, 1), "OS1 - Channel 1");
    const QString scope = graphCaption(ds, 2);
    EXPECT_TRUE(scope.startsWith("OS1 - Scope ")) << scope.toStdString();
    // value_or(-1) makes a missing scopeBncNr fail this comparison.
    EXPECT_EQ(scope, QStringLiteral("OS1 - Scope %1").arg(ds.channelInfo(2).scopeBncNr.value_or(-1)));
}

// VOD is rounded to whole m/s; the ± part keeps two significant digits below 10 (0.114 gives 0.11,
// 2.43 gives 2.4) and whole numbers from 10 up (12.4 gives 12, 900 stays 900); zero shows as 0.00,
// and an absent or NaN u95 drops the ± part.
TEST(ResultTexts, AVodsIntervalKeepsTwoSignificantDigitsBelowTen)
{
    struct Case
    {
        double vod;
        std::optional<double> u95;
        const char *expected; // with '.' for the decimal point
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {6500.4, 0.114, "6500 \u00b1 0.11 m/s"}, {6500.4, 2.43, "6500 \u00b1 2.4 m/s"},
        {6500.4, 12.4, "6500 \u00b1 12 m/s"},    {600.0, 900.0, "600 \u00b1 900 m/s"},
        {6500.4, 0.0, "6500 \u00b1 0.00 m/s"},   {6500.4, std::nullopt, "6500 m/s"},
        {6500.4, nan, "6500 m/s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vodWithUncertaintyText(c.vod, c.u95, QStringLiteral("m/s")),
                  QString::fromUtf8(c.expected).replace(u'.', QLocale().decimalPoint()))
            << c.vod << " " << c.u95.value_or(-1);
}
