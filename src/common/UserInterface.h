#pragma once

#include <QString>
#include <optional>

// Everything the headless code asks of a person or a window goes through this.
// The program implements it with message boxes and the status strip; tests
// with a scripted recorder; korvalis-cli with the console.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // A message box with one OK button. The text has its line breaks expanded.
    virtual void MessageBox(const QString &title, const QString &text) = 0;
    // A question with Yes/No (or OK/Cancel) buttons; true for Yes (OK).
    virtual bool Ask(const QString &title, const QString &text) = 0;
    // A question with OK and Cancel; true for OK. Interfaces without the
    // difference ask it as a plain question.
    virtual bool AskOkCancel(const QString &title, const QString &text) { return Ask(title, text); }
    // A text input box; nothing when the person cancels.
    virtual std::optional<QString> InputText(const QString &prompt, const QString &title,
                                             const QString &defaultText) = 0;
    // The bottom message line of the main window; an empty text closes it.
    virtual void ShowBottomMsg(const QString &text) = 0;
    // Lets pending window events run during long work.
    virtual void LetEventsRun() = 0;
    virtual void SetClipboardText(const QString &text) = 0;

    // The main window's status strip. Work without a window ignores them.
    virtual void SetGraphProgress(int /*graphNr*/, int /*graphTotal*/, int /*deletedGraphs*/) {}
    virtual void CloseBottomMsg() {}
    virtual void SetNrPts2move(qint32 /*count*/) {}
    virtual void SetNrPtsMoved(qint32 /*count*/) {}
    // The application shell around the graph windows.
    virtual void ShowToolbar(bool /*visible*/) {}
    virtual void ShowIntroBox() {}
    virtual void ArrangeMinimizedWindows() {}
    virtual void TileWindows(bool /*horizontally*/) {}
    virtual void CascadeWindows() {}
    virtual void OpenManual() {}
    virtual void ShowAbout() {}

    // The status strip's text while graphs are drawn.
    static QString sGraphProgressText(int graphNr, int graphTotal, int deletedGraphs)
    {
        QString text = QStringLiteral("Graph %1 of %2").arg(graphNr).arg(graphTotal);
        if (deletedGraphs > 0)
            text += QStringLiteral(" (%1 deleted )").arg(deletedGraphs);
        return text;
    }
};
