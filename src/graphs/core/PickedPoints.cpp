/*
 * Keeps a picked point and two selected points for each (data set, graph) pair and mirrors them
 * into the Current Point box, writing times in the format the optional time-format source gives
 * for the current graph. selectPickGraph chooses the current pair, and the other calls then act on
 * that pair's record. Calls that change a record create it through currentRecord; the read-only
 * calls fall back to an empty record without adding one. The picked point is written with five
 * decimals and the selected points with six.
 */
#include "graphs/core/PickedPoints.h"

#include "graphs/core/PointsBoxView.h"
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"
#include "common/UserInterface.h"

namespace {

// Clipboard lines end in CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// An unset point gives empty number fields, so its line still carries the units and separators.
QString numberOrEmpty(bool set, double value, const QString &pattern)
{
    return set ? format(value, pattern) : QString();
}

} // namespace

PickedPoints::TimeFormat PickedPoints::currentTimeFormat() const
{
    // Without a time-format source the defaults apply: ms, pattern 0.0000 and no value units.
    return m_timeFormat ? m_timeFormat(m_current.first, m_current.second) : TimeFormat();
}

namespace {

// "0.0490 ms, 0.35625 m": a point read without the chart beside it.
QString pointText(const PickedPoints::TimeFormat &time, double x, double y, const QString &valuePattern)
{
    QString text = format(x, time.pattern) + u' ' + time.units + QStringLiteral(", ") + format(y, valuePattern);
    if (!time.valueUnits.isEmpty())
        text += u' ' + time.valueUnits;
    return text;
}

} // namespace

QString PickedPoints::pickedPointText(double x, double y) const
{
    return pointText(currentTimeFormat(), x, y, QStringLiteral("0.00000"));
}

QString PickedPoints::selectedPointText(double x, double y) const
{
    return pointText(currentTimeFormat(), x, y, QStringLiteral("0.000000"));
}

PickedPoints::Record &PickedPoints::currentRecord()
{
    // operator[] adds a default record for a pair it has not seen, so this call grows the table.
    return m_records[m_current];
}

const PickedPoints::Record &PickedPoints::current() const
{
    const auto found = m_records.find(m_current);
    // The lookup adds nothing; for an unknown pair the shared empty record is returned.
    return found == m_records.end() ? m_empty : found->second;
}

void PickedPoints::resetPickedPoints()
{
    // Clears the records of every graph of every set, not only the current graph.
    m_records.clear();
    m_box.setClickedPtText(QString());
    m_box.setSelectedPtText(1, QString());
    m_box.setSelectedPtText(2, QString());
}

void PickedPoints::selectPickGraph(qint32 graphNr, qint32 dataSetNr)
{
    // The parameters come as (graph, data set), but the key is stored as (data set, graph) to
    // match the table.
    m_current = {dataSetNr, graphNr};
    // Selecting a graph creates its record even when nothing is ever picked on it.
    const Record &r = currentRecord();
    if (r.pickedSet)
        m_box.setShown(false);
    else if (m_box.shown())
        m_box.setClickedPtText(QString());
    // When the box is not shown, the selected-point fields are left as they were.
    if (!m_box.shown())
        return;
    m_box.setSelectedPtText(1, r.point1Set ? selectedPointText(r.point1X, r.point1Y) : QString());
    m_box.setSelectedPtText(2, r.point2Set ? selectedPointText(r.point2X, r.point2Y) : QString());
}

void PickedPoints::setPickedPoint(double x, double y)
{
    Record &r = currentRecord();
    r.pickedX = x;
    r.pickedY = y;
    r.pickedSet = true;
    m_box.setShown(true);
    // shown() is checked again because a box without a window system stays hidden after
    // setShown(true).
    if (m_box.shown())
        m_box.setClickedPtText(pickedPointText(x, y));
}

bool PickedPoints::pickedPointSet() const
{
    return current().pickedSet;
}

bool PickedPoints::bothPointsSet() const
{
    return current().point1Set && current().point2Set;
}

void PickedPoints::selectPoint(int point)
{
    // Point numbers other than 1 and 2 are ignored, and so is a call made before any point is
    // picked.
    if (point != 1 && point != 2)
        return;
    Record &r = currentRecord();
    if (!r.pickedSet)
        return;
    if (point == 1) {
        // The picked values are copied, so picking a new point later does not move a selected
        // point.
        r.point1X = r.pickedX;
        r.point1Y = r.pickedY;
        r.point1Set = true;
    } else {
        r.point2X = r.pickedX;
        r.point2Y = r.pickedY;
        r.point2Set = true;
    }
    if (m_box.shown())
        m_box.setSelectedPtText(point, selectedPointText(r.pickedX, r.pickedY));
}

std::optional<std::pair<QPointF, QPointF>> PickedPoints::twoPoints() const
{
    const Record &r = current();
    if (!r.point1Set || !r.point2Set)
        return std::nullopt;
    // Points are returned only when both are selected; otherwise the result is empty.
    return std::pair{QPointF(r.point1X, r.point1Y), QPointF(r.point2X, r.point2Y)};
}

void PickedPoints::setPointInfo(const QString &text)
{
    Record &r = currentRecord();
    r.info = text;
    // Once info is set, the clipboard takes the two-point form with the info text instead of the
    // picked point.
    r.infoSet = true;
}

void PickedPoints::copyPointsToClipboard(const QString &yUnits)
{
    const Record &r = current();
    const TimeFormat time = currentTimeFormat();
    const QString timeUnits = u' ' + time.units + QStringLiteral(", ");
    QString text;
    if (r.infoSet) {
        // With info set and only point 1 selected, the second line holds just the unit separator
        // and the Y units, for example " ms,  m" with yUnits "m".
        text = kCrLf + numberOrEmpty(r.point1Set, r.point1X, time.pattern) + timeUnits
               + numberOrEmpty(r.point1Set, r.point1Y, QStringLiteral("0.000000")) + u' ' + yUnits + kCrLf
               + numberOrEmpty(r.point2Set, r.point2X, time.pattern) + timeUnits
               + numberOrEmpty(r.point2Set, r.point2Y, QStringLiteral("0.000000")) + u' ' + yUnits + kCrLf + r.info
               + kCrLf;
    } else {
        // When no point is picked, the line still has its separators and units but no numbers.
        text = kCrLf + numberOrEmpty(r.pickedSet, r.pickedX, time.pattern) + timeUnits
               + numberOrEmpty(r.pickedSet, r.pickedY, QStringLiteral("0.00000")) + u' ' + yUnits + kCrLf;
    }
    m_ui.setClipboardText(text);
    // The message is shown after the clipboard text has been set.
    showMessage(m_ui, QStringLiteral("Current point information copied to the clipboard.[nl]"
                                     "It can now be pasted to another application."));
}

void PickedPoints::setAllowCloseShowPts(bool allowClosing)
{
    m_box.setAllowClose(allowClosing);
}
