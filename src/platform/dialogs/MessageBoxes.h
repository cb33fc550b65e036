#pragma once

#include <QString>
#include <optional>

class QWidget;

// The system's message, question and input boxes. Texts arrive with their
// line breaks already expanded; titles are shown exactly as given.
namespace MessageBoxes {

void showOk(QWidget *parent, const QString &title, const QString &text);
// True for Yes.
bool askYesNo(QWidget *parent, const QString &title, const QString &text);
// True for OK.
bool askOkCancel(QWidget *parent, const QString &title, const QString &text);
// Nothing when the person cancels.
std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &defaultText);

} // namespace MessageBoxes
