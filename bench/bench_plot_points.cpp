// The plot point builder over one channel of 8 million samples in a mapped
// 5-channel file, with the channel graph budget, on a graph without edits and
// on one with removed and moved points, against a plain min/max pass over the
// same samples. (The line fit through the data set: bench_dataset_analysis.)
#include "RatioReporter.h"

#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "datafiles/PointFileAccess.h"
#include "datafiles/MovedPointStore.h"
#include "dataset/DataSet.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "common/ConsoleUserInterface.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

namespace {

constexpr int kChannels = 5;
constexpr int kChannel = 3;
constexpr qint64 kPoints = 8000000;
constexpr qint32 kRemovedEvery = 100; // 80,000 removed points
constexpr int kMoved = 65536;         // moved points spread at random

// Generates a 5-channel set and writes an event graph over channel 3 into its settings, with
// removed and moved point files. It does this before opening, so the hub loads the graph with its
// edits. A separate RawDataFile mapping of the same raw file feeds the plain pass.
struct Fixture
{
    QTemporaryDir dir;
    ConsoleUserInterface ui;
    GraphHub hub{ui};
    DataSet *ds = nullptr;
    qint32 eventGraph = 0;
    qint32 last = 0;
    // A second reader of the same file for the plain passes.
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    RawDataFile map;

    Fixture()
    {
        const auto set = DatasetGen::generateLargeDataset(dir.path(), QStringLiteral("large"), kChannels, kPoints);
        const QString file = set.settingsFile;
        // settings must be set up first, because customFileName below derives the point-file names
        // from it.
        settings.setup(file);

        // A sub-graph over the whole of channel 3, with edits.
        const auto write = [&](const char *section, const char *key, const QString &value) {
            IniProfile::write(file, QString::fromLatin1(section), QString::fromLatin1(key), value);
        };
        write("Settings", "NrEventGraphs", "1");
        write("Event1", "EventChannelNr", QString::number(kChannel));
        write("Event1", "StartTimeInMilliSec", "-1000000000");
        write("Event1", "EndTimeMilliSec", "1000000000");
        write("Event1", "YS", "F");
        write("Event1", "EventTitle", "edited");

        QByteArray removed;
        qint32 nrRemoved = 0;
        // Each removed sample goes in as a 4-byte little-endian qint32, 100, 200, 300 and so on.
        // The s < kPoints bound keeps every entry below 8,000,000.
        for (qint32 s = kRemovedEvery; s < kPoints; s += kRemovedEvery, ++nrRemoved) {
            char record[4];
            qToLittleEndian(s, record);
            removed.append(record, 4);
        }
        // The whole list is written at once rather than one store call per point.
        replacePointFile(settings.customFileName(SettingsFile::kRemovedPtsFile, 1), removed, "bench");
        write("Event1", "Removed", QString::number(nrRemoved));

        MovedPointStore moved;
        moved.setup(settings.customFileName(SettingsFile::kMovedPtsLocationFile, 1),
                    settings.customFileName(SettingsFile::kMovedPtsValueFile, 1));
        // A fixed seed gives the same moved points on every run. Each index falls in 1 to kPoints
        // - 1, because random() % 7,999,999 is at most 7,999,998 and the 1 is added to it.
        std::mt19937 random(7);
        for (int i = 0; i < kMoved; ++i)
            moved.storeMoved(1 + qint32(random() % (kPoints - 1)), 0.5);
        write("Event1", "Moved", QString::number(kMoved));

        if (!hub.OpenDataSet(file, true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
        ds = hub.dataSet(1);
        // Graph numbers from 1 up to kChannels go to the channel graphs;
        // BM_PlotPoints_ChannelGraph plots graph 3 for channel 3. The one event graph is therefore
        // graph 6.
        eventGraph = kChannels + 1;
        // Samples are numbered from 1, so the range used below is 1 to pointsPerChannel - 1.
        last = ds->pointsPerChannel() - 1;

        bool opened = false;
        // This mapping is used only by BM_MinMax_PlainPass. The opened flag it returns is not
        // looked at.
        map.open(&settings, set.rawFile, kChannels, opened, rawSettings, true);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void buildPlot(benchmark::State &state, qint32 graph)
{
    Fixture &f = fixture();
    // The x and y buffers outlive the loop, so every iteration refills the same vectors.
    std::vector<double> x, y;
    PlotPointBuilder builder(*f.ds);
    for (auto _ : state) {
        // Each call thins the range 1 to last down to the channel graph budget and applies the
        // graph's removed and moved points.
        const BuiltPlot plot = builder.buildPlotPoints(graph, x, y, Graph::kChannelGraphBudget, SampleRange{1, f.last});
        benchmark::DoNotOptimize(plot);
    }
    // Items are samples scanned, not points produced, so all three cases report the same unit.
    state.SetItemsProcessed(state.iterations() * f.last);
}

void BM_PlotPoints_ChannelGraph(benchmark::State &state)
{
    buildPlot(state, kChannel);
}

void BM_PlotPoints_EditedGraph(benchmark::State &state)
{
    buildPlot(state, fixture().eventGraph);
}

// The same samples read and converted, with nothing kept but the extremes.
void BM_MinMax_PlainPass(benchmark::State &state)
{
    Fixture &f = fixture();
    // The conversion is the same valueOfCode step per sample. What the pass leaves out is the
    // thinning and the edit lookups.
    const ConversionTable &table = f.ds->channelTable(kChannel);
    const RawChannel samples = f.map.channel(kChannel);
    for (auto _ : state) {
        // Starting lo at the largest double and hi at the lowest lets the first sample set both.
        double lo = std::numeric_limits<double>::max();
        double hi = std::numeric_limits<double>::lowest();
        for (qint32 s = 1; s <= f.last; ++s) {
            const double v = table.valueOfCode(samples.sample(s), false);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * f.last);
}

BENCHMARK(BM_MinMax_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPoints_ChannelGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPoints_EditedGraph)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_PlotPoints_ChannelGraph", "BM_MinMax_PlainPass"},
                                    {"BM_PlotPoints_EditedGraph", "BM_MinMax_PlainPass"}});
}
