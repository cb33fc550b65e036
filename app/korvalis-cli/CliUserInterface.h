#pragma once

#include "common/ConsoleUserInterface.h"

#include <utility>
#include <vector>

// The console as the data set commands use it. Messages can be held back
// while an operation runs, so that a command prints its result on stdout
// and the messages only when the operation failed; the clipboard tells
// whether an export got that far.
class CliUserInterface : public UserInterface
{
public:
    explicit CliUserInterface(ConsoleUserInterface &console) : m_console(console) {}

    void MessageBox(const QString &title, const QString &text) override;
    bool Ask(const QString &title, const QString &text) override { return m_console.Ask(title, text); }
    std::optional<QString> InputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        return m_console.InputText(prompt, title, defaultText);
    }
    void ShowBottomMsg(const QString &text) override { m_console.ShowBottomMsg(text); }
    void LetEventsRun() override { m_console.LetEventsRun(); }
    void SetClipboardText(const QString &text) override;

    void HoldMessages() { m_holding = true; }
    // Stops holding and prints what was held.
    void ReleaseMessages();
    // Stops holding and forgets what was held.
    void DropMessages();

    bool bClipboardSet() const { return m_clipboardSet; }
    QString sClipboard() const { return m_console.clipboardText(); }

private:
    ConsoleUserInterface &m_console;
    bool m_holding = false;
    std::vector<std::pair<QString, QString>> m_held; // title, text
    bool m_clipboardSet = false;
};
