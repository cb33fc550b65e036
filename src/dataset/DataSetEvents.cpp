#include "dataset/DataSet.h"

#include "common/GeneralUtils.h"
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

void DataSet::addGraph(DataSetGraph *&rGraph, qint32 &graphNr)
{
    auto entry = std::make_unique<GraphEntry>();
    entry->graph = m_host.createGraph();
    rGraph = entry->graph.get();
    m_graphs.push_back(std::move(entry));
    graphNr = graphCount();
    rGraph->setGraphAndDataSetNr(graphNr, m_dataSetNr);
}

void DataSet::addChannelGraph(qint32 &graphNr, qint32 channel)
{
    m_host.setPendingPlotName(QString());
    DataSetGraph *graph = nullptr;
    addGraph(graph, graphNr);
    graphEntry(graphNr).section = SettingsFile::channelSection(channel);
    graph->setAsEvent(false);
    graph->setChannelNr(channel);
    // Annotations of a channel graph are numbered afresh in each editing session.
    if (m_access == SetAccess::Edit) {
        try {
            m_graphSettings.writeString(graphNr, QStringLiteral("NrAnnotations"), QStringLiteral("0"));
        } catch (const KvError &e) {
            // The graph still opens; its new annotations then number on from the stored count.
            qWarning("Annotation count of graph %d not reset: %s", int(graphNr), qPrintable(e.description()));
        }
    }
}

void DataSet::loadEventGraphs(qint32 eventCount)
{
    for (qint32 e = 1; e <= eventCount; ++e) {
        ShowProgress(e + m_nrChannels);
        userInterface().letEventsRun();
        if (!m_settings.isTrue(SettingsFile::eventSection(e), QStringLiteral("Graph Deleted")))
            loadEventGraph(e);
    }
}

void DataSet::loadEventGraph(qint32 event)
{
    qint32 graphNr = 0;
    try {
        const qint32 channel = m_settings.eventIntOr(event, QStringLiteral("EventChannelNr"), 1);
        m_host.setPendingPlotName(eventPlotName(event));
        DataSetGraph *graph = nullptr;
        addGraph(graph, graphNr);
        prepareMovedStore(event, graphNr);
        prepareRemovedStore(event, graphNr);
        GraphEntry &entry = graphEntry(graphNr);
        entry.section = SettingsFile::eventSection(event);
        entry.event = event;
        graph->setAsEvent(true);
        graph->setEventNr(event);
        graph->setChannelNr(channel);

        prepareGraphValues(graphNr, channel);
        graph->setup(*this, m_settings.filePath());
        userInterface().letEventsRun();
    } catch (const std::exception &e) {
        // A broken event graph is left out, with its reason; the others still load.
        if (graphNr > 0)
            closeGraphNr(graphNr);
        const auto *error = dynamic_cast<const KvError *>(&e);
        showMessage(userInterface(), QStringLiteral("Event graph %1 is not shown: ").arg(event)
                              + (error ? error->description() : QString::fromLocal8Bit(e.what())));
    }
    // The plot name served this window only.
    m_host.setPendingPlotName(QString());
}

