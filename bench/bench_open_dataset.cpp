// Opening the Korvalis example set until all its graphs are built, against
// reading its two files whole.
#include "RatioReporter.h"

#include "graphs/core/GraphHub.h"
#include "common/ConsoleUserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Holds a copy of the example set's settings and raw files in a temporary directory. The copy is
// made once through example() and shared by both benchmarks, so the opening and the plain read
// work on the same bytes.
struct ExampleCopy
{
    QTemporaryDir dir;
    QString settingsFile;
    QString rawFile;

    ExampleCopy()
    {
        // Opening writes to the settings file, so it works on a copy.
        const QDir examples(QStringLiteral(KV_EXAMPLES_DIR));
        settingsFile = dir.filePath(QStringLiteral("KV2026Dec001.kvp"));
        rawFile = dir.filePath(QStringLiteral("KV2026Dec001.raw"));
        // The copy of the raw file is tried only if the settings file copied. Either failure ends
        // the program, so no benchmark runs without both files.
        if (!QFile::copy(examples.filePath(QStringLiteral("KV2026Dec001.kvp")), settingsFile)
            || !QFile::copy(examples.filePath(QStringLiteral("KV2026Dec001.raw")), rawFile)) {
            std::fprintf(stderr, "cannot copy the example set from %s\n", qPrintable(examples.path()));
            std::exit(1);
        }
    }
};

ExampleCopy &example()
{
    // Built on the first call and destroyed at program exit, and the temporary directory goes with
    // it.
    static ExampleCopy copy;
    return copy;
}

void BM_OpenExampleSet(benchmark::State &state)
{
    ConsoleUserInterface ui;
    // One hub serves every iteration. Closing all sets after each opening means each opening
    // starts with nothing open.
    GraphHub hub(ui);
    for (auto _ : state) {
        if (!hub.OpenDataSet(example().settingsFile, true))
            state.SkipWithError("the example set did not open");
        hub.closeAllDataSets();
    }
}

void BM_ReadExampleFiles(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &name : {example().settingsFile, example().rawFile}) {
            QFile file(name);
            file.open(QIODevice::ReadOnly);
            // DoNotOptimize keeps each whole-file read from being dropped as unused.
            benchmark::DoNotOptimize(file.readAll());
        }
    }
}

BENCHMARK(BM_ReadExampleFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenExampleSet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The opening time is reported as a ratio to the time of reading both files whole.
    return runBenchmarksWithRatios(argc, argv, {{"BM_OpenExampleSet", "BM_ReadExampleFiles"}});
}
