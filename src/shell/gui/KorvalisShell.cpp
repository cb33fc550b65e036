#include "shell/gui/KorvalisShell.h"

#include "shell/gui/MainWindow.h"

KorvalisShell::KorvalisShell(UserInterface &boxes, ShellOptions options)
    : m_ui(boxes, m_seam), m_hub(m_ui, m_seam.factory(), &m_seam, m_seam.PointsBox()),
      m_main(std::make_unique<MainWindow>(m_hub, m_ui, m_seam, std::move(options)))
{
    m_ui.attach(m_main.get());
    m_seam.setOpenSetDialog([this] { m_main->setupForAnalysis(); });
}

KorvalisShell::~KorvalisShell()
{
    // The data sets close while their windows and the main window still stand.
    m_hub.closeAllDataSets();
    m_seam.setOpenSetDialog({});
    m_ui.attach(nullptr);
    m_main.reset();
}

void KorvalisShell::start()
{
    m_main->show();
    m_main->load();
}
