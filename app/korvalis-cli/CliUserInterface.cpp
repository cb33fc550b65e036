/*
 * Forwards messages to the console, or queues them while holding is on. releaseMessages prints the
 * queue in order and dropMessages discards it, and both end the hold. Setting the clipboard is
 * also recorded.
 */
#include "CliUserInterface.h"

void CliUserInterface::messageBox(const QString &title, const QString &text)
{
    if (m_holding)
        m_held.emplace_back(title, text);
    else
        m_console.messageBox(title, text);
}

void CliUserInterface::setClipboardText(const QString &text)
{
    m_clipboardSet = true;
    m_console.setClipboardText(text);
}

void CliUserInterface::releaseMessages()
{
    m_holding = false;
    for (const auto &[title, text] : m_held)
        m_console.messageBox(title, text);
    m_held.clear();
}

void CliUserInterface::dropMessages()
{
    m_holding = false;
    m_held.clear();
}
