#pragma once

#include <QString>

// What a download takes from the window that starts it, and what it shows
// there. The download window implements it; korvalis-cli with its options.
class RetrievalView
{
public:
    virtual ~RetrievalView() = default;

    virtual QString portName() const = 0;
    virtual QString targetDirectory() const = 0;
    virtual QString newName() const = 0;
    // Ohms per chosen length unit; false when no probe is chosen.
    virtual bool enteredUnitResistance(double &unitResistance) const = 0;
    virtual bool metresChosen() const = 0;
    virtual QString enteredComment() const = 0;

    // The window and its buttons; the busy pointer while disabled.
    virtual void setRetrievalEnabled(bool enable) = 0;
    virtual void showRetrievedMessage(const QString &text) = 0;
    virtual void showPercentDone(const QString &text) = 0;
    // Closes the window after a successful download.
    virtual void unload() = 0;
};
