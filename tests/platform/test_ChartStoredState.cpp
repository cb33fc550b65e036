/*
 * Checks that Chart::saveState writes a JSON file that Chart::loadState reads back into an equal
 * chart, keeping only the first Chart::kStoredPointLimit points. It also checks that malformed,
 * missing, oversized, linked or FIFO files are refused with a reason while the chart keeps what it
 * had. Seen and look capture a chart through its public getters, so two charts, or one chart
 * before and after a load, can be compared with ==. The fixture's SetUp fills the chart with
 * awkward values, and Saved writes them to a file in the fixture's TempDir for each test.
 */
#include "ChartFixture.h"

#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartState.h"

#include <QFile>
#include <sys/stat.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using namespace charttest;

namespace {

// Everything a stored chart keeps, read through the chart's own operations.
struct Seen
{
    ChartTitle main, sub;
    QString xLabel, yLabel;
    qint32 xColor, yColor;
    double xMin, xMax, yMin, yMax;
    ChartBox zoomBox;
    bool show;
    ChartAnnotations annotations;
    std::vector<double> x, y;

    // Member-wise and exact, so every double must come back with the same value, not a near one.
    bool operator==(const Seen &) const = default;
};

Seen look(const Chart &c)
{
    // Braced in field order. x and y start empty and are filled below from pointX and pointY for
    // indices 0 to pointCount()-1.
    Seen s{c.title(ChartTitleKind::Main),
           c.title(ChartTitleKind::Sub),
           c.axisLabel(ChartAxis::X),
           c.axisLabel(ChartAxis::Y),
           c.axisLabelColor(ChartAxis::X),
           c.axisLabelColor(ChartAxis::Y),
           c.axisMin(ChartAxis::X),
           c.axisMax(ChartAxis::X),
           c.axisMin(ChartAxis::Y),
           c.axisMax(ChartAxis::Y),
           c.zoomBox(),
           c.showAnnotations(),
           c.annotations(),
           {},
           {}};
    for (qint32 i = 0; i < c.pointCount(); ++i) {
        s.x.push_back(c.pointX(i));
        s.y.push_back(c.pointY(i));
    }
    return s;
}

class ChartStateFile : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // 250 points, more than a file keeps. The x steps of 0.001 and the y thirds have no short
        // decimal form, so they compare equal only if the file writes numbers at full precision.
        std::vector<double> x(250), y(250);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = -0.125 + 0.001 * double(i);
            y[i] = 1.0 / 3.0 * double(i);
        }
        // A blank point, to check that a null value survives the file.
        y[7] = Chart::kNullValue;
        chart.setPoints(x, y, 250);
        // Thirteen significant digits, again to catch rounding in the file.
        chart.setAxisRange(ChartAxis::X, -0.1234567890123, 0.2);
        chart.setAxisRange(ChartAxis::Y, -3.5, 90.25);
        chart.setZoomBox({0.01, 0.02, 3.0, 4.0});
        chart.setTitle(ChartTitleKind::Main, {QStringLiteral("Blast 7 – bench"), true, false, true});
        chart.setTitle(ChartTitleKind::Sub, {QStringLiteral("VOD Data"), false, true, false});
        chart.setAxisLabel(ChartAxis::X, QStringLiteral("Time (ms)"));
        // The leading space, the lone space and the embedded newline with trailing space below
        // check that texts are kept as written, not trimmed.
        chart.setAxisLabel(ChartAxis::Y, QStringLiteral(" Distance (ft)"));
        chart.setAxisLabelColor(ChartAxis::X, 0x123456);
        chart.setAxisLabelColor(ChartAxis::Y, ChartColor::kRed);
        chart.setAnnotation(0, {AnnotationKind::Text, 0.05, 10.0, QStringLiteral(" "), 0, true});
        chart.setAnnotation(1, {AnnotationKind::ArrowHead, 0.07, 12.5, {}, ChartColor::kRed, true});
        chart.setAnnotation(2, {AnnotationKind::MediumLineStart, 0.01, 1.0, {}, ChartColor::kRed, true});
        chart.setAnnotation(3, {AnnotationKind::LineEnd, 0.09, 60.0, {}, ChartColor::kRed, true});
        chart.setAnnotation(4,
                            {AnnotationKind::Text, 0.09, 60.0, QStringLiteral("VOD = 6543.2 m/s\nline two "), 0, true});
        // A large annotation number that is not shown must still round-trip.
        chart.setAnnotation(70000, {AnnotationKind::Text, 0.0, 0.0, {}, 0, false});
        // Annotations are hidden, so a restored chart must read false here as well.
        chart.setShowAnnotations(false);
    }

    QString Saved()
    {
        const QString path = dir.path(QStringLiteral("chart.plt"));
        const ChartResult r = chart.saveState(path);
        // EXPECT rather than ASSERT: a failed save is reported but the path is still returned.
        EXPECT_TRUE(r.success) << r.reason.toStdString();
        return path;
    }

    TempDir dir;
};

