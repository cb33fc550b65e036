/*
 * Builds a tool window of read-only fields for the picked point and the two selected points, with
 * buttons that check the hub's pick state before asking the current graph for a measurement. Field
 * text arrives from outside through the PointsBoxView overrides. m_everLoaded is set when the box
 * is shown and reset by unload or by an allowed close. An ordinary close only hides the box, so
 * the selected points survive until the next opening.
 */
#include "graphs/gui/CurrentPointBox.h"

#include <QMainWindow>

#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/ToolbarIcons.h"
#include "common/GeneralUtils.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

QLineEdit *Field(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Sized for the sample text, so a long coordinate pair fits without widening the fixed-size
    // box.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-00000.0000,-00000.000000")));
    return field;
}

} // namespace

CurrentPointBox::CurrentPointBox(GraphHub &hub, UserInterface &ui, QWidget *owner)
    : QWidget(owner, Qt::Tool), m_hub(hub), m_ui(ui), m_clickedPt(Field(this, QStringLiteral("txtClickedPt"))),
      m_selectedPt{Field(this, QStringLiteral("txtSelectedPt_1")), Field(this, QStringLiteral("txtSelectedPt_2"))}
{
    setObjectName(QStringLiteral("CurrentPointBox"));
    setWindowTitle(QStringLiteral("Current Point"));

    QAbstractButton *selectPt1 = pictureButton(QStringLiteral("cmdSelectPt1"),
                                               QStringLiteral("Set the current point to be point 1"),
                                               &CurrentPointBox::selectPoint1);
    QAbstractButton *selectPt2 = pictureButton(QStringLiteral("cmdSelectPt2"),
                                               QStringLiteral("Set the current point to be point 2"),
                                               &CurrentPointBox::selectPoint2);
    QAbstractButton *deltaT = pictureButton(QStringLiteral("cmdDeltaT"),
                                            QStringLiteral("Calculate and show the time between Point 1 and 2"),
                                            &CurrentPointBox::DeltaT);
    QAbstractButton *deltaY = pictureButton(
        QStringLiteral("cmdDeltaY"),
        QStringLiteral("Calculate and show the difference in Y values of the 2 chosen points"), &CurrentPointBox::DeltaY);
    QAbstractButton *vod2pt = textButton(
        QStringLiteral("cmdVod2pt"), QStringLiteral("2pt VOD"),
        QStringLiteral("Calculate the VOD between the 2 points by connecting them."), &CurrentPointBox::vod2pt);
    QAbstractButton *vodLR = textButton(
        QStringLiteral("cmdVodLR"), QStringLiteral("LR VOD"),
        QStringLiteral("Calculate the VOD between the 2 points using Linear Regression"), &CurrentPointBox::vodLR);
    QAbstractButton *copy = pictureButton(
        QStringLiteral("cmdCopy"),
        QStringLiteral("Copy the current point and the results of the most recent calculation to the clipboard."),
        &CurrentPointBox::copy);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_clickedPt, 0, 1);
    grid->addWidget(selectPt1, 1, 0);
    grid->addWidget(m_selectedPt[0], 1, 1);
    grid->addWidget(selectPt2, 2, 0);
    grid->addWidget(m_selectedPt[1], 2, 1);
    auto *measures = new QHBoxLayout;
    for (QAbstractButton *button : {deltaT, deltaY, vod2pt, vodLR, copy})
        measures->addWidget(button);
    // Row 3 spans both columns, so the five measuring buttons sit under the fields and their
    // select buttons.
    grid->addLayout(measures, 3, 0, 1, 2);
    // The box is fixed at its natural size and cannot be resized.
    setFixedSize(sizeHint());
}

QAbstractButton *CurrentPointBox::pictureButton(const QString &name, const QString &tooltip, Action action)
{
    auto *button = new QToolButton(this);
    // The first three characters of the name are dropped, so "cmdDeltaT" looks up the icon
    // "DeltaT".
    button->setIcon(ToolbarIcons::icon(name.mid(3)));
    button->setIconSize(QSize(22, 22));
    return connected(button, name, tooltip, action);
}

QAbstractButton *CurrentPointBox::textButton(const QString &name, const QString &caption, const QString &tooltip,
                                        Action action)
{
    return connected(new QPushButton(caption, this), name, tooltip, action);
}

