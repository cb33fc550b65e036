/*
 * Drives RecorderDownload against a ScriptedLine that sets the replies and the number of empty
 * polls for each test. The pause function is replaced by a counter, so waits are counted rather
 * than slept. Tests cover how requestByte reads a reply, its per-byte and running wait limits, and
 * how retrieveTest probes and ends.
 */
#include "download/DownloadMessages.h"
#include "download/FakeRetrievalView.h"
#include "download/ScriptedLine.h"
#include "download/core/RecorderDownload.h"
#include "common/KvError.h"
#include "support/RecordingUserInterface.h"

#include <gtest/gtest.h>

using namespace DownloadMessages;

namespace {

// Used to count how many probe bytes were written.
constexpr char kProbe = char(RecorderDownload::kProbeByte);

// Pauses are counted, not waited, so limits of thousands of milliseconds cost nothing.
class RecorderProtocolTest : public ::testing::Test
{
protected:
    ScriptedLine line;
    FakeRetrievalView view;
    RecordingUserInterface ui;
    int pauses = 0;
    // The pause length is ignored; only the number of pauses matters.
    RecorderDownload download{line, view, ui, [this](int) { ++pauses; }};
};

// Returns the error number of the KvError that requestByte throws, or 0 if the call returned
// normally. It also checks the error's description and source.
int readFailureOf(RecorderDownload &download, quint8 request)
{
    try {
        download.requestByte(request);
    } catch (const KvError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Can't read data on serial port."));
        EXPECT_EQ(e.source(), QStringLiteral("Korvalis"));
        return e.number();
    }
    return 0;
}

} // namespace

TEST_F(RecorderProtocolTest, ReplyIsTheLastByteWaiting)
{
    // Three bytes are waiting, so the reply is the last one, 0x33.
    line.answer = [](quint8) { return QByteArray("\x11\x22\x33", 3); };
    EXPECT_EQ(download.requestByte(0x55), 0x33);
    EXPECT_EQ(line.written, QByteArray("\x55"));
}

TEST_F(RecorderProtocolTest, NinetyFirstEmptyPollFails)
{
    line.answer = [](quint8) { return QByteArray("\x42"); };
    // After each empty poll there is one pause. Ninety empty polls still yield the byte, but the
    // 91st empty poll fails with 17070 after its pause.
    line.emptyPolls = 90;
    EXPECT_EQ(download.requestByte(0x55), 0x42);
    EXPECT_EQ(pauses, 90);

    line.emptyPolls = 91;
    EXPECT_EQ(readFailureOf(download, 0x55), 17070);
    EXPECT_EQ(pauses, 90 + 91);

    // A line that never answers fails the same way.
    line.answer = nullptr;
    EXPECT_EQ(readFailureOf(download, 0x55), 17070);
}

TEST_F(RecorderProtocolTest, CumulativeWaitsFailPastTheirLimitThenStartAgain)
{
    line.answer = [](quint8) { return QByteArray("\x42"); };
    line.emptyPolls = 90;
    // Each of 89 bytes costs 90 waits. The waits add up across requests, so the 90th byte fails 87
    // waits in. The count then starts again, and the next request succeeds.
    for (int i = 1; i <= 89; ++i) // 89 * 90 = 8010 waits
        ASSERT_EQ(download.requestByte(0x55), 0x42) << "byte " << i;
    EXPECT_EQ(readFailureOf(download, 0x55), 17070);
    EXPECT_EQ(pauses, 8010 + 87); // the 8097th wait fails
    EXPECT_EQ(download.requestByte(0x55), 0x42);
}

TEST_F(RecorderProtocolTest, AtMostSixProbesAndAnAnswerToTheSixthComesTooLate)
{
    struct Case
    {
        int answeredProbe;
        bool showHelp;
        QStringList messages;
    };
    // 0x06 answers a probe and 0x15 refuses it. Answered probes 1 to 5 go on to a zero status,
    // meaning not triggered. An answer on the sixth probe is not accepted: the attempt counts as
    // not found, and the help appears only when asked.
    const Case cases[] = {
        {1, false, {kNotTriggered}},
        {5, false, {kNotTriggered}},
        {6, false, {}},
        {6, true, {kNotFoundHelp}},
    };
    for (const Case &c : cases) {
        ScriptedLine probeLine;
        RecordingUserInterface probeUi;
        FakeRetrievalView probeView;
        int probes = 0;
        // Status 0x00 after the acknowledgement: a recorder not triggered ends the attempt.
        probeLine.answer = [&](quint8 request) {
            if (request == RecorderDownload::kProbeByte)
                return ++probes == c.answeredProbe ? QByteArray("\x06") : QByteArray("\x15");
            return QByteArray(1, '\0');
        };
        RecorderDownload probing(probeLine, probeView, probeUi, [](int) {});
        // The path is never written to, since every case ends before any file is made.
        EXPECT_FALSE(probing.retrieveTest(QStringLiteral("/nonexistent/KVtest"), c.showHelp));
        EXPECT_EQ(probeUi.messageTexts(), c.messages) << "answer to probe " << c.answeredProbe;
        // Probing stops at the acknowledgement and never exceeds six probe bytes.
        EXPECT_EQ(probeLine.written.count(kProbe), std::min(c.answeredProbe, 6));
        EXPECT_FALSE(probeLine.isOpen());
        EXPECT_TRUE(probeView.enabled);
    }
}

TEST_F(RecorderProtocolTest, PortThatCannotOpenIsSilentUnlessHelpIsAsked)
{
    // A port that cannot open writes no byte. The help, with the title "  Message", appears only
    // when it is asked for.
    line.canOpen = false;
    EXPECT_FALSE(download.retrieveTest(QStringLiteral("/nonexistent/KVtest"), false));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(download.retrieveTest(QStringLiteral("/nonexistent/KVtest"), true));
    ASSERT_EQ(ui.messageTexts(), QStringList{kNotFoundHelp});
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("  Message"));
    EXPECT_TRUE(line.written.isEmpty());
}
