#include "common/WorkProgress.h"

#include "common/UserInterface.h"

WorkProgress::WorkProgress(UserInterface &ui, const QString &task) : m_ui(ui)
{
    m_ui.beginWork(task);
}

WorkProgress::~WorkProgress()
{
    m_ui.endWork();
}

bool WorkProgress::step(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    m_cancelled = !m_ui.workStep(done, total);
    return !m_cancelled;
}

void WorkProgress::stepOrCancel(qint64 done, qint64 total)
{
    if (!step(done, total))
        throw WorkCancelled{};
}