TEST_F(ChartStateFile, ASavedChartLoadsIntoAFreshOneAsItWasWithItsFirstHundredPoints)
{
    const QString path = Saved();
    Chart other;
    const ChartResult r = other.loadState(path);
    ASSERT_TRUE(r.success) << r.reason.toStdString();

    Seen expected = look(chart);
    // The loaded chart has only the first kStoredPointLimit points, so the expectation is cut to
    // match.
    expected.x.resize(Chart::kStoredPointLimit);
    expected.y.resize(Chart::kStoredPointLimit);
    EXPECT_EQ(look(other), expected);
    EXPECT_EQ(other.pointY(7), Chart::kNullValue);

    // Fonts and colours of the texts survive as well.
    ChartState state;
    // The raw states of the first file and of a file re-saved from the loaded chart are compared,
    // covering the fonts and colours that Seen does not read.
    ASSERT_TRUE(chartStateFromJson(TempDir::read(path), state).success);
    other.saveState(dir.path(QStringLiteral("again.plt")));
    ChartState again;
    ASSERT_TRUE(chartStateFromJson(TempDir::read(dir.path(QStringLiteral("again.plt"))), again).success);
    EXPECT_EQ(again, state);
    EXPECT_FALSE(state.mainTitle.fontFamily.isEmpty());
}

