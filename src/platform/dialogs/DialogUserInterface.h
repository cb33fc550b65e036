#pragma once

#include "common/UserInterface.h"

#include <QPointer>
#include <QWidget>

// The message, question and input boxes and the clipboard of the program.
// The status strip and the windows around the graphs are the shell's.
class DialogUserInterface : public UserInterface
{
public:
    // Boxes open over the active window, else over this one.
    void setParentWindow(QWidget *window) { m_parent = window; }

    void messageBox(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override;
    bool askOkCancel(const QString &title, const QString &text) override;
    std::optional<QString> inputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override;
    std::optional<QString> chooseFileToWrite(const FileToWrite &file) override;
    void showBottomMsg(const QString &) override {}
    void letEventsRun() override;
    void setClipboardText(const QString &text) override;

private:
    QWidget *parent() const;

    QPointer<QWidget> m_parent;
};
