/*
 * Runs the recorder side of a download: checks the window's choices, opens the chosen serial port,
 * and asks for the recorder's test one request byte at a time. readTest wakes the recorder with
 * probe bytes, reads its status and stop address, a reference word and 1024 ten-bit samples,
 * places the samples in time order, and writes them through writeDownloadedSet. requestByte raises
 * the read failure when a reply does not come in time; retrieveTest catches it, closes the port
 * and re-enables the window. m_lCumulativeWaits and m_samples persist across attempts for as long
 * as this object lives.
 */
#include "download/core/RecorderDownload.h"

#include "download/core/DownloadSetWriter.h"
#include "download/core/RetrievalView.h"
#include "download/core/SerialLine.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace {

// Empty polls allowed for one reply, at a 1 ms pause each.
constexpr int kPollLimit = 90;
// Empty polls allowed across requests until the count is set back to 0 every 64 samples.
constexpr qint32 kCumulativeWaitLimit = 8096;
// Probe requests per attempt before the recorder counts as not found.
constexpr int kMaxProbes = 6;
constexpr int kRetryPauseMs = 1000;

KvError readFailure()
{
    return KvError(RecorderDownload::kReadFailureNr, QStringLiteral("Can't read data on serial port."),
                   RecorderDownload::kSource);
}

// Bits 9..2 in the first byte, bits 1..0 in the top of the second.
qint16 tenBitValue(quint8 high, quint8 low)
{
    // For example, high 0xFF and low 0xC0 give 255 * 4 + 3 = 1023; bits 5 to 0 of low do not enter
    // the value.
    return qint16(high * 4 + (low >> 6));
}

} // namespace

RecorderDownload::RecorderDownload(SerialLine &line, RetrievalView &view, UserInterface &ui, PauseFunction pause)
    : m_line(line), m_view(view), m_ui(ui), m_pause(std::move(pause))
{
    // Without a given pause the thread simply sleeps, so nothing else runs during a wait.
    if (!m_pause)
        m_pause = [](int ms) { QThread::msleep(ulong(ms)); };
}

bool RecorderDownload::startRetrieval()
{
    double unitResistance = 0.0;
    // Called once here to refuse the start; readTest calls it again for the stored value.
    if (!m_view.enteredUnitResistance(unitResistance)) {
        showMessage(m_ui, QStringLiteral("Please choose a Unit Resistance value."));
        return false;
    }
    const QString name = m_view.newName();
    if (name.isEmpty()) {
        showMessage(m_ui, QStringLiteral("Error - file name has zero characters"));
        return false;
    }
    // The name box filters keys, but a pasted or scripted name could reach another folder.
    if (!isValidNewName(name)) {
        showMessage(m_ui, QStringLiteral("File name may hold only letters, digits and underscores."));
        return false;
    }
    // The new set's path without extension; the .raw and .kvp files both derive from it.
    const QString basePath = stripTrailingBackslash(m_view.targetDirectory()) + u'/' + name;
    if (QFileInfo::exists(basePath + QStringLiteral(".raw")) || QFileInfo::exists(basePath + QStringLiteral(".kvp"))) {
        showMessage(m_ui, QStringLiteral("File exists.  Please use another name."));
        return false;
    }

    // The window is disabled before any line work and enableRetrieval(true) is called on each way
    // out of retrieveTest and readTest.
    enableRetrieval(false);
    m_view.showRetrievedMessage(QStringLiteral(" Retrieving Data ..."));
    m_ui.letEventsRun();
    // The first attempt stays quiet on failure; only the second, after 1000 ms, shows the
    // not-found help.
    if (retrieveTest(basePath, false))
        return true;
    m_pause(kRetryPauseMs);
    return retrieveTest(basePath, true);
}

bool RecorderDownload::retrieveTest(const QString &basePath, bool showHelp)
{
    // A port that will not open ends the attempt without touching the line.
    if (!openRecorderPort()) {
        if (showHelp)
            showNotFoundHelp();
        enableRetrieval(true);
        return false;
    }
    try {
        return readTest(basePath, showHelp);
    } catch (const std::exception &) {
        closeRecorderPort();
        showNotFoundHelp();
        enableRetrieval(true);
        return false;
    }
}

