#pragma once

#include "download/core/SerialLine.h"

#include <QSerialPort>

// The recorder line over QSerialPort: real serial ports, USB adapters and
// pseudo-terminals alike. It works without an event loop.
class SerialPortLine : public SerialLine
{
public:
    void selectPort(const QString &portName) override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool applySettings(const QString &settings) override;
    bool Write(quint8 byte) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;

    QString errorString() const { return m_port.errorString(); }

private:
    QSerialPort m_port;
};
