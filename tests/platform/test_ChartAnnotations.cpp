/*
 * Checks chart annotations at two levels. annotationShapes turns numbered annotations into the
 * shapes to draw, and a Chart shown offscreen draws them, keeps them by number and reports clicks
 * on them. A text stands alone, while an arrow and a line each pair two annotations by adjacent
 * numbers. The drawn tests clear the curve, so red pixels and dark ink come only from annotations.
 */
#include "ChartFixture.h"

#include "platform/chart/ChartColor.h"

#include <QSignalSpy>
#include <cmath>

using namespace charttest;

namespace {

using Kind = ChartAnnotationShape::Kind;
using enum AnnotationKind;

// Builds a visible annotation, red unless another colour is given.
ChartAnnotation Shown(AnnotationKind kind, double x, double y, const QString &text = {},
                      qint32 color = ChartColor::kRed)
{
    return ChartAnnotation{kind, x, y, text, color, true};
}

struct ShapeCase
{
    const char *name;
    ChartAnnotations annotations;
    // The chart-wide display switch passed to annotationShapes.
    bool show;
    QVector<ChartAnnotationShape> expected;
};

TEST(ChartAnnotationShapes, EachKindDrawsWhatItsNumberAndItsNeighbourMake)
{
    // For a text, both numbers are its own and both points are its position. The colour is 0, as
    // given, and the width is 1.
    const ChartAnnotationShape hello{Kind::Text, 4, 4, 1, 2, 1, 2, "Hello", 0, 1.0};
    // The cases show the pairing rules. A head joins the annotation numbered one below it and
    // draws with width 1.5. A line start joins the LineEnd numbered one above it, with widths 1, 2
    // and 4 for thin, medium and thick, and the pair takes the start's colour. A missing or hidden
    // partner drops the whole shape, and a blank text draws nothing.
    const ShapeCase cases[] = {
        {"a text", {{4, Shown(Text, 1, 2, "Hello", 0)}}, true, {hello}},
        {"a blank text marks a place only", {{4, Shown(Text, 1, 2, " ", 0)}}, true, {}},
        {"an arrow from the annotation before its head",
         {{6, Shown(Text, 1, 2, " ", 0)}, {7, Shown(ArrowHead, 3, 4)}},
         true,
         {{Kind::Arrow, 6, 7, 1, 2, 3, 4, {}, ChartColor::kRed, 1.5}}},
        {"thin, medium and thick lines to the line end after their start",
         {{1, Shown(ThinLineStart, 0, 0)},
          {2, Shown(LineEnd, 1, 1)},
          {3, Shown(MediumLineStart, 2, 2)},
          {4, Shown(LineEnd, 3, 3)},
          {5, Shown(ThickLineStart, 4, 4)},
          {6, Shown(LineEnd, 5, 5)}},
         true,
         {{Kind::Line, 1, 2, 0, 0, 1, 1, {}, ChartColor::kRed, 1.0},
          {Kind::Line, 3, 4, 2, 2, 3, 3, {}, ChartColor::kRed, 2.0},
          {Kind::Line, 5, 6, 4, 4, 5, 5, {}, ChartColor::kRed, 4.0}}},
        {"a line takes its start's colour",
         {{1, Shown(MediumLineStart, 0, 0, {}, 0x00FF00)}, {2, Shown(LineEnd, 1, 1)}},
         true,
         {{Kind::Line, 1, 2, 0, 0, 1, 1, {}, 0x00FF00, 2.0}}},
        {"a head without a start, a start without an end, an end alone",
         {{0, Shown(ArrowHead, 1, 1)},
          {5, Shown(MediumLineStart, 1, 1)},
          {6, Shown(Text, 2, 2, " ")},
          {9, Shown(LineEnd, 3, 3)}},
         true,
         {}},
        {"a hidden half hides the whole",
         {{1, Shown(MediumLineStart, 0, 0)}, {2, {LineEnd, 1, 1, {}, 0, false}}},
         true,
         {}},
        {"a hidden text", {{4, {Text, 1, 2, "Hello", 0, false}}}, true, {}},
        {"kinds without a meaning", {{4, Shown(AnnotationKind{12}, 1, 2, "Hello")}}, true, {}},
        {"the display of annotations off", {{4, Shown(Text, 1, 2, "Hello", 0)}}, false, {}},
    };
    for (const ShapeCase &c : cases) {
        // Names the failing case in the report, since every case shares one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(annotationShapes(c.annotations, c.show), c.expected);
    }
}

class ChartAnnotationsDrawn : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // Removing the blue curve leaves the plot with nothing but annotations.
        chart.setPoints({}, {}, 0);
        // A text, an arrow and the three lines, far apart.
        chart.setAnnotation(1, Shown(Text, 10, 85, QStringLiteral("Hello chart"), ChartColor::kBlack));
        // The blank text draws nothing itself. It only gives the start of the arrow whose head is
        // annotation 3.
        chart.setAnnotation(2, Shown(Text, 10, 60, QStringLiteral(" "), ChartColor::kBlack));
        chart.setAnnotation(3, Shown(ArrowHead, 40, 60));
        chart.setAnnotation(10, Shown(ThinLineStart, 60, 60));
        chart.setAnnotation(11, Shown(LineEnd, 95, 60));
        chart.setAnnotation(12, Shown(MediumLineStart, 60, 40));
        chart.setAnnotation(13, Shown(LineEnd, 95, 40));
        chart.setAnnotation(14, Shown(ThickLineStart, 60, 20));
        chart.setAnnotation(15, Shown(LineEnd, 95, 20));
        chart.redraw();
    }

    // Red pixels across a horizontal segment at its middle: its drawn width.
    int redAcross(const QImage &screen, double x, double y)
    {
        const QPoint p = pixel(x, y);
        // A 17-pixel column centred on the point counts the red pixels crossing the horizontal
        // shape there.
        return countPixels(screen, QRect(p.x(), p.y() - 8, 1, 17), isRed);
    }
};

