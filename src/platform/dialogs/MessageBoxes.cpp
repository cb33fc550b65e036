#include "platform/dialogs/MessageBoxes.h"

#include <QInputDialog>
#include <QMessageBox>

namespace MessageBoxes {

namespace {

// A label shows a CR as a stray glyph on some platforms; one line feed is the break.
QString displayed(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

QMessageBox::StandardButton run(QWidget *parent, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayed(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void showOk(QWidget *parent, const QString &title, const QString &text)
{
    run(parent, title, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    return run(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No)
           == QMessageBox::Yes;
}

bool askOkCancel(QWidget *parent, const QString &title, const QString &text)
{
    return run(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel)
           == QMessageBox::Ok;
}

std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, displayed(prompt), QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace MessageBoxes
