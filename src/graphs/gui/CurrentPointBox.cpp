#include "graphs/gui/CurrentPointBox.h"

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

    QAbstractButton *selectPt1 = PictureButton(QStringLiteral("cmdSelectPt1"),
                                               QStringLiteral("Set the current point to be point 1"),
                                               &CurrentPointBox::SelectPoint1);
    QAbstractButton *selectPt2 = PictureButton(QStringLiteral("cmdSelectPt2"),
                                               QStringLiteral("Set the current point to be point 2"),
                                               &CurrentPointBox::SelectPoint2);
    QAbstractButton *deltaT = PictureButton(QStringLiteral("cmdDeltaT"),
                                            QStringLiteral("Calculate and show the time between Point 1 and 2"),
                                            &CurrentPointBox::DeltaT);
    QAbstractButton *deltaY = PictureButton(
        QStringLiteral("cmdDeltaY"),
        QStringLiteral("Calculate and show the difference in Y values of the 2 chosen points"), &CurrentPointBox::DeltaY);
    QAbstractButton *vod2pt = TextButton(
        QStringLiteral("cmdVod2pt"), QStringLiteral("2pt VOD"),
        QStringLiteral("Calculate the VOD between the 2 points by connecting them."), &CurrentPointBox::Vod2pt);
    QAbstractButton *vodLR = TextButton(
        QStringLiteral("cmdVodLR"), QStringLiteral("LR VOD"),
        QStringLiteral("Calculate the VOD between the 2 points using Linear Regression"), &CurrentPointBox::VodLR);
    QAbstractButton *copy = PictureButton(
        QStringLiteral("cmdCopy"),
        QStringLiteral("Copy the current point and the results of the most recent calculation to the clipboard."),
        &CurrentPointBox::Copy);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_clickedPt, 0, 1);
    grid->addWidget(selectPt1, 1, 0);
    grid->addWidget(m_selectedPt[0], 1, 1);
    grid->addWidget(selectPt2, 2, 0);
    grid->addWidget(m_selectedPt[1], 2, 1);
    auto *measures = new QHBoxLayout;
    for (QAbstractButton *button : {deltaT, deltaY, vod2pt, vodLR, copy})
        measures->addWidget(button);
    grid->addLayout(measures, 3, 0, 1, 2);
    setFixedSize(sizeHint());
}

QAbstractButton *CurrentPointBox::PictureButton(const QString &name, const QString &tooltip, Action action)
{
    auto *button = new QToolButton(this);
    button->setIcon(ToolbarIcons::Icon(name.mid(3)));
    button->setIconSize(QSize(22, 22));
    return Connected(button, name, tooltip, action);
}

QAbstractButton *CurrentPointBox::TextButton(const QString &name, const QString &caption, const QString &tooltip,
                                        Action action)
{
    return Connected(new QPushButton(caption, this), name, tooltip, action);
}

QAbstractButton *CurrentPointBox::Connected(QAbstractButton *button, const QString &name, const QString &tooltip,
                                       Action action)
{
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void CurrentPointBox::SetClickedPtText(const QString &text)
{
    m_clickedPt->setText(text);
}

void CurrentPointBox::SetSelectedPtText(int point, const QString &text)
{
    if (point == 1 || point == 2)
        m_selectedPt[point - 1]->setText(text);
}

void CurrentPointBox::OpenPointsBox()
{
    if (isVisible())
        return;
    show();
    if (!m_placed)
        PlaceByOwner();
    m_clickedPt->clear();
}

void CurrentPointBox::PlaceByOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // Low on the left, away from the toolbar at the top right.
    const QRect frame = owner->frameGeometry();
    const int margin = 16;
    move(frame.left() + margin, std::max(frame.top(), frame.bottom() - frameGeometry().height() - 3 * margin));
    m_placed = true;
}

void CurrentPointBox::Unload()
{
    hide();
    ClearFields();
    m_everLoaded = false;
}

void CurrentPointBox::showEvent(QShowEvent *event)
{
    m_everLoaded = true;
    QWidget::showEvent(event);
}

void CurrentPointBox::closeEvent(QCloseEvent *event)
{
    if (m_allowClose) {
        ClearFields();
        m_everLoaded = false;
        event->accept();
        return;
    }
    // Only hidden: the next point mode brings it back with its points.
    event->ignore();
    hide();
}

void CurrentPointBox::SelectPoint(int point)
{
    if (!m_hub.Picks().bPickedPointSet()) {
        ShowMessage(m_ui, QStringLiteral("You must click on a data point in the current graph before this button "
                                         "will work."));
        return;
    }
    m_hub.Picks().SelectPoint(point);
}

void CurrentPointBox::SendTwoPointMsg(GraphMessage code)
{
    if (!m_hub.Picks().bBothPointsSet() || !m_hub.anyDataSetOpen()) {
        ShowMessage(m_ui, QStringLiteral("Both Point 1 and Point 2 must be set to use this function."));
        return;
    }
    m_hub.SendCurGraphMsg(code);
}

void CurrentPointBox::SendVodMsg(GraphMessage code)
{
    if (!m_hub.anyDataSetOpen() || !m_hub.currentGraphSetting(GraphSetting::IsVod)) {
        ShowMessage(m_ui, QStringLiteral("This function is only available for VOD graphs."));
        return;
    }
    SendTwoPointMsg(code);
}

void CurrentPointBox::Copy()
{
    if (m_hub.anyDataSetOpen())
        m_hub.CopyPointsToClipboard();
}

void CurrentPointBox::ClearFields()
{
    m_clickedPt->clear();
    for (QLineEdit *field : m_selectedPt)
        field->clear();
}

void InstallPointsBox(GraphWindows &windows, CurrentPointBox &box)
{
    windows.pointsBox = &box;
}
