#include "dataset/DataSet.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"

#include <QFile>

namespace {

const QString kMain = QStringLiteral("settings");
constexpr int kPointFileKinds[] = {SettingsFile::kMovedPtsLocationFile, SettingsFile::kMovedPtsValueFile,
                                   SettingsFile::kRemovedPtsFile};

} // namespace

void DataSet::AddGraph(DataSetGraph *&rGraph, qint32 &rlGraphNr)
{
    auto entry = std::make_unique<GraphEntry>();
    entry->graph = m_host.createGraph();
    rGraph = entry->graph.get();
    m_graphs.push_back(std::move(entry));
    rlGraphNr = graphCount();
    rGraph->SetGraphAndDataSetNr(rlGraphNr, m_dataSetNr);
}

void DataSet::AddChannelGraph(qint32 &rlGraphNr, qint32 channel)
{
    m_host.SetPendingPlotName(QString());
    DataSetGraph *graph = nullptr;
    AddGraph(graph, rlGraphNr);
    Entry(rlGraphNr).section = SettingsFile::channelSection(channel);
    graph->SetAsEvent(false);
    graph->SetChannelNr(channel);
    // Annotations of a channel graph are numbered afresh in each editing session.
    if (m_access == SetAccess::Edit) {
        try {
            WriteGraphIniStr(rlGraphNr, QStringLiteral("NrAnnotations"), QStringLiteral("0"));
        } catch (const KvError &e) {
            // The graph still opens; its new annotations then number on from the stored count.
            qWarning("Annotation count of graph %d not reset: %s", int(rlGraphNr), qPrintable(e.description()));
        }
    }
}

void DataSet::LoadEventGraphs(qint32 eventCount)
{
    for (qint32 e = 1; e <= eventCount; ++e) {
        ShowProgress(e + m_nrChannels);
        Ui().LetEventsRun();
        if (!m_settings.isTrue(SettingsFile::eventSection(e), QStringLiteral("Graph Deleted")))
            LoadEventGraph(e);
    }
}

void DataSet::LoadEventGraph(qint32 event)
{
    qint32 graphNr = 0;
    try {
        const qint32 channel = m_settings.eventIntOr(event, QStringLiteral("EventChannelNr"), 1);
        m_host.SetPendingPlotName(eventPlotName(event));
        DataSetGraph *graph = nullptr;
        AddGraph(graph, graphNr);
        PrepareMovedStore(event, graphNr);
        PrepareRemovedStore(event, graphNr);
        GraphEntry &entry = Entry(graphNr);
        entry.section = SettingsFile::eventSection(event);
        entry.event = event;
        graph->SetAsEvent(true);
        graph->SetEventNr(event);
        graph->SetChannelNr(channel);

        PrepareGraphValues(graphNr, channel);
        graph->Setup(*this, m_settings.filePath());
        Ui().LetEventsRun();
    } catch (const std::exception &e) {
        // A broken event graph is left out; the others still load.
        qWarning("Event graph %d left out: %s", int(event), e.what());
        if (graphNr > 0)
            CloseGraphNr(graphNr);
    }
    // The plot name served this window only.
    m_host.SetPendingPlotName(QString());
}

