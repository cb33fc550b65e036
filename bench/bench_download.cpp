// A full recorder download over a pseudo-terminal, against a recorder that
// answers from a thread at once. Baseline: the same 2052 request and reply
// exchanges with nothing else (no pauses, no files). The ratio shows what the
// protocol's 1 ms pauses and polling cost on top of the line itself; at
// 19200 baud the line alone needs about 1.04 ms an exchange.
#include "RatioReporter.h"

#include "download/core/RetrievalView.h"
#include "download/core/SerialLine.h"
#include "download/core/RecorderDownload.h"
#include "common/UserInterface.h"

#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The recorder's stream is 4 header bytes (the stop address high and low, then 0x96 and 0x40) plus
// 2048 sample bytes, so 2052 exchanges.
constexpr int kExchanges = 4 + 2048;

// Raw mode turns off echo, line buffering and character translation, so each byte passes through
// unchanged and can be read as soon as it arrives.
void makeRaw(int fd)
{
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
}

// The recorder: acknowledges the probe and sends a triggered test, stop address 300.
class PtyRecorder
{
public:
    PtyRecorder()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(m_master);
        unlockpt(m_master);
        m_path = QString::fromLocal8Bit(ptsname(m_master));
        // The slave side is held open for the recorder's whole lifetime. This keeps the master
        // usable while the line under test opens and closes its own descriptor between downloads.
        m_keepOpen = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        makeRaw(m_keepOpen);
        m_thread = std::thread([this] { serve(); });
    }
    ~PtyRecorder()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_keepOpen);
        ::close(m_master);
    }
    QString path() const { return m_path; }

private:
    // Byte n of the stream, counted from 1. Example: n = 1 gives 0x81, n = 2 gives 0x2C (300 =
    // 0x12C). From n = 5 the bytes come in pairs per sample: n = 5 gives 0x01 and n = 6 gives 0x41
    // for sample 1.
    quint8 streamByte(int n) const
    {
        if (n == 1)
            return 0x80 | (300 >> 8);
        if (n == 2)
            return 300 & 0xFF;
        if (n == 3 || n == 4)
            return n == 3 ? 0x96 : 0x40;
        const int sample = (n - 5) / 2 + 1;
        return (n - 5) % 2 == 0 ? quint8(sample & 0xFF) : quint8(0x40 | (sample & 1));
    }
    void serve()
    {
        int next = 1;
        char buffer[64];
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            // The 50 ms timeout bounds how long the destructor's join waits after m_stop is set.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                char reply = 0;
                if (quint8(buffer[i]) == RecorderDownload::kProbeByte) {
                    // A probe restarts the stream at byte 1, so each download gets the same bytes.
                    // Bytes other than the probe or the next byte get no reply.
                    next = 1;
                    reply = char(RecorderDownload::kAcknowledgeByte);
                } else if (quint8(buffer[i]) == RecorderDownload::kNextByte) {
                    reply = char(streamByte(next++));
                } else {
                    continue;
                }
                (void)!::write(m_master, &reply, 1);
            }
        }
    }

    int m_master = -1, m_keepOpen = -1;
    QString m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class FdLine : public SerialLine
{
public:
    ~FdLine() override { close(); }
    void selectPort(const QString &portName) override { m_path = portName; }
    bool open() override
    {
        // Non-blocking, so readAll returns at once with whatever has arrived, or an empty array.
        m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0)
            makeRaw(m_fd);
        return m_fd >= 0;
    }
    void close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool isOpen() const override { return m_fd >= 0; }
    bool applySettings(const QString &) override { return true; }
    bool Write(quint8 byte) override
    {
        const char c = char(byte);
        return ::write(m_fd, &c, 1) == 1;
    }
    qint64 bytesWaiting() override
    {
        int count = 0;
        // A failing ioctl reads as 0 bytes waiting.
        return ::ioctl(m_fd, FIONREAD, &count) == 0 ? count : 0;
    }
    QByteArray readAll() override
    {
        char buffer[64];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }

private:
    QString m_path;
    int m_fd = -1;
};

class BenchView : public RetrievalView
{
public:
    QString port, directory, name;
    QString portName() const override { return port; }
    QString targetDirectory() const override { return directory; }
    QString newName() const override { return name; }
    // Always sets r to 10.74 and returns true.
    bool enteredUnitResistance(double &r) const override { return (r = 10.74) > 0; }
    bool metresChosen() const override { return true; }
    QString enteredComment() const override { return QStringLiteral("bench"); }
    void setRetrievalEnabled(bool) override {}
    void showRetrievedMessage(const QString &) override {}
    void showPercentDone(const QString &) override {}
    void unload() override {}
};

class SilentUi : public UserInterface
{
public:
    // The last message is kept so that a failed download can report it through SkipWithError.
    void messageBox(const QString &, const QString &text) override { last = text; }
    bool ask(const QString &, const QString &) override { return true; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &d) override { return d; }
    void showBottomMsg(const QString &) override {}
    void letEventsRun() override {}
    void setClipboardText(const QString &) override {}
    QString last;
};

void BM_Download(benchmark::State &state)
{
    PtyRecorder recorder;
    QTemporaryDir dir;
    FdLine line;
    BenchView view;
    SilentUi ui;
    view.port = recorder.path();
    view.directory = dir.path();
    RecorderDownload download(line, view, ui);
    int n = 0;
    for (auto _ : state) {
        // Each iteration gets a new name (KVbench1, KVbench2, and so on), so no download writes
        // over an earlier one in the directory.
        view.name = QStringLiteral("KVbench%1").arg(++n);
        if (!download.retrieveTest(dir.filePath(view.name), true)) {
            state.SkipWithError(ui.last.toLocal8Bit().constData());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kExchanges);
}

void BM_BareExchanges(benchmark::State &state)
{
    PtyRecorder recorder;
    FdLine line;
    line.selectPort(recorder.path());
    line.open();
    for (auto _ : state) {
        line.Write(RecorderDownload::kProbeByte);
        // The loop does kExchanges + 1 reads: the acknowledgement, then the 2052 stream bytes. A
        // next byte follows every read except the last. It busy-waits with no pauses, so only the
        // line's own time is measured.
        for (int i = 0; i <= kExchanges; ++i) {
            while (line.bytesWaiting() == 0) {
            }
            benchmark::DoNotOptimize(line.readAll());
            if (i < kExchanges)
                line.Write(RecorderDownload::kNextByte);
        }
    }
    state.SetItemsProcessed(state.iterations() * kExchanges);
}

} // namespace

BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The names carry the suffixes that the iteration and real-time settings add when the
    // benchmark is registered.
    return runBenchmarksWithRatios(argc, argv, {{"BM_Download/iterations:3/real_time", "BM_BareExchanges/real_time"}});
}
