#include "graphs/core/PickedPoints.h"

#include "graphs/core/PointsBoxView.h"
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/UserInterface.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString numberOrEmpty(bool set, double value, const QString &pattern)
{
    return set ? sFormat(value, pattern) : QString();
}

} // namespace

PickedPoints::TimeFormat PickedPoints::CurrentTimeFormat() const
{
    return m_timeFormat ? m_timeFormat(m_current.first, m_current.second) : TimeFormat();
}

QString PickedPoints::sPickedPointText(double x, double y) const
{
    return sFormat(x, CurrentTimeFormat().pattern) + u',' + sFormat(y, QStringLiteral("0.00000"));
}

QString PickedPoints::sSelectedPointText(double x, double y) const
{
    return sFormat(x, CurrentTimeFormat().pattern) + u',' + sFormat(y, QStringLiteral("0.000000"));
}

PickedPoints::Record &PickedPoints::CurrentRecord()
{
    return m_records[m_current];
}

const PickedPoints::Record &PickedPoints::Current() const
{
    const auto found = m_records.find(m_current);
    return found == m_records.end() ? m_empty : found->second;
}

void PickedPoints::ResetPickedPoints()
{
    m_records.clear();
    m_box.SetClickedPtText(QString());
    m_box.SetSelectedPtText(1, QString());
    m_box.SetSelectedPtText(2, QString());
}

void PickedPoints::SelectPickGraph(qint32 graphNr, qint32 dataSetNr)
{
    m_current = {dataSetNr, graphNr};
    const Record &r = CurrentRecord();
    if (r.pickedSet)
        m_box.SetVisible(false);
    else if (m_box.bVisible())
        m_box.SetClickedPtText(QString());
    if (!m_box.bVisible())
        return;
    m_box.SetSelectedPtText(1, r.point1Set ? sSelectedPointText(r.point1X, r.point1Y) : QString());
    m_box.SetSelectedPtText(2, r.point2Set ? sSelectedPointText(r.point2X, r.point2Y) : QString());
}

void PickedPoints::SetPickedPoint(double x, double y)
{
    Record &r = CurrentRecord();
    r.pickedX = x;
    r.pickedY = y;
    r.pickedSet = true;
    m_box.SetVisible(true);
    if (m_box.bVisible())
        m_box.SetClickedPtText(sPickedPointText(x, y));
}

bool PickedPoints::bPickedPointSet() const
{
    return Current().pickedSet;
}

bool PickedPoints::bBothPointsSet() const
{
    return Current().point1Set && Current().point2Set;
}

void PickedPoints::SelectPoint(int point)
{
    if (point != 1 && point != 2)
        return;
    Record &r = CurrentRecord();
    if (!r.pickedSet)
        return;
    if (point == 1) {
        r.point1X = r.pickedX;
        r.point1Y = r.pickedY;
        r.point1Set = true;
    } else {
        r.point2X = r.pickedX;
        r.point2Y = r.pickedY;
        r.point2Set = true;
    }
    if (m_box.bVisible())
        m_box.SetSelectedPtText(point, sSelectedPointText(r.pickedX, r.pickedY));
}

void PickedPoints::GetTwoPoints(bool &rbBothSet, double &rdX1, double &rdY1, double &rdX2, double &rdY2) const
{
    const Record &r = Current();
    rbBothSet = r.point1Set && r.point2Set;
    rdX1 = r.point1X;
    rdY1 = r.point1Y;
    rdX2 = r.point2X;
    rdY2 = r.point2Y;
}

void PickedPoints::SetPointInfo(const QString &text)
{
    Record &r = CurrentRecord();
    r.info = text;
    r.infoSet = true;
}

void PickedPoints::CopyPointsToClipboard(const QString &yUnits)
{
    const Record &r = Current();
    const TimeFormat time = CurrentTimeFormat();
    const QString timeUnits = u' ' + time.units + QStringLiteral(", ");
    QString text;
    if (r.infoSet) {
        text = kCrLf + numberOrEmpty(r.point1Set, r.point1X, time.pattern) + timeUnits
               + numberOrEmpty(r.point1Set, r.point1Y, QStringLiteral("0.000000")) + u' ' + yUnits + kCrLf
               + numberOrEmpty(r.point2Set, r.point2X, time.pattern) + timeUnits
               + numberOrEmpty(r.point2Set, r.point2Y, QStringLiteral("0.000000")) + u' ' + yUnits + kCrLf + r.info
               + kCrLf;
    } else {
        text = kCrLf + numberOrEmpty(r.pickedSet, r.pickedX, time.pattern) + timeUnits
               + numberOrEmpty(r.pickedSet, r.pickedY, QStringLiteral("0.00000")) + u' ' + yUnits + kCrLf;
    }
    m_ui.SetClipboardText(text);
    ShowMessage(m_ui, QStringLiteral("Current point information copied to the clipboard.[nl]"
                                     "It can now be pasted to another application."));
}

void PickedPoints::SetAllowCloseShowPts(bool allowClosing)
{
    m_box.SetAllowClose(allowClosing);
}
