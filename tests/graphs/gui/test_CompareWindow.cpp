// The Compare window over graph windows of two example sets, offscreen.

#include "graphs/core/ComparedGraphs.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/CompareWindow.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// The hub draws real graph windows into an MDI area inside a shown main window, with no points
// box, over two example sets copied into a temporary directory.
class CompareWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The area is owned by main once it becomes its central widget, so the raw pointer needs
        // no delete.
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(area), nullptr);
        main.show();
        for (const QString &stem : {QStringLiteral("KV2026Dec001"), QStringLiteral("OS2026Dec004")}) {
            // A stem starting with 'O' is an osv set and any other stem is a kvp set. Each set is
            // its settings file plus a .raw file, and both are copied before the settings file is
            // opened.
            const QString extension = stem.startsWith(u'O') ? QStringLiteral("osv") : QStringLiteral("kvp");
            for (const QString &suffix : {extension, QStringLiteral("raw")})
                QFile::copy(QStringLiteral(KV_EXAMPLES_DIR "/") + stem + u'.' + suffix, dir.path(stem + u'.' + suffix));
            ASSERT_TRUE(hub->OpenDataSet(dir.path(stem + u'.' + extension), true));
        }
    }
    // The sets are closed while the hub and its windows still exist.
    void TearDown() override { hub->closeAllDataSets(); }

    TempDir dir;
    RecordingUserInterface ui;
    QMainWindow main;
    QMdiArea *area = nullptr;
    std::unique_ptr<GraphHub> hub;
};

// The returned box is in ChartBox order: minimum X, maximum X, minimum Y, maximum Y.
ChartBox shown(const Chart &chart)
{
    return {chart.axisMin(ChartAxis::X), chart.axisMax(ChartAxis::X), chart.axisMin(ChartAxis::Y),
            chart.axisMax(ChartAxis::Y)};
}

} // namespace

TEST_F(CompareWindowTest, CurvesWithALegendAndOneZoomStack)
{
    const std::vector<ComparableGraph> offered = comparableGraphs(*hub);
    ASSERT_EQ(offered.size(), 3u); // KV001 channel 1, OS004 channel 1 and scope 2
    // The first two offered graphs both show distance, so the Y axis keeps the single unit's
    // label.
    CompareWindow window(*hub, ui, {offered[0], offered[1]});
    window.resize(800, 500);
    window.show();
    auto *plot = window.findChild<QCustomPlot *>();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->graphCount(), 3); // the chart's own, empty, and the two curves
    EXPECT_TRUE(plot->legend->visible());
    EXPECT_EQ(plot->legend->itemCount(), 2);
    EXPECT_EQ(window.chart().axisLabel(ChartAxis::Y), "Distance (m)");

    // The full view spans both records: -0.512 ms (KV001) to about 3 ms (OS004).
    const ChartBox full = window.fullView();
    EXPECT_NEAR(full.dXMin, -1.0, 0.6);
    EXPECT_GT(full.dXMax, 2.0);

    // ChartBox takes minimum X, maximum X, minimum Y, maximum Y, so this box covers 0 to 0.5 in X
    // and 0 to 3 in Y.
    const ChartBox zoomed{0.0, 0.5, 0.0, 3.0};
    window.showView(zoomed, true);
    window.showView(ChartBox{0.1, 0.2, 0.5, 1.0}, true);
    // Each unzoom goes back one stored view: after two zooms the first unzoom returns to the first
    // box and the second returns to the full view. A full-view request made at the full view
    // leaves it there.
    window.unzoom();
    EXPECT_EQ(shown(window.chart()), zoomed);
    window.unzoom();
    EXPECT_EQ(shown(window.chart()), full);
    emit window.chart().fullViewRequested();
    EXPECT_EQ(shown(window.chart()), full);
}

TEST_F(CompareWindowTest, PicturesGoToFilesWholeOrNotAtAll)
{
    const std::vector<ComparableGraph> offered = comparableGraphs(*hub);
    // All three graphs mix metres and volts, so the Y label falls back to a generic one.
    CompareWindow window(*hub, ui, offered);
    window.resize(800, 500);
    window.show();
    EXPECT_EQ(window.chart().axisLabel(ChartAxis::Y), "Value (see legend)"); // metres and volts

    const QString png = dir.path("compare.png");
    ASSERT_TRUE(window.savePicture(png));
    // The saved picture is at least 640 by 480, and larger in either direction where the chart is
    // larger.
    EXPECT_EQ(QImage(png).size(), window.chart().size().expandedTo(QSize(640, 480)));

    // A file suffix with no picture format is refused with a message and leaves no file.
    EXPECT_FALSE(window.savePicture(dir.path("compare.txt")));
    EXPECT_FALSE(QFile::exists(dir.path("compare.txt")));
    EXPECT_FALSE(ui.messageTexts().isEmpty());
    // Only the picture and the sets' own files: no temporary left behind.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_FALSE(name.contains("compare") && name != "compare.png") << name.toStdString();
}
