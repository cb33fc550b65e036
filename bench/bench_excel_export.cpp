// The spreadsheet export's layout of 1,000,000 points of a generated set
// into column pairs, as the data set runs it (cursor times to point indices,
// the graph's sample reader, the headers, the blocks), to a sheet that takes
// the blocks and keeps nothing; against a plain pass over the same samples
// read the same way (display time and value through the sample reader).
#include "RatioReporter.h"
#include "SetupFailure.h"

#include "DatasetGenerator.h"
#include "dataset/DataSet.h"
#include "dataset/GraphWorkbookExport.h"
#include "export/core/WorkbookOutput.h"
#include "graphs/core/GraphHub.h"
#include "common/ConsoleUserInterface.h"

#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr qint32 kPoints = 1000000;
constexpr qint32 kFirst = 1001;

class DiscardingWorkbook : public Workbook
{
public:
    void setText(qint32, qint32, const QString &text) override { benchmark::DoNotOptimize(text.size()); }
    void setNumberBlock(qint32, qint32, const std::vector<std::array<double, 2>> &rows) override
    {
        benchmark::DoNotOptimize(rows.data());
        rowsTaken += qint64(rows.size());
    }
    QString fileName() const override { return QStringLiteral("discarded.xlsx"); }
    void save() override {}

    qint64 rowsTaken = 0;
};

class DiscardingOutput : public WorkbookOutput
{
public:
    std::unique_ptr<Workbook> newWorkbook(const QString &) override { return std::make_unique<DiscardingWorkbook>(); }
    bool showWorkbook(const QString &) override { return true; }
};

struct Fixture
{
    QTemporaryDir dir;
    ConsoleUserInterface ui;
    GraphHub hub{ui};
    DiscardingOutput output;
    DataSet *ds = nullptr;
    double t1 = 0, t2 = 0; // display times of points kFirst and kFirst + kPoints - 1

    Fixture()
    {
        DatasetGen::DatasetSpec params;
        params.pointsPerChannel = kFirst + kPoints + 1000;
        params.preTriggerPts = 1000;
        params.sampleRateHz = 1e7;
        params.channels[0].probeLength = 1000.0;
        const QString file = DatasetGen::generateDataset(dir.path(), QStringLiteral("xl"), params).settingsFile;
        if (!hub.OpenDataSet(file, true))
            die("cannot open the generated set");
        hub.setWorkbookOutput(&output);
        ds = hub.dataSet(1);
        const SampleTiming timing = ds->timing();
        t1 = (kFirst * timing.stepMs + timing.startMs) / timing.factor;
        t2 = ((kFirst + kPoints - 1) * timing.stepMs + timing.startMs) / timing.factor;
        if (ds->timeToSampleIndex(t1) != kFirst || ds->timeToSampleIndex(t2) != kFirst + kPoints - 1)
            die("the cursor times do not pick the intended points");
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ExcelLayout_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        GraphWorkbookExport(*f.ds).copyDataToExcel(1, QStringLiteral("Distance (m)"), f.t1, f.t2, QStringLiteral("xl.kvp  VOD test"));
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PlainPass_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        GraphSampleReader r = f.ds->sampleReader(1);
        double sx = 0, sy = 0;
        for (qint32 s = kFirst; s < kFirst + kPoints; ++s) {
            if (r.removed(s))
                continue;
            sx += r.displayTime(s);
            sy += r.value(s);
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_PlainPass_1MPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelLayout_1MPoints)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv, {{"BM_ExcelLayout_1MPoints", "BM_PlainPass_1MPoints"}});
}
