#pragma once

#include <QString>

class RecorderResponder;

// The recorder's end of a serial line: a new pseudo-terminal, or a real
// serial device at 19200,N,8,1. Raw mode, so no byte is echoed or changed.
class RecorderLine
{
public:
    RecorderLine() = default;
    ~RecorderLine();
    RecorderLine(const RecorderLine &) = delete;
    RecorderLine &operator=(const RecorderLine &) = delete;

    bool openPseudoTerminal(QString &error);
    bool openDevice(const QString &device, QString &error);
    // The path a host opens.
    QString devicePath() const { return m_devicePath; }

    // Answers requests until the line fails or no byte came for idleExitSeconds (0: never).
    // A byte after a pause of at least attemptGapMs starts a new attempt.
    int serve(RecorderResponder &responder, int idleExitSeconds, int attemptGapMs);

private:
    int m_fd = -1;
    int m_keepOpenFd = -1;
    QString m_devicePath;
};
