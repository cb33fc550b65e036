#pragma once

#include "common/DurabilityScope.h"

#include <QString>

// Holds the write lock of one data set: a lock file beside its settings file
// ("<settings file>.lock"). Every read-modify-write of a set's files runs under
// it, so two programs editing one set never lose each other's edits. Taking it
// again in the same process nests. The first taking checks that the set can
// be written at all, before anything of it changes; a lock left by a process
// that died is taken over. Raises KvError (FileAccess) with kInUseMsg when
// another program holds it longer than the wait, or with the reason when the
// set cannot be written. The files written under the lock are synced to disk
// once, when the outermost lock (or DurabilityScope) of the thread ends.
class SetWriteLock
{
public:
    static inline const QString kInUseMsg = QStringLiteral("The data set is in use by another program.");
    static inline const QString kSource = QStringLiteral("Data Set Lock");

    explicit SetWriteLock(const QString &settingsFile);
    ~SetWriteLock();
    SetWriteLock(const SetWriteLock &) = delete;
    SetWriteLock &operator=(const SetWriteLock &) = delete;

    static QString lockFileName(const QString &settingsFile);
    // Why the set's files cannot be changed (read-only file, folder not
    // writable); empty when they can. Takes no lock and writes nothing.
    static QString writeRefusal(const QString &settingsFile);
    // How long a second writer waits for the lock before it gives up.
    static void setWaitMs(int ms);

private:
    DurabilityScope m_durable;
    QString m_key;
};
