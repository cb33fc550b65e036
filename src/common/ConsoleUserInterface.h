#pragma once

#include "common/UserInterface.h"

// For command-line use: messages go to stderr, questions are answered yes,
// inputs take their default, nothing waits for a person.
class ConsoleUserInterface : public UserInterface
{
public:
    void messageBox(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override;
    std::optional<QString> inputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override;
    void showBottomMsg(const QString &) override {}
    void letEventsRun() override {}
    void setClipboardText(const QString &text) override;

    QString clipboardText() const { return m_clipboard; }

private:
    QString m_clipboard;
};
