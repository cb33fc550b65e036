#include "download/PtySerialLine.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtySerialLine::~PtySerialLine()
{
    close();
}

bool PtySerialLine::open()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::open(m_portName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        return false;
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0) {
        close();
        return false;
    }
    cfmakeraw(&tio);
    tcsetattr(m_fd, TCSANOW, &tio);
    ++openCount;
    return true;
}

void PtySerialLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PtySerialLine::applySettings(const QString &settings)
{
    appliedSettings = settings;
    return m_fd >= 0;
}

bool PtySerialLine::Write(quint8 byte)
{
    const char c = char(byte);
    m_graceUsed = false;
    return m_fd >= 0 && ::write(m_fd, &c, 1) == 1;
}

qint64 PtySerialLine::bytesWaiting()
{
    int count = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &count) != 0)
        return 0;
    if (count == 0 && !m_graceUsed && replyGraceMs > 0) {
        m_graceUsed = true;
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, replyGraceMs) > 0 && ::ioctl(m_fd, FIONREAD, &count) != 0)
            return 0;
    }
    return count;
}

QByteArray PtySerialLine::readAll()
{
    QByteArray bytes;
    char buffer[256];
    ssize_t n = 0;
    while (m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}
