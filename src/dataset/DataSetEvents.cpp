#include "dataset/DataSet.h"

#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "datafiles/PointFileAccess.h"
#include "datafiles/SetFileJournal.h"
#include "datafiles/SetWriteLock.h"

#include <QFile>

namespace {

const QString kMain = QStringLiteral("settings");
constexpr int kPointFileKinds[] = {SettingsFile::kMovedPtsLocationFile, SettingsFile::kMovedPtsValueFile,
                                   SettingsFile::kRemovedPtsFile};

} // namespace

void DataSet::addGraph(DataSetGraph *&created, qint32 &graphNr)
{
    auto entry = std::make_unique<GraphEntry>();
    entry->graph = m_host.createGraph();
    created = entry->graph.get();
    m_graphs.push_back(std::move(entry));
    graphNr = graphCount();
    created->setGraphAndDataSetNr(graphNr, m_dataSetNr);
}

void DataSet::addChannelGraph(qint32 &graphNr, qint32 channel)
{
    m_host.setPendingPlotName(QString());
    DataSetGraph *graph = nullptr;
    addGraph(graph, graphNr);
    graphEntry(graphNr).section = SettingsFile::channelSection(channel);
    graph->setAsEvent(false);
    graph->setChannelNr(channel);
}

void DataSet::resetChannelAnnotationCounts()
{
    // Annotations of a channel graph are numbered afresh in each editing session.
    if (m_access != SetAccess::Edit)
        return;
    std::vector<IniProfile::Entry> entries;
    for (qint32 c = 1; c <= m_nrChannels; ++c)
        if (!m_settings.skipsChannel(c))
            entries.push_back({SettingsFile::channelSection(c), QStringLiteral("NrAnnotations"), QStringLiteral("0")});
    try {
        m_settings.writeAll(entries);
    } catch (const KvError &e) {
        // The graphs still open; their new annotations then number on from the stored counts.
        qWarning("Annotation counts not reset: %s", qPrintable(e.description()));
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
        // Drawn as an edit cut short after its commit point left it, like the points.
        m_host.setPendingPlotName(SetFileJournal::readName(m_settings.filePath(), eventPlotName(event)));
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

// The new graph's point files are copied first; then its whole "Event" section
// and the event count go into the settings file in one write, the commit
// point: a save cut short leaves no partial section, and point files of an
// event beyond the count are leftovers that the next save overwrites.
qint32 DataSet::saveGraphAs(qint32 graph, const QString &title, qint32)
{
    const SetWriteLock lock(m_settings.filePath());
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
    const qint32 sourceEvent = graphEntry(graph).event;
    qint32 removedCount = 0, movedCount = 0;
    if (sourceEvent > 0) {
        // The counts of the files as they are copied.
        reloadPointStores(graph);
        if (graphHasRemovedPoints(graph))
            removedCount = removedStore(graph).storedCount();
        if (graphHasMovedPoints(graph))
            movedCount = movedStore(graph).storedCount();
    }

    const qint32 events = m_settings.mainIntOr(QStringLiteral("NrEventGraphs"), 0);
    if (events >= INT16_MAX)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + kMain + QStringLiteral("NrEventGraphs"), kSource);
    const qint32 event = events + 1;
    copyEventPointFiles(sourceEvent, event, removedCount > 0, movedCount > 0);

    const QString section = SettingsFile::eventSection(event);
    std::vector<IniProfile::Entry> entries;
    const auto add = [&](const QString &key, const QString &value) { entries.push_back({section, key, value}); };
    if (movedCount > 0)
        add(QStringLiteral("Moved"), QString::number(movedCount));
    if (removedCount > 0)
        add(QStringLiteral("Removed"), QString::number(removedCount));
    add(QStringLiteral("StartTimeInMilliSec"), savedNumber(xStart));
    add(QStringLiteral("EndTimeMilliSec"), savedNumber(xEnd));
    add(QStringLiteral("YS"), QStringLiteral("T"));
    add(QStringLiteral("Y1"), savedNumber(yMin));
    add(QStringLiteral("Y2"), savedNumber(yMax));
    add(QStringLiteral("EventChannelNr"), QString::number(channel));
    add(QStringLiteral("EventTitle"), title);
    add(QStringLiteral("NrAnnotations"), QString::number(annotations));
    if (scope) {
        add(QStringLiteral("Y formula"),
            m_graphSettings.stringOr(graph, QStringLiteral("Y formula"), QStringLiteral("1*V+0")));
        add(QStringLiteral("Y quantity"),
            m_graphSettings.stringOr(graph, QStringLiteral("Y quantity"), QStringLiteral("Voltage")));
        add(QStringLiteral("Y units"), m_graphSettings.stringOr(graph, QStringLiteral("Y units"), QStringLiteral("V")));
    }
    entries.push_back({kMain, QStringLiteral("NrEventGraphs"), QString::number(event)});
    m_settings.writeAll(entries);

    DataSetGraph *added = nullptr;
    qint32 h = 0;
    addGraph(added, h);
    try {
        GraphEntry &entry = graphEntry(h);
        entry.section = section;
        entry.event = event;
        prepareMovedStore(event, h);
        prepareRemovedStore(event, h);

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
    double shift = 0.0;
    if (m_graphSettings.isTrue(graph, QStringLiteral("MoveGraph"))) {
        shift = m_graphSettings.doubleOr(graph, QStringLiteral("MoveGraphY"), 0.0);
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
    graphEntry(graph).offset = shift;
    ++graphEntry(graph).plotStamp;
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
    // A set opened only to be read leaves the files alone: another program
    // may be saving a graph through this one.
    if (m_settings.filePath().isEmpty() || m_access != SetAccess::Edit)
        return;
    QFile::remove(tempPlotName());
}

// The section's mark is the commit point; the files go after it.
void DataSet::deleteGraph(qint32 graph)
{
    const qint32 event = graphEntry(graph).event;
    if (event < 1)
        throw KvError(kErrOriginalGraph, QStringLiteral("This function can not be used with an Original graph."),
                      kSource);
    if (m_history.isIdle()) {
        recordEdit(graph, [&] { deleteGraph(graph); });
        return;
    }
    const SetWriteLock lock(m_settings.filePath());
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

void DataSet::copyEventPointFiles(qint32 fromEvent, qint32 toEvent, bool removed, bool moved)
{
    for (int kind : kPointFileKinds) {
        const QString from = m_settings.customFileName(kind, fromEvent);
        const QString to = m_settings.customFileName(kind, toEvent);
        const bool counted = kind == SettingsFile::kRemovedPtsFile ? removed : moved;
        if (!counted || fromEvent < 1 || !fileExists(from)) {
            // A leftover of a save cut short must not show up in the new graph.
            if (pointFileLength(to) > 0)
                replacePointFile(to, QByteArrayView(), kSource);
            continue;
        }
        QString error;
        if (!SafeFileWriter::copyFile(from, to, SafeFileWriter::Existing::Replace, error))
            throw KvError(KvErrorNr::FileAccess,
                          QStringLiteral("Can't copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + error,
                          kSource);
    }
}
