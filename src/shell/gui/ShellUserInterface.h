#pragma once

#include "common/UserInterface.h"

class MainWindow;
class GraphWindowsSeam;

// The program's UserInterface: the status strip, the intro box and the
// windows around the graphs are the main window's; message, question and
// input boxes, the clipboard and event runs go to the boxes given (the real
// ones in the program, a scripted one in tests).
class ShellUserInterface : public UserInterface
{
public:
    ShellUserInterface(UserInterface &boxes, GraphWindowsSeam &seam) : m_boxes(boxes), m_seam(seam) {}

    // Until a main window is attached, and after it is detached, window calls do nothing.
    void Attach(MainWindow *mainWindow) { m_main = mainWindow; }

    void MessageBox(const QString &title, const QString &text) override { m_boxes.MessageBox(title, text); }
    bool Ask(const QString &title, const QString &text) override { return m_boxes.Ask(title, text); }
    bool AskOkCancel(const QString &title, const QString &text) override
    {
        return m_boxes.AskOkCancel(title, text);
    }
    std::optional<QString> InputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        return m_boxes.InputText(prompt, title, defaultText);
    }
    void LetEventsRun() override { m_boxes.LetEventsRun(); }
    void SetClipboardText(const QString &text) override { m_boxes.SetClipboardText(text); }

    void ShowBottomMsg(const QString &text) override;
    void SetGraphProgress(int graphNr, int graphTotal, int deletedGraphs) override;
    void CloseBottomMsg() override;
    void SetNrPts2move(qint32 count) override;
    void SetNrPtsMoved(qint32 count) override;
    void ShowToolbar(bool visible) override;
    void ShowIntroBox() override;
    void ArrangeMinimizedWindows() override;
    void TileWindows(bool horizontally) override;
    void CascadeWindows() override;
    void OpenManual() override;
    void ShowAbout() override;

private:
    UserInterface &m_boxes;
    GraphWindowsSeam &m_seam;
    MainWindow *m_main = nullptr;
};
