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

    void messageBox(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override { return m_console.ask(title, text); }
    std::optional<QString> inputText(const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        return m_console.inputText(prompt, title, defaultText);
    }
    void showBottomMsg(const QString &text) override { m_console.showBottomMsg(text); }
    void letEventsRun() override { m_console.letEventsRun(); }
    void setClipboardText(const QString &text) override;

    void holdMessages() { m_holding = true; }
    // Stops holding and prints what was held.
    void releaseMessages();
    // Stops holding and forgets what was held.
    void dropMessages();

    bool clipboardSet() const { return m_clipboardSet; }
    QString clipboard() const { return m_console.clipboardText(); }

private:
    ConsoleUserInterface &m_console;
    bool m_holding = false;
    std::vector<std::pair<QString, QString>> m_held; // title, text
    bool m_clipboardSet = false;
};
