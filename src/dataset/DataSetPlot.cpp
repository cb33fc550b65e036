/*
 * Handles time scaling, plot building and number saving for a data set. timeFactor and timeUnits
 * turn raw milliseconds into the set's chosen time unit. timing bundles these with the sample
 * count into a SampleTiming that every sample reader receives. takeOpeningPlot builds all channel
 * plots in one pass while the set opens. The remaining methods write times and axis values back to
 * the settings file in plain decimal form.
 */
#include "dataset/DataSet.h"

#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const QString kMain = QStringLiteral("settings");

} // namespace

QString DataSet::timeUnits() const
{
    return m_customTime ? m_timeUnits : QStringLiteral("ms");
}

void DataSet::setNewTimeMultiplier(double factor, const QString &units)
{
    // A new factor changes every time, so the shared plot stamp moves.
    ++m_plotStamp;
    m_timeFactor = factor;
    m_timeUnits = units;
    m_customTime = true;
}

QString DataSet::displayTimePattern() const
{
    double step = 0.0;
    try {
        // When timeStepMs throws a KvError, the step stays 0.
        step = timeStepMs() / timeFactor();
    } catch (const KvError &) {
        // No sample rate: the plain pattern.
    }
    return resolutionPattern(step, 4);
}

QString DataSet::titleTimePattern() const
{
    // Title times resolve 0.01 raw ms in display units, after a '#' prefix.
    return u'#' + resolutionPattern(0.01 / timeFactor(), 0);
}

double DataSet::timeFactor() const
{
    // A factor of 0 stands for no change, so it counts as 1 and is never a divisor of zero.
    return m_customTime && m_timeFactor != 0.0 ? m_timeFactor : 1.0;
}

SampleTiming DataSet::timing() const
{
    SampleTiming timing;
    // Without loaded raw data, readers see no points.
    timing.pointsPerChannel = m_rawLoaded ? m_pointsPerChannel : 0;
    timing.stepMs = timeStepMs();
    timing.startMs = m_startTimeMs;
    timing.factor = timeFactor();
    return timing;
}

quint64 DataSet::plotStamp(qint32 graph) const
{
    // The set-wide stamp plus the graph's own, so a change to either changes the sum.
    return m_plotStamp + graphEntry(graph).plotStamp;
}

std::optional<BuiltPlot> DataSet::takeOpeningPlot(qint32 graph, qint32 budget, std::vector<double> &x,
                                                 std::vector<double> &y)
{
    // Plots are handed out only while open builds channel graphs; event graphs get none.
    if (!m_openingPlots || graphIsEvent(graph))
        return std::nullopt;
    const qint32 channel = graphChannel(graph);
    // Every channel graph gets its channel's table, as the first one has.
    if (m_openingPlots->empty()) {
        // The first channel graph to ask triggers one pass that builds plots for every channel not
        // skipped, within the given budget.
        for (qint32 c = 1; c <= m_nrChannels; ++c)
            if (!m_settings.skipsChannel(c))
                m_openingPlots->push_back(ChannelPlot{c, {}, {}, {}});
        // The pass reads every page of the file.
        m_map->bringInWholeFile();
        PlotPointBuilder(*this).buildChannelPlots(*m_openingPlots, budget);
    }
    for (ChannelPlot &p : *m_openingPlots) {
        if (p.channel != channel || p.x.empty())
            continue;
        // Swapping hands the arrays over without copying. The emptied entry gives nullopt on a
        // second request for the same channel.
        x.swap(p.x);
        y.swap(p.y);
        p.x = {};
        p.y = {};
        return p.plot;
    }
    return std::nullopt;
}

GraphSampleReader DataSet::sampleReader(qint32 graph)
{
    m_map->checkIntact();
    GraphEntry &entry = graphEntry(graph);
    const qint32 channel = graphChannel(graph);
    // An edit store is used only once it is prepared and the graph has such points; otherwise the
    // reader sees the table's values alone.
    RemovedPointStore *removed = entry.removedReady && graphHasRemovedPoints(graph) ? entry.removed.get() : nullptr;
    MovedPointStore *moved = entry.movedReady && graphHasMovedPoints(graph) ? entry.moved.get() : nullptr;
    return GraphSampleReader(*m_map, channel, entry.table, removed, moved, timing());
}

GraphSampleReader DataSet::channelSampleReader(qint32 channel)
{
    // A channel reader ignores any graph's removed or moved points.
    return GraphSampleReader(*m_map, channel, channelTable(channel), nullptr, nullptr, timing());
}

std::optional<DirSettingsTimes> DataSet::dirSettingsTimes() const
{
    try {
        // Any KvError while reading, such as a missing Time1, gives nullopt for all the times.
        const QString file = m_settings.customFileName(SettingsFile::kDirSettingsFile, 0);
        if (!QFileInfo(file).isFile())
            return std::nullopt;
        SettingsFile dirSettings;
        dirSettings.setup(file);
        DirSettingsTimes times;
        // Digits default to 5 and the output folder number to 1 when absent.
        times.digitsAfterDecimal = dirSettings.mainIntOr(QStringLiteral("Digits after decimal"), 5);
        times.outputDirNr = dirSettings.mainIntOr(QStringLiteral("Output Dir Nr"), 1);
        times.time1 = dirSettings.doubleIn(kMain, QStringLiteral("Time1"));
        times.time2 = dirSettings.doubleIn(kMain, QStringLiteral("Time2"));
        times.applyAutoOffset = dirSettings.isTrue(kMain, QStringLiteral("Apply Auto Offset"));
        return times;
    } catch (const KvError &) {
        return std::nullopt;
    }
}

QString DataSet::savedNumber(double value)
{
    // Fifteen significant digits; the number is rewritten only when that form carries an exponent.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'e') || !std::isfinite(value))
        return text;
    // Plain decimals, as every reader of the file takes them.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // For 1.5e-7 the exponent is -7, so 21 decimals are printed, and trimming leaves "0.00000015".
    text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 330));
    if (text.contains(u'.')) {
        // Zeros are cut only after a decimal point, so integer digits such as those of 1e+20 are
        // kept.
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

void DataSet::saveNewStartEndTimes(qint32 graph, double start, double end)
{
    // Both keys go to the file in one writeAll call.
    m_settings.writeAll({{sectionName(graph), QStringLiteral("StartTimeInMilliSec"), savedNumber(start)},
                         {sectionName(graph), QStringLiteral("EndTimeMilliSec"), savedNumber(end)}});
}

void DataSet::saveNewStartEndYvalues(qint32 graph, double y1, double y2)
{
    m_settings.writeAll({{sectionName(graph), QStringLiteral("Y1"), savedNumber(y1)},
                         {sectionName(graph), QStringLiteral("Y2"), savedNumber(y2)}});
}

void DataSet::setNewAxisLimits(qint32 graph, double xmin, double ymin, double xmax, double ymax)
{
    if (graph < 0)
        return;
    graphObject(graph).setAxisLimits(xmin, ymin, xmax, ymax);
}
