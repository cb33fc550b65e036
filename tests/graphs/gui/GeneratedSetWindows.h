#pragma once

// The graph windows of a generated set (a VOD channel at 6500 m/s and one
// sub-graph), offscreen, with the scripted user interface: in a bare window
// area, or in a main window with the Results panel. A test adjusts the set's
// spec before SetUp.

#include "DatasetGenerator.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ResultsPanel.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace generatedsetwindows {

// The hub is made before the panel that it tells.
struct ForwardResults : HubWindows
{
    HubWindows *to = nullptr;
    void resultsChanged() override
    {
        if (to)
            to->resultsChanged();
    }
};

// The windows in an area of their own.
class GeneratedSetInArea : public ::testing::Test
{
protected:
    GeneratedSetInArea()
    {
        spec.channels[0].vod = 6500;
        spec.events = DatasetGen::autoEvents(spec, 1);
    }

    void SetUp() override
    {
        area.resize(1000, 700);
        area.show();
        set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gw"), spec);
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(&area));
        ASSERT_TRUE(hub->OpenDataSet(set.settingsFile, true)) << hub->lastOpenFailure().toStdString();
        ds = hub->dataSet(hub->dataSetCount());
        ASSERT_NE(ds, nullptr);
        ASSERT_EQ(ds->graphCount(), 2);
    }

    Graph &graph(qint32 nr) { return *graphOf(*ds, nr); }
    GraphWindow &window(qint32 nr)
    {
        auto *w = dynamic_cast<GraphWindow *>(graph(nr).view());
        EXPECT_NE(w, nullptr);
        return *w;
    }

    DatasetGen::DatasetSpec spec;
    QMdiArea area;
    TempDir dir;
    RecordingUserInterface ui;
    DatasetGen::GeneratedDataset set;
    std::unique_ptr<GraphHub> hub;
    DataSet *ds = nullptr;
};

// The windows in a main window, with the Results panel.
class GeneratedSetWindows : public ::testing::Test
{
protected:
    GeneratedSetWindows()
    {
        spec.channels[0].vod = 6500;
        spec.events = DatasetGen::autoEvents(spec, 1);
    }

    void SetUp() override
    {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gw"), spec);
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(area), &forward);
        panel = new ResultsPanel(*hub, &main);
        main.addDockWidget(Qt::BottomDockWidgetArea, panel);
        forward.to = panel;
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        open();
    }

    void TearDown() override
    {
        hub->closeAllDataSets();
        forward.to = nullptr;
    }

    void open()
    {
        ASSERT_TRUE(hub->OpenDataSet(set.settingsFile, true)) << hub->lastOpenFailure().toStdString();
        ds = hub->dataSet(hub->dataSetCount());
        ASSERT_NE(ds, nullptr);
    }

    Graph &graph(qint32 nr) { return *graphOf(*ds, nr); }
    GraphWindow &window(qint32 nr) { return *dynamic_cast<GraphWindow *>(graph(nr).view()); }

    DatasetGen::DatasetSpec spec;
    QMainWindow main;
    QMdiArea *area = nullptr;
    TempDir dir;
    RecordingUserInterface ui;
    ForwardResults forward;
    DatasetGen::GeneratedDataset set;
    std::unique_ptr<GraphHub> hub;
    ResultsPanel *panel = nullptr;
    DataSet *ds = nullptr;
};

} // namespace generatedsetwindows
