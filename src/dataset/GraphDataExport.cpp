/*
 * Exports a graph's samples as text. The clipboard copy uses the two times as given. The two file
 * writers first let the export settings' times replace the range. Each method converts times to
 * sample indices, wraps a sample reader in a GraphExportSamples and hands it to the export core.
 * It also passes a progress object that writes the graph window's progress line. Any exception
 * inside is caught and shown as a message on the data set's user interface, so none reaches the
 * caller.
 */
#include "dataset/GraphDataExport.h"

#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"
#include "dataset/UnitsAndNames.h"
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
    // Holds a reference to the data set, so it must not outlive it; each method below builds one
    // on the stack for a single export.
    GraphWindowProgress(DataSet &dataSet, qint32 graph) : m_dataSet(dataSet), m_graph(graph) {}

    void showProgressText(const QString &text) override
    {
        // Showing and hiding both go through setCurGraphStr and are told apart by the GraphText
        // code; hiding passes an empty string.
        m_dataSet.setCurGraphStr(m_graph, GraphText::ShowProgress, text);
    }
    void hideProgressText() override { m_dataSet.setCurGraphStr(m_graph, GraphText::HideProgress, QString()); }

private:
    DataSet &m_dataSet;
    qint32 m_graph;
};

} // namespace

GraphDataExport::GraphDataExport(DataSet &dataSet) : m_dataSet(dataSet) {}

void GraphDataExport::copyDataToClipboardOnly(qint32 graph, int copyType, double t1, double t2)
{
    try {
        // The two indices are passed in the order of t1 and t2; no swap happens here.
        const qint32 index1 = m_dataSet.timeToSampleIndex(t1);
        const qint32 index2 = m_dataSet.timeToSampleIndex(t2);
        GraphExportSamples samples(m_dataSet.sampleReader(graph));
        GraphWindowProgress progress(m_dataSet, graph);
        copyPointsToClipboard(samples, index1, index2, copyType, m_dataSet.userInterface(), progress);
    } catch (...) {
        // catch (...) takes every exception, KvError or other, so the caller learns of a failure
        // only through this message.
        showMessage(m_dataSet.userInterface(), QStringLiteral("Error: Data not copied to clipboard"));
    }
}

void GraphDataExport::applyExportSettingsTimes(double &start, double &stop) const
{
    // Without export settings, start and stop keep the caller's values; with them, both are
    // replaced.
    if (const std::optional<DirSettingsTimes> times = m_dataSet.dirSettingsTimes()) {
        start = times->time1;
        stop = times->time2;
    }
}

void GraphDataExport::copyGraphNrDataToFile(qint32 graph, double start, double stop)
{
    try {
        // The settings' times are applied before conversion, so the file covers the settings'
        // range and not the one passed in.
        applyExportSettingsTimes(start, stop);
        const qint32 startIndex = m_dataSet.timeToSampleIndex(start);
        const qint32 stopIndex = m_dataSet.timeToSampleIndex(stop);
        const QString fileName = m_dataSet.asciiFileName(graph);
        GraphExportSamples samples(m_dataSet.sampleReader(graph));
        GraphWindowProgress progress(m_dataSet, graph);
        writePointsToDataFile(samples, startIndex, stopIndex, fileName, m_dataSet.userInterface(), progress);
    } catch (...) {
        showMessage(m_dataSet.userInterface(), QStringLiteral("Error - while copying data to a file"));
    }
}

void GraphDataExport::copyAllChannelsDataToFile(qint32 graph, double start, double stop)
{
    try {
        // Checked before any reader or file name is made; this KvError is caught below like any
        // other failure and ends in the same message.
        if (!m_dataSet.hasRawData())
            throw KvError(DataSet::kErrNoSamples, QStringLiteral("This data set has no raw data to export."),
                          DataSet::kSource);
        applyExportSettingsTimes(start, stop);
        const qint32 startIndex = m_dataSet.timeToSampleIndex(start);
        const qint32 stopIndex = m_dataSet.timeToSampleIndex(stop);
        const QString fileName = m_dataSet.allChannelsFileName(graph);

        // The channels' own values: no sub-graph's edits or offset belong in them.
        std::vector<std::unique_ptr<GraphExportSamples>> samples;
        // Each channel's samples are owned through unique_ptr, so the raw pointers kept in columns
        // stay valid when the vector grows; samples must outlive the write call.
        std::vector<DataFileColumn> columns;
        // Channels run from 1 to channelCount(); with three channels the headings begin Ch1, Ch2,
        // Ch3.
        for (qint32 channel = 1; channel <= m_dataSet.channelCount(); ++channel) {
            samples.push_back(std::make_unique<GraphExportSamples>(m_dataSet.channelSampleReader(channel)));
            QString heading = QStringLiteral("Ch") + QString::number(channel);
            try {
                // A KvError here drops only the quantity and units, so the heading stays just
                // "Ch2" where it would be "Ch2 quantity (units)".
                const QuantityUnits texts = UnitsAndNames(m_dataSet).channelQuantityUnits(channel);
                heading += u' ' + texts.quantity + QStringLiteral(" (") + texts.units + u')';
            } catch (const KvError &) {
                // A channel without a known unit is still exported, under its number.
            }
            columns.push_back(DataFileColumn{heading, samples.back().get()});
        }
        GraphWindowProgress progress(m_dataSet, graph);
        // Every column is written over the same startIndex..stopIndex range.
        writeColumnsToDataFile(columns, startIndex, stopIndex, fileName, m_dataSet.userInterface(), progress);
    } catch (...) {
        showMessage(m_dataSet.userInterface(), QStringLiteral("Error - while copying data to a file"));
    }
}
