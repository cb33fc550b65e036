/*
 * Maps 1-based graph and channel numbers onto the data set's stored entries, conversion tables and
 * settings keys. graphEntry does the one bounds check behind every graph accessor. graphObject
 * adds a second check, that the entry's graph is open, while graph() returns null for a closed
 * one. Values come from the channel settings (m_settings) and the per-graph settings
 * (m_graphSettings). The file also works out the sample time step and checks whether the settings
 * file can be written.
 */
#include "dataset/DataSet.h"
#include "datafiles/SetWriteLock.h"

#include "common/KvError.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The main section of the settings file, which holds the sample-rate keys read by timeStepMs.
const QString kMain = QStringLiteral("settings");

} // namespace

DataSet::GraphEntry &DataSet::graphEntry(qint32 graph) const
{
    // Graph numbers run from 1 to graphCount(), so graph 3 is m_graphs[2]; 0, a negative number or
    // one past the count throws SubscriptOutOfRange.
    if (graph < 1 || graph > graphCount())
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 does not exist").arg(graph), kSource);
    return *m_graphs[size_t(graph - 1)];
}

DataSetGraph &DataSet::graphObject(qint32 graph) const
{
    GraphEntry &entry = graphEntry(graph);
    // An entry can outlive its graph object. Callers that need the object get an error here, while
    // graph() below hands back null instead.
    if (!entry.graph)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 is closed").arg(graph), kSource);
    return *entry.graph;
}

DataSetGraph *DataSet::graph(qint32 graph) const
{
    return graphEntry(graph).graph.get();
}

QString DataSet::sectionName(qint32 graph) const
{
    return graphEntry(graph).section;
}

qint32 DataSet::graphChannel(qint32 graph) const
{
    return graphObject(graph).channelNr();
}

bool DataSet::graphIsEvent(qint32 graph) const
{
    // Any positive event number marks an event graph.
    return graphEntry(graph).event > 0;
}

const ConversionTable &DataSet::channelTable(qint32 channel) const
{
    // Channels are 1-based over m_channelTables, so channel 1 is index 0.
    if (channel < 1 || channel > qint32(m_channelTables.size()))
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Channel %1 does not exist").arg(channel),
                      kSource);
    return m_channelTables[size_t(channel - 1)];
}

const ConversionTable &DataSet::graphTable(qint32 graph) const
{
    return graphEntry(graph).table;
}

bool DataSet::isVodChannel(qint32 channel) const
{
    return m_settings.isVodChannel(channel);
}

VoltageRange DataSet::maxMinVoltages(qint32 channel) const
{
    VoltageRange range;
    range.max = m_settings.channelDouble(channel, QStringLiteral("MaxVoltage"));
    range.min = m_settings.channelDouble(channel, QStringLiteral("MinVoltage"));
    return range;
}

GraphChannelInfo DataSet::channelInfo(qint32 graph) const
{
    const DataSetGraph &g = graphObject(graph);
    GraphChannelInfo info;
    // An event graph takes its channel from the graph setting EventChannelNr; for any other graph,
    // the graph number itself is the channel.
    info.channel = g.isEventGraph() ? m_graphSettings.readInt(graph, QStringLiteral("EventChannelNr")) : graph;
    // Only a non-VOD channel gets a scope BNC number, which defaults to its own channel number
    // when the key is absent.
    if (!isVodChannel(info.channel))
        info.scopeBncNr = m_settings.channelIntOr(info.channel, QStringLiteral("Scope BNC Number"), info.channel);
    return info;
}

double DataSet::timeStepMs() const
{
    const qint32 channels = m_settings.channelCount();
    const double rate = m_settings.doubleIn(kMain, QStringLiteral("SampleSpeedInHz"));
    m_settings.intIn(kMain, QStringLiteral("PreTriggerPts"));
    // The negated comparison also rejects NaN, and isfinite rejects infinity, so only a positive
    // finite rate and at least one channel get past this check.
    if (!(rate > 0.0) || !std::isfinite(rate) || channels < 1)
        throw KvError(kErrTimeStep, QStringLiteral("No time step: SampleSpeedInHz is %1").arg(rate), kSource);
    // Those two recorders give the rate of one channel, the others of all together.
    if (m_settings.isOstravel() || m_settings.isLunetta())
        return 1000.0 / rate;
    // For example, 4 channels at 10000 Hz give 4 * 1000 / 10000 = 0.4 ms, while the two recorders
    // above give 1000 / 10000 = 0.1 ms.
    return channels * 1000.0 / rate;
}

void DataSet::setCurGraphStr(qint32 graph, GraphText code, const QString &text)
{
    // The event title goes straight into the graph settings, so it is stored even for a closed
    // graph; every other text needs the open graph object and throws without it.
    if (code == GraphText::EventTitle)
        m_graphSettings.writeString(graph, QStringLiteral("EventTitle"), text);
    else
        graphObject(graph).storeGraphString(code, text);
}

bool DataSet::isSettingsFileWritable()
{
    // An inspection must not write, so it only asks the file system.
    if (!SetWriteLock::writeRefusal(m_settings.filePath()).isEmpty())
        return false;
    // The file system reported no refusal, and in Inspect mode that alone settles the answer, with
    // no trial write.
    if (m_access == SetAccess::Inspect)
        return true;
    try {
        const QString section = sectionName(1);
        const QString key = QStringLiteral("Write");
        // Writes two different values and reads each one back, so a file that silently keeps its
        // old value fails on one of them. On success, graph 1's section is left holding Write=b.
        for (const QString &value : {QStringLiteral("a"), QStringLiteral("b")}) {
            m_settings.writeString(section, key, value);
            if (m_settings.stringIn(section, key) != value)
                return false;
        }
        // Any KvError from sectionName(1) or from the trial writes lands in the catch below, which
        // reports false unless the message is the write lock's in-use message.
        return true;
    } catch (const KvError &e) {
        // Another program editing the set does not make it read-only.
        return e.description() == SetWriteLock::kInUseMsg;
    }
}
