// Opening the Korvalis example set with the program's graph windows, offscreen
// in an MDI area, until every graph's window has been painted, against opening
// it with headless views. Both report their median in milliseconds (the goal
// for the windows is under 300).
// Then the same for a 5-channel 400 MiB set (see BigSet.h), against one plain
// pass over the raw file's bytes, mapped afresh as the opening maps it.
#include "BigSet.h"
#include "RatioReporter.h"

#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "common/ConsoleUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct ExampleCopy
{
    QTemporaryDir dir;
    QString settingsFile;

    ExampleCopy()
    {
        // Opening writes to the settings file, so it works on a copy.
        const QDir examples(QStringLiteral(KV_EXAMPLES_DIR));
        settingsFile = dir.filePath(QStringLiteral("KV2026Dec001.kvp"));
        for (const QString &name : {QStringLiteral("KV2026Dec001.kvp"), QStringLiteral("KV2026Dec001.raw")}) {
            if (!QFile::copy(examples.filePath(name), dir.filePath(name))) {
                std::fprintf(stderr, "cannot copy the example set from %s\n", qPrintable(examples.path()));
                std::exit(1);
            }
        }
    }
};

ExampleCopy &example()
{
    static ExampleCopy copy;
    return copy;
}

BigSet &bigSet()
{
    static BigSet set("Big5");
    return set;
}

// Times the opening alone (closing is left out) and reports the median.
void timeOpenings(benchmark::State &state, GraphHub &hub, const QString &settingsFile)
{
    std::vector<double> ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!hub.OpenDataSet(settingsFile, true))
            state.SkipWithError("the example set did not open");
        // The windows paint as the program's event loop lets them.
        QCoreApplication::processEvents();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1e3);
        hub.closeAllDataSets();
        QCoreApplication::processEvents();
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
}

void openInWindows(benchmark::State &state, const QString &settingsFile)
{
    ConsoleUserInterface ui;
    QMdiArea area;
    area.resize(1280, 900);
    area.show();
    QCoreApplication::processEvents();
    GraphHub hub(ui, makeGraphViewFactory(&area));
    timeOpenings(state, hub, settingsFile);
}

void BM_OpenToDrawnWindows(benchmark::State &state)
{
    openInWindows(state, example().settingsFile);
}

void BM_Baseline_OpenHeadless(benchmark::State &state)
{
    ConsoleUserInterface ui;
    GraphHub hub(ui);
    timeOpenings(state, hub, example().settingsFile);
}

void BM_Big5_OpenToDrawnWindows(benchmark::State &state)
{
    openInWindows(state, bigSet().settingsFile);
}

void BM_Big5_OpenHeadless(benchmark::State &state)
{
    ConsoleUserInterface ui;
    GraphHub hub(ui);
    timeOpenings(state, hub, bigSet().settingsFile);
}

// Every byte of the raw file once, as 64-bit words added up.
void BM_Big5_Baseline_FilePass(benchmark::State &state)
{
    std::vector<double> ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        QFile file(bigSet().rawFile);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the raw file");
        const qint64 size = file.size();
        const uchar *bytes = file.map(0, size);
        if (!bytes) {
            state.SkipWithError("cannot map the raw file");
            break;
        }
        quint64 sum = 0;
        for (qint64 k = 0; k + 8 <= size; k += 8) {
            quint64 word;
            std::memcpy(&word, bytes + k, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
        file.unmap(const_cast<uchar *>(bytes));
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1e3);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
}

BENCHMARK(BM_Baseline_OpenHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_OpenToDrawnWindows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Big5_Baseline_FilePass)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Big5_OpenHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Big5_OpenToDrawnWindows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_OpenToDrawnWindows/min_time:2.000/manual_time",
                                     "BM_Baseline_OpenHeadless/min_time:2.000/manual_time"},
                                    {"BM_Big5_OpenToDrawnWindows/min_time:2.000/manual_time",
                                     "BM_Big5_Baseline_FilePass/min_time:2.000/manual_time"},
                                    {"BM_Big5_OpenHeadless/min_time:2.000/manual_time",
                                     "BM_Big5_Baseline_FilePass/min_time:2.000/manual_time"}});
}
