#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class TitleLabels;

// The intro box in the middle of the main window while no data set is open:
// Retrieve, Analyze and Exit. It only names the command; the main window acts.
class IntroBox : public QFrame
{
    Q_OBJECT

public:
    explicit IntroBox(QWidget *parent = nullptr);

    // Acts on the key of a toolbar button ("Retrieve", "Analyze", "ExitBtn"; "Program" from the P key).
    void buttonClick(const QString &key);

signals:
    void commandChosen(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(const QString &key, const QString &icon, const QString &toolTip);

    TitleLabels *m_titles = nullptr;
    QWidget *tbarIntro = nullptr;
    QLabel *retrieveLabel = nullptr;
    QLabel *analyzeLabel = nullptr;
    QLabel *exitLabel = nullptr;
};
