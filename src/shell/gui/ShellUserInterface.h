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
    void attach(MainWindow *mainWindow) { m_main = mainWindow; }

    void messageBox(const QString &title, const QString &text) override { m_boxes.messageBox(title, text); }
    bool ask(const QString &title, const QString &text) override { return m_boxes.ask(title, text); }
    bool askOkCancel(const QString &title, const QString &text) override
    {
        return m_boxes.askOkCancel(title, text);
    }
    std::optional<QString> inputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        return m_boxes.inputText(prompt, title, defaultText);
    }
    std::optional<QString> chooseFileToWrite(const FileToWrite &file) override
    {
        return m_boxes.chooseFileToWrite(file);
    }
    void letEventsRun() override { m_boxes.letEventsRun(); }
    void setClipboardText(const QString &text) override { m_boxes.setClipboardText(text); }

    void showBottomMsg(const QString &text) override;
    void setGraphProgress(int graphNr, int graphTotal, int deletedGraphs) override;
    void closeBottomMsg() override;
    void setNrPts2move(qint32 count) override;
    void setNrPtsMoved(qint32 count) override;
    void showPointerPosition(const QString &text) override;
    void beginWork(const QString &task) override;
    bool workStep(qint64 done, qint64 total) override;
    void endWork() override;
    void showToolbar(bool visible) override;
    void showIntroBox() override;
    void arrangeMinimizedWindows() override;
    void tileWindows(bool horizontally) override;
    void compareGraphs() override;
    void cascadeWindows() override;
    void openManual() override;
    void showAbout() override;

private:
    UserInterface &m_boxes;
    GraphWindowsSeam &m_seam;
    MainWindow *m_main = nullptr;
};
