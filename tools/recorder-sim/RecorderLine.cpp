/*
 * Serves the recorder simulator over a serial line. The line is either a new pseudo-terminal whose
 * other end the host opens, or an existing device set to raw 19200 baud. serve waits for bytes,
 * hands each one to RecorderResponder and writes back any reply. It starts a new attempt at the
 * first byte and after each silence of attemptGapMs. It returns 0 after the idle limit and 1 on a
 * line error. The destructor closes both descriptors.
 */
#include "RecorderLine.h"

#include "RecorderResponder.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Raw mode with the receiver on, modem lines ignored, one stop bit and no parity; the speed is set
// only when setSpeed is true.
bool makeRaw(int fd, bool setSpeed)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB);
    if (setSpeed && (cfsetispeed(&tio, B19200) != 0 || cfsetospeed(&tio, B19200) != 0))
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Retries when interrupted, waits up to 100 ms for room when the line is full, and returns false
// on any other error or a zero-length write.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

RecorderLine::~RecorderLine()
{
    if (m_keepOpenFd >= 0)
        ::close(m_keepOpenFd);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecorderLine::openPseudoTerminal(QString &error)
{
    // This is the simulator's end of the pair; ptsname gives the path the host opens.
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
        error = systemError("pseudo-terminal");
        return false;
    }
    const char *name = ptsname(m_fd);
    if (!name) {
        error = systemError("ptsname");
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    // Holding the host's end open keeps the line up between the host's attempts;
    // otherwise every close of the host would read as a hang-up here.
    m_keepOpenFd = ::open(name, O_RDWR | O_NOCTTY);
    // Making the host's end raw keeps the terminal driver from altering or echoing the bytes that
    // pass between the two ends.
    if (m_keepOpenFd < 0 || !makeRaw(m_keepOpenFd, false)) {
        error = systemError("pseudo-terminal settings");
        return false;
    }
    return true;
}

bool RecorderLine::openDevice(const QString &device, QString &error)
{
    m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (m_fd < 0 || !makeRaw(m_fd, true)) {
        error = systemError(device.toLocal8Bit().constData());
        return false;
    }
    m_devicePath = device;
    return true;
}

int RecorderLine::serve(RecorderResponder &responder, int idleExitSeconds, int attemptGapMs)
{
    QElapsedTimer idle;
    idle.start();
    bool anyByte = false;
    char buffer[256];
    for (;;) {
        // A limit of 0 or less turns the idle exit off; with 30, serve returns 0 after 30000 ms
        // without a byte.
        if (idleExitSeconds > 0 && idle.elapsed() > idleExitSeconds * 1000LL)
            return 0;
        pollfd p{m_fd, POLLIN, 0};
        // The 200 ms wait means the idle limit is checked at least that often.
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno != EINTR)
            return 1;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) {
            ::usleep(10000); // EIO: no host end open at the moment
            continue;
        }
        if (n <= 0)
            return 1;
        for (ssize_t i = 0; i < n; ++i) {
            // With attemptGapMs = 500, a byte that arrives 600 ms after the previous one starts a
            // new attempt; the first byte always starts one.
            if (!anyByte || idle.elapsed() >= attemptGapMs)
                responder.startAttempt();
            anyByte = true;
            idle.restart();
            // Bytes are answered one at a time; an empty reply writes nothing.
            const QByteArray reply = responder.reply(quint8(buffer[i]));
            if (!reply.isEmpty() && !writeAll(m_fd, reply))
                return 1;
        }
    }
}
