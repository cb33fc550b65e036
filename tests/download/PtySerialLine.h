#pragma once

#include "download/core/SerialLine.h"

// A serial line over a POSIX terminal device (a pseudo-terminal in the
// tests), so the headless tests need no serial-port library.
class PtySerialLine : public SerialLine
{
public:
    ~PtySerialLine() override;

    void selectPort(const QString &portName) override { m_portName = portName; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    bool applySettings(const QString &settings) override;
    bool Write(quint8 byte) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;

    QString appliedSettings;
    int openCount = 0;
    // The simulator is another process: on a loaded machine it may not be
    // scheduled within the protocol's 90 ms. The first empty poll after each
    // request waits this long for the reply; later polls do not wait, so a
    // silent recorder still fails quickly.
    int replyGraceMs = 250;

private:
    bool m_graceUsed = false;
    QString m_portName;
    int m_fd = -1;
};
