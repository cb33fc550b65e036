// Graphs of several sets on one time axis: every graph offered, each curve in
// milliseconds from its own trigger whatever its set's time units.

#include "graphs/core/HubFixture.h"

#include "dataset/DataSet.h"
#include "graphs/core/ComparedGraphs.h"

#include <QFile>
#include <algorithm>

using namespace hubtest;

namespace {

QString copyExample(const TempDir &dir, const QString &stem, const QString &extension)
{
    for (const QString &suffix : {extension, QStringLiteral("raw")})
        QFile::copy(QStringLiteral(KV_EXAMPLES_DIR "/") + stem + u'.' + suffix, dir.path(stem + u'.' + suffix));
    return dir.path(stem + u'.' + extension);
}

} // namespace

TEST(ComparedGraphs, EveryOpenGraphOnOneMillisecondAxis)
{
    TempDir dir;
    RecordingUserInterface ui;
    GraphHub hub(ui, GraphViewFactory{}, nullptr);
    // The same record twice: once in milliseconds, once shown in seconds (time factor 1000).
    ASSERT_TRUE(hub.OpenDataSet(copyExample(dir, QStringLiteral("KV2026Dec001"), QStringLiteral("kvp")), true));
    ASSERT_TRUE(hub.OpenDataSet(copyExample(dir, QStringLiteral("KV2026Dec006"), QStringLiteral("kvp")), true));
    ASSERT_EQ(hub.dataSet(2)->timeFactor(), 1000.0);

    const std::vector<ComparableGraph> offered = comparableGraphs(hub);
    ASSERT_GE(offered.size(), 3u);
    EXPECT_EQ(offered[0].caption, "KV2026Dec001 - Channel 1");
    EXPECT_EQ(offered[1].caption, "KV2026Dec006 - Channel 1");
    EXPECT_EQ(offered[1].dataSetNr, 2);

    const std::optional<ComparedCurve> inMs = comparedCurve(hub, offered[0]);
    const std::optional<ComparedCurve> inSeconds = comparedCurve(hub, offered[1]);
    ASSERT_TRUE(inMs && inSeconds);
    EXPECT_EQ(inMs->yUnits, "m");
    ASSERT_GT(inMs->timeMs.size(), 1000u);
    ASSERT_EQ(inSeconds->timeMs.size(), inMs->timeMs.size());
    for (size_t i : {size_t(0), size_t(512), inMs->timeMs.size() - 1})
        EXPECT_NEAR(inSeconds->timeMs[i], inMs->timeMs[i], 1e-9) << i;
    EXPECT_NEAR(inMs->timeMs.front(), -0.512, 0.0011); // within a sample of the record's start

    // A sub-graph gives its own time window only.
    const auto event = std::find_if(offered.begin(), offered.end(),
                                    [](const ComparableGraph &g) { return g.caption.contains("Event"); });
    ASSERT_NE(event, offered.end());
    const std::optional<ComparedCurve> part = comparedCurve(hub, *event);
    ASSERT_TRUE(part);
    EXPECT_LT(part->timeMs.size(), inMs->timeMs.size());
    EXPECT_GE(part->timeMs.front(), -0.512);

    // Offered before its set closed: nothing, not a crash.
    hub.closeAllDataSets();
    EXPECT_FALSE(comparedCurve(hub, offered[1]));
    EXPECT_TRUE(comparableGraphs(hub).empty());
}