bool RecorderDownload::readTest(const QString &basePath, bool showHelp)
{
    // 19200 baud, no parity, 8 data bits, 1 stop bit.
    if (!m_line.applySettings(kLineSettings))
        throw readFailure();

    // An answer to the last probe comes too late to count.
    for (int attempts = 1;; ++attempts) {
        quint8 reply = 0;
        // A missing or wrong reply pauses 1 ms more, so each unanswered probe waits 2 ms and each
        // answered one 1 ms before the next step.
        const bool answered = tryRequestByte(kProbeByte, reply) && reply == kAcknowledgeByte;
        if (!answered)
            m_pause(1);
        if (attempts >= kMaxProbes) {
            closeRecorderPort();
            if (showHelp)
                showNotFoundHelp();
            enableRetrieval(true);
            return false;
        }
        m_pause(1);
        if (answered)
            break;
    }

    RecorderTest test;
    const quint8 status = requestByte(kNextByte);
    const quint8 stopLow = requestByte(kNextByte);
    // The two low status bits are bits 9 and 8 of the stop address: status 0x82 and stopLow 0x10
    // give 2 * 256 + 16 = 528.
    test.stopAddress = (status & 3) * 256 + stopLow;
    // Bit 7 of the status is the trigger flag; without it there is no test to read.
    if ((status & 0x80) == 0) {
        closeRecorderPort();
        showMessage(m_ui, QStringLiteral("    Korvalis detected.\r\nIt has not been triggered."));
        enableRetrieval(true);
        return false;
    }
    const quint8 referenceHigh = requestByte(kNextByte);
    // The high byte is requested before the low one; both take their own request.
    test.referenceWord = tenBitValue(referenceHigh, requestByte(kNextByte));

    int previousToggle = -1;
    for (int j = 1; j <= kRecorderSamples; ++j) {
        const quint8 high = requestByte(kNextByte);
        const quint8 low = requestByte(kNextByte);
        // With stop address 528, the first received sample (j = 1) lands at position (1023 - 528 +
        // 0) % 1024 + 1 = 496, index 495, so the sample after the stop address ends up first in
        // time order.
        m_samples[bufferPosition(test.stopAddress, j - 1) - 1] = tenBitValue(high, low);
        const int toggle = low & 1;
        // Bit 0 of each low byte alternates between samples; a repeat means a byte was lost or
        // repeated. The first sample always passes against -1.
        if (toggle == previousToggle) {
            closeRecorderPort();
            showMessage(m_ui, QStringLiteral("Korvalis download interrupted.  Check cable and try again."));
            enableRetrieval(true);
            return false;
        }
        previousToggle = toggle;
        if (j % 8 == 0) {
            // Every eighth sample; 512 gives 512 * 100 / 1023 ≈ 50.05, shown as "50 % complete".
            m_view.showPercentDone(format(j * 100.0 / 1023.0, QStringLiteral("0")) + QStringLiteral(" % complete"));
            m_ui.letEventsRun();
        }
        // Resets the shared poll count so a long download can still spend up to 8096 empty polls
        // per 64 samples.
        if (j % 64 == 0)
            m_lCumulativeWaits = 0;
        m_pause(1);
    }
    m_view.showPercentDone(QStringLiteral("100 % complete"));
    // The end byte goes out twice, before the port is closed.
    sendEndOfTransfer();
    closeRecorderPort();

    test.samples = m_samples;
    DownloadChoices choices;
    m_view.enteredUnitResistance(choices.unitResistance);
    choices.metres = m_view.metresChosen();
    choices.comment = m_view.enteredComment();
    writeDownloadedSet(basePath, test, choices, QDateTime::currentDateTime());

    showMessage(m_ui, QStringLiteral("Korvalis data downloaded successfully."));
    enableRetrieval(true);
    m_view.unload();
    return true;
}

quint8 RecorderDownload::requestByte(quint8 request)
{
    if (!m_line.Write(request))
        throw readFailure();
    int polls = 0;
    // Two limits apply: more than 90 empty polls for this reply, or more than 8096 since the last
    // reset, whichever comes first.
    while (m_line.bytesWaiting() <= 0) {
        m_pause(1);
        ++polls;
        if (++m_lCumulativeWaits > kCumulativeWaitLimit) {
            m_lCumulativeWaits = 0;
            throw readFailure();
        }
        if (polls > kPollLimit)
            throw readFailure();
    }
    // Anything before the last byte is noise on the line.
    const QByteArray input = m_line.readAll();
    if (input.isEmpty())
        throw readFailure();
    // Only the last of the waiting bytes is taken as the reply.
    return quint8(input.back());
}

bool RecorderDownload::tryRequestByte(quint8 request, quint8 &reply)
{
    try {
        reply = requestByte(request);
        return true;
    } catch (const KvError &) {
        return false;
    }
}

bool RecorderDownload::openRecorderPort()
{
    // The port is selected each time, so a port changed in the window is used by the next attempt.
    m_line.selectPort(m_view.portName());
    if (!m_line.isOpen())
        m_line.open();
    return m_line.isOpen();
}

void RecorderDownload::closeRecorderPort()
{
    if (m_line.isOpen())
        m_line.close();
}

void RecorderDownload::sendEndOfTransfer()
{
    m_line.Write(kEndOfTransfer);
    m_line.Write(kEndOfTransfer);
}

void RecorderDownload::showNotFoundHelp()
{
    const QStringList lines = {
        QStringLiteral("Korvalis not found."),
        QStringLiteral("   1. Test other Com ports."),
        QStringLiteral("   2. If Palm HotSynch is on, right-click and exit Palm software."),
        QStringLiteral("   3. If both a modem and serial mouse are present, turn off computer, use a PS/2 adapter to "
                       "attach the mouse to a PS/2 port, then turn on the computer."),
        QStringLiteral("   4. If the computer has no serial ports, attach a USB-Serial adapter."),
    };
    showMessage(m_ui, lines.join(QStringLiteral("\r\n")));
}

void RecorderDownload::enableRetrieval(bool enable)
{
    m_view.setRetrievalEnabled(enable);
    // Events run at once so the window shows the enabled or disabled state before the line work
    // goes on.
    m_ui.letEventsRun();
}

bool isValidNewName(const QString &name)
{
    // ASCII letters, digits and '_' only; an empty name passes, so startRetrieval checks for
    // emptiness before this.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
    });
}
