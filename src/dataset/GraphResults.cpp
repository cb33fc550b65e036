/*
 * Keeps a graph's measurement results in its settings section as a count, numbered entries and an
 * out-of-date mark. Readers clamp the stored count and decode each entry. Writers take the set's
 * write lock on the settings file and write. They tell the host through resultsChanged only once
 * the lock is released. Marking out of date sets the mark to the current count, so results added
 * afterwards read as up to date.
 */
#include "dataset/GraphResults.h"

#include "dataset/DataSet.h"
#include "datafiles/SetWriteLock.h"

#include <algorithm>

namespace {

const QString kCount = QStringLiteral("NrResults");
const QString kOutOfDate = QStringLiteral("ResultsOutOfDate");
// Far more than anyone measures on one graph; a larger count is not ours.
constexpr qint32 kMaxResults = 10000;

QString entryKey(qint32 n)
{
    return QStringLiteral("Result %1").arg(n);
}

} // namespace

GraphResults::GraphResults(DataSet &dataSet) : m_dataSet(dataSet) {}

qint32 GraphResults::count(qint32 graph) const
{
    // A missing or malformed count reads as 0, a negative one as 0, and one above 10000 as 10000.
    return std::clamp(m_dataSet.graphSettings().intOr(graph, kCount, 0), 0, kMaxResults);
}

std::vector<MeasurementResult> GraphResults::results(qint32 graph) const
{
    const GraphSettings &settings = m_dataSet.graphSettings();
    const qint32 n = count(graph);
    const qint32 outOfDate = settings.intOr(graph, kOutOfDate, 0);
    std::vector<MeasurementResult> list;
    for (qint32 i = 1; i <= n; ++i) {
        std::optional<MeasurementResult> r = decodeMeasurementResult(settings.stringOr(graph, entryKey(i), QString()));
        if (!r)
            continue;
        // Entry numbers are compared, not list positions. With outOfDate 2 and entry 2 unreadable,
        // entry 3 is up to date and becomes the list's second item.
        r->outOfDate = i <= outOfDate;
        list.push_back(*r);
    }
    return list;
}

void GraphResults::add(qint32 graph, const MeasurementResult &result)
{
    {
        const SetWriteLock lock(m_dataSet.settingsFileName());
        const QString section = m_dataSet.sectionName(graph);
        // The count is read after the lock is taken, and the entry and its new count go out in one
        // writeAll.
        const qint32 n = count(graph) + 1;
        m_dataSet.settings().writeAll({{section, entryKey(n), encodeMeasurementResult(result)},
                                       {section, kCount, QString::number(n)}});
    }
    // The host is told after the inner block has released the lock.
    m_dataSet.host().resultsChanged();
}

bool GraphResults::markOutOfDate(qint32 graph)
{
    // Most graphs have no results: an edit of them takes no further lock or write.
    if (count(graph) == 0)
        return false;
    {
        const SetWriteLock lock(m_dataSet.settingsFileName());
        // Read again under the lock; the unlocked check above only skips graphs without results.
        const qint32 n = count(graph);
        // A mark already at or above the count (count 3, mark 3) means nothing was up to date: no
        // write and no notice.
        if (m_dataSet.graphSettings().intOr(graph, kOutOfDate, 0) >= n)
            return false;
        m_dataSet.graphSettings().writeString(graph, kOutOfDate, QString::number(n));
    }
    m_dataSet.host().resultsChanged();
    return true;
}

void GraphResults::clear(qint32 graph)
{
    {
        const SetWriteLock lock(m_dataSet.settingsFileName());
        const QString section = m_dataSet.sectionName(graph);
        // The entries are not erased. With the count at 0 they are no longer read, and the next
        // add overwrites Result 1.
        m_dataSet.settings().writeAll({{section, kCount, QStringLiteral("0")}, {section, kOutOfDate, QStringLiteral("0")}});
    }
    m_dataSet.host().resultsChanged();
}
