#include "shell/gui/KorvalisShell.h"

#include "shell/gui/MainWindow.h"

KorvalisShell::KorvalisShell(UserInterface &boxes, ShellOptions options)
    : m_ui(boxes, m_seam), m_hub(m_ui, m_seam.Factory(), &m_seam, m_seam.PointsBox()),
      m_main(std::make_unique<MainWindow>(m_hub, m_ui, m_seam, std::move(options)))
{
    m_ui.Attach(m_main.get());
    m_seam.SetOpenSetDialog([this] { m_main->SetupForAnalysis(); });
}

KorvalisShell::~KorvalisShell()
{
    // The data sets close while their windows and the main window still stand.
    m_hub.CloseAllDataSets();
    m_seam.SetOpenSetDialog({});
    m_ui.Attach(nullptr);
    m_main.reset();
}

void KorvalisShell::Start()
{
    m_main->show();
    m_main->Load();
}
