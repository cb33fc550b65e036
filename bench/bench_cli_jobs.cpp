// Two jobs of korvalis-cli on the 5-channel 400 MiB set (BigSet.h):
// - info, as a person runs it (a process of korvalis-cli printing its JSON),
//   against a process that only reads and parses the settings file; and in
//   process, opening the set to inspect it and reading what info prints,
//   against reading and parsing the settings file alone;
// - fit over the whole record of channel 1, against one plain strided pass
//   over that channel, each sample through the table and added up.
#include "BigSet.h"
#include "RatioReporter.h"
#include "SettingsParsePass.h"

#include "datafiles/RawDataFile.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "dataset/CurveAnalysis.h"
#include "dataset/DataSet.h"
#include "graphs/core/GraphHub.h"
#include "common/ConsoleUserInterface.h"
#include "common/KvError.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The recorder's name, as info reads it: empty when the set names none.
QString recorderOf(const SettingsFile &settings)
{
    try {
        return settings.mainString(QStringLiteral("DataCollector"));
    } catch (const KvError &) {
        return QString();
    }
}

BigSet &bigSet()
{
    static BigSet set("Big5");
    return set;
}

void BM_Info_OpenToInspect(benchmark::State &state)
{
    ConsoleUserInterface ui;
    GraphHub hub(ui);
    for (auto _ : state) {
        if (!hub.OpenDataSet(bigSet().settingsFile, true, SetAccess::Inspect)) {
            state.SkipWithError("the set did not open");
            break;
        }
        DataSet &ds = *hub.dataSet(1);
        benchmark::DoNotOptimize(recorderOf(ds.settings()));
        benchmark::DoNotOptimize(ds.pointsPerChannel());
        benchmark::DoNotOptimize(ds.graphCount());
        hub.closeAllDataSets();
    }
}

// Reading the settings file and parsing all of it: every line split into its
// section, key and value, in place, without copies.
void BM_Info_Baseline_ReadSettings(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(bigSet().settingsFile);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the settings file");
            break;
        }
        benchmark::DoNotOptimize(parseSettingsText(file.readAll()));
    }
}

// Runs a program on the set's settings file, its output thrown away; false
// when it could not start or failed.
bool runOnSettingsFile(const char *program, const char *command)
{
    const QByteArray set = QFile::encodeName(bigSet().settingsFile);
    std::vector<char *> argv{const_cast<char *>(program)};
    if (command)
        argv.push_back(const_cast<char *>(command));
    argv.push_back(const_cast<char *>(set.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_InfoCommand_Process(benchmark::State &state)
{
    for (auto _ : state)
        if (!runOnSettingsFile(KV_CLI_PROGRAM, "info")) {
            state.SkipWithError("korvalis-cli info failed");
            break;
        }
}

void BM_InfoCommand_Baseline_ReadSettingsProcess(benchmark::State &state)
{
    for (auto _ : state)
        if (!runOnSettingsFile(KV_READ_SETTINGS_PROGRAM, nullptr)) {
            state.SkipWithError("kv-read-settings failed");
            break;
        }
}

struct FitFixture
{
    ConsoleUserInterface ui;
    GraphHub hub{ui};
    DataSet *ds = nullptr;
    double t1 = 0, t2 = 0; // the first and last sample's display times
    qint32 last = 0;
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    RawDataFile map;

    FitFixture()
    {
        if (!hub.OpenDataSet(bigSet().settingsFile, true, SetAccess::Inspect)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(bigSet().settingsFile));
            std::exit(1);
        }
        ds = hub.dataSet(1);
        last = ds->pointsPerChannel();
        const SampleTiming timing = ds->timing();
        t1 = (1 * timing.stepMs + timing.startMs) / timing.factor;
        t2 = (last * timing.stepMs + timing.startMs) / timing.factor;
        settings.setup(bigSet().settingsFile);
        bool opened = false;
        map.open(&settings, bigSet().rawFile, BigSet::kChannels, opened, rawSettings, true);
    }
};

FitFixture &fitFixture()
{
    static FitFixture f;
    return f;
}

void BM_Fit_WholeRecord(benchmark::State &state)
{
    FitFixture &f = fitFixture();
    for (auto _ : state) {
        const LineFitResult line = CurveAnalysis(*f.ds).slopeInterceptAverage(f.t1, f.t2, 1);
        if (!line.success)
            state.SkipWithError("the line failed");
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations() * f.last);
}

void BM_Fit_Baseline_StridedPass(benchmark::State &state)
{
    FitFixture &f = fitFixture();
    const ConversionTable &table = f.ds->channelTable(1);
    const RawChannel samples = f.map.channel(1);
    for (auto _ : state) {
        double sum = 0.0;
        for (qint32 s = 1; s <= f.last; ++s)
            sum += table.valueOfCode(samples.sample(s), false);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * f.last);
}

BENCHMARK(BM_InfoCommand_Baseline_ReadSettingsProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoCommand_Process)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Info_Baseline_ReadSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Info_OpenToInspect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit_Baseline_StridedPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit_WholeRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_InfoCommand_Process", "BM_InfoCommand_Baseline_ReadSettingsProcess"},
                                    {"BM_Info_OpenToInspect", "BM_Info_Baseline_ReadSettings"},
                                    {"BM_Fit_WholeRecord", "BM_Fit_Baseline_StridedPass"}});
}
