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

constexpr int kPollLimit = 90;
constexpr qint32 kCumulativeWaitLimit = 8096;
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
    return qint16(high * 4 + (low >> 6));
}

} // namespace

RecorderDownload::RecorderDownload(SerialLine &line, RetrievalView &view, UserInterface &ui, PauseFunction pause)
    : m_line(line), m_view(view), m_ui(ui), m_pause(std::move(pause))
{
    if (!m_pause)
        m_pause = [](int ms) { QThread::msleep(ulong(ms)); };
}

bool RecorderDownload::StartRetrieval()
{
    double unitResistance = 0.0;
    if (!m_view.GetUnitResistance(unitResistance)) {
        ShowMessage(m_ui, QStringLiteral("Please choose a Unit Resistance value."));
        return false;
    }
    const QString name = m_view.sNewName();
    if (name.isEmpty()) {
        ShowMessage(m_ui, QStringLiteral("Error - file name has zero characters"));
        return false;
    }
    // The name box filters keys, but a pasted or scripted name could reach another folder.
    if (!bIsValidNewName(name)) {
        ShowMessage(m_ui, QStringLiteral("File name may hold only letters, digits and underscores."));
        return false;
    }
    const QString basePath = sStripTrailingBackslash(m_view.sTargetDirectory()) + u'/' + name;
    if (QFileInfo::exists(basePath + QStringLiteral(".raw")) || QFileInfo::exists(basePath + QStringLiteral(".kvp"))) {
        ShowMessage(m_ui, QStringLiteral("File exists.  Please use another name."));
        return false;
    }

    EnableRetrieval(false);
    m_view.ShowRetrievedMessage(QStringLiteral(" Retrieving Data ..."));
    m_ui.LetEventsRun();
    if (RetrieveTest(basePath, false))
        return true;
    m_pause(kRetryPauseMs);
    return RetrieveTest(basePath, true);
}

bool RecorderDownload::RetrieveTest(const QString &basePath, bool showHelp)
{
    if (!bOpenRecorderPort()) {
        if (showHelp)
            ShowNotFoundHelp();
        EnableRetrieval(true);
        return false;
    }
    try {
        return bReadTest(basePath, showHelp);
    } catch (const std::exception &) {
        CloseRecorderPort();
        ShowNotFoundHelp();
        EnableRetrieval(true);
        return false;
    }
}

bool RecorderDownload::bReadTest(const QString &basePath, bool showHelp)
{
    if (!m_line.ApplySettings(kLineSettings))
        throw readFailure();

    // An answer to the last probe comes too late to count.
    for (int attempts = 1;; ++attempts) {
        quint8 reply = 0;
        const bool answered = bTryRequestByte(kProbeByte, reply) && reply == kAcknowledgeByte;
        if (!answered)
            m_pause(1);
        if (attempts >= kMaxProbes) {
            CloseRecorderPort();
            if (showHelp)
                ShowNotFoundHelp();
            EnableRetrieval(true);
            return false;
        }
        m_pause(1);
        if (answered)
            break;
    }

    RecorderTest test;
    const quint8 status = RequestByte(kNextByte);
    const quint8 stopLow = RequestByte(kNextByte);
    test.stopAddress = (status & 3) * 256 + stopLow;
    if ((status & 0x80) == 0) {
        CloseRecorderPort();
        ShowMessage(m_ui, QStringLiteral("    Korvalis detected.\r\nIt has not been triggered."));
        EnableRetrieval(true);
        return false;
    }
    const quint8 referenceHigh = RequestByte(kNextByte);
    test.referenceWord = tenBitValue(referenceHigh, RequestByte(kNextByte));

    int previousToggle = -1;
    for (int j = 1; j <= kRecorderSamples; ++j) {
        const quint8 high = RequestByte(kNextByte);
        const quint8 low = RequestByte(kNextByte);
        m_samples[lBufferPosition(test.stopAddress, j - 1) - 1] = tenBitValue(high, low);
        const int toggle = low & 1;
        if (toggle == previousToggle) {
            CloseRecorderPort();
            ShowMessage(m_ui, QStringLiteral("Korvalis download interrupted.  Check cable and try again."));
            EnableRetrieval(true);
            return false;
        }
        previousToggle = toggle;
        if (j % 8 == 0) {
            m_view.ShowPercentDone(sFormat(j * 100.0 / 1023.0, QStringLiteral("0")) + QStringLiteral(" % complete"));
            m_ui.LetEventsRun();
        }
        if (j % 64 == 0)
            m_lCumulativeWaits = 0;
        m_pause(1);
    }
    m_view.ShowPercentDone(QStringLiteral("100 % complete"));
    SendEndOfTransfer();
    CloseRecorderPort();

    test.samples = m_samples;
    DownloadChoices choices;
    m_view.GetUnitResistance(choices.unitResistance);
    choices.metres = m_view.bMetresChosen();
    choices.comment = m_view.sComment();
    WriteDownloadedSet(basePath, test, choices, QDateTime::currentDateTime());

    ShowMessage(m_ui, QStringLiteral("Korvalis data downloaded successfully."));
    EnableRetrieval(true);
    m_view.Unload();
    return true;
}

quint8 RecorderDownload::RequestByte(quint8 request)
{
    if (!m_line.Write(request))
        throw readFailure();
    int polls = 0;
    while (m_line.BytesWaiting() <= 0) {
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
    const QByteArray input = m_line.ReadAll();
    if (input.isEmpty())
        throw readFailure();
    return quint8(input.back());
}

bool RecorderDownload::bTryRequestByte(quint8 request, quint8 &rbReply)
{
    try {
        rbReply = RequestByte(request);
        return true;
    } catch (const KvError &) {
        return false;
    }
}

bool RecorderDownload::bOpenRecorderPort()
{
    m_line.SelectPort(m_view.sPortName());
    if (!m_line.bIsOpen())
        m_line.Open();
    return m_line.bIsOpen();
}

void RecorderDownload::CloseRecorderPort()
{
    if (m_line.bIsOpen())
        m_line.Close();
}

void RecorderDownload::SendEndOfTransfer()
{
    m_line.Write(kEndOfTransfer);
    m_line.Write(kEndOfTransfer);
}

void RecorderDownload::ShowNotFoundHelp()
{
    const QStringList lines = {
        QStringLiteral("Korvalis not found."),
        QStringLiteral("   1. Test other Com ports."),
        QStringLiteral("   2. If Palm HotSynch is on, right-click and exit Palm software."),
        QStringLiteral("   3. If both a modem and serial mouse are present, turn off computer, use a PS/2 adapter to "
                       "attach the mouse to a PS/2 port, then turn on the computer."),
        QStringLiteral("   4. If the computer has no serial ports, attach a USB-Serial adapter."),
    };
    ShowMessage(m_ui, lines.join(QStringLiteral("\r\n")));
}

void RecorderDownload::EnableRetrieval(bool enable)
{
    m_view.SetRetrievalEnabled(enable);
    m_ui.LetEventsRun();
}

bool bIsValidNewName(const QString &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
    });
}
