#include "dataset/DataSet.h"

#include "common/KvError.h"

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

void DataSet::storeRemovedPt(double time, qint32 graph, qint32)
{
    RemovedPointStore &store = removedStore(graph);
    const qint32 sample = timeToSampleIndex(time);
    if (store.isRemoved(sample))
        return;
    m_graphSettings.nextCounter(graph, QStringLiteral("Removed"));
    store.storeRemoved(sample);
}

void DataSet::storeMovedPt(qint32 graph, qint32, double time, double newValue)
{
    movedStore(graph);
    storeMovedPtAtIndex(graph, timeToSampleIndex(time), newValue);
}

void DataSet::storeMovedPtAtIndex(qint32 graph, qint32 sample, double newValue)
{
    MovedPointStore &store = movedStore(graph);
    const qint32 n = m_rawLoaded ? m_pointsPerChannel : 0;
    if (sample < 1 || sample > n)
        throw KvError(kErrNoSamples, QStringLiteral("Sample %1 lies outside the record of %2 samples").arg(sample).arg(n),
                      kSource);
    if (!store.storeMoved(sample, newValue))
        m_graphSettings.nextCounter(graph, QStringLiteral("Moved"));
}

void DataSet::storeMovedPtsAtIndices(qint32 graph, const std::vector<MovedPt> &points)
{
    MovedPointStore &store = movedStore(graph);
    const qint32 n = m_rawLoaded ? m_pointsPerChannel : 0;
    for (const MovedPt &point : points)
        if (point.location < 1 || point.location > n)
            throw KvError(kErrNoSamples,
                          QStringLiteral("Sample %1 lies outside the record of %2 samples").arg(point.location).arg(n),
                          kSource);

    // The counter follows the files, also when the store fails part-way.
    qint32 newlyMoved = 0;
    const auto addToCounter = [&] {
        if (newlyMoved == 0)
            return;
        const QString key = QStringLiteral("Moved");
        // An unreadable counter starts again from 0, as a single store's increment does.
        const qint64 before = m_graphSettings.intOr(graph, key, 0);
        const qint64 after = before + newlyMoved;
        if (after > INT32_MAX)
            throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + sectionName(graph) + key, kSource);
        m_graphSettings.writeString(graph, key, QString::number(after));
    };
    try {
        store.storeMovedBatch(points, newlyMoved);
    } catch (...) {
        addToCounter();
        throw;
    }
    addToCounter();
}

void DataSet::prepareRemovedStore(qint32 event, qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (entry.removedReady)
        return;
    auto store = std::make_unique<RemovedPointStore>();
    store->setup(m_settings.customFileName(SettingsFile::kRemovedPtsFile, event));
    entry.removed = std::move(store);
    entry.removedReady = true;
}

void DataSet::prepareMovedStore(qint32 event, qint32 graph)
{
    GraphEntry &entry = graphEntry(graph);
    if (entry.movedReady)
        return;
    auto store = std::make_unique<MovedPointStore>();
    store->setup(m_settings.customFileName(SettingsFile::kMovedPtsLocationFile, event),
                 m_settings.customFileName(SettingsFile::kMovedPtsValueFile, event));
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
