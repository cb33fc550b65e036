#include "common/ConsoleUserInterface.h"

#include <cstdio>

void ConsoleUserInterface::MessageBox(const QString &, const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool ConsoleUserInterface::Ask(const QString &, const QString &)
{
    return true;
}

std::optional<QString> ConsoleUserInterface::InputText(const QString &, const QString &,
                                                       const QString &defaultText)
{
    return defaultText;
}

void ConsoleUserInterface::SetClipboardText(const QString &text)
{
    m_clipboard = text;
}
