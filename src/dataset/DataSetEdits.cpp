#include "dataset/DataSet.h"
#include "dataset/GraphResults.h"

#include "common/FileReadScope.h"
#include "common/KvError.h"
#include "datafiles/PointFileAccess.h"
#include "datafiles/SetFileJournal.h"
#include "datafiles/SetWriteLock.h"

#include <algorithm>
#include <cmath>

qint32 DataSet::timeToSampleIndex(double time) const
{
    const qint32 n = m_rawLoaded ? m_pointsPerChannel : 0;
    if (n < 2)
        throw KvError(kErrNoSamples, QStringLiteral("The data set has no samples to edit or measure."), kSource);
    const double index = (time * timeFactor() - m_startTimeMs) / timeStepMs();
    if (std::isnan(index))
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Invalid time"), kSource);
    return qint32(std::clamp(std::nearbyint(index), 1.0, double(n - 1)));
}

bool DataSet::graphHasRemovedPoints(qint32 graph) const
{
    return m_graphSettings.intOr(graph, QStringLiteral("Removed"), 0) > 0;
}

bool DataSet::graphHasMovedPoints(qint32 graph) const
{
    return m_graphSettings.intOr(graph, QStringLiteral("Moved"), 0) > 0;
}

RemovedPointStore &DataSet::removedStore(qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (!entry.removedReady || !entry.removed)
        throw KvError(kErrOriginalGraph, kOriginalGraphMsg, kSource);
    return *entry.removed;
}

MovedPointStore &DataSet::movedStore(qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (!entry.movedReady || !entry.moved)
        throw KvError(kErrOriginalGraph, kOriginalGraphMsg, kSource);
    return *entry.moved;
}

// Each point edit runs under the set's write lock and writes the point files
// first, then the graph's counter, in one settings write, as the store now
// counts them: the counter is the commit point, and an edit killed before it
// leaves files that the next edit takes as they are or starts afresh.
void DataSet::reloadPointStores(qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (entry.event < 1 || !entry.removedReady || !entry.movedReady)
        throw KvError(kErrOriginalGraph, kOriginalGraphMsg, kSource);
    // Counters, the journal's mark: many reads, and under the lock nobody else writes.
    const FileReadScope settingsRead(m_settings.filePath());
    // Point files that no counter counts are the leftovers of an edit cut
    // short; they never come back, the next edit starts them afresh.
    const auto clearUncounted = [&](const QString &counter, std::initializer_list<int> kinds) {
        if (m_graphSettings.intOr(graph, counter, 0) > 0)
            return;
        for (int kind : kinds) {
            const QString file = m_settings.customFileName(kind, entry.event);
            if (pointFileLength(file) > 0)
                replacePointFile(file, QByteArrayView(), kSource);
        }
    };
    clearUncounted(QStringLiteral("Removed"), {SettingsFile::kRemovedPtsFile});
    clearUncounted(QStringLiteral("Moved"), {SettingsFile::kMovedPtsLocationFile, SettingsFile::kMovedPtsValueFile});
    // Another program may have edited the files since they were read.
    entry.removedReady = false;
    entry.movedReady = false;
    prepareRemovedStore(entry.event, graph);
    prepareMovedStore(entry.event, graph);
    // An edit killed after its point file but before its counter is taken as done.
    std::vector<IniProfile::Entry> counts;
    const auto recount = [&](const QString &counter, qint32 stored) {
        const qint32 counted = m_graphSettings.intOr(graph, counter, 0);
        if (counted > 0 && counted != stored)
            counts.push_back({entry.section, counter, QString::number(stored)});
    };
    recount(QStringLiteral("Removed"), entry.removed->storedCount());
    recount(QStringLiteral("Moved"), entry.moved->storedCount());
    if (!counts.empty())
        m_settings.writeAll(counts);
}

