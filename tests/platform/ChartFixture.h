#pragma once

// A chart shown offscreen with a straight curve of 101 points, one per graph
// unit, so that every point lies 7 pixels or more from the next.

#include "platform/chart/Chart.h"
#include "support/TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

namespace charttest {

constexpr qint32 kPoints = 101;
constexpr double kCurveY = 50.0;

inline std::vector<double> xs()
{
    std::vector<double> x(kPoints);
    for (qint32 i = 0; i < kPoints; ++i)
        x[size_t(i)] = i;
    return x;
}

inline std::vector<double> flatYs()
{
    return std::vector<double>(kPoints, kCurveY);
}

// The curve's blue, apart from black text, grey grid lines and red annotations.
inline bool isCurve(QRgb c)
{
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30;
}

inline bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

inline bool isInk(QRgb c)
{
    return qGray(c) < 110;
}

// Pixels of a kind within a rectangle.
template <class Test>
int countPixels(const QImage &image, const QRect &rect, Test test)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

class ChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.resize(800, 600);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.setPoints(xs(), flatYs(), kPoints);
        ASSERT_TRUE(chart.setAxisRange(ChartAxis::X, -5.0, 105.0));
        ASSERT_TRUE(chart.setAxisRange(ChartAxis::Y, 0.0, 100.0));
        chart.redraw();
    }

    // What the window shows now.
    QImage grabScreen()
    {
        QCoreApplication::processEvents();
        return chart.grab().toImage();
    }

    QPoint pixel(double x, double y) const { return chart.graphToPixel(QPointF(x, y)).toPoint(); }

    // The mouse acts on the widget under the point, as a user's would.
    QWidget *under(const QPoint &p) const
    {
        QWidget *w = chart.childAt(p);
        return w ? w : const_cast<Chart *>(&chart);
    }
    void click(const QPoint &p)
    {
        QWidget *w = under(p);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&chart, p));
    }
    void doubleClick(const QPoint &p)
    {
        QWidget *w = under(p);
        QTest::mouseDClick(w, Qt::LeftButton, {}, w->mapFrom(&chart, p));
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *w = under(from);
        QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(&chart, from));
        QTest::mouseMove(w, w->mapFrom(&chart, (from + to) / 2));
        QTest::mouseMove(w, w->mapFrom(&chart, to));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(&chart, to));
    }

    Chart chart;
};

} // namespace charttest
