#pragma once

#include <QByteArray>
#include <QString>

// The serial port as the recorder download needs it: one port at a time,
// bytes written singly, replies polled. Modem lines and flow control stay as
// the implementation leaves them by default.
class SerialLine
{
public:
    virtual ~SerialLine() = default;

    // A device name or path ("ttyUSB0", "/dev/pts/3", "COM3").
    virtual void selectPort(const QString &portName) = 0;
    // False when the port cannot be opened.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // A text such as "19200,N,8,1": baud, parity, data bits, stop bits.
    virtual bool applySettings(const QString &settings) = 0;
    // False when the byte could not be sent.
    virtual bool Write(quint8 byte) = 0;
    // Received bytes not read yet; 0 on any failure.
    virtual qint64 bytesWaiting() = 0;
    virtual QByteArray readAll() = 0;
};
