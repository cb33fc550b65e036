#include "dataset/SubGraphOffset.h"

#include "dataset/DataSet.h"
#include "dataset/GraphResults.h"
#include "common/KvError.h"
#include "datafiles/MovedValueShift.h"
#include "datafiles/SetFileJournal.h"
#include "datafiles/SetWriteLock.h"
#include "datafiles/SettingsFile.h"

namespace {

const QString kMoveGraph = QStringLiteral("MoveGraph");
const QString kMoveGraphY = QStringLiteral("MoveGraphY");

} // namespace

SubGraphOffset::SubGraphOffset(DataSet &dataSet) : m_dataSet(dataSet) {}

double SubGraphOffset::graphOffset(qint32 graph) const
{
    if (!m_dataSet.graphSettings().isTrue(graph, kMoveGraph))
        return 0.0;
    return m_dataSet.graphSettings().doubleOr(graph, kMoveGraphY, 0.0);
}

void SubGraphOffset::setGraphOffset(qint32 graph, double offset)
{
    if (!m_dataSet.graphIsEvent(graph))
        throw KvError(DataSet::kErrOriginalGraph, DataSet::kOffsetOriginalGraphMsg, DataSet::kSource);
    const qint32 channel = m_dataSet.graphChannel(graph);
    // A distance table clips below 0 (prepareGraphValues), so a VOD graph's shift could not be taken back.
    if (m_dataSet.isVodChannel(channel))
        throw KvError(DataSet::kErrVODGraph, DataSet::kOffsetVODGraphMsg, DataSet::kSource);
    const double change = offset - graphOffset(graph);
    if (change == 0.0)
        return;
    if (m_dataSet.editHistory().isIdle()) {
        m_dataSet.recordEdit(graph, [&] { setGraphOffset(graph, offset); });
        return;
    }

    const SetWriteLock lock(m_dataSet.settingsFileName());
    // Everything is read before the first write, so that a broken setting changes nothing.
    // The saved Y window would lose the curve at the next opening: it goes with the curve.
    const bool savedY = m_dataSet.graphSettings().isTrue(graph, QStringLiteral("YS"));
    double y1 = 0.0, y2 = 0.0;
    if (savedY) {
        y1 = m_dataSet.graphSettings().readDouble(graph, QStringLiteral("Y1")) + change;
        y2 = m_dataSet.graphSettings().readDouble(graph, QStringLiteral("Y2")) + change;
    }
    const QString section = m_dataSet.sectionName(graph);
    std::vector<IniProfile::Entry> keys{
        {section, kMoveGraphY, DataSet::savedNumber(offset)},
        {section, kMoveGraph, offset != 0.0 ? QStringLiteral("T") : QStringLiteral("F")}};
    if (savedY) {
        keys.push_back({section, QStringLiteral("Y1"), DataSet::savedNumber(y1)});
        keys.push_back({section, QStringLiteral("Y2"), DataSet::savedNumber(y2)});
    }

    // Moved points hold values as the graph showed them, so they move too:
    // the shifted values and the keys are one step, whatever cuts it short.
    SetFileJournal journal(m_dataSet.settingsFileName());
    if (m_dataSet.graphHasMovedPoints(graph)) {
        const SettingsFile &settings = m_dataSet.settings();
        const qint32 event = m_dataSet.graphEventNr(graph);
        const QString values = settings.customFileName(SettingsFile::kMovedPtsValueFile, event);
        journal.stage(values, shiftedMovedValues(
                                  settings.customFileName(SettingsFile::kMovedPtsLocationFile, event), values, change));
    }
    journal.commit(keys);
    journal.finish();
    m_dataSet.reloadPointStores(graph);
    GraphResults(m_dataSet).markOutOfDate(graph);
    m_dataSet.prepareGraphValues(graph, channel);
}
