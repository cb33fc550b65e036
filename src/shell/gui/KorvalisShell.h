#pragma once

#include "graphs/core/GraphHub.h"
#include "shell/gui/GraphWindowsSeam.h"
#include "shell/gui/ShellOptions.h"
#include "shell/gui/ShellUserInterface.h"

#include <memory>

class MainWindow;

// The program's windows around one hub, made in the order they need each
// other: the seam, the user interface, the hub, then the main window.
class KorvalisShell
{
public:
    // The boxes are the message, question and input boxes (scripted in tests).
    explicit KorvalisShell(UserInterface &boxes, ShellOptions options = {});
    ~KorvalisShell();
    KorvalisShell(const KorvalisShell &) = delete;
    KorvalisShell &operator=(const KorvalisShell &) = delete;

    // Shows the main window and runs its start-up.
    void start();
    // Graph windows made from then on are the installed ones; what is
    // installed must outlive the shell.
    void installGraphWindows(GraphWindows windows) { m_seam.install(std::move(windows)); }

    MainWindow &mainWindow() const { return *m_main; }
    GraphHub &hub() { return m_hub; }
    UserInterface &userInterface() { return m_ui; }

private:
    GraphWindowsSeam m_seam;
    ShellUserInterface m_ui;
    GraphHub m_hub;
    std::unique_ptr<MainWindow> m_main;
};
