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

    bool operator==(const Seen &) const = default;
};

Seen Look(const Chart &c)
{
    Seen s{c.Title(ChartTitleKind::Main),
           c.Title(ChartTitleKind::Sub),
           c.sAxisLabel(ChartAxis::X),
           c.sAxisLabel(ChartAxis::Y),
           c.lAxisLabelColor(ChartAxis::X),
           c.lAxisLabelColor(ChartAxis::Y),
           c.dAxisMin(ChartAxis::X),
           c.dAxisMax(ChartAxis::X),
           c.dAxisMin(ChartAxis::Y),
           c.dAxisMax(ChartAxis::Y),
           c.ZoomBox(),
           c.bShowAnnotations(),
           c.Annotations(),
           {},
           {}};
    for (qint32 i = 0; i < c.lPointCount(); ++i) {
        s.x.push_back(c.dPointX(i));
        s.y.push_back(c.dPointY(i));
    }
    return s;
}

class ChartStateFile : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        std::vector<double> x(250), y(250);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = -0.125 + 0.001 * double(i);
            y[i] = 1.0 / 3.0 * double(i);
        }
        y[7] = Chart::kNullValue;
        chart.SetPoints(x, y, 250);
        chart.SetAxisRange(ChartAxis::X, -0.1234567890123, 0.2);
        chart.SetAxisRange(ChartAxis::Y, -3.5, 90.25);
        chart.SetZoomBox({0.01, 0.02, 3.0, 4.0});
        chart.SetTitle(ChartTitleKind::Main, {QStringLiteral("Blast 7 – bench"), true, false, true});
        chart.SetTitle(ChartTitleKind::Sub, {QStringLiteral("VOD Data"), false, true, false});
        chart.SetAxisLabel(ChartAxis::X, QStringLiteral("Time (ms)"));
        chart.SetAxisLabel(ChartAxis::Y, QStringLiteral(" Distance (ft)"));
        chart.SetAxisLabelColor(ChartAxis::X, 0x123456);
        chart.SetAxisLabelColor(ChartAxis::Y, ChartColor::kRed);
        chart.SetAnnotation(0, {AnnotationKind::Text, 0.05, 10.0, QStringLiteral(" "), 0, true});
        chart.SetAnnotation(1, {AnnotationKind::ArrowHead, 0.07, 12.5, {}, ChartColor::kRed, true});
        chart.SetAnnotation(2, {AnnotationKind::MediumLineStart, 0.01, 1.0, {}, ChartColor::kRed, true});
        chart.SetAnnotation(3, {AnnotationKind::LineEnd, 0.09, 60.0, {}, ChartColor::kRed, true});
        chart.SetAnnotation(4,
                            {AnnotationKind::Text, 0.09, 60.0, QStringLiteral("VOD = 6543.2 m/s\nline two "), 0, true});
        chart.SetAnnotation(70000, {AnnotationKind::Text, 0.0, 0.0, {}, 0, false});
        chart.SetShowAnnotations(false);
    }

    QString Saved()
    {
        const QString path = dir.path(QStringLiteral("chart.plt"));
        const ChartResult r = chart.SaveState(path);
        EXPECT_TRUE(r.bSuccess) << r.sReason.toStdString();
        return path;
    }

    TempDir dir;
};

TEST_F(ChartStateFile, ASavedChartLoadsIntoAFreshOneAsItWasWithItsFirstHundredPoints)
{
    const QString path = Saved();
    Chart other;
    const ChartResult r = other.LoadState(path);
    ASSERT_TRUE(r.bSuccess) << r.sReason.toStdString();

    Seen expected = Look(chart);
    expected.x.resize(Chart::kStoredPointLimit);
    expected.y.resize(Chart::kStoredPointLimit);
    EXPECT_EQ(Look(other), expected);
    EXPECT_EQ(other.dPointY(7), Chart::kNullValue);

    // Fonts and colours of the texts survive as well.
    ChartState state;
    ASSERT_TRUE(ChartStateFromJson(TempDir::read(path), state).bSuccess);
    other.SaveState(dir.path(QStringLiteral("again.plt")));
    ChartState again;
    ASSERT_TRUE(ChartStateFromJson(TempDir::read(dir.path(QStringLiteral("again.plt"))), again).bSuccess);
    EXPECT_EQ(again, state);
    EXPECT_FALSE(state.mainTitle.sFontFamily.isEmpty());
}

