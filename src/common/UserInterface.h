#pragma once

#include <QString>
#include <optional>

// A file the person is asked to name for writing.
struct FileToWrite
{
    QString title;        // "Report"
    QString prompt;       // for a plain text box: "Write the report (PDF) to:"
    QString proposedPath; // the name offered
    QString filter;       // "PDF documents (*.pdf)"
    QString suffix;       // added to a name typed without one: "pdf"
};

// Everything the headless code asks of a person or a window goes through this.
// The program implements it with message boxes and the status strip; tests
// with a scripted recorder; korvalis-cli with the console.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // A message box with one OK button. The text has its line breaks expanded.
    virtual void messageBox(const QString &title, const QString &text) = 0;
    // A question with Yes/No (or OK/Cancel) buttons; true for Yes (OK).
    virtual bool ask(const QString &title, const QString &text) = 0;
    // A question with OK and Cancel; true for OK. Interfaces without the
    // difference ask it as a plain question.
    virtual bool askOkCancel(const QString &title, const QString &text) { return ask(title, text); }
    // A text input box; nothing when the person cancels.
    virtual std::optional<QString> inputText(const QString &prompt, const QString &title,
                                             const QString &defaultText) = 0;
    // The name of a file to write: a save dialog where there are windows, else
    // the text box with the proposed path; nothing when the person cancels.
    virtual std::optional<QString> chooseFileToWrite(const FileToWrite &file)
    {
        return inputText(file.prompt, file.title, file.proposedPath);
    }
    // The bottom message line of the main window; an empty text closes it.
    virtual void showBottomMsg(const QString &text) = 0;
    // Lets pending window events run during long work.
    virtual void letEventsRun() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // Long work (see WorkProgress): the task shown with its progress and a
    // Cancel button. workStep lets events run and answers false once Cancel
    // was pressed; interfaces without a window never cancel.
    virtual void beginWork(const QString & /*task*/) {}
    virtual bool workStep(qint64 /*done*/, qint64 /*total*/)
    {
        letEventsRun();
        return true;
    }
    virtual void endWork() {}

    // The main window's status strip. Work without a window ignores them.
    virtual void setGraphProgress(int /*graphNr*/, int /*graphTotal*/, int /*deletedGraphs*/) {}
    virtual void closeBottomMsg() {}
    virtual void setNrPts2move(qint32 /*count*/) {}
    virtual void setNrPtsMoved(qint32 /*count*/) {}
    // The time and value under the mouse beside the strip's message; an empty text clears it.
    virtual void showPointerPosition(const QString & /*text*/) {}
    // The application shell around the graph windows.
    virtual void showToolbar(bool /*visible*/) {}
    virtual void showIntroBox() {}
    virtual void arrangeMinimizedWindows() {}
    virtual void tileWindows(bool /*horizontally*/) {}
    virtual void cascadeWindows() {}
    // A window drawing chosen graphs of the open sets together.
    virtual void compareGraphs() {}
    virtual void openManual() {}
    virtual void showAbout() {}

    // The status strip's text while graphs are drawn.
    static QString graphProgressText(int graphNr, int graphTotal, int deletedGraphs)
    {
        QString text = QStringLiteral("Graph %1 of %2").arg(graphNr).arg(graphTotal);
        if (deletedGraphs > 0)
            text += QStringLiteral(" (%1 deleted )").arg(deletedGraphs);
        return text;
    }
};
