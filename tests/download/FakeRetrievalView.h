#pragma once

#include "download/core/RetrievalView.h"

#include <QStringList>
#include <optional>

// The download window's choices as plain fields; records what it is shown.
class FakeRetrievalView : public RetrievalView
{
public:
    QString port, directory, name = QStringLiteral("KVtest"), comment = QStringLiteral("Hole 12");
    std::optional<double> unitResistance = 10.74;
    bool metres = true;

    bool enabled = true;
    int disableCount = 0;
    bool unloaded = false;
    QStringList retrievedMessages, progress;

    QString portName() const override { return port; }
    QString targetDirectory() const override { return directory; }
    QString newName() const override { return name; }
    bool enteredUnitResistance(double &entered) const override
    {
        if (unitResistance)
            entered = *unitResistance;
        return unitResistance.has_value();
    }
    bool metresChosen() const override { return metres; }
    QString enteredComment() const override { return comment; }

    void setRetrievalEnabled(bool enable) override
    {
        enabled = enable;
        disableCount += enable ? 0 : 1;
    }
    void showRetrievedMessage(const QString &text) override { retrievedMessages << text; }
    void showPercentDone(const QString &text) override { progress << text; }
    void unload() override { unloaded = true; }
};
