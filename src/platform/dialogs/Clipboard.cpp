#include "platform/dialogs/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Clipboard {

void setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace Clipboard