TEST_F(ChartStateFile, ABadFileIsRefusedWithAReasonAndTheChartKeepsWhatItHad)
{
    const QByteArray good = TempDir::read(Saved());
    // Parses the good file, applies one edit to the root and serialises it again.
    const auto edited = [&](const std::function<void(QJsonObject &)> &edit) {
        QJsonObject root = QJsonDocument::fromJson(good).object();
        edit(root);
        return QJsonDocument(root).toJson();
    };
    // QJsonObject holds nested objects by value, so the nested object is copied out, edited and
    // written back under its key.
    const auto sub = [](QJsonObject &root, const char *key, const std::function<void(QJsonObject &)> &edit) {
        QJsonObject o = root[key].toObject();
        edit(o);
        root[key] = o;
    };
    struct BadFile
    {
        const char *name;
        QByteArray bytes;
    };
    const BadFile cases[] = {
        {"empty", {}},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"truncated", good.left(good.size() / 2)},
        {"not an object", "[1, 2, 3]"},
        {"another format", edited([](QJsonObject &o) { o["format"] = "something-else"; })},
        {"a newer version", edited([](QJsonObject &o) { o["version"] = 2; })},
        {"no version", edited([](QJsonObject &o) { o.remove("version"); })},
        {"no main title", edited([](QJsonObject &o) { o.remove("mainTitle"); })},
        {"a range turned round", edited([&](QJsonObject &o) {
             sub(o, "xAxis", [](QJsonObject &a) { a["min"] = 5.0; a["max"] = 1.0; });
         })},
        {"a colour beyond 24 bits", edited([&](QJsonObject &o) {
             // One above 0xFFFFFF, the largest 24-bit value.
             sub(o, "yAxis", [&](QJsonObject &a) { sub(a, "label", [](QJsonObject &l) { l["color"] = 0x1000000; }); });
         })},
        {"an absurd font size", edited([&](QJsonObject &o) {
             sub(o, "subtitle", [&](QJsonObject &t) { sub(t, "font", [](QJsonObject &f) { f["pointSize"] = 1e9; }); });
         })},
        {"a negative annotation number", edited([](QJsonObject &o) {
             QJsonArray a = o["annotations"].toArray();
             QJsonObject first = a[0].toObject();
             // Arrays are values too: the first annotation is copied, changed and put back, and so
             // is the array.
             first["number"] = -1;
             a[0] = first;
             o["annotations"] = a;
         })},
        {"a repeated annotation number", edited([](QJsonObject &o) {
             QJsonArray a = o["annotations"].toArray();
             // The first annotation is appended again, so its number appears twice.
             a.append(a[0]);
             o["annotations"] = a;
         })},
        {"a point that is no number", edited([&](QJsonObject &o) {
             sub(o, "points", [](QJsonObject &p) {
                 QJsonArray x = p["x"].toArray();
                 x[3] = "three";
                 p["x"] = x;
             });
         })},
        {"more than a hundred points", edited([&](QJsonObject &o) {
             sub(o, "points", [](QJsonObject &p) {
                 QJsonArray x = p["x"].toArray(), y = p["y"].toArray();
                 // The saved file already holds the limit of points, so one more in each list goes
                 // past it while the two lists stay equal in length.
                 x.append(1.0);
                 y.append(1.0);
                 p["x"] = x;
                 p["y"] = y;
             });
         })},
        {"lists of points of two lengths", edited([&](QJsonObject &o) {
             sub(o, "points", [](QJsonObject &p) {
                 QJsonArray y = p["y"].toArray();
                 // Only y is shortened, so the lists differ by one.
                 y.removeLast();
                 p["y"] = y;
             });
         })},
    };

    // Snapshot taken once; after every refused load the chart must still match it.
    const Seen before = look(chart);
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("bad.plt"), c.bytes);
        const ChartResult r = chart.loadState(path);
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_EQ(look(chart), before);
    }

    const ChartResult missing = chart.loadState(dir.path(QStringLiteral("absent.plt")));
    EXPECT_FALSE(missing.success);
    // The reason names the file that could not be opened.
    EXPECT_TRUE(missing.reason.contains(QStringLiteral("absent.plt")));
    EXPECT_EQ(look(chart), before);

    QFile big(dir.path(QStringLiteral("big.plt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over ChartState::kMaxFileBytes; the load must fail and leave the chart as before.
    big.write(QByteArray(ChartState::kMaxFileBytes + 1, ' '));
    big.close();
    EXPECT_FALSE(chart.loadState(big.fileName()).success);
    EXPECT_EQ(look(chart), before);
}

TEST_F(ChartStateFile, AnnotationKindsKeepTheirNumbersInTheFile)
{
    // Files written before keep meaning the same; a kind this program does not know survives a save.
    const std::pair<qint32, AnnotationKind> kinds[] = {
        {0, AnnotationKind::Text},
        {37, AnnotationKind::ArrowHead},
        {38, AnnotationKind::ThinLineStart},
        {43, AnnotationKind::MediumLineStart},
        {44, AnnotationKind::ThickLineStart},
        {45, AnnotationKind::LineEnd},
        {12, AnnotationKind{12}},
    };
    // The saved file's annotations are replaced by one per listed kind code, numbered 0 to 6, with
    // 12 as a code that none of the named kinds above uses.
    QJsonObject root = QJsonDocument::fromJson(TempDir::read(Saved())).object();
    QJsonArray stored;
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n)
        stored.append(QJsonObject{{"number", n}, {"kind", kinds[n].first}, {"x", 0.01 * n}, {"y", 1.0},
                                  {"text", ""}, {"color", 0}, {"shown", true}});
    root["annotations"] = stored;
    Chart other;
    const ChartResult r = other.loadState(dir.write(QStringLiteral("kinds.plt"), QJsonDocument(root).toJson()));
    ASSERT_TRUE(r.success) << r.reason.toStdString();
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n)
        EXPECT_EQ(other.annotation(n).kind, kinds[n].second) << kinds[n].first;

    const QString again = dir.path(QStringLiteral("again.plt"));
    ASSERT_TRUE(other.saveState(again).success);
    // Saving the loaded chart again must write every code back unchanged under the same number, 12
    // included.
    const QJsonArray written = QJsonDocument::fromJson(TempDir::read(again)).object()["annotations"].toArray();
    ASSERT_EQ(written.size(), qsizetype(std::size(kinds)));
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n) {
        EXPECT_EQ(written[n].toObject()["number"].toInt(), n);
        EXPECT_EQ(written[n].toObject()["kind"].toInt(), kinds[n].first);
    }
}

TEST_F(ChartStateFile, SavingWhereNoFileCanBeMadeFailsWithAReason)
{
    // The folder does not exist, so no file can be created; the reason names the file.
    const ChartResult r = chart.saveState(dir.path(QStringLiteral("no-such-folder/chart.plt")));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("chart.plt")));
}

// A stored chart that is a link to another file, or a FIFO: neither saved
// through nor waited on, and the reason given.
TEST_F(ChartStateFile, ALinkOrAFifoIsNeitherWrittenNorRead)
{
    const QString other = dir.write(QStringLiteral("other.txt"), "another file");
    const QString link = dir.path(QStringLiteral("KV1.plot001"));
    // A symbolic link to another file: saving through it and loading from it are both refused, and
    // the target's content must be unchanged.
    ASSERT_TRUE(QFile::link(other, link));
    ChartResult r = chart.saveState(link);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("is not a regular file"))) << r.reason.toStdString();
    EXPECT_FALSE(chart.loadState(link).success);
    EXPECT_EQ(TempDir::read(other), QByteArray("another file"));

    const QString fifo = dir.path(QStringLiteral("KV1.plot002"));
    // A named pipe made with mode 0644. Opening one for reading blocks until a writer appears, so
    // the load must return a failure naming it a FIFO instead of waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    r = chart.loadState(fifo);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("(it is a FIFO)"))) << r.reason.toStdString();
    EXPECT_FALSE(chart.saveState(fifo).success);
}

} // namespace
