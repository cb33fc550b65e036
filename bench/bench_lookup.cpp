// Cost of converting a sample through a lookup table, against a plain array
// index over the same words, and of building a table from a settings file,
// against computing the same number of entries with no settings to read.
#include "RatioReporter.h"

#include "DatasetGenerator.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/SettingsFile.h"
#include "dataset/LookupTables.h"

#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

constexpr int kWords = 1 << 20;
constexpr int kSettingsBlockWords = RawSettingsBlock::kBlockWords;

// Raw words as a file holds them: 14-bit codes, bit 14 set under the
// settings block, and now and then a word above every table.
const std::vector<quint16> &rawWords()
{
    static const std::vector<quint16> words = [] {
        std::vector<quint16> w(kWords);
        quint32 state = 12345;
        for (int i = 0; i < kWords; ++i) {
            state = state * 1664525u + 1013904223u;
            quint16 code = quint16((state >> 8) & 0x3FFF);
            if (i < kSettingsBlockWords && (state & 1))
                code |= 0x4000;
            if ((state >> 24) == 0)
                code = 0xFFFF;
            w[size_t(i)] = code;
        }
        return w;
    }();
    return words;
}

struct GeneratedSet
{
    QTemporaryDir dir;
    SettingsFile settings;
    RawSettingsBlock rawSettings;
    LookupTables lookup;

    explicit GeneratedSet(const QString &kind)
    {
        DatasetGen::DatasetSpec spec;
        spec.kind = kind;
        const auto set = DatasetGen::generateDataset(dir.path(), QStringLiteral("bench"), spec);
        settings.setup(set.settingsFile);
        rawSettings.readFrom(set.rawFile);
        lookup.setup(settings, rawSettings);
    }
};

GeneratedSet &kvpSet()
{
    static GeneratedSet set(QStringLiteral("kvp"));
    return set;
}

GeneratedSet &osvSet()
{
    static GeneratedSet set(QStringLiteral("osv"));
    return set;
}

void BM_Convert_ValueOfCode(benchmark::State &state)
{
    const ConversionTable table = kvpSet().lookup.makeTable(1);
    const std::vector<quint16> &words = rawWords();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kWords; ++i)
            sum += table.valueOfCode(words[size_t(i)], i < kSettingsBlockWords);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

void BM_Convert_PlainIndex(benchmark::State &state)
{
    const std::vector<double> entries = kvpSet().lookup.makeTable(1).entries();
    const std::vector<quint16> &words = rawWords();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kWords; ++i)
            sum += entries[words[size_t(i)] & 0x3FFF];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

void BM_Build_Kvp(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kvpSet().lookup.makeTable(1));
}

void BM_Build_Osv(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(osvSet().lookup.makeTable(1));
}

// The divider rule over 16384 codes with its inputs already known.
void BM_Build_FormulaOnly(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<double> entries(16384);
        const double r0 = 300 * 220.0 / (1023.0001 - 300);
        for (int i = 0; i < 16384; ++i)
            entries[size_t(i)] = std::max(r0 - i * 220.0 / (1023.0001 - i), 0.0) / 10.74;
        benchmark::DoNotOptimize(entries.data());
    }
}

BENCHMARK(BM_Convert_ValueOfCode);
BENCHMARK(BM_Convert_PlainIndex);
BENCHMARK(BM_Build_Kvp);
BENCHMARK(BM_Build_Osv);
BENCHMARK(BM_Build_FormulaOnly);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_Convert_ValueOfCode", "BM_Convert_PlainIndex"},
                                    {"BM_Build_Kvp", "BM_Build_FormulaOnly"},
                                    {"BM_Build_Osv", "BM_Build_FormulaOnly"}});
}
