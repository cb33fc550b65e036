/*
 * Checks the CSV summary of fitted segments: a header, then one line per segment with set name,
 * hole, graph number and the segment's start, end, vod, u and r2 (its n is not written). Numbers
 * must come out in their shortest exact form, an absent u95 as an empty field, and texts holding a
 * comma or quote wrapped in quotes with inner quotes doubled.
 */
#include "graphs/core/SegmentSummaryCsv.h"

#include <gtest/gtest.h>

namespace {

// One set, one graph numbered 3, two segments: one with every statistic and one with no u95 and a
// tiny vod, so both the exponent form and the empty field show up.
ReportSet setWithHole(const QString &name, const QString &hole)
{
    ReportSet set;
    set.name = name;
    set.blast.setValue(BlastField::Hole, hole);
    ReportGraph graph;
    graph.graph = 3;
    graph.segments.push_back({.start = -0.001, .end = 0.511, .n = 510, .vod = 6337.364219506393, .u95 = 15.5, .r2 = 0.99926});
    graph.segments.push_back({.start = 0.6, .end = 0.9, .n = 9, .vod = 1e-7, .u95 = std::nullopt, .r2 = 1.0});
    set.graphs.push_back(graph);
    return set;
}

TEST(SegmentSummaryCsv, OneLinePerPieceWithExactNumbersAndQuotedTexts)
{
    // No sets still gives the header line.
    EXPECT_EQ(segmentSummaryCsv({}), "set,hole,graph,start,end,vod,u,r2\n");
    const struct
    {
        const char *name;
        const char *hole;
        const char *fields; // set and hole as written
    } cases[] = {
        {"KV1", "H4", "KV1,H4"},
        {"KV1", "", "KV1,"},
        {"shot, deck 2", "H \"4\"", "\"shot, deck 2\",\"H \"\"4\"\"\""},
    };
    for (const auto &c : cases) {
        const QByteArray fields(c.fields);
        EXPECT_EQ(segmentSummaryCsv({setWithHole(QString::fromUtf8(c.name), QString::fromUtf8(c.hole))}),
                  "set,hole,graph,start,end,vod,u,r2\n" + fields + ",3,-0.001,0.511,6337.364219506393,15.5,0.99926\n"
                      + fields + ",3,0.6,0.9,1e-07,,1\n")
            << c.name;
    }
}

} // namespace
