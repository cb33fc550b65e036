#pragma once

#include <QString>

// One user operation's files made durable together. While a scope lives on
// a thread, the files SafeFileWriter puts in place there are still written
// whole and renamed into place, but their syncs to disk wait until the
// outermost scope ends: then each such file and each of their folders is
// synced once, however often the operation wrote it. Scopes nest.
class DurabilityScope
{
public:
    DurabilityScope();
    ~DurabilityScope();
    DurabilityScope(const DurabilityScope &) = delete;
    DurabilityScope &operator=(const DurabilityScope &) = delete;

    // Whether a scope lives on this thread.
    static bool isOpen();
    // A file put in place whose contents and folder are still to be synced;
    // false when no scope is open, the caller then syncs it itself.
    static bool defer(const QString &path);
    // What the last outermost scope's syncs failed with; empty when they did not.
    static QString lastFailure();
};
