#pragma once

#include "common/UserInterface.h"

#include <QStringList>
#include <deque>
#include <vector>

// Records every message and answers questions and inputs from a script, so
// that no test ever waits for a person.
class RecordingUserInterface : public UserInterface
{
public:
    struct Message
    {
        QString title;
        QString text;
    };

    void messageBox(const QString &title, const QString &text) override { messages.push_back({title, text}); }
    bool ask(const QString &title, const QString &text) override
    {
        questions.push_back({title, text});
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> inputText(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        questions.push_back({title, prompt});
        if (inputs.empty())
            return defaultText;
        const bool cancelled = !inputs.front().has_value();
        const QString text = inputs.front().value_or(QString());
        inputs.pop_front();
        if (cancelled)
            return std::nullopt;
        return text;
    }
    void showBottomMsg(const QString &text) override { bottomMessages << text; }
    void letEventsRun() override { ++eventRuns; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    void setGraphProgress(int graphNr, int graphTotal, int deletedGraphs) override
    {
        bottomMessages << graphProgressText(graphNr, graphTotal, deletedGraphs);
    }
    void closeBottomMsg() override { bottomMessages << QString(); }
    void setNrPts2move(qint32 count) override { ptsToMove = count; }
    void setNrPtsMoved(qint32 count) override { ptsMovedReports.push_back(count); }
    void showPointerPosition(const QString &text) override { pointerPositions << text; }
    void showToolbar(bool visible) override { toolbarVisible = visible; }
    void showIntroBox() override { ++introBoxShown; }
    void beginWork(const QString &task) override { workTasks << task; }
    // Cancel is pressed at step cancelAtStep (counted from 1); 0: never.
    bool workStep(qint64, qint64) override { return cancelAtStep == 0 || ++workSteps < cancelAtStep; }
    void endWork() override { ++workEnds; }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &m : messages)
            texts << m.text;
        return texts;
    }

    std::vector<Message> messages;
    std::vector<Message> questions;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> inputs;
    QStringList bottomMessages;
    QStringList pointerPositions;
    QString clipboard;
    int eventRuns = 0;
    qint32 ptsToMove = 0;
    std::vector<qint32> ptsMovedReports;
    bool toolbarVisible = false;
    int introBoxShown = 0;
    QStringList workTasks;
    int cancelAtStep = 0;
    int workSteps = 0;
    int workEnds = 0;
};
