#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

// The status strip's bar and Cancel button while long work runs. The work
// runs in the window thread and lets events run at its steps: the windows
// keep repainting, and while it runs every press and key outside the Cancel
// button is held back, so that no other command starts in the middle of it.
// Escape cancels too.
class WorkProgressStrip : public QWidget
{
public:
    explicit WorkProgressStrip(QWidget *parent = nullptr);

    // Work may nest; the outermost shows and ends the bar.
    void begin();
    // The bar at done of total (busy for a total of 0); false once Cancel was pressed.
    bool step(qint64 done, qint64 total);
    void end();
    bool working() const { return m_depth > 0; }
    bool cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancel();

    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_depth = 0;
    bool m_cancelled = false;
};
