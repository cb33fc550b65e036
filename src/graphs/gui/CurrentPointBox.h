#pragma once

#include "dataset/GraphMessage.h"
#include "graphs/core/PointsBoxView.h"

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class GraphHub;
class UserInterface;
struct GraphWindows;

// "Current Point": the picked point and the two selected points of the
// current graph, and the buttons that measure between the two. Point picking
// fills the fields; the measurements are done by the current graph's window.
class CurrentPointBox : public QWidget, public PointsBoxView
{
    Q_OBJECT

public:
    // owner: the main window, which the box stays above.
    CurrentPointBox(GraphHub &hub, UserInterface &ui, QWidget *owner);

    bool everLoaded() const override { return m_everLoaded; }
    bool shown() const override { return isVisible(); }
    void setShown(bool visible) override { setVisible(visible); }
    void setClickedPtText(const QString &text) override;
    void setSelectedPtText(int point, const QString &text) override;
    void setAllowClose(bool allow) override { m_allowClose = allow; }
    void openPointsBox() override;
    void closePointsBoxForGood() override { hide(); }

    // Closes the box whether or not closing is allowed; the next showing starts empty.
    void unload();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeByOwner();
    using Action = void (CurrentPointBox::*)();
    // A picture button shows the picture named like it without its "cmd".
    QAbstractButton *pictureButton(const QString &name, const QString &tooltip, Action action);
    QAbstractButton *textButton(const QString &name, const QString &caption, const QString &tooltip, Action action);
    QAbstractButton *connected(QAbstractButton *button, const QString &name, const QString &tooltip, Action action);
    void selectPoint(int point);
    void selectPoint1() { selectPoint(1); }
    void selectPoint2() { selectPoint(2); }
    void sendTwoPointMsg(GraphMessage code);
    void sendVodMsg(GraphMessage code);
    void DeltaT() { sendTwoPointMsg(GraphMessage::DeltaT); }
    void DeltaY() { sendTwoPointMsg(GraphMessage::DeltaY); }
    void vod2pt() { sendVodMsg(GraphMessage::VodTwoPoints); }
    void vodLR() { sendVodMsg(GraphMessage::VodLinearRegression); }
    void copy();
    void clearFields();

    GraphHub &m_hub;
    UserInterface &m_ui;
    QLineEdit *m_clickedPt;
    QLineEdit *m_selectedPt[2];
    bool m_everLoaded = false;
    bool m_allowClose = false;
    bool m_placed = false;
};

// Puts the box into the graph windows the shell installs.
void installPointsBox(GraphWindows &windows, CurrentPointBox &box);
