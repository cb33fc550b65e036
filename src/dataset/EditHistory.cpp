/*
 * Implements EditHistory's undo by file snapshots. record snapshots the settings file and the
 * matching point and plot files beside it, runs the edit, snapshots again, and keeps the files
 * that differ as a Step, together with any in-memory callbacks gathered during the edit. readState
 * and writeState treat a missing file as std::nullopt, so creating or deleting a file is a change
 * like any other. undo and redo move steps between the two deques through apply. apply refuses if
 * the files no longer hold the state the step expects, and otherwise writes the other side through
 * a SetFileJournal committed via the settings file.
 */
#include "dataset/EditHistory.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "common/WorkProgress.h"
#include "datafiles/SetFileJournal.h"
#include "datafiles/SetWriteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

// A missing file reads as nullopt; a file that exists but cannot be opened throws FileAccess.
std::optional<QByteArray> readState(const QString &path)
{
    if (regularFileStatus(path).isMissing())
        return std::nullopt;
    QFile file;
    QString error;
    if (!openRegularFileForReading(file, path, error))
        throw KvError(KvErrorNr::FileAccess, error, EditHistory::kSource);
    return file.readAll();
}

void writeState(const QString &path, const std::optional<QByteArray> &bytes)
{
    QString error;
    if (bytes) {
        if (!SafeFileWriter::writeWhole(path, *bytes, error))
            throw KvError(KvErrorNr::FileAccess, error, EditHistory::kSource);
    } else if (!regularFileStatus(path).isMissing() && !QFile::remove(path)) {
        throw KvError(KvErrorNr::FileAccess, QStringLiteral("Can't remove ") + path, EditHistory::kSource);
    }
}

} // namespace

void EditHistory::setSettingsFile(const QString &settingsFile)
{
    // Paths are made absolute so they match the absoluteFilePath keys that snapshot builds. An
    // empty name stays empty, which makes record run edits without keeping steps, and switching
    // files drops all history.
    m_settingsFile = settingsFile.isEmpty() ? QString() : QFileInfo(settingsFile).absoluteFilePath();
    clear();
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_pendingInMemory.clear();
    m_pendingBytes = 0;
}

void EditHistory::keepInMemory(std::function<void(bool forward)> apply, qint64 bytes)
{
    // Depth 0 means no recording is running, so there is no step to attach the change to.
    if (m_depth == 0)
        return;
    m_pendingInMemory.push_back(std::move(apply));
    m_pendingBytes += bytes;
}

EditHistory::Snapshot EditHistory::snapshot() const
{
    Snapshot files;
    if (m_settingsFile.isEmpty())
        return files;
    const QFileInfo settings(m_settingsFile);
    files[m_settingsFile] = readState(m_settingsFile);
    // Point files of each event graph and their plot files; event 0's plot is
    // the scratch file of a save, no edit of its own.
    const QString stem = settings.fileName().section(u'.', 0, 0);
    const QString scratchPlot = stem + QStringLiteral(".plot000");
    const QDir folder = settings.absoluteDir();
    for (const QString &name : folder.entryList({stem + QStringLiteral(".*")}, QDir::Files | QDir::System)) {
        const QString path = folder.absoluteFilePath(name);
        if (name != scratchPlot && SetFileJournal::replaces(m_settingsFile, path))
            files[path] = readState(path);
    }
    return files;
}

