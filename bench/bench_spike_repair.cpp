// Spike repair (moving) of 65,536 points with real point files and a real
// settings file for the "Moved" counter, against storing points one at a time
// with the counter written for each (the first 2,048 of the same points: the
// whole set takes most of a minute). Both start from empty files in a fresh
// folder; figures are per point. The repair also runs as one operation of
// the user's, its files synced to disk once at the end, as the data set runs it.
#include "RatioReporter.h"

#include "analysis/SpikeRepair.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/SettingsFile.h"
#include "common/DurabilityScope.h"
#include "common/UserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr qint32 kSpikes = 65536;
constexpr qint32 kSamples = 2 * kSpikes;
constexpr qint32 kOneAtATime = 2048;
const QString kSection = SettingsFile::eventSection(1);
const QString kMovedKey = QStringLiteral("Moved");

// Every other sample lies below its predecessor.
const std::vector<double> &values()
{
    static const std::vector<double> v = [] {
        std::vector<double> values;
        for (qint32 i = 0; i < kSpikes; ++i) {
            values.push_back(10.0 * (i + 1));
            values.push_back(10.0 * i + 5.0);
        }
        return values;
    }();
    return v;
}

class SilentUserInterface : public UserInterface
{
public:
    void messageBox(const QString &, const QString &) override {}
    bool ask(const QString &, const QString &) override { return true; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &d) override { return d; }
    void showBottomMsg(const QString &) override {}
    void letEventsRun() override {}
    void setClipboardText(const QString &) override {}
};

struct Folder
{
    QTemporaryDir dir;
    SettingsFile settings;
    MovedPointStore store;

    Folder()
    {
        QFile file(dir.filePath(QStringLiteral("bench.kvp")));
        if (file.open(QIODevice::WriteOnly))
            file.write("[Settings]\r\nNumber of channels=1\r\n[Event1]\r\nMoved=0\r\n");
        file.close();
        settings.setup(file.fileName());
        store.setup(dir.filePath(QStringLiteral("bench.ml01")), dir.filePath(QStringLiteral("bench.mv01")));
    }
};

// The graph as the data set presents it: values with moved values applied,
// batches stored with one counter update each.
class RepairGraph : public SpikeRepairSamples
{
public:
    explicit RepairGraph(Folder &folder) : m_folder(folder) {}

    bool pointRemoved(qint32) override { return false; }
    double pointValue(qint32 s) override
    {
        double value = values()[size_t(s) - 1];
        m_folder.store.findMoved(s, value);
        return value;
    }
    void storeMovedPts(const std::vector<MovedPt> &points) override
    {
        qint32 newlyMoved = 0;
        m_folder.store.storeMovedBatch(points, newlyMoved);
        const qint32 counter = m_folder.settings.eventIntOr(1, kMovedKey, 0);
        m_folder.settings.writeString(kSection, kMovedKey, QString::number(counter + newlyMoved));
    }

private:
    Folder &m_folder;
};

void BM_SpikeRepair_Move(benchmark::State &state)
{
    SilentUserInterface ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        RepairGraph graph(*folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(repairSpikes(graph, 1, kSamples, kSpikes, kMoveSpikes, ui));
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSpikes);
}

void BM_SpikeRepair_MoveOneSync(benchmark::State &state)
{
    SilentUserInterface ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        RepairGraph graph(*folder);
        state.ResumeTiming();
        {
            const DurabilityScope operation;
            benchmark::DoNotOptimize(repairSpikes(graph, 1, kSamples, kSpikes, kMoveSpikes, ui));
        }
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSpikes);
}

// The same points, each stored on its own with its own counter update.
void BM_SpikeRepair_OneAtATime(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        state.ResumeTiming();
        for (qint32 s = 2; s <= 2 * kOneAtATime; s += 2)
            if (!folder->store.storeMoved(s, values()[size_t(s) - 2]))
                folder->settings.incrementCounter(kSection, kMovedKey);
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOneAtATime);
}

BENCHMARK(BM_SpikeRepair_Move)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpikeRepair_MoveOneSync)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpikeRepair_OneAtATime)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Read as how many times longer a point takes when stored on its own.
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_SpikeRepair_OneAtATime/iterations:1/real_time",
                                     "BM_SpikeRepair_Move/iterations:3/real_time"},
                                    {"BM_SpikeRepair_MoveOneSync/iterations:3/real_time",
                                     "BM_SpikeRepair_Move/iterations:3/real_time"}});
}
