// The data set's own analysis operations on generated sets:
// - the VOD line over 1 million samples, on a channel graph and on an edited
//   sub-graph, against a plain sum of the same samples read the same way
//   (through the graph's sample reader);
// - the repair (moving) of 65,536 downward spikes of a sub-graph, with real
//   point files and settings file; its time per repair is the figure;
// - the resident memory that opening a 400 MB 5-channel set adds: all of it
//   should be the mapped file's pages, none an anonymous copy.
#include "RatioReporter.h"
#include "SetupFailure.h"

#include "DatasetGenerator.h"
#include "analysis/SpikeRepair.h"
#include "datafiles/IniProfile.h"
#include "datafiles/PointFileAccess.h"
#include "dataset/DataSet.h"
#include "dataset/CurveAnalysis.h"
#include "graphs/core/GraphHub.h"
#include "common/ConsoleUserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <random>

namespace {

// Size of the fitted range, also the count reported as items processed. The set holds kFitFirst +
// kFitSamples + 1000 points so the range has 1000 points of margin on both sides.
constexpr qint32 kFitSamples = 1000000;
constexpr qint32 kFitFirst = 1001;
constexpr qint32 kSpikes = 65536;

void writeKey(const QString &file, const char *section, const char *key, const QString &value)
{
    if (!IniProfile::write(file, QString::fromLatin1(section), QString::fromLatin1(key), value))
        die("cannot write the settings file");
}

// ---- The line fit

struct FitFixture
{
    QTemporaryDir dir;
    ConsoleUserInterface ui;
    GraphHub hub{ui};
    DataSet *ds = nullptr;
    // Both are found from sample indices through the set's own timing, so the fit's time range
    // picks out exactly the intended samples. The constructor checks that this holds.
    double t1 = 0, t2 = 0; // display times of samples kFitFirst and kFitFirst + kFitSamples - 1