void EditHistory::record(qint32 event, const std::function<void()> &edit)
{
    // Raises m_depth for the edit's duration and lowers it again even when the edit throws.
    struct Depth
    {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    // A nested call, or one with no settings file, just runs the edit; inside a recording, its
    // changes fall into the outer step.
    if (m_depth > 0 || m_settingsFile.isEmpty()) {
        const Depth inside(m_depth);
        edit();
        return;
    }
    // The lock is held across both snapshots and the edit, so the difference between them is this
    // edit's alone.
    const SetWriteLock lock(m_settingsFile);
    const Snapshot before = snapshot();
    m_pendingInMemory.clear();
    m_pendingBytes = 0;
    const auto changes = [&] {
        Snapshot after = snapshot();
        Step step;
        step.event = event;
        // Files that appeared count too, since a missing old file reads as nullopt.
        for (auto &[path, bytes] : after) {
            const auto was = before.find(path);
            const std::optional<QByteArray> old = was == before.end() ? std::nullopt : was->second;
            if (old != bytes)
                step.files[path] = FileChange{old, std::move(bytes)};
        }
        // Files that vanished are recorded with an absent after side.
        for (const auto &[path, bytes] : before)
            if (!after.contains(path) && bytes)
                step.files[path] = FileChange{bytes, std::nullopt};
        step.inMemory = std::exchange(m_pendingInMemory, {});
        step.bytes = std::exchange(m_pendingBytes, 0);
        return step;
    };
    const auto keep = [&] {
        Step step = changes();
        // An edit that changed nothing adds no step and leaves the redo list intact.
        if (step.files.empty() && step.inMemory.empty())
            return;
        for (const auto &[path, change] : step.files)
            step.bytes += (change.before ? change.before->size() : 0) + (change.after ? change.after->size() : 0);
        m_undo.push_back(std::move(step));
        // A new step makes the undone steps unreachable, so they are dropped.
        m_redo.clear();
        trim();
    };
    try {
        const Depth inside(m_depth);
        edit();
    } catch (const WorkCancelled &) {
        // A cancelled edit leaves the files as they were and no step.
        apply(changes(), false);
        throw;
    } catch (...) {
        // A step from an edit that failed part-way is still kept, so the partial change can be
        // undone.
        keep();
        throw;
    }
    keep();
}

void EditHistory::trim()
{
    // Redo steps count toward the budget but are never dropped here; only the oldest undo steps
    // go. With 51 steps, one is removed.
    qint64 total = 0;
    for (const Step &step : m_undo)
        total += step.bytes;
    for (const Step &step : m_redo)
        total += step.bytes;
    while (!m_undo.empty() && (qsizetype(m_undo.size()) > kMaxSteps || total > kByteBudget)) {
        total -= m_undo.front().bytes;
        m_undo.pop_front();
    }
}

void EditHistory::apply(const Step &step, bool forward)
{
    // The list is filled before the checks, so it names the step's files even when the step is
    // refused.
    m_lastApplied.clear();
    for (const auto &[path, change] : step.files)
        m_lastApplied << path;
    const SetWriteLock lock(m_settingsFile);
    // Undo expects each file to hold the step's after bytes, and redo its before bytes. Any
    // mismatch throws before anything is written.
    for (const auto &[path, change] : step.files)
        if (readState(path) != (forward ? change.before : change.after))
            throw KvError(KvErrorNr::FileAccess, kChangedMsg, kSource);
    // All the files or none, whatever cuts this short: those that come back
    // wait beside the set, and the settings file is the commit point.
    SetFileJournal journal(m_settingsFile);
    QStringList madeByTheStep;
    for (const auto &[path, change] : step.files) {
        const std::optional<QByteArray> &contents = forward ? change.after : change.before;
        // The settings file is not staged with the others, because it is the journal's commit
        // point.
        if (path == m_settingsFile)
            continue;
        if (contents)
            journal.stage(path, *contents);
        else
            madeByTheStep << path;
    }
    // A step that did not change the settings file still commits through it, and leaves it as it is.
    const auto settings = step.files.find(m_settingsFile);
    std::optional<QByteArray> settingsContents;
    if (settings != step.files.end())
        settingsContents = forward ? settings->second.after : settings->second.before;
    else if (madeByTheStep.size() < qsizetype(step.files.size()))
        settingsContents = readState(m_settingsFile);
    if (settingsContents)
        journal.commitContents(*settingsContents);
    journal.finish();
    // Nothing names them now.
    for (const QString &path : std::as_const(madeByTheStep))
        writeState(path, std::nullopt);
    // In-memory changes run after the files: forward in recorded order, backward in reverse.
    if (forward)
        for (const auto &change : step.inMemory)
            change(true);
    else
        for (auto change = step.inMemory.rbegin(); change != step.inMemory.rend(); ++change)
            (*change)(false);
}

qint32 EditHistory::undo()
{
    if (m_undo.empty())
        throw KvError(KvErrorNr::FileAccess, kNothingToUndoMsg, kSource);
    // The step is applied before it is moved, so a throw leaves it on the undo list.
    apply(m_undo.back(), false);
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return m_redo.back().event;
}

qint32 EditHistory::redo()
{
    if (m_redo.empty())
        throw KvError(KvErrorNr::FileAccess, kNothingToRedoMsg, kSource);
    // Mirrors undo: a failed apply leaves the step on the redo list.
    apply(m_redo.back(), true);
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return m_undo.back().event;
}
