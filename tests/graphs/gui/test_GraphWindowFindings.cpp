// Find Steady Segments and Check Record in the graph windows of a generated
// set, offscreen: what they draw, what the Results panel lists, and that the
// set's files stay as they were.

#include "GeneratedSetWindows.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/core/ReportContent.h"
#include "dataset/GraphResults.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ResultsPanel.h"
#include "platform/chart/Chart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// Takes a snapshot of every file below the folder, hidden ones included and subfolders walked,
// keyed by full path with the file's bytes as the value. std::map keeps the paths sorted, so two
// snapshots can be compared entry by entry.
std::map<QString, QByteArray> filesUnder(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = TempDir::read(path);
    }
    return files;
}

using Kind = ChartAnnotationShape::Kind;

// Counts the shapes of one kind. The tests use it to tie the number of drawn lines or arrows to
// the number of Results rows.
qsizetype countOf(const QVector<ChartAnnotationShape> &shapes, Kind kind)
{
    return std::count_if(shapes.begin(), shapes.end(), [kind](const ChartAnnotationShape &s) { return s.kind == kind; });
}

class GraphWindowFindingsTest : public generatedsetwindows::GeneratedSetWindows
{
protected:
    // autoEvents is given spec after spikes is set, so the events it derives see the three spikes.
    // Check Record later relies on those spikes to produce its "Check: spikes" row.
    GraphWindowFindingsTest()
    {
        spec.spikes = 3;
        spec.events = DatasetGen::autoEvents(spec, 1);
    }

    // Finds a menu action by object name among the window's children. It returns null when nothing
    // matches, which is why the tests assert non-null before triggering.
    QAction *menuItem(qint32 nr, const char *name)
    {
        return window(nr).findChild<QAction *>(QString::fromLatin1(name));
    }

    // Keeps, in panel order, the rows of graph nr whose method text starts with methodStart; for
    // example, "Check" matches "Check: spikes". The order matters because the segment test pairs
    // the nth Line mark with the nth row.
    std::vector<ResultRow> rowsOf(qint32 nr, const QString &methodStart) const
    {
        std::vector<ResultRow> rows;
        for (const ResultRow &r : panel->rows())
            if (r.graphNr == nr && r.method.startsWith(methodStart))
                rows.push_back(r);
        return rows;
    }
};

} // namespace

