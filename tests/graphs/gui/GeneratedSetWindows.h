#pragma once

// The graph windows of a generated set (a VOD channel at 6500 m/s and one
// sub-graph), offscreen, with the scripted user interface: in a bare window
// area, or in a main window with the Results panel. A test adjusts the set's
// spec in its constructor.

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

// The set and the hub it is opened through; a derived fixture gives the hub
// the area its windows go to.
class GeneratedSet : public ::testing::Test
{
protected:
    GeneratedSet()
    {
        spec.channels[0].vod = 6500;
        spec.events = DatasetGen::autoEvents(spec, 1);
    }

    // The graphs go before the windows they are drawn in.
    void TearDown() override { hub.reset(); }

    void generateWithHub(QMdiArea &area, HubWindows *windows)
    {
        set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gw"), spec);
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(&area), windows);
    }

    void open()
    {
        ASSERT_TRUE(hub->OpenDataSet(set.settingsFile, true)) << hub->lastOpenFailure().toStdString();
        ds = hub->dataSet(hub->dataSetCount());
        ASSERT_NE(ds, nullptr);
    }

    Graph &graph(qint32 nr) { return *graphOf(*ds, nr); }
    GraphWindow &window(qint32 nr)
    {
        auto *w = dynamic_cast<GraphWindow *>(graph(nr).view());
        EXPECT_NE(w, nullptr);
        return *w;
    }

    DatasetGen::DatasetSpec spec;
    TempDir dir;
    RecordingUserInterface ui;
    DatasetGen::GeneratedDataset set;
    std::unique_ptr<GraphHub> hub;
    DataSet *ds = nullptr;
};

// The windows in an area of their own.
class GeneratedSetInArea : public GeneratedSet
{
protected:
    void SetUp() override
    {
        area.resize(1000, 700);
        area.show();
        generateWithHub(area, windows);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(ds->graphCount(), 2);
    }

    QMdiArea area;
    HubWindows *windows = nullptr; // what the hub tells of its dialogs and results
};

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

// The windows in a main window, with the Results panel.
class GeneratedSetWindows : public GeneratedSet
{
protected:
    void SetUp() override
    {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        generateWithHub(*area, &forward);
        panel = new ResultsPanel(*hub, &main);
        main.addDockWidget(Qt::BottomDockWidgetArea, panel);
        forward.to = panel;
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        open();
    }

    void TearDown() override
    {
        if (hub)
            hub->closeAllDataSets();
        forward.to = nullptr;
        GeneratedSet::TearDown();
    }

    QMainWindow main;
    QMdiArea *area = nullptr;
    ForwardResults forward;
    ResultsPanel *panel = nullptr;
};

} // namespace generatedsetwindows
