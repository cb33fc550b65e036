#include "shell/gui/ShellUserInterface.h"

#include "shell/gui/GraphWindowsSeam.h"
#include "shell/gui/MainWindow.h"
#include "shell/gui/WorkProgressStrip.h"

void ShellUserInterface::showBottomMsg(const QString &text)
{
    if (!m_main)
        return;
    if (text.isEmpty())
        m_main->closeBottomMsg();
    else
        m_main->showBottomMsg(text);
}

void ShellUserInterface::setGraphProgress(int graphNr, int graphTotal, int deletedGraphs)
{
    if (m_main)
        m_main->showBottomMsg(graphProgressText(graphNr, graphTotal, deletedGraphs));
}

void ShellUserInterface::closeBottomMsg()
{
    if (m_main)
        m_main->closeBottomMsg();
}

void ShellUserInterface::setNrPts2move(qint32 count)
{
    if (m_main)
        m_main->setNrPts2move(count);
}

void ShellUserInterface::setNrPtsMoved(qint32 count)
{
    if (m_main)
        m_main->setNrPtsMoved(count);
}

void ShellUserInterface::showPointerPosition(const QString &text)
{
    if (m_main)
        m_main->showPointerPosition(text);
}

void ShellUserInterface::showToolbar(bool visible)
{
    m_seam.showToolbar(visible);
}

void ShellUserInterface::showIntroBox()
{
    if (m_main)
        m_main->showIntroBox();
}

void ShellUserInterface::arrangeMinimizedWindows()
{
    if (m_main)
        m_main->arrangeIcons();
}

void ShellUserInterface::tileWindows(bool horizontally)
{
    if (m_main)
        m_main->tileWindows(horizontally);
}

void ShellUserInterface::cascadeWindows()
{
    if (m_main)
        m_main->cascadeWindows();
}

void ShellUserInterface::openManual()
{
    if (m_main)
        m_main->openManual();
}

void ShellUserInterface::showAbout()
{
    if (m_main)
        m_main->showAbout();
}

void ShellUserInterface::compareGraphs()
{
    m_seam.compare();
}

void ShellUserInterface::beginWork(const QString &task)
{
    if (!m_main)
        return;
    m_main->showBottomMsg(task);
    m_main->workStrip()->begin();
    m_boxes.letEventsRun();
}

bool ShellUserInterface::workStep(qint64 done, qint64 total)
{
    const bool goOn = !m_main || m_main->workStrip()->step(done, total);
    m_boxes.letEventsRun();
    return goOn && (!m_main || !m_main->workStrip()->cancelled());
}

void ShellUserInterface::endWork()
{
    if (!m_main)
        return;
    m_main->workStrip()->end();
    if (!m_main->workStrip()->working())
        m_main->closeBottomMsg();
}
