#pragma once

#include "common/UserInterface.h"

// For command-line use: messages go to stderr, questions are answered yes,
// inputs take their default, nothing waits for a person.
class ConsoleUserInterface : public UserInterface
{
public:
    void MessageBox(const QString &title, const QString &text) override;
    bool Ask(const QString &title, const QString &text) override;
    std::optional<QString> InputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override;
    void ShowBottomMsg(const QString &) override {}
    void LetEventsRun() override {}
    void SetClipboardText(const QString &text) override;

    QString clipboardText() const { return m_clipboard; }

private:
    QString m_clipboard;
};
