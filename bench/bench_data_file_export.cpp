// The data file export of 1,000,000 points of a generated set's VOD channel
// (record time and value a line, read through the graph's sample reader,
// written through the safe-write path and synced), against plain loops that
// read the same samples the same way and write the same lines with
// std::to_chars or snprintf into a buffered file, synced too; and the same
// loop formatting each number through format(), as the export once did.
#include "RatioReporter.h"
#include "SetupFailure.h"

#include "DatasetGenerator.h"
#include "common/ConsoleUserInterface.h"
#include "common/NumberFormat.h"
#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"
#include "export/core/DataFileExport.h"
#include "export/core/ExportProgress.h"
#include "graphs/core/GraphHub.h"

#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint32 kPoints = 1000000;
constexpr qint32 kFirst = 1001;

class QuietUserInterface : public ConsoleUserInterface
{
public:
    void messageBox(const QString &, const QString &) override {}
};

class NoProgress : public ExportProgress
{
public:
    void showProgressText(const QString &) override {}
    void hideProgressText() override {}
};

struct Fixture
{
    QTemporaryDir dir;
    QuietUserInterface ui;
    GraphHub hub{ui};
    DataSet *ds = nullptr;
    int timeDecimals = 0;

    Fixture()
    {
        DatasetGen::DatasetSpec params;
        params.pointsPerChannel = kFirst + kPoints + 1000;
        params.preTriggerPts = 1000;
        params.sampleRateHz = 1e7;
        params.channels[0].probeLength = 1000.0;
        const QString file = DatasetGen::generateDataset(dir.path(), QStringLiteral("txt"), params).settingsFile;
        if (!hub.OpenDataSet(file, true))
            die("cannot open the generated set");
        ds = hub.dataSet(1);
        GraphSampleReader r = ds->sampleReader(1);
        const QString pattern = resolutionPattern(std::abs(r.recordTimeMs(kFirst + 1) - r.recordTimeMs(kFirst)), 4);
        timeDecimals = int(pattern.size()) - 2;
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// One line at a time into a stdio buffer, then synced, as a plain program would.
template <typename FormatLine>
void writePlainFile(Fixture &f, const char *name, FormatLine formatLine)
{
    FILE *file = std::fopen(QFile::encodeName(f.path(name)).constData(), "wb");
    if (!file)
        die("cannot write the plain file");
    GraphSampleReader r = f.ds->sampleReader(1);
    char line[128];
    for (qint32 s = kFirst; s < kFirst + kPoints; ++s) {
        if (r.removed(s))
            continue;
        const size_t length = formatLine(line, r.recordTimeMs(s), r.value(s), f.timeDecimals);
        std::fwrite(line, 1, length, file);
    }
    if (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0 || std::fclose(file) != 0)
        die("cannot finish the plain file");
}

size_t toCharsLine(char *line, double time, double value, int timeDecimals)
{
    char *end = line + 128;
    char *p = std::to_chars(line, end, time, std::chars_format::fixed, timeDecimals).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, value, std::chars_format::fixed, 6).ptr;
    *p++ = '\r';
    *p++ = '\n';
    return size_t(p - line);
}

size_t snprintfLine(char *line, double time, double value, int timeDecimals)
{
    return size_t(std::snprintf(line, 128, "%.*f,%.6f\r\n", timeDecimals, time, value));
}

size_t formatLine(char *line, double time, double value, int timeDecimals)
{
    static const QString timePattern = QStringLiteral("0.") + QString(timeDecimals, u'0');
    const QByteArray text = format(time, timePattern, QLocale::c()).toLatin1() + ','
                            + format(value, QStringLiteral("0.000000"), QLocale::c()).toLatin1() + "\r\n";
    std::memcpy(line, text.constData(), size_t(text.size()));
    return size_t(text.size());
}

void BM_DataFileExport_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    NoProgress progress;
    for (auto _ : state) {
        GraphExportSamples samples(f.ds->sampleReader(1));
        if (!writePointsToDataFile(samples, kFirst, kFirst + kPoints - 1, f.path("export.txt"), f.ui, progress))
            die("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PlainToChars_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        writePlainFile(f, "to_chars.txt", toCharsLine);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PlainSnprintf_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        writePlainFile(f, "snprintf.txt", snprintfLine);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_FormatPerValue_1MPoints(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        writePlainFile(f, "format.txt", formatLine);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_PlainToChars_1MPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSnprintf_1MPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatPerValue_1MPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileExport_1MPoints)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const int result = runBenchmarksWithRatios(argc, argv,
                                               {{"BM_DataFileExport_1MPoints", "BM_PlainToChars_1MPoints"},
                                                {"BM_DataFileExport_1MPoints", "BM_PlainSnprintf_1MPoints"},
                                                {"BM_DataFileExport_1MPoints", "BM_FormatPerValue_1MPoints"}});
    // The loops are a fair baseline only while they write what the export writes.
    Fixture &f = fixture();
    QFile exported(f.path("export.txt")), plain(f.path("to_chars.txt"));
    if (exported.open(QIODevice::ReadOnly) && plain.open(QIODevice::ReadOnly))
        std::printf("\nexport and plain loop write the same bytes: %s\n",
                    exported.readAll() == plain.readAll() ? "yes" : "no (ties or negative zeros differ)");
    return result;
}
