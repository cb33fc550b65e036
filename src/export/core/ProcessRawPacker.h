#pragma once

#include "export/core/RawPacker.h"

class UserInterface;

// Runs the packing program as a process of its own (source and target as two
// arguments, no shell) and waits for it through the "Compression" section of
// the shared "quorvane.ini": it sets "Done" when it has finished and "Error"
// when it failed.
class ProcessRawPacker : public RawPacker
{
public:
    static constexpr int kMaxReads = 65536;
    // Between two reads of the handshake, so that the wait is bounded in time
    // (about two minutes) and not only in reads.
    static constexpr int kReadPauseMs = 2;

    // An empty program is looked up when run (findPacker).
    explicit ProcessRawPacker(UserInterface &ui, QString program = QString(), int maxReads = kMaxReads);

    bool run(const QString &source, const QString &target, QString &error) override;

    // "korvalis-rawpacker" (or the maker's "rawpacker") in the program's
    // directory, then in the build tree's tools folder above it, then on the
    // system's program search. Empty when there is none.
    static QString findPacker();

private:
    bool runInto(const QString &source, const QString &target, bool &created, QString &error);
    bool waitForDone();

    UserInterface &m_ui;
    QString m_program;
    int m_maxReads;
};
