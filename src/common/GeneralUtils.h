#pragma once

#include <QString>

class UserInterface;

// Every "[nl]" becomes a line break (CR LF).
QString expandLineBreaks(const QString &text);

// The two message boxes every message to the user goes through.
void showMessage(UserInterface &ui, const QString &text);
void showTitledMessage(UserInterface &ui, const QString &title, const QString &text);

inline const QString kMessageTitle = QStringLiteral("  Message");

// Free megabytes on the volume that holds the path (rounded to the nearest
// whole megabyte); -1 when the volume cannot be asked.
qint32 freeSpaceMB(const QString &path);
