#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class PointsBoxView;
class UserInterface;

// The picked point and the two selected points of every graph of every open
// data set, shown in the "Current Point" box. Records are made as graphs are
// selected, so the table grows with the open sets and their graphs.
class PickedPoints
{
public:
    struct Record
    {
        bool infoSet = false;
        QString info;
        bool pickedSet = false;
        double pickedX = 0.0;
        double pickedY = 0.0;
        double point1X = 0.0;
        double point2X = 0.0;
        double point1Y = 0.0;
        double point2Y = 0.0;
        bool point1Set = false;
        bool point2Set = false;
    };

    // How a graph's times are written: its unit and number pattern.
    struct TimeFormat
    {
        QString units = QStringLiteral("ms");
        QString pattern = QStringLiteral("0.0000");
        QString valueUnits = {}; // the graph's Y units; none when unknown
    };
    // The time format of a graph (data set, graph); without one, times are in ms.
    using TimeFormatSource = std::function<TimeFormat(qint32 dataSetNr, qint32 graphNr)>;

    PickedPoints(UserInterface &ui, PointsBoxView &box, TimeFormatSource timeFormat = {})
        : m_ui(ui), m_box(box), m_timeFormat(std::move(timeFormat))
    {
    }

    void resetPickedPoints();
    void selectPickGraph(qint32 graphNr, qint32 dataSetNr);
    void setPickedPoint(double x, double y);
    bool pickedPointSet() const;
    bool bothPointsSet() const;
    // Point 1 or 2 becomes the picked point, when there is one.
    void selectPoint(int point);
    // Points 1 and 2, once both are selected.
    std::optional<std::pair<QPointF, QPointF>> twoPoints() const;
    void setPointInfo(const QString &text);
    // yUnits: the current graph's Y units (GraphText::YUnits).
    void copyPointsToClipboard(const QString &yUnits);
    void setAllowCloseShowPts(bool allowClosing);

    // Texts of the box's fields, in the current graph's time format.
    QString pickedPointText(double x, double y) const;
    QString selectedPointText(double x, double y) const;

    const Record &current() const;
    qint32 recordCount() const { return qint32(m_records.size()); }

private:
    Record &currentRecord();
    TimeFormat currentTimeFormat() const;

    UserInterface &m_ui;
    PointsBoxView &m_box;
    TimeFormatSource m_timeFormat;
    std::map<std::pair<qint32, qint32>, Record> m_records; // by (data set, graph)
    std::pair<qint32, qint32> m_current{0, 0};
    Record m_empty;
};
