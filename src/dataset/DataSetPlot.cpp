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

void DataSet::SetNewTimeMultiplier(double factor, const QString &units)
{
    m_timeFactor = factor;
    m_timeUnits = units;
    m_customTime = true;
}

QString DataSet::displayTimePattern() const
{
    double step = 0.0;
    try {
        step = timeStepMs() / timeFactor();
    } catch (const KvError &) {
        // No sample rate: the plain pattern.
    }
    return sResolutionPattern(step, 4);
}

QString DataSet::titleTimePattern() const
{
    return u'#' + sResolutionPattern(0.01 / timeFactor(), 0);
}

double DataSet::timeFactor() const
{
    return m_customTime && m_timeFactor != 0.0 ? m_timeFactor : 1.0;
}

SampleTiming DataSet::Timing() const
{
    SampleTiming timing;
    timing.pointsPerChannel = m_rawLoaded ? m_pointsPerChannel : 0;
    timing.stepMs = timeStepMs();
    timing.startMs = m_startTimeMs;
    timing.factor = timeFactor();
    return timing;
}

GraphSampleReader DataSet::SampleReader(qint32 graph)
{
    GraphEntry &entry = Entry(graph);
    const qint32 channel = lGraphChannel(graph);
    RemovedPointStore *removed = entry.removedReady && graphHasRemovedPoints(graph) ? entry.removed.get() : nullptr;
    MovedPointStore *moved = entry.movedReady && graphHasMovedPoints(graph) ? entry.moved.get() : nullptr;
    return GraphSampleReader(*m_map, channel, entry.table, removed, moved, Timing());
}

GraphSampleReader DataSet::channelSampleReader(qint32 channel)
{
    return GraphSampleReader(*m_map, channel, ChannelTable(channel), nullptr, nullptr, Timing());
}

void DataSet::GetDirSettingsTimes(bool &rbFound, double &rdTime1, double &rdTime2, bool &rbApplyAutoOffset,
                                     qint32 &rlDigitsAfterDecimal, qint32 &rlOutputDirNr) const
{
    rbFound = false;
    try {
        const QString file = m_settings.customFileName(SettingsFile::kDirSettingsFile, 0);
        if (!QFileInfo(file).isFile())
            return;
        SettingsFile dirSettings;
        dirSettings.Setup(file);
        rlDigitsAfterDecimal = dirSettings.mainIntOr(QStringLiteral("Digits after decimal"), 5);
        rlOutputDirNr = dirSettings.mainIntOr(QStringLiteral("Output Dir Nr"), 1);
        rdTime1 = dirSettings.doubleIn(kMain, QStringLiteral("Time1"));
        rdTime2 = dirSettings.doubleIn(kMain, QStringLiteral("Time2"));
        rbApplyAutoOffset = dirSettings.isTrue(kMain, QStringLiteral("Apply Auto Offset"));
        rbFound = true;
    } catch (const KvError &) {
        rbFound = false;
    }
}

QString DataSet::savedNumber(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'e') || !std::isfinite(value))
        return text;
    // Plain decimals, as every reader of the file takes them.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 330));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

void DataSet::SaveNewStartEndTimes(qint32 graph, double start, double end)
{
    WriteGraphIniStr(graph, QStringLiteral("StartTimeInMilliSec"), savedNumber(start));
    WriteGraphIniStr(graph, QStringLiteral("EndTimeMilliSec"), savedNumber(end));
}

void DataSet::SaveNewStartEndYvalues(qint32 graph, double y1, double y2)
{
    WriteGraphIniStr(graph, QStringLiteral("Y1"), savedNumber(y1));
    WriteGraphIniStr(graph, QStringLiteral("Y2"), savedNumber(y2));
}

void DataSet::SetNewAxisLimits(qint32 graph, double xmin, double ymin, double xmax, double ymax)
{
    if (graph < 0)
        return;
    GraphObject(graph).SetAxisLimits(xmin, ymin, xmax, ymax);
}