    FitFixture()
    {
        DatasetGen::DatasetSpec spec;
        spec.pointsPerChannel = kFitFirst + kFitSamples + 1000;
        spec.preTriggerPts = 1000;
        spec.sampleRateHz = 1e7;
        spec.channels[0].probeLength = 1000.0;
        spec.spikes = 50;
        const QString file = DatasetGen::generateDataset(dir.path(), QStringLiteral("fit"), spec).settingsFile;

        // A sub-graph of the whole record with every 100th sample removed and 65,536 moved.
        writeKey(file, "Settings", "NrEventGraphs", QStringLiteral("1"));
        // The event window runs from -1000 to 1000 ms. It is given in milliseconds, as the key
        // names say.
        writeKey(file, "Event1", "EventChannelNr", QStringLiteral("1"));
        writeKey(file, "Event1", "StartTimeInMilliSec", QStringLiteral("-1000"));
        writeKey(file, "Event1", "EndTimeMilliSec", QStringLiteral("1000"));
        writeKey(file, "Event1", "YS", QStringLiteral("F"));
        // The settings are read after the event keys are written. They are used here only to name
        // the event's point files.
        SettingsFile settings;
        settings.setup(file);
        QByteArray removed; // sorted 32-bit locations
        qint32 nrRemoved = 0;
        // Each 100th sample from kFitFirst is removed: 1001, 1101, and so on. Over 1,000,000
        // samples that makes nrRemoved 10,000. The locations are appended in ascending order,
        // which keeps the file sorted.
        for (qint32 s = kFitFirst; s < kFitFirst + kFitSamples; s += 100, ++nrRemoved) {
            char location[4];
            qToLittleEndian(s, location);
            removed.append(location, 4);
        }
        replacePointFile(settings.customFileName(SettingsFile::kRemovedPtsFile, 1), removed, QStringLiteral("bench"));
        writeKey(file, "Event1", "Removed", QString::number(nrRemoved));
        MovedPointStore moved;
        moved.setup(settings.customFileName(SettingsFile::kMovedPtsLocationFile, 1),
                    settings.customFileName(SettingsFile::kMovedPtsValueFile, 1));
        std::mt19937 random(7);
        std::vector<MovedPt> points;
        for (int i = 0; i < 65536; ++i)
            points.push_back({kFitFirst + qint32(random() % kFitSamples), 0.5});
        qint32 nrMoved = 0;
        moved.storeMovedBatch(points, nrMoved);
        // The "Moved" key is written from the count the store reports back, not from the number of
        // points pushed.
        writeKey(file, "Event1", "Moved", QString::number(nrMoved));

        if (!hub.OpenDataSet(file, true))
            die("cannot open the generated set");
        ds = hub.dataSet(1);
        const SampleTiming timing = ds->timing();
        // Display time = (index * stepMs + startMs) / factor. The plain-sum loops use the same
        // index range.
        t1 = (kFitFirst * timing.stepMs + timing.startMs) / timing.factor;
        t2 = ((kFitFirst + kFitSamples - 1) * timing.stepMs + timing.startMs) / timing.factor;
        // This round trip guards the range: if it shifted even one sample at either end, the fit
        // and the plain sum would cover different samples.
        if (ds->timeToSampleIndex(t1) != kFitFirst || ds->timeToSampleIndex(t2) != kFitFirst + kFitSamples - 1)
            die("the fit times do not pick the intended samples");
    }
};

// The fixture is built once, on the first call and outside any timed loop. All four fit benchmarks
// share it, reading graph 1 (the channel) or graph 2 (the edited sub-graph).
FitFixture &fitFixture()
{
    static FitFixture f;
    return f;
}

void lineFit(benchmark::State &state, qint32 graph)
{
    FitFixture &f = fitFixture();
    for (auto _ : state) {
        // A CurveAnalysis is built on each pass, so its construction counts in the time.
        const LineFitResult line = CurveAnalysis(*f.ds).slopeInterceptAverage(f.t1, f.t2, graph);
        if (!line.success)
            state.SkipWithError("the line failed");
        benchmark::DoNotOptimize(line);
    }
    // The item count is the full range even on the edited graph, where 10,000 removed samples are
    // skipped. Items per second therefore compare the same range in both cases.
    state.SetItemsProcessed(state.iterations() * kFitSamples);
}

void plainSum(benchmark::State &state, qint32 graph)
{
    FitFixture &f = fitFixture();
    for (auto _ : state) {
        GraphSampleReader r = f.ds->sampleReader(graph);
        double sx = 0, sy = 0;
        // The loop walks the same range as the fit and skips removed samples the same way. It only
        // adds up time and value, with no products, as the baseline for the fit's own work.
        for (qint32 s = kFitFirst; s < kFitFirst + kFitSamples; ++s) {
            if (r.removed(s))
                continue;
            sx += r.recordTimeMs(s);
            sy += r.value(s);
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
    }
    state.SetItemsProcessed(state.iterations() * kFitSamples);
}

void BM_LineFit_ChannelGraph(benchmark::State &state)
{
    lineFit(state, 1);
}
void BM_PlainSum_ChannelGraph(benchmark::State &state)
{
    plainSum(state, 1);
}
void BM_LineFit_EditedGraph(benchmark::State &state)
{
    lineFit(state, 2);
}
void BM_PlainSum_EditedGraph(benchmark::State &state)
{
    plainSum(state, 2);
}

// ---- The spike repair

// Codes 100 and 200 in turn: every second sample is a spike of the sub-graph (graph 2).
struct SpikeSet
{
    QTemporaryDir dir;
    QString settingsFile;
    // That is two samples per spike plus one spare pair: 2 * 65,536 + 2 = 131,074 samples, stored
    // as a 262,148-byte raw file.
    qint32 samples = 2 * kSpikes + 2;

    SpikeSet()
    {
        QByteArray raw(2 * qsizetype(samples), '\0');
        for (qint32 i = 0; i < samples; ++i)
            qToLittleEndian<quint16>(i % 2 ? 200 : 100, raw.data() + 2 * i);
        QFile rawFile(dir.filePath(QStringLiteral("spikes.raw")));
        if (!rawFile.open(QIODevice::WriteOnly) || rawFile.write(raw) != raw.size())
            die("cannot write the raw file");
        settingsFile = dir.filePath(QStringLiteral("spikes.kvp"));
        // The raw file is written only once, but reset() rewrites the settings before each timed
        // repair.
        reset();
    }

    // The set as it was before any repair.
    void reset()
    {
        // At 1000 Hz one sample lasts 1 ms. So a window from 1 ms to samples - 1 ms (131,073)
        // covers the record in sample steps.
        const QByteArray ini = "[Settings]\r\nDataCollector=Korvalis\r\nNrChannels=1\r\nSampleSpeedInHz=1000\r\n"
                               "PreTriggerPts=0\r\nLength unit for unit resistance=m\r\nNrEventGraphs=1\r\n"
                               "[Channel1]\r\nVS0=1000\r\nUnit resistance=10\r\n"
                               "[Event1]\r\nEventChannelNr=1\r\nStartTimeInMilliSec=1\r\nEndTimeMilliSec="
                               + QByteArray::number(samples - 1) + "\r\nYS=F\r\nEventTitle=spikes\r\n";
        QFile file(settingsFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini) != ini.size())
            die("cannot write the settings file");
        file.close();
        SettingsFile settings;
        settings.setup(settingsFile);
        // Deleting the moved-point files drops every repair made by an earlier iteration. Without
        // this, later iterations would open a set whose spikes were already moved.
        QFile::remove(settings.customFileName(SettingsFile::kMovedPtsLocationFile, 1));
        QFile::remove(settings.customFileName(SettingsFile::kMovedPtsValueFile, 1));
    }
};

void BM_SpikeRepair_65536Points(benchmark::State &state)
{
    SpikeSet set;
    ConsoleUserInterface ui;
    for (auto _ : state) {
        // Resetting, opening and, further down, closing happen with the timer paused. Only
        // removeSpikes is measured.
        state.PauseTiming();
        set.reset();
        GraphHub hub(ui);
        if (!hub.OpenDataSet(set.settingsFile, true))
            die("cannot open the spike set");
        DataSet &ds = *hub.dataSet(1);
        state.ResumeTiming();

        // The count is passed by reference and read back afterwards, to check that 65,536 points
        // were moved.
        qint32 moved = kSpikes;
        CurveAnalysis(ds).removeSpikes(2, 1.0, double(set.samples), moved, kMoveSpikes);

        state.PauseTiming();
        if (moved != kSpikes)
            state.SkipWithError("not every spike was moved");
        hub.closeAllDataSets();
        state.ResumeTiming();
    }
    state.counters["points"] = kSpikes;
}

// ---- Memory of a large set

qint64 statusKiB(const char *field)
{
    // Reads the Linux per-process status file, whose lines look like "VmRSS:   123456 kB". It
    // returns the first number after the field name, 123456 in that example, in KiB. It returns -1
    // if the file cannot be opened or the field is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLongLong();
    return -1;
}

void BM_OpenLargeSet_ResidentGrowth(benchmark::State &state)
{
    constexpr int kChannels = 5;
    constexpr qint64 kBytes = 400LL * 1000 * 1000;
    QTemporaryDir dir;
    const auto set = DatasetGen::generateLargeDataset(dir.path(), QStringLiteral("large"), kChannels,
                                                      kBytes / 2 / kChannels);
    ConsoleUserInterface ui;
    for (auto _ : state) {
        GraphHub hub(ui);
        // Both readings are taken right before the open and again right after it. The differences
        // are then the memory that opening alone added. VmRSS counts file-backed and anonymous
        // pages, while RssAnon counts only anonymous ones.
        const qint64 rssBefore = statusKiB("VmRSS");
        const qint64 anonBefore = statusKiB("RssAnon");
        if (!hub.OpenDataSet(set.settingsFile, true))
            die("cannot open the large set");
        state.counters["rss_growth_MB"] = double(statusKiB("VmRSS") - rssBefore) / 1024.0;
        state.counters["anon_growth_MB"] = double(statusKiB("RssAnon") - anonBefore) / 1024.0;
        state.counters["file_MB"] = double(QFileInfo(set.rawFile).size()) / (1024.0 * 1024.0);
        // The set is closed inside the iteration, so its memory is not carried beyond the
        // measurement.
        hub.closeAllDataSets();
    }
}

BENCHMARK(BM_PlainSum_ChannelGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFit_ChannelGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum_EditedGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFit_EditedGraph)->Unit(benchmark::kMillisecond);
// Three iterations, on wall-clock time, since each one rebuilds and reopens the set with the timer
// paused.
BENCHMARK(BM_SpikeRepair_65536Points)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenLargeSet_ResidentGrowth)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Each line fit is paired with the plain sum over the same graph.
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_LineFit_ChannelGraph", "BM_PlainSum_ChannelGraph"},
                                    {"BM_LineFit_EditedGraph", "BM_PlainSum_EditedGraph"}});
}
