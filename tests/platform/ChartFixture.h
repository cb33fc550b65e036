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

inline std::vector<double> Xs()
{
    std::vector<double> x(kPoints);
    for (qint32 i = 0; i < kPoints; ++i)
        x[size_t(i)] = i;
    return x;
}

inline std::vector<double> FlatYs()
{
    return std::vector<double>(kPoints, kCurveY);
}

// The curve's blue, apart from black text, grey grid lines and red annotations.
inline bool bIsCurve(QRgb c)
{
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30;
}

inline bool bIsRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

inline bool bIsInk(QRgb c)
{
    return qGray(c) < 110;
}

// Pixels of a kind within a rectangle.
template <class Test>
int CountPixels(const QImage &image, const QRect &rect, Test test)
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
        chart.SetPoints(Xs(), FlatYs(), kPoints);
        ASSERT_TRUE(chart.SetAxisRange(ChartAxis::X, -5.0, 105.0));
        ASSERT_TRUE(chart.SetAxisRange(ChartAxis::Y, 0.0, 100.0));
        chart.Redraw();
    }

    // What the window shows now.
    QImage Screen()
    {
        QCoreApplication::processEvents();
        return chart.grab().toImage();
    }

    QPoint Pixel(double x, double y) const { return chart.GraphToPixel(QPointF(x, y)).toPoint(); }

    // The mouse acts on the widget under the point, as a user's would.
    QWidget *Under(const QPoint &p) const
    {
        QWidget *w = chart.childAt(p);
        return w ? w : const_cast<Chart *>(&chart);
    }
    void Click(const QPoint &p)
    {
        QWidget *w = Under(p);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&chart, p));
    }
    void DoubleClick(const QPoint &p)
    {
        QWidget *w = Under(p);
        QTest::mouseDClick(w, Qt::LeftButton, {}, w->mapFrom(&chart, p));
    }
    void Drag(const QPoint &from, const QPoint &to)
    {
        QWidget *w = Under(from);
        QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(&chart, from));
        QTest::mouseMove(w, w->mapFrom(&chart, (from + to) / 2));
        QTest::mouseMove(w, w->mapFrom(&chart, to));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(&chart, to));
    }

    Chart chart;
};

} // namespace charttest