qint32 DataSet::saveGraphAs(qint32 graph, const QString &title, qint32)
{
    // The new graph is described by its source graph, whose window the user saves.
    DataSetGraph &source = graphObject(graph);
    const double xStart = source.graphValue(GraphValue::XStart);
    const double xEnd = source.graphValue(GraphValue::XEnd);
    const double yMin = source.graphValue(GraphValue::YMin);
    const double yMax = source.graphValue(GraphValue::YMax);
    const qint32 channel = qint32(source.graphValue(GraphValue::ChannelNr));
    const qint32 annotations = m_graphSettings.intOr(graph, QStringLiteral("NrAnnotations"), 0);
    const QString mainTitle = source.graphString(GraphText::MainTitle);
    const QString subTitle = source.graphString(GraphText::SubTitle);
    const QString xLabel = source.graphString(GraphText::XAxisLabel);
    const bool scope = !source.isVodGraph();
    QString formula, quantity, units;
    if (scope) {
        formula = m_graphSettings.stringOr(graph, QStringLiteral("Y formula"), QStringLiteral("1*V+0"));
        quantity = m_graphSettings.stringOr(graph, QStringLiteral("Y quantity"), QStringLiteral("Voltage"));
        units = m_graphSettings.stringOr(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    }
    const qint32 sourceEvent = graphEntry(graph).event;
    const qint32 removedCount = m_graphSettings.intOr(graph, QStringLiteral("Removed"), 0);
    const qint32 movedCount = m_graphSettings.intOr(graph, QStringLiteral("Moved"), 0);

    const qint32 event = m_settings.incrementShortCounter(kMain, QStringLiteral("NrEventGraphs"));
    DataSetGraph *added = nullptr;
    qint32 h = 0;
    addGraph(added, h);
    try {
        GraphEntry &entry = graphEntry(h);
        entry.section = SettingsFile::eventSection(event);
        entry.event = event;

        copyEventPointFiles(sourceEvent, event);
        if (movedCount > 0)
            m_graphSettings.writeString(h, QStringLiteral("Moved"), QString::number(movedCount));
        if (removedCount > 0)
            m_graphSettings.writeString(h, QStringLiteral("Removed"), QString::number(removedCount));
        prepareMovedStore(event, h);
        prepareRemovedStore(event, h);

        saveNewStartEndTimes(h, xStart, xEnd);
        m_graphSettings.writeString(h, QStringLiteral("YS"), QStringLiteral("T"));
        saveNewStartEndYvalues(h, yMin, yMax);
        m_graphSettings.writeString(h, QStringLiteral("EventChannelNr"), QString::number(channel));
        m_graphSettings.writeString(h, QStringLiteral("EventTitle"), title);
        m_graphSettings.writeString(h, QStringLiteral("NrAnnotations"), QString::number(annotations));
        if (scope) {
            m_graphSettings.writeString(h, QStringLiteral("Y formula"), formula);
            m_graphSettings.writeString(h, QStringLiteral("Y quantity"), quantity);
            m_graphSettings.writeString(h, QStringLiteral("Y units"), units);
        }

        prepareGraphValues(h, channel);
        added->setAsEvent(true);
        added->setEventNr(event);
        added->setChannelNr(channel);
        added->setup(*this, m_settings.filePath());

        graphObject(h).processGraphMsg(GraphMessage::RelabelYAxis);
        added->storeGraphString(GraphText::MainTitle, mainTitle);
        added->storeGraphString(GraphText::SubTitle, subTitle);
        added->storeGraphString(GraphText::XAxisLabel, xLabel);
        graphObject(h).processGraphMsg(GraphMessage::Restore);
    } catch (...) {
        closeGraphNr(h);
        throw;
    }
    return h;
}

void DataSet::prepareGraphValues(qint32 graph, qint32 channel)
{
    // Scope channels get their channel's table too: a plot cannot do without one.
    std::vector<double> entries = channelTable(channel).entries();
    if (m_graphSettings.isTrue(graph, QStringLiteral("MoveGraph"))) {
        const double shift = m_graphSettings.doubleOr(graph, QStringLiteral("MoveGraphY"), 0.0);
        if (shift != 0.0) {
            const bool vod = m_settings.isVodChannel(channel);
            for (double &value : entries) {
                value += shift;
                if (vod && value < 0.0)
                    value = 0.0;
            }
        }
    }
    graphEntry(graph).table = ConversionTable(std::move(entries));
}

void DataSet::closeGraphNr(qint32 graph)
{
    try {
        GraphEntry &entry = graphEntry(graph);
        if (entry.graph)
            entry.graph->closeGraph();
        entry.graph.reset();
    } catch (...) {
        // Closing runs while windows and data sets go away, where nothing may escape.
        qWarning("Graph %d did not close cleanly", int(graph));
    }
}

void DataSet::deleteTempPlotFile()
{
    if (m_settings.filePath().isEmpty())
        return;
    QFile::remove(tempPlotName());
}

void DataSet::deleteGraph(qint32 graph)
{
    const qint32 event = graphEntry(graph).event;
    if (event < 1)
        throw KvError(kErrOriginalGraph, QStringLiteral("This function can not be used with an Original graph."),
                      kSource);
    m_graphSettings.writeString(graph, QStringLiteral("Graph Deleted"), QStringLiteral("T"));
    for (int kind : kPointFileKinds) {
        const QString file = m_settings.customFileName(kind, event);
        if (fileExists(file))
            QFile::remove(file);
    }
    const QString plotFile = eventPlotName(event);
    if (fileExists(plotFile))
        QFile::remove(plotFile);
}

void DataSet::copyEventPointFiles(qint32 fromEvent, qint32 toEvent)
{
    for (int kind : kPointFileKinds) {
        const QString from = m_settings.customFileName(kind, fromEvent);
        const QString to = m_settings.customFileName(kind, toEvent);
        if (!fileExists(from))
            continue;
        QString error;
        if (!SafeFileWriter::copyFile(from, to, SafeFileWriter::Existing::Replace, error))
            throw KvError(KvErrorNr::FileAccess,
                          QStringLiteral("Can't copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + error,
                          kSource);
    }
}