TEST_F(GraphWindowFindingsTest, SteadySegmentsAreDrawnOnTheirCurveAndListed)
{
    // The channel graph and the sub-graph alike.
    for (const qint32 nr : {1, 2}) {
        SCOPED_TRACE(nr);
        QAction *find = menuItem(nr, "MenuFindSteadySegments");
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(find->text(), "Find Steady Segments");
        EXPECT_TRUE(find->isVisible());
        find->trigger();

        const std::vector<ResultRow> rows = rowsOf(nr, QStringLiteral("Steady segment"));
        ASSERT_FALSE(rows.empty());
        const QVector<ChartAnnotationShape> marks = window(nr).chart().marks();
        // There is exactly one Line mark per steady-segment row, so a missing or extra drawing
        // fails here before the per-line checks index into rows.
        ASSERT_EQ(countOf(marks, Kind::Line), qsizetype(rows.size()));
        EXPECT_EQ(window(nr).chart().annotations().size(), 0) << "nothing joins the graph's own drawings";

        const Graph &g = graph(nr);
        // span is the curve's full Y range. It scales the tolerance below, so each line end must
        // lie within 2% of that range from the curve's value.
        const auto [low, high] = std::minmax_element(g.Y().begin(), g.Y().end());
        const double span = *high - *low;
        size_t row = 0;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            if (marks[i].kind != Kind::Line)
                continue;
            const ChartAnnotationShape &line = marks[i];
            // Every line must be followed by its label shape, which carries the row's value text.
            // row counts only Line shapes, so labels and other kinds do not shift the pairing.
            ASSERT_LT(i + 1, marks.size());
            EXPECT_TRUE(marks[i + 1].followsLine);
            EXPECT_EQ(marks[i + 1].text, rows[row].value);
            // The VOD is the text before the first space. For example, "6512 ± 30 m/s" gives 6512,
            // which lies within the allowed 65 (1%) of 6500.
            const double vod = rows[row].value.section(u' ', 0, 0).toDouble();
            EXPECT_NEAR(vod, 6500.0, 65.0) << rows[row].value.toStdString();
            EXPECT_TRUE(rows[row].value.contains(QStringLiteral(" \u00b1 ")));
            EXPECT_TRUE(rows[row].value.endsWith(QStringLiteral(" m/s")));
            EXPECT_FALSE(rows[row].rSquared.isEmpty());
            EXPECT_GT(rows[row].points.toInt(), 20);
            // Both ends lie on the curve, at the curve's own times.
            for (const QPointF end : {QPointF(line.dX1, line.dY1), QPointF(line.dX2, line.dY2)}) {
                // Picks the curve sample whose time is nearest the line end. The allowed gap is
                // one sample step, taken from the first two times, so an end outside the curve's
                // time span fails.
                const auto at = std::min_element(g.X().begin(), g.X().end(), [&](double a, double b) {
                    return std::abs(a - end.x()) < std::abs(b - end.x());
                });
                EXPECT_LE(std::abs(*at - end.x()), std::abs(g.X()[1] - g.X()[0])) << "inside the curve's times";
                // Compares the line end's Y with the curve's Y at that nearest sample.
                EXPECT_NEAR(g.Y()[size_t(at - g.X().begin())], end.y(), 0.02 * span);
            }
            ++row;
        }
    }
}

TEST_F(GraphWindowFindingsTest, FindingsAreListedAndMarkedAndARepeatReplacesItsOwnRowsOnly)
{
    QAction *check = menuItem(1, "MenuCheckRecord");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Check Record");
    check->trigger();
    const std::vector<ResultRow> findings = rowsOf(1, QStringLiteral("Check"));
    ASSERT_FALSE(findings.empty());
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [](const ResultRow &r) { return r.method == "Check: spikes"; }))
        << "the generated spikes";
    // Only findings with a time range are expected to get an Arrow mark, so the arrow count must
    // equal this count rather than the number of rows.
    const qsizetype timed = std::count_if(findings.begin(), findings.end(),
                                          [](const ResultRow &r) { return !r.timeRange.isEmpty(); });
    EXPECT_GT(timed, 0);
    EXPECT_EQ(countOf(window(1).chart().marks(), Kind::Arrow), timed);
    for (const ResultRow &r : findings)
        EXPECT_FALSE(r.value.isEmpty()) << r.method.toStdString();
    EXPECT_TRUE(panel->isVisibleTo(&main));

    // A second run of Find Steady Segments must replace its own rows and Line marks, not add to
    // them. The Check rows and Arrow marks from the earlier run must stay untouched.
    menuItem(1, "MenuFindSteadySegments")->trigger();
    const size_t segments = rowsOf(1, QStringLiteral("Steady segment")).size();
    menuItem(1, "MenuFindSteadySegments")->trigger();
    EXPECT_EQ(rowsOf(1, QStringLiteral("Steady segment")).size(), segments);
    EXPECT_EQ(rowsOf(1, QStringLiteral("Check")).size(), findings.size());
    EXPECT_EQ(countOf(window(1).chart().marks(), Kind::Arrow), timed) << "the segments keep the marks";
    EXPECT_EQ(countOf(window(1).chart().marks(), Kind::Line), qsizetype(segments));

    // Closing the sets must also clear the panel, so no found row outlives its set.
    hub->closeAllDataSets();
    EXPECT_TRUE(panel->rows().empty()) << "found rows go with the set";
}

