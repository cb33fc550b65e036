#include "dataset/clsDataset.h"
#include "dataset/GraphExportSamples.h"

#include "export/core/ClipboardExport.h"
#include "export/core/DataFileExport.h"
#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "shell/core/GeneralUtils.h"

namespace {

constexpr qint32 kShowProgressText = 229;
constexpr qint32 kHideProgressText = 230;

// The progress line of the exported graph's window.
class GraphWindowProgress : public ExportProgress
{
public:
    GraphWindowProgress(clsDataset &dataSet, qint32 graph) : m_dataSet(dataSet), m_graph(graph) {}

    void ShowProgressText(const QString &text) override { m_dataSet.SetCurGraphStr(m_graph, kShowProgressText, text); }
    void HideProgressText() override { m_dataSet.SetCurGraphStr(m_graph, kHideProgressText, QString()); }

private:
    clsDataset &m_dataSet;
    qint32 m_graph;
};

} // namespace

void clsDataset::CopyDataToClipboardOnly(qint32 graph, int copyType, double t1, double t2)
{
    try {
        const qint32 index1 = TimeToSampleIndex(t1);
        const qint32 index2 = TimeToSampleIndex(t2);
        GraphExportSamples samples(SampleReader(graph));
        GraphWindowProgress progress(*this, graph);
        CopyPointsToClipboard(samples, index1, index2, copyType, Ui(), progress);
    } catch (...) {
        ShowMessage(Ui(), QStringLiteral("Error: Data not copied to clipboard"));
    }
}

void clsDataset::CopyGraphNrDataToFile(qint32 graph, double start, double stop)
{
    try {
        bool found = false, autoOffset = false;
        double time1 = 0.0, time2 = 0.0;
        qint32 digits = 0, outputDir = 0;
        GetDirSettingsTimes(found, time1, time2, autoOffset, digits, outputDir);
        if (found) {
            start = time1;
            stop = time2;
        }
        const qint32 startIndex = TimeToSampleIndex(start);
        const qint32 stopIndex = TimeToSampleIndex(stop);
        const QString fileName = sAsciiFileName(graph);
        GraphExportSamples samples(SampleReader(graph));
        GraphWindowProgress progress(*this, graph);
        WritePointsToDataFile(samples, startIndex, stopIndex, fileName, Ui(), progress);
    } catch (...) {
        ShowMessage(Ui(), QStringLiteral("Error - while copying data to a file"));
    }
}
