#include "platform/dialogs/DialogUserInterface.h"

#include "platform/dialogs/Clipboard.h"
#include "platform/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>

QWidget *DialogUserInterface::parent() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_parent.data();
}

void DialogUserInterface::messageBox(const QString &title, const QString &text)
{
    MessageBoxes::showOk(parent(), title, text);
}

bool DialogUserInterface::ask(const QString &title, const QString &text)
{
    return MessageBoxes::askYesNo(parent(), title, text);
}

bool DialogUserInterface::askOkCancel(const QString &title, const QString &text)
{
    return MessageBoxes::askOkCancel(parent(), title, text);
}

std::optional<QString> DialogUserInterface::inputText(const QString &prompt, const QString &title,
                                                      const QString &defaultText)
{
    return MessageBoxes::inputText(parent(), prompt, title, defaultText);
}

std::optional<QString> DialogUserInterface::chooseFileToWrite(const FileToWrite &file)
{
    QFileDialog dialog(parent(), file.title, file.proposedPath, file.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(file.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void DialogUserInterface::letEventsRun()
{
    QCoreApplication::processEvents();
}

void DialogUserInterface::setClipboardText(const QString &text)
{
    Clipboard::setText(text);
}