void DataSet::storeRemovedPt(double time, qint32 graph, qint32 channel)
{
    removedStore(graph);
    if (m_history.isIdle()) {
        recordEdit(graph, [&] { storeRemovedPt(time, graph, channel); });
        return;
    }
    const SetWriteLock lock(m_settings.filePath());
    reloadPointStores(graph);
    RemovedPointStore &store = removedStore(graph);
    const qint32 sample = timeToSampleIndex(time);
    if (store.isRemoved(sample))
        return;
    ++graphEntry(graph).plotStamp;
    store.storeRemoved(sample);
    m_graphSettings.writeString(graph, QStringLiteral("Removed"), QString::number(store.storedCount()));
    GraphResults(*this).markOutOfDate(graph);
}

void DataSet::storeMovedPt(qint32 graph, qint32, double time, double newValue)
{
    movedStore(graph);
    storeMovedPtAtIndex(graph, timeToSampleIndex(time), newValue);
}

void DataSet::storeMovedPtAtIndex(qint32 graph, qint32 sample, double newValue)
{
    storeMovedPtsAtIndices(graph, {MovedPt{sample, newValue}});
}

void DataSet::storeMovedPtsAtIndices(qint32 graph, const std::vector<MovedPt> &points)
{
    movedStore(graph);
    if (m_history.isIdle()) {
        recordEdit(graph, [&] { storeMovedPtsAtIndices(graph, points); });
        return;
    }
    const qint32 n = m_rawLoaded ? m_pointsPerChannel : 0;
    for (const MovedPt &point : points)
        if (point.location < 1 || point.location > n)
            throw KvError(kErrNoSamples,
                          QStringLiteral("Sample %1 lies outside the record of %2 samples").arg(point.location).arg(n),
                          kSource);

    const SetWriteLock lock(m_settings.filePath());
    reloadPointStores(graph);
    MovedPointStore &store = movedStore(graph);
    // The counter follows the files, also when the store fails part-way.
    const auto commit = [&] {
        const QString key = QStringLiteral("Moved");
        const qint32 count = store.storedCount();
        if (count != m_graphSettings.intOr(graph, key, 0))
            m_graphSettings.writeString(graph, key, QString::number(count));
    };
    qint32 newlyMoved = 0;
    ++graphEntry(graph).plotStamp;
    try {
        store.storeMovedBatch(points, newlyMoved);
    } catch (...) {
        commit();
        GraphResults(*this).markOutOfDate(graph);
        throw;
    }
    commit();
    GraphResults(*this).markOutOfDate(graph);
}

QString DataSet::pointFileToRead(int kind, qint32 event) const
{
    // An edit cut short after its commit point leaves its new file beside the old one.
    return SetFileJournal::readName(m_settings.filePath(), m_settings.customFileName(kind, event));
}

void DataSet::prepareRemovedStore(qint32 event, qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (entry.removedReady)
        return;
    ++entry.plotStamp;
    auto store = std::make_unique<RemovedPointStore>();
    store->setup(pointFileToRead(SettingsFile::kRemovedPtsFile, event));
    entry.removed = std::move(store);
    entry.removedReady = true;
}

void DataSet::prepareMovedStore(qint32 event, qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (entry.movedReady)
        return;
    ++entry.plotStamp;
    auto store = std::make_unique<MovedPointStore>();
    store->setup(pointFileToRead(SettingsFile::kMovedPtsLocationFile, event),
                 pointFileToRead(SettingsFile::kMovedPtsValueFile, event));
    entry.moved = std::move(store);
    entry.movedReady = true;
}

bool DataSet::showsOpenClosedCircuit(qint32 graph) const
{
    try {
        const DataSetGraph &g = graphObject(graph);
        return g.isEventGraph() && g.isVodGraph() && m_graphSettings.intOr(graph, QStringLiteral("ShowOC"), 0) == 1;
    } catch (const KvError &) {
        return false;
    }
}

void DataSet::processCurGraphEdit(qint32 graph, const AnnotationEdit &edit)
{
    if (graph >= 0)
        graphObject(graph).processEdit(edit);
}

void DataSet::processCurGraphEditTitle(qint32 graph, const AnnotationEdit &edit, bool vibrationMode)
{
    if (!vibrationMode)
        graphObject(graph).processEditTitle(edit);
}

void DataSet::saveFile()
{
    m_host.offerSetForCopy(m_settings.filePath());
}
