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
    void SetParentWindow(QWidget *window) { m_parent = window; }

    void MessageBox(const QString &title, const QString &text) override;
    bool Ask(const QString &title, const QString &text) override;
    bool AskOkCancel(const QString &title, const QString &text) override;
    std::optional<QString> InputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override;
    void ShowBottomMsg(const QString &) override {}
    void LetEventsRun() override;
    void SetClipboardText(const QString &text) override;

private:
    QWidget *Parent() const;

    QPointer<QWidget> m_parent;
};