TEST_F(GraphWindowFindingsTest, NothingIsStoredInTheSet)
{
    // Opening and closing settle the files; the searches then change nothing.
    hub->closeAllDataSets();
    // The snapshot is taken only after the first close, so files written by opening and closing
    // are already in place and only the searches can account for any difference.
    const std::map<QString, QByteArray> before = filesUnder(dir.path());
    open();
    for (const qint32 nr : {1, 2}) {
        menuItem(nr, "MenuFindSteadySegments")->trigger();
        menuItem(nr, "MenuCheckRecord")->trigger();
        ASSERT_FALSE(window(nr).chart().marks().isEmpty());
    }
    // The chart is saved once with marks and once after clearing them, and the two byte streams
    // must match. The file is removed afterwards so it does not show up as a new file in the final
    // snapshot.
    const QString plot = dir.path(QStringLiteral("chart.json"));
    ASSERT_TRUE(window(2).chart().saveState(plot));
    const QByteArray withMarks = TempDir::read(plot);
    window(2).chart().setMarks({});
    ASSERT_TRUE(window(2).chart().saveState(plot));
    EXPECT_EQ(TempDir::read(plot), withMarks) << "marks stay out of the stored chart";
    QFile::remove(plot);

    hub->closeAllDataSets();
    const std::map<QString, QByteArray> after = filesUnder(dir.path());
    // An equal count plus every earlier path present with the same bytes means no file was added,
    // removed or changed.
    EXPECT_EQ(after.size(), before.size());
    for (const auto &[path, bytes] : before) {
        const auto it = after.find(path);
        EXPECT_TRUE(it != after.end() && it->second == bytes) << path.toStdString() << " changed";
    }
}

// File > Report...: the PDF holds both windows, a stored result and the steady
// pieces (read back with pdftotext); a cancelled name writes nothing.
TEST_F(GraphWindowFindingsTest, ReportHoldsEveryWindowItsResultsAndSteadyPieces)
{
    // Stores a regression result for graph 1. The report prints it with whole numbers, so 201
    // points and 6512.25 are expected to appear as "201 6512 m/s".
    GraphResults(*ds).add(1, MeasurementResult{.method = MeasurementMethod::VodRegression, .t1Ms = 0.1, .t2Ms = 0.3,
                                               .value = 6512.25, .units = QStringLiteral("m/s"), .pointsUsed = 201,
                                               .rSquared = 0.999876});
    const QString pdf = dir.path() + QStringLiteral("/out/report.pdf");
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    // The prompts are answered in order. The first report gets nullopt, i.e. a cancelled name, and
    // must write nothing; the second gets the PDF path.
    ui.inputs = {std::nullopt, pdf};
    QAction *report = menuItem(1, "MenuReport");
    ASSERT_NE(report, nullptr);
    report->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
    report->trigger();
    // If no file appears, the messages shown to the user are printed to explain why.
    ASSERT_TRUE(QFile::exists(pdf)) << ui.messageTexts().join(u'\n').toStdString();

    QProcess text;
    // -layout keeps table rows on one line and "-" sends the text to standard output. simplified()
    // then collapses the column spacing so phrases can be matched with single spaces.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // The expected text is built from the same set for graphs 1 and 2. Each segment must appear as
    // its VOD and its u95, both rounded to whole numbers and separated by one space.
    const ReportSet content = reportContent(*ds, {1, 2});
    for (const ReportGraph &g : content.graphs) {
        EXPECT_TRUE(shown.contains(QStringLiteral("Graph %1: %2").arg(g.graph).arg(g.caption))) << g.graph;
        ASSERT_FALSE(g.segments.empty());
        for (const ReportSegment &s : g.segments)
            EXPECT_TRUE(shown.contains(QString::number(s.vod, 'f', 0) + u' ' + QString::number(*s.u95, 'f', 0)))
                << s.vod;
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("VOD by linear regression"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("201 6512 m/s"))) << shown.toStdString();
}