TEST_F(ChartAnnotationsDrawn, EveryKindIsDrawnWithItsWidthAndReadsBackByNumber)
{
    const QImage screen = grabScreen();
    const QPoint text = pixel(10, 85);
    EXPECT_GT(countPixels(screen, QRect(text.x(), text.y() - 8, 80, 16), isInk), 20);

    // x = 25 is on the arrow's shaft and x = 78 is midway along each line, clear of their ends.
    const int arrow = redAcross(screen, 25, 60);
    const int thin = redAcross(screen, 78, 60);
    const int medium = redAcross(screen, 78, 40);
    const int thick = redAcross(screen, 78, 20);
    EXPECT_GE(arrow, 1);
    EXPECT_GE(thin, 1);
    EXPECT_LT(thin, medium);
    EXPECT_LT(medium, thick);
    // The arrow's head is wider than its shaft.
    EXPECT_GT(redAcross(screen, 39, 60), arrow + 2);

    EXPECT_EQ(chart.annotation(3), Shown(ArrowHead, 40, 60));
    EXPECT_EQ(chart.annotation(99), ChartAnnotation{});
    EXPECT_FALSE(chart.setAnnotation(-1, Shown(Text, 1, 1, "x")));
    // Both a negative number and a NaN coordinate are refused. The count stays at the nine set in
    // SetUp: 1, 2, 3 and 10 to 15.
    EXPECT_FALSE(chart.setAnnotation(20, Shown(Text, std::nan(""), 1, "x")));
    EXPECT_EQ(chart.annotations().size(), 9);
}

TEST_F(ChartAnnotationsDrawn, TheDisplaySwitchAndTheShownFlagHideThem)
{
    ChartAnnotation head = chart.annotation(3);
    head.shown = false;
    chart.setAnnotation(3, head);
    chart.redraw();
    // Hiding the head alone removes the whole arrow, while the thin line beside it still draws.
    EXPECT_EQ(redAcross(grabScreen(), 25, 60), 0);
    EXPECT_GT(redAcross(grabScreen(), 78, 60), 0);

    chart.setShowAnnotations(false);
    chart.redraw();
    const QImage screen = grabScreen();
    EXPECT_EQ(countPixels(screen, chart.plotAreaRect(), isRed), 0);
    const QPoint text = pixel(10, 85);
    EXPECT_EQ(countPixels(screen, QRect(text.x(), text.y() - 8, 80, 16), isInk), 0);
}

TEST_F(ChartAnnotationsDrawn, AnAnnotationRedrawShowsAMovedAnnotation)
{
    ChartAnnotation end = chart.annotation(13);
    end.dY = 45;
    chart.setAnnotation(12, Shown(MediumLineStart, 60, 45));
    chart.setAnnotation(13, end);
    // setAnnotation stores the change but does not repaint, so the old medium line is still on
    // screen.
    EXPECT_GT(redAcross(grabScreen(), 78, 40), 0) << "nothing changes before a redraw";

    chart.redrawAnnotations();
    const QImage screen = grabScreen();
    EXPECT_EQ(redAcross(screen, 78, 36), 0);
    // The moved line is looked for in a 7-pixel column centred on its new height of 45.
    EXPECT_GT(countPixels(screen, QRect(pixel(78, 45) - QPoint(0, 3), QSize(1, 7)), isRed), 0);
}

TEST_F(ChartAnnotationsDrawn, AClickReportsTheNumberOfTheTextOrOfTheNearerEndAndADoubleClickSaysSo)
{
    QSignalSpy clicks(&chart, &Chart::annotationClicked);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);
    struct Target
    {
        QPoint at;
        qint32 number;
    };
    // Clicking near an arrow's start reports the blank text 2. Clicking near a line reports
    // whichever of its start or end is nearer.
    const Target targets[] = {
        {pixel(10, 85) + QPoint(20, 0), 1}, // on the text
        {pixel(11, 60), 2},                 // the arrow's start
        {pixel(38, 60), 3},                 // its head
        {pixel(65, 60), 10},                // near the thin line's start
        {pixel(90, 60), 11},                // near its end
        {pixel(70, 20) + QPoint(0, 2), 14}, // on the thick line
    };
    for (const Target &t : targets) {
        clicks.clear();
        click(t.at);
        ASSERT_EQ(clicks.count(), 1) << t.number;
        EXPECT_EQ(clicks[0][0].toInt(), t.number);
        // The second signal argument is false for a single click and true for a double click.
        EXPECT_FALSE(clicks[0][1].toBool());
    }
    // A click that lands on an annotation is not also reported as a plot click.
    EXPECT_EQ(plot.count(), 0);

    clicks.clear();
    doubleClick(pixel(10, 85) + QPoint(20, 0));
    ASSERT_GE(clicks.count(), 1);
    EXPECT_EQ(clicks.last()[0].toInt(), 1);
    EXPECT_TRUE(clicks.last()[1].toBool());

    // Hidden annotations take no clicks.
    chart.setShowAnnotations(false);
    chart.redraw();
    clicks.clear();
    click(pixel(65, 60));
    EXPECT_EQ(clicks.count(), 0);
    // With the display off, the same click goes to the plot area instead.
    EXPECT_EQ(plot.count(), 1);
}

} // namespace
