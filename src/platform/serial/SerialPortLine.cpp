/*
 * Exposes a QSerialPort through the SerialLine interface without needing an event loop. Each write
 * waits up to 100 ms for its byte to leave, and reads poll the driver with a zero timeout. A
 * settings text such as "19200,N,8,1" is parsed into LineSettings and then applied setter by
 * setter. The port name can change only while the port is closed.
 */
#include "platform/serial/SerialPortLine.h"

#include <optional>

namespace {

struct LineSettings
{
    qint32 baudRate = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "baud,parity,data bits,stop bits" as in "19200,N,8,1".
std::optional<LineSettings> parseSettings(const QString &text)
{
    // Exactly four comma-separated parts, each trimmed. For example, " 19200, e ,7,2" gives 19200
    // baud, even parity, 7 data bits and two stop bits.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings settings;
    bool ok = false;
    settings.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        return std::nullopt;

    // Parity letters are compared after upper-casing, so "n" and "N" both mean no parity.
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == u"N")
        settings.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        settings.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        settings.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        settings.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        settings.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const int dataBits = parts[2].trimmed().toInt(&ok);
    // QSerialPort's DataBits values are the bit counts 5 to 8, so after this range check the cast
    // below names a valid enumerator.
    if (!ok || dataBits < 5 || dataBits > 8)
        return std::nullopt;
    settings.dataBits = QSerialPort::DataBits(dataBits);

    const QString stop = parts[3].trimmed();
    // Stop bits must match one of these texts exactly: "1.5" is accepted, but "1,5" already split
    // into five parts above.
    if (stop == u"1")
        settings.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        settings.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return settings;
}

} // namespace

void SerialPortLine::selectPort(const QString &portName)
{
    // The name is ignored while the port is open, so it cannot change under a live connection.
    if (!m_port.isOpen())
        m_port.setPortName(portName);
}

bool SerialPortLine::open()
{
    return m_port.open(QIODevice::ReadWrite);
}

void SerialPortLine::close()
{
    m_port.close();
}

bool SerialPortLine::isOpen() const
{
    return m_port.isOpen();
}

bool SerialPortLine::applySettings(const QString &settings)
{
    const std::optional<LineSettings> parsed = parseSettings(settings);
    // The && chain stops at the first setter that fails, which leaves the later settings
    // unapplied. An unparsable text applies nothing.
    return parsed && m_port.setBaudRate(parsed->baudRate) && m_port.setParity(parsed->parity)
        && m_port.setDataBits(parsed->dataBits) && m_port.setStopBits(parsed->stopBits);
}

bool SerialPortLine::Write(quint8 byte)
{
    const char c = char(byte);
    if (m_port.write(&c, 1) != 1)
        return false;
    // Without an event loop nothing would leave the write buffer.
    return m_port.waitForBytesWritten(100) || m_port.bytesToWrite() == 0;
}

qint64 SerialPortLine::bytesWaiting()
{
    // A closed port reports nothing waiting instead of polling.
    if (!m_port.isOpen())
        return 0;
    // Moves what the driver holds into the port's buffer without blocking.
    if (m_port.bytesAvailable() == 0)
        m_port.waitForReadyRead(0);
    return m_port.bytesAvailable();
}

QByteArray SerialPortLine::readAll()
{
    // Called for its side effect: bytes the driver holds are pulled in before readAll takes them.
    bytesWaiting();
    return m_port.readAll();
}
