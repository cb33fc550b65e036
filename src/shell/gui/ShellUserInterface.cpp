#include "shell/gui/ShellUserInterface.h"

#include "shell/gui/GraphWindowsSeam.h"
#include "shell/gui/MainWindow.h"

void ShellUserInterface::ShowBottomMsg(const QString &text)
{
    if (!m_main)
        return;
    if (text.isEmpty())
        m_main->CloseBottomMsg();
    else
        m_main->ShowBottomMsg(text);
}

void ShellUserInterface::SetGraphProgress(int graphNr, int graphTotal, int deletedGraphs)
{
    if (m_main)
        m_main->ShowBottomMsg(sGraphProgressText(graphNr, graphTotal, deletedGraphs));
}

void ShellUserInterface::CloseBottomMsg()
{
    if (m_main)
        m_main->CloseBottomMsg();
}

void ShellUserInterface::SetNrPts2move(qint32 count)
{
    if (m_main)
        m_main->SetNrPts2move(count);
}

void ShellUserInterface::SetNrPtsMoved(qint32 count)
{
    if (m_main)
        m_main->SetNrPtsMoved(count);
}

void ShellUserInterface::ShowToolbar(bool visible)
{
    m_seam.ShowToolbar(visible);
}

void ShellUserInterface::ShowIntroBox()
{
    if (m_main)
        m_main->ShowIntroBox();
}

void ShellUserInterface::ArrangeMinimizedWindows()
{
    if (m_main)
        m_main->ArrangeIcons();
}

void ShellUserInterface::TileWindows(bool horizontally)
{
    if (m_main)
        m_main->TileWindows(horizontally);
}

void ShellUserInterface::CascadeWindows()
{
    if (m_main)
        m_main->CascadeWindows();
}

void ShellUserInterface::OpenManual()
{
    if (m_main)
        m_main->OpenManual();
}

void ShellUserInterface::ShowAbout()
{
    if (m_main)
        m_main->ShowAbout();
}