qint32 DataSet::SaveGraphAs(qint32 graph, const QString &title, qint32)
{
    // The new graph is described by its source graph, whose window the user saves.
    DataSetGraph &source = GraphObject(graph);
    const double xStart = source.graphValue(GraphValue::XStart);
    const double xEnd = source.graphValue(GraphValue::XEnd);
    const double yMin = source.graphValue(GraphValue::YMin);
    const double yMax = source.graphValue(GraphValue::YMax);
    const qint32 channel = qint32(source.graphValue(GraphValue::ChannelNr));
    const qint32 annotations = graphIniIntOrDefault(graph, QStringLiteral("NrAnnotations"), 0);
    const QString mainTitle = source.graphString(GraphText::MainTitle);
    const QString subTitle = source.graphString(GraphText::SubTitle);
    const QString xLabel = source.graphString(GraphText::XAxisLabel);
    const bool scope = !source.isVodGraph();
    QString formula, quantity, units;
    if (scope) {
        formula = graphIniStringOrDefault(graph, QStringLiteral("Y formula"), QStringLiteral("1*V+0"));
        quantity = graphIniStringOrDefault(graph, QStringLiteral("Y quantity"), QStringLiteral("Voltage"));
        units = graphIniStringOrDefault(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    }
    const qint32 sourceEvent = Entry(graph).event;
    const qint32 removedCount = graphIniIntOrDefault(graph, QStringLiteral("Removed"), 0);
    const qint32 movedCount = graphIniIntOrDefault(graph, QStringLiteral("Moved"), 0);

    const qint32 event = m_settings.incrementShortCounter(kMain, QStringLiteral("NrEventGraphs"));
    DataSetGraph *added = nullptr;
    qint32 h = 0;
    AddGraph(added, h);
    try {
        GraphEntry &entry = Entry(h);
        entry.section = SettingsFile::eventSection(event);
        entry.event = event;

        CopyEventPointFiles(sourceEvent, event);
        if (movedCount > 0)
            WriteGraphIniStr(h, QStringLiteral("Moved"), QString::number(movedCount));
        if (removedCount > 0)
            WriteGraphIniStr(h, QStringLiteral("Removed"), QString::number(removedCount));
        PrepareMovedStore(event, h);
        PrepareRemovedStore(event, h);

        SaveNewStartEndTimes(h, xStart, xEnd);
        WriteGraphIniStr(h, QStringLiteral("YS"), QStringLiteral("T"));
        SaveNewStartEndYvalues(h, yMin, yMax);
        WriteGraphIniStr(h, QStringLiteral("EventChannelNr"), QString::number(channel));
        WriteGraphIniStr(h, QStringLiteral("EventTitle"), title);
        WriteGraphIniStr(h, QStringLiteral("NrAnnotations"), QString::number(annotations));
        if (scope) {
            WriteGraphIniStr(h, QStringLiteral("Y formula"), formula);
            WriteGraphIniStr(h, QStringLiteral("Y quantity"), quantity);
            WriteGraphIniStr(h, QStringLiteral("Y units"), units);
        }

        PrepareGraphValues(h, channel);
        added->SetAsEvent(true);
        added->SetEventNr(event);
        added->SetChannelNr(channel);
        added->Setup(*this, m_settings.filePath());

        SendGraphMsg(h, GraphMessage::RelabelYAxis);
        added->G_SetGraphStr(GraphText::MainTitle, mainTitle);
        added->G_SetGraphStr(GraphText::SubTitle, subTitle);
        added->G_SetGraphStr(GraphText::XAxisLabel, xLabel);
        SendGraphMsg(h, GraphMessage::Restore);
    } catch (...) {
        CloseGraphNr(h);
        throw;
    }
    return h;
}

void DataSet::PrepareGraphValues(qint32 graph, qint32 channel)
{
    // Scope channels get their channel's table too: a plot cannot do without one.
    std::vector<double> entries = ChannelTable(channel).entries();
    if (graphIniBool(graph, QStringLiteral("MoveGraph"))) {
        const double shift = graphIniDoubleOrDefault(graph, QStringLiteral("MoveGraphY"), 0.0);
        if (shift != 0.0) {
            const bool vod = m_settings.isVodChannel(channel);
            for (double &value : entries) {
                value += shift;
                if (vod && value < 0.0)
                    value = 0.0;
            }
        }
    }
    Entry(graph).table = ConversionTable(std::move(entries));
}

void DataSet::CloseGraphNr(qint32 graph)
{
    try {
        GraphEntry &entry = Entry(graph);
        if (entry.graph)
            entry.graph->CloseGraph();
        entry.graph.reset();
    } catch (...) {
        // Closing runs while windows and data sets go away, where nothing may escape.
        qWarning("Graph %d did not close cleanly", int(graph));
    }
}

void DataSet::DeleteTempPlotFile()
{
    if (m_settings.filePath().isEmpty())
        return;
    QFile::remove(tempPlotName());
}

void DataSet::DeleteGraph(qint32 graph)
{
    const qint32 event = Entry(graph).event;
    if (event < 1)
        throw KvError(kErrOriginalGraph, QStringLiteral("This function can not be used with an Original graph."),
                      kSource);
    WriteGraphIniStr(graph, QStringLiteral("Graph Deleted"), QStringLiteral("T"));
    for (int kind : kPointFileKinds) {
        const QString file = m_settings.customFileName(kind, event);
        if (bFileExists(file))
            QFile::remove(file);
    }
    const QString plotFile = eventPlotName(event);
    if (bFileExists(plotFile))
        QFile::remove(plotFile);
}

void DataSet::CopyEventPointFiles(qint32 fromEvent, qint32 toEvent)
{
    for (int kind : kPointFileKinds) {
        const QString from = m_settings.customFileName(kind, fromEvent);
        const QString to = m_settings.customFileName(kind, toEvent);
        if (!bFileExists(from))
            continue;
        QString error;
        if (!SafeFileWriter::copyFile(from, to, SafeFileWriter::Existing::Replace, error))
            throw KvError(KvErrorNr::FileAccess,
                          QStringLiteral("Can't copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + error,
                          kSource);
    }
}