QAbstractButton *CurrentPointBox::connected(QAbstractButton *button, const QString &name, const QString &tooltip,
                                       Action action)
{
    button->setObjectName(name);
    button->setToolTip(tooltip);
    // Clicking a button does not move keyboard focus into the box.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void CurrentPointBox::setClickedPtText(const QString &text)
{
    m_clickedPt->setText(text);
}

void CurrentPointBox::setSelectedPtText(int point, const QString &text)
{
    // Points 1 and 2 map to fields 0 and 1; any other number is ignored.
    if (point == 1 || point == 2)
        m_selectedPt[point - 1]->setText(text);
}

void CurrentPointBox::openPointsBox()
{
    // Opening an already visible box leaves its fields as they are.
    if (isVisible())
        return;
    show();
    // The box is placed only the first time, so a position chosen later by the user is kept;
    // placing after show() uses the shown frame's height.
    if (!m_placed)
        placeByOwner();
    // Only the picked point is cleared; the selected points from before are kept.
    m_clickedPt->clear();
}

void CurrentPointBox::placeByOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // High on the left, below the graph's titles: a VOD trace starts low on the
    // left and rises to the right, so that corner of the plot stays empty.
    QRect area = owner->frameGeometry();
    // For a main window, the area is its central widget in screen coordinates, which excludes the
    // menu and tool bars.
    if (const auto *main = qobject_cast<const QMainWindow *>(owner); main && main->centralWidget())
        area = QRect(main->centralWidget()->mapToGlobal(QPoint(0, 0)), main->centralWidget()->size());
    const int margin = 16;
    const int belowTitles = 110;
    // For example, a top of 100, a bottom of 700 and a box height of 200 give y = min(210,
    // max(100, 500)) = 210. A bottom of 250 gives min(210, 100) = 100, pinning the box to the top.
    move(area.left() + 4 * margin, std::min(area.top() + belowTitles, std::max(area.top(), area.bottom() - frameGeometry().height())));
    m_placed = true;
}

void CurrentPointBox::unload()
{
    hide();
    clearFields();
    m_everLoaded = false;
}

void CurrentPointBox::showEvent(QShowEvent *event)
{
    m_everLoaded = true;
    QWidget::showEvent(event);
}

void CurrentPointBox::closeEvent(QCloseEvent *event)
{
    // An allowed close clears the fields and marks the box as not loaded, like unload, and lets
    // the close go ahead.
    if (m_allowClose) {
        clearFields();
        m_everLoaded = false;
        event->accept();
        return;
    }
    // Only hidden: the next point mode brings it back with its points.
    event->ignore();
    hide();
}

void CurrentPointBox::selectPoint(int point)
{
    // Both points are chosen from the picked point, so a point must be clicked in the graph first.
    if (!m_hub.picks().pickedPointSet()) {
        showMessage(m_ui, QStringLiteral("You must click on a data point in the current graph before this button "
                                         "will work."));
        return;
    }
    m_hub.picks().selectPoint(point);
}

void CurrentPointBox::sendTwoPointMsg(GraphMessage code)
{
    // An open data set is also required, because the measurement message goes to the current
    // graph.
    if (!m_hub.picks().bothPointsSet() || !m_hub.anyDataSetOpen()) {
        showMessage(m_ui, QStringLiteral("Both Point 1 and Point 2 must be set to use this function."));
        return;
    }
    m_hub.sendCurGraphMsg(code);
}

void CurrentPointBox::sendVodMsg(GraphMessage code)
{
    if (!m_hub.anyDataSetOpen() || !m_hub.currentGraphSetting(GraphSetting::IsVod)) {
        showMessage(m_ui, QStringLiteral("This function is only available for VOD graphs."));
        return;
    }
    // VOD measuring also needs both points, so the two-point checks run after the VOD check.
    sendTwoPointMsg(code);
}

void CurrentPointBox::copy()
{
    // With no data set open, Copy does nothing and shows no message.
    if (m_hub.anyDataSetOpen())
        m_hub.copyPointsToClipboard();
}

void CurrentPointBox::clearFields()
{
    m_clickedPt->clear();
    for (QLineEdit *field : m_selectedPt)
        field->clear();
}

void installPointsBox(GraphWindows &windows, CurrentPointBox &box)
{
    // Stores a pointer without taking ownership; the box must outlive its use by the windows.
    windows.pointsBox = &box;
}
