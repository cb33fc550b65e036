/*
 * Answers the user-interface calls without a person: messages go to stderr, questions get yes,
 * inputs get their default, and clipboard text stays in a member.
 */
#include "common/ConsoleUserInterface.h"

#include <cstdio>

void ConsoleUserInterface::messageBox(const QString &, const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool ConsoleUserInterface::ask(const QString &, const QString &)
{
    return true;
}

std::optional<QString> ConsoleUserInterface::inputText(const QString &, const QString &,
                                                       const QString &defaultText)
{
    return defaultText;
}

void ConsoleUserInterface::setClipboardText(const QString &text)
{
    m_clipboard = text;
}