TEST_F(ChartStateFile, ABadFileIsRefusedWithAReasonAndTheChartKeepsWhatItHad)
{
    const QByteArray good = TempDir::read(Saved());
    const auto edited = [&](const std::function<void(QJsonObject &)> &edit) {
        QJsonObject root = QJsonDocument::fromJson(good).object();
        edit(root);
        return QJsonDocument(root).toJson();
    };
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
             sub(o, "yAxis", [&](QJsonObject &a) { sub(a, "label", [](QJsonObject &l) { l["color"] = 0x1000000; }); });
         })},
        {"an absurd font size", edited([&](QJsonObject &o) {
             sub(o, "subtitle", [&](QJsonObject &t) { sub(t, "font", [](QJsonObject &f) { f["pointSize"] = 1e9; }); });
         })},
        {"a negative annotation number", edited([](QJsonObject &o) {
             QJsonArray a = o["annotations"].toArray();
             QJsonObject first = a[0].toObject();
             first["number"] = -1;
             a[0] = first;
             o["annotations"] = a;
         })},
        {"a repeated annotation number", edited([](QJsonObject &o) {
             QJsonArray a = o["annotations"].toArray();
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
                 x.append(1.0);
                 y.append(1.0);
                 p["x"] = x;
                 p["y"] = y;
             });
         })},
        {"lists of points of two lengths", edited([&](QJsonObject &o) {
             sub(o, "points", [](QJsonObject &p) {
                 QJsonArray y = p["y"].toArray();
                 y.removeLast();
                 p["y"] = y;
             });
         })},
    };

    const Seen before = Look(chart);
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("bad.plt"), c.bytes);
        const ChartResult r = chart.LoadState(path);
        EXPECT_FALSE(r.bSuccess);
        EXPECT_FALSE(r.sReason.isEmpty());
        EXPECT_EQ(Look(chart), before);
    }

    const ChartResult missing = chart.LoadState(dir.path(QStringLiteral("absent.plt")));
    EXPECT_FALSE(missing.bSuccess);
    EXPECT_TRUE(missing.sReason.contains(QStringLiteral("absent.plt")));
    EXPECT_EQ(Look(chart), before);

    QFile big(dir.path(QStringLiteral("big.plt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(ChartState::kMaxFileBytes + 1, ' '));
    big.close();
    EXPECT_FALSE(chart.LoadState(big.fileName()).bSuccess);
    EXPECT_EQ(Look(chart), before);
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
    QJsonObject root = QJsonDocument::fromJson(TempDir::read(Saved())).object();
    QJsonArray stored;
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n)
        stored.append(QJsonObject{{"number", n}, {"kind", kinds[n].first}, {"x", 0.01 * n}, {"y", 1.0},
                                  {"text", ""}, {"color", 0}, {"shown", true}});
    root["annotations"] = stored;
    Chart other;
    const ChartResult r = other.LoadState(dir.write(QStringLiteral("kinds.plt"), QJsonDocument(root).toJson()));
    ASSERT_TRUE(r.bSuccess) << r.sReason.toStdString();
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n)
        EXPECT_EQ(other.Annotation(n).kind, kinds[n].second) << kinds[n].first;

    const QString again = dir.path(QStringLiteral("again.plt"));
    ASSERT_TRUE(other.SaveState(again).bSuccess);
    const QJsonArray written = QJsonDocument::fromJson(TempDir::read(again)).object()["annotations"].toArray();
    ASSERT_EQ(written.size(), qsizetype(std::size(kinds)));
    for (qint32 n = 0; n < qint32(std::size(kinds)); ++n) {
        EXPECT_EQ(written[n].toObject()["number"].toInt(), n);
        EXPECT_EQ(written[n].toObject()["kind"].toInt(), kinds[n].first);
    }
}

TEST_F(ChartStateFile, SavingWhereNoFileCanBeMadeFailsWithAReason)
{
    const ChartResult r = chart.SaveState(dir.path(QStringLiteral("no-such-folder/chart.plt")));
    EXPECT_FALSE(r.bSuccess);
    EXPECT_TRUE(r.sReason.contains(QStringLiteral("chart.plt")));
}

// A stored chart that is a link to another file, or a FIFO: neither saved
// through nor waited on, and the reason given.
TEST_F(ChartStateFile, ALinkOrAFifoIsNeitherWrittenNorRead)
{
    const QString other = dir.write(QStringLiteral("other.txt"), "another file");
    const QString link = dir.path(QStringLiteral("KV1.plot001"));
    ASSERT_TRUE(QFile::link(other, link));
    ChartResult r = chart.SaveState(link);
    EXPECT_FALSE(r.bSuccess);
    EXPECT_TRUE(r.sReason.contains(QStringLiteral("is not a regular file"))) << r.sReason.toStdString();
    EXPECT_FALSE(chart.LoadState(link).bSuccess);
    EXPECT_EQ(TempDir::read(other), QByteArray("another file"));

    const QString fifo = dir.path(QStringLiteral("KV1.plot002"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    r = chart.LoadState(fifo);
    EXPECT_FALSE(r.bSuccess);
    EXPECT_TRUE(r.sReason.contains(QStringLiteral("(it is a FIFO)"))) << r.sReason.toStdString();
    EXPECT_FALSE(chart.SaveState(fifo).bSuccess);
}

} // namespace
