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

    bool bEverLoaded() const override { return m_everLoaded; }
    bool bVisible() const override { return isVisible(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetClickedPtText(const QString &text) override;
    void SetSelectedPtText(int point, const QString &text) override;
    void SetAllowClose(bool allow) override { m_allowClose = allow; }
    void OpenPointsBox() override;
    void ClosePointsBox_Final() override { hide(); }

    // Closes the box whether or not closing is allowed; the next showing starts empty.
    void Unload();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void PlaceByOwner();
    using Action = void (CurrentPointBox::*)();
    // A picture button shows the picture named like it without its "cmd".
    QAbstractButton *PictureButton(const QString &name, const QString &tooltip, Action action);
    QAbstractButton *TextButton(const QString &name, const QString &caption, const QString &tooltip, Action action);
    QAbstractButton *Connected(QAbstractButton *button, const QString &name, const QString &tooltip, Action action);
    void SelectPoint(int point);
    void SelectPoint1() { SelectPoint(1); }
    void SelectPoint2() { SelectPoint(2); }
    void SendTwoPointMsg(GraphMessage code);
    void SendVodMsg(GraphMessage code);
    void DeltaT() { SendTwoPointMsg(GraphMessage::DeltaT); }
    void DeltaY() { SendTwoPointMsg(GraphMessage::DeltaY); }
    void Vod2pt() { SendVodMsg(GraphMessage::VodTwoPoints); }
    void VodLR() { SendVodMsg(GraphMessage::VodLinearRegression); }
    void Copy();
    void ClearFields();

    GraphHub &m_hub;
    UserInterface &m_ui;
    QLineEdit *m_clickedPt;
    QLineEdit *m_selectedPt[2];
    bool m_everLoaded = false;
    bool m_allowClose = false;
    bool m_placed = false;
};

// Puts the box into the graph windows the shell installs.
void InstallPointsBox(GraphWindows &windows, CurrentPointBox &box);
