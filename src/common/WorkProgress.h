#pragma once

#include <QString>

class UserInterface;

// Raised through long work when the person cancels it; whoever started the
// work puts back what it had changed and says nothing more.
struct WorkCancelled
{
};

// The progress of one piece of long work, shown by the interface (the
// program: a bar with Cancel in the status strip) from construction to
// destruction. Every step lets events run: work steps every few thousand
// items, not at each.
class WorkProgress
{
public:
    WorkProgress(UserInterface &ui, const QString &task);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Lets events run now and then; false once the person has cancelled. A
    // total of 0 says that no measure is known.
    bool step(qint64 done, qint64 total);
    // As step, but raises WorkCancelled.
    void stepOrCancel(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }

private:
    UserInterface &m_ui;
    bool m_cancelled = false;
};
