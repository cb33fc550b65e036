// The removed and moved point stores are asked about every sample each time a
// graph is plotted. This measures one plotting pass over a large graph through
// each store against a plain pass over in-memory flags for the same samples,
// and the cost of a single edit (which has no baseline: it is one user action).
#include "RatioReporter.h"

#include "datafiles/PointFileAccess.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/RemovedPointStore.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr qint32 kSamples = 1000000;
constexpr int kRemovedEvery = 10; // 100,000 removed points: 49 blocks
constexpr int kMoved = 65536;     // moved points spread at random

struct Fixture
{
    QTemporaryDir dir;
    QString removedFile = dir.filePath(QStringLiteral("bench.r01"));
    QString locationFile = dir.filePath(QStringLiteral("bench.ml01"));
    QString valueFile = dir.filePath(QStringLiteral("bench.mv01"));
    std::vector<quint8> removed = std::vector<quint8>(kSamples + 1, 0);
    std::vector<quint8> moved = std::vector<quint8>(kSamples + 1, 0);
    std::vector<double> movedValue = std::vector<double>(kSamples + 1, 0.0);

    Fixture()
    {
        // The removed file is laid down directly: built one store at a time it
        // would rewrite the whole file for each of its 65,536 entries.
        QByteArray bytes;
        for (qint32 s = kRemovedEvery; s <= kSamples; s += kRemovedEvery) {
            removed[s] = 1;
            char record[4];
            qToLittleEndian(s, record);
            bytes.append(record, 4);
        }
        replacePointFile(removedFile, bytes, QStringLiteral("bench"));

        MovedPointStore store;
        store.setup(locationFile, valueFile);
        std::vector<qint32> locations(kSamples);
        std::iota(locations.begin(), locations.end(), 1);
        std::shuffle(locations.begin(), locations.end(), std::mt19937(1));
        for (int i = 0; i < kMoved; ++i) {
            const qint32 s = locations[i];
            moved[s] = 1;
            movedValue[s] = s * 0.5;
            store.storeMoved(s, movedValue[s]);
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void setPointCounters(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The plain pass: the same decisions from flags already in memory.
void BM_PlotPass_Baseline(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        double sum = 0;
        for (qint32 s = 1; s <= kSamples; ++s) {
            if (f.removed[s])
                continue;
            sum += f.moved[s] ? f.movedValue[s] : s;
        }
        benchmark::DoNotOptimize(sum);
    }
    setPointCounters(state);
}

void BM_PlotPass_RemovedStore(benchmark::State &state)
{
    RemovedPointStore store;
    store.setup(fixture().removedFile);
    for (auto _ : state) {
        qint32 count = 0;
        for (qint32 s = 1; s <= kSamples; ++s)
            count += store.isRemoved(s);
        benchmark::DoNotOptimize(count);
    }
    setPointCounters(state);
}

double plotPassThrough(MovedPointStore &store)
{
    double sum = 0;
    for (qint32 s = 1; s <= kSamples; ++s) {
        double value = s;
        store.findMoved(s, value);
        sum += value;
    }
    return sum;
}

void BM_PlotPass_MovedStore(benchmark::State &state)
{
    MovedPointStore store;
    store.setup(fixture().locationFile, fixture().valueFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(plotPassThrough(store));
    setPointCounters(state);
}

// The first plot after opening the data set: every page comes from disk once.
void BM_PlotPass_MovedStoreFirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        MovedPointStore store;
        store.setup(fixture().locationFile, fixture().valueFile);
        benchmark::DoNotOptimize(plotPassThrough(store));
    }
    setPointCounters(state);
}

// One removed point, as the user clicks it off; the file grows as it goes.
void BM_StoreRemovedPoint(benchmark::State &state)
{
    QTemporaryDir dir;
    RemovedPointStore store;
    store.setup(dir.filePath(QStringLiteral("edit.r01")));
    std::mt19937 random(2);
    for (auto _ : state)
        store.storeRemoved(1 + static_cast<qint32>(random() % kSamples));
    state.SetItemsProcessed(state.iterations());
}

// One moved point, as spike repair stores them by the thousand.
void BM_StoreMovedPoint(benchmark::State &state)
{
    QTemporaryDir dir;
    MovedPointStore store;
    store.setup(dir.filePath(QStringLiteral("edit.ml01")), dir.filePath(QStringLiteral("edit.mv01")));
    std::mt19937 random(3);
    for (auto _ : state)
        store.storeMoved(1 + static_cast<qint32>(random() % kSamples), 1.0);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PlotPass_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPass_RemovedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPass_MovedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPass_MovedStoreFirstOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRemovedPoint)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreMovedPoint)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_PlotPass_RemovedStore", "BM_PlotPass_Baseline"},
                                    {"BM_PlotPass_MovedStore", "BM_PlotPass_Baseline"},
                                    {"BM_PlotPass_MovedStoreFirstOpen", "BM_PlotPass_Baseline"}});
}
