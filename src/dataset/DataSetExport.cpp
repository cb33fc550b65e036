/*
 * Writes a graph's samples, or every channel's unedited values, to the clipboard or to a text data
 * file. Each export turns the two times into sample indices and wraps a sample reader in
 * GraphExportSamples. It then passes these, with a GraphWindowProgress, to the export routine, so
 * progress text appears in the exported graph's window. Every exception ends in a message box
 * rather than reaching the caller.
 */
#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"

#include "export/core/ClipboardExport.h"
#include "export/core/DataFileExport.h"
#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

#include <memory>

namespace {

// The progress line of the exported graph's window.
class GraphWindowProgress : public ExportProgress
{
public:
    // Holds a reference to the data set, so it must not outlive the export call that creates it on
    // the stack.
    GraphWindowProgress(DataSet &dataSet, qint32 graph) : m_dataSet(dataSet), m_graph(graph) {}

    void ShowProgressText(const QString &text) override
    {
        m_dataSet.SetCurGraphStr(m_graph, GraphText::ShowProgress, text);
    }
    void HideProgressText() override { m_dataSet.SetCurGraphStr(m_graph, GraphText::HideProgress, QString()); }

private:
    DataSet &m_dataSet;
    qint32 m_graph;
};

} // namespace

void DataSet::CopyDataToClipboardOnly(qint32 graph, int copyType, double t1, double t2)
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

// Replaces the caller's start and stop times with Time1 and Time2 from the directory settings when
// those are found. Otherwise both stay as passed in. The other values read alongside are
// discarded.
void DataSet::ApplyExportSettingsTimes(double &rdStart, double &rdStop) const
{
    bool found = false, autoOffset = false;
    double time1 = 0.0, time2 = 0.0;
    qint32 digits = 0, outputDir = 0;
    GetDirSettingsTimes(found, time1, time2, autoOffset, digits, outputDir);
    if (found) {
        rdStart = time1;
        rdStop = time2;
    }
}

void DataSet::CopyGraphNrDataToFile(qint32 graph, double start, double stop)
{
    try {
        // The directory settings' times, when present, override the times passed in before they
        // become indices.
        ApplyExportSettingsTimes(start, stop);
        const qint32 startIndex = TimeToSampleIndex(start);
        const qint32 stopIndex = TimeToSampleIndex(stop);
        const QString fileName = asciiFileName(graph);
        GraphExportSamples samples(SampleReader(graph));
        GraphWindowProgress progress(*this, graph);
        WritePointsToDataFile(samples, startIndex, stopIndex, fileName, Ui(), progress);
    } catch (...) {
        ShowMessage(Ui(), QStringLiteral("Error - while copying data to a file"));
    }
}

void DataSet::CopyAllChannelsDataToFile(qint32 graph, double start, double stop)
{
    try {
        // Without loaded raw data or a map there are no channel values, and this throw lands in
        // the catch below.
        if (!m_rawLoaded || !m_map)
            throw KvError(kErrNoSamples, QStringLiteral("This data set has no raw data to export."), kSource);
        ApplyExportSettingsTimes(start, stop);
        const qint32 startIndex = TimeToSampleIndex(start);
        const qint32 stopIndex = TimeToSampleIndex(stop);
        const QString fileName = allChannelsFileName(graph);

        // The channels' own values: no sub-graph's edits or offset belong in them.
        std::vector<std::unique_ptr<GraphExportSamples>> samples;
        std::vector<DataFileColumn> columns;
        for (qint32 channel = 1; channel <= m_nrChannels; ++channel) {
            // The readers get no removed or moved point stores, so the file holds plain channel
            // values. The unique_ptr keeps each GraphExportSamples at a fixed address while the
            // vector grows, because each column keeps a raw pointer to it.
            samples.push_back(std::make_unique<GraphExportSamples>(
                GraphSampleReader(*m_map, channel, ChannelTable(channel), nullptr, nullptr, Timing())));
            QString heading = QStringLiteral("Ch") + QString::number(channel);
            try {
                QString quantity, units;
                GetChannelQuantityUnits(channel, quantity, units);
                // For example, channel 2 with quantity Pressure and units kPa gets the heading
                // "Ch2 Pressure (kPa)"; on a KvError the heading stays "Ch2".
                heading += u' ' + quantity + QStringLiteral(" (") + units + u')';
            } catch (const KvError &) {
                // A channel without a known unit is still exported, under its number.
            }
            columns.push_back(DataFileColumn{heading, samples.back().get()});
        }
        GraphWindowProgress progress(*this, graph);
        WriteColumnsToDataFile(columns, startIndex, stopIndex, fileName, Ui(), progress);
    } catch (...) {
        ShowMessage(Ui(), QStringLiteral("Error - while copying data to a file"));
    }
}
