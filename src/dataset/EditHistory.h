#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The edits of one data set that can be taken back. Each step keeps the bytes
// that its edit changed, before and after, of the settings file and the
// graphs' point and plot files (a file that was not there is kept as absent),
// so that taking it back gives the files, counters included, exactly as they
// were. Steps are applied under the set's write lock through the safe-write
// path, and refused when the files are no longer as the step left them.
class EditHistory
{
public:
    static inline const QString kSource = QStringLiteral("Edit History");
    static inline const QString kChangedMsg =
        QStringLiteral("The data set was changed by another program since this edit; it cannot be taken back.");
    static inline const QString kNothingToUndoMsg = QStringLiteral("Nothing to undo.");
    static inline const QString kNothingToRedoMsg = QStringLiteral("Nothing to redo.");
    // Older steps go first beyond either bound.
    static constexpr qsizetype kMaxSteps = 50;
    static constexpr qint64 kByteBudget = qint64(256) * 1024 * 1024;

    void setSettingsFile(const QString &settingsFile);
    void clear();

    // Runs the edit under the set's write lock and keeps what it changed as
    // one step for the event graph; a recording inside another joins it. An
    // edit that fails part-way is kept too, so that its half can be taken back;
    // one cancelled (WorkCancelled) is put back at once and kept nowhere.
    void record(qint32 event, const std::function<void()> &edit);

    // A change of the recording edit kept outside the files (a channel graph's
    // drawing lives in its window alone): undo calls apply(false) after the
    // files are put back, redo apply(true) after they are written again.
    // Ignored when no recording runs.
    void keepInMemory(std::function<void(bool forward)> apply, qint64 bytes);

    // No recording runs: an edit that starts now is a step of its own.
    bool isIdle() const { return m_depth == 0; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The event graph of the step that undo() or redo() would apply; 0 when none.
    qint32 undoEvent() const { return m_undo.empty() ? 0 : m_undo.back().event; }
    qint32 redoEvent() const { return m_redo.empty() ? 0 : m_redo.back().event; }
    // The files of the step put back; returns the step's event graph. Raises
    // KvError (FileAccess) with kChangedMsg, or the reason of a failed write.
    qint32 undo();
    qint32 redo();
    // Whether the step last undone or redone changed the file.
    bool lastStepChanged(const QString &path) const { return m_lastApplied.contains(path); }

    // The files a step can hold, as they are now.
    using Snapshot = std::map<QString, std::optional<QByteArray>>;
    Snapshot snapshot() const;

private:
    struct FileChange
    {
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    struct Step
    {
        qint32 event = 0;
        std::map<QString, FileChange> files;
        std::vector<std::function<void(bool forward)>> inMemory;
        qint64 bytes = 0;
    };

    void apply(const Step &step, bool forward);
    void trim();

    QString m_settingsFile;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    int m_depth = 0;
    // The in-memory changes of the recording that runs.
    std::vector<std::function<void(bool forward)>> m_pendingInMemory;
    qint64 m_pendingBytes = 0;
    QStringList m_lastApplied;
};
