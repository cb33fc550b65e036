// Downloads over real pseudo-terminals from the recorder simulator, with the
// protocol's real pauses and limits.
#include "download/DownloadMessages.h"
#include "download/FakeRetrievalView.h"
#include "download/PtySerialLine.h"
#include "download/RecorderSimulator.h"
#include "download/core/RecorderDownload.h"
#include "support/RecordingUserInterface.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace DownloadMessages;

namespace {

// Every sample differs from every other, so any slip in the order shows.
QByteArray distinctTrace()
{
    // Leaving the bytes uninitialized is fine, because the loop writes all 2048 of them.
    QByteArray bytes(2048, Qt::Uninitialized);
    for (int i = 0; i < 1024; ++i)
        qToLittleEndian<quint16>(quint16((i * 389 + 7) % 1024), bytes.data() + 2 * i);
    return bytes;
}

class RecorderDownloadEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trace goes into its own folder so the target listing shows only what the download
        // wrote.
        QFile trace(fixtures.filePath(QStringLiteral("trace.raw")));
        ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
        trace.write(distinctTrace());
        // The download writes its files into the target folder.
        view.directory = target.path();
    }

    // Starts the simulator on the test's trace; the view's port is its device.
    std::unique_ptr<RecorderSimulator> startSimulator(QStringList options)
    {
        // The trace file and a reference word of 611 are always passed, and 611 reappears in every
        // VS line of the expected settings.
        options << QStringLiteral("--raw") << fixtures.filePath(QStringLiteral("trace.raw")) << QStringLiteral("--vs0")
                << QStringLiteral("611");
        auto simulator = std::make_unique<RecorderSimulator>(options);
        // An empty device path means the simulator did not start, which each test asserts before
        // going on.
        view.port = simulator->devicePath();
        return simulator;
    }

    // Base path without an extension; the .raw and .kvp suffixes are added to it.
    QString basePath() const { return target.filePath(view.name); }
    QByteArray read(const QString &name) const
    {
        QFile file(target.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList targetEntries() const
    {
        return QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir fixtures, target;
    PtySerialLine line;
    FakeRetrievalView view;
    RecordingUserInterface ui;
    // Declared after line, view and ui, because members are built in declaration order and the
    // download takes all three.
    RecorderDownload download{line, view, ui};
};

QByteArray expectedSettings(int stopAddress, const QString &dateLine)
{
    // Rebuilds the expected .kvp for a download in metres at 10.74 ohms per metre. Only Astop and
    // the Date line vary. The Date line is taken from the file itself because it holds the real
    // clock time.
    QByteArray text = "[Settings]\r\nDataCollector=Korvalis\r\nSampleSpeedInHz=1000000\r\nPreTriggerPts=512\r\n"
                      "NumPtsDownloaded = 1024\r\nNrChannels=1\r\nTestNr=1\r\n";
    text += "Astop=" + QByteArray::number(stopAddress) + "\r\nRawFileCompressed=F\r\n" + dateLine.toLatin1() + "\r\n";
    text += "FileComment=Hole 12[nl]wet\r\nLength unit for unit resistance=m\r\n\r\n[Channel1]\r\nVT=3308000\r\n";
    for (int i = 0; i < 8; ++i)
        text += "VS" + QByteArray::number(i) + "=611\r\n";
    return text + "Unit resistance=10.74\r\n";
}

struct DownloadCase
{
    const char *name;
    int stopAddress;
    QStringList options;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const DownloadCase &c, std::ostream *os)
{
    *os << c.name;
}

class FullDownload : public RecorderDownloadEndToEnd, public ::testing::WithParamInterface<DownloadCase>
{
};

struct FaultCase
{
    const char *name;
    QStringList options;
    bool showHelp;
    QStringList messages;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedDownload : public RecorderDownloadEndToEnd, public ::testing::WithParamInterface<FaultCase>
{
};

} // namespace

TEST_P(FullDownload, StoresTheTestInTimeOrder)
{
    const DownloadCase &c = GetParam();
    // --stop sets the recorder's stop address, which must come back as the Astop line.
    auto simulator = startSimulator(QStringList{QStringLiteral("--stop"), QString::number(c.stopAddress)} + c.options);
    ASSERT_FALSE(view.port.isEmpty()) << "the simulator did not start";
    view.comment = QStringLiteral("Hole 12\r\nwet");

    // Asking for help on failure means any failure shows its message, and those texts are printed
    // if the assertion fails.
    ASSERT_TRUE(download.retrieveTest(basePath(), true)) << ui.messageTexts().join(u'|').toStdString();

    EXPECT_EQ(ui.messageTexts(), QStringList{kSuccess});
    // 19200 baud, no parity, 8 data bits, 1 stop bit.
    EXPECT_EQ(line.appliedSettings, QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(targetEntries(), (QStringList{QStringLiteral("KVtest.kvp"), QStringLiteral("KVtest.raw")}));
    // Whatever the stop address, the .raw file must equal the trace the simulator was given, so
    // the samples are stored in time order.
    EXPECT_EQ(read(QStringLiteral("KVtest.raw")), distinctTrace());

    const QByteArray settings = read(QStringLiteral("KVtest.kvp"));
    const QRegularExpression date(QStringLiteral("^Date=Retrieved at \\d\\d:\\d\\d \\S+ on \\d\\d \\S+ \\d{4}$"),
                                  QRegularExpression::MultilineOption);
    // Removing CR lets $ match at each line end in multiline mode.
    const QRegularExpressionMatch dateLine = date.match(QString::fromLatin1(settings).remove(u'\r'));
    ASSERT_TRUE(dateLine.hasMatch()) << settings.toStdString();
    EXPECT_EQ(settings, expectedSettings(c.stopAddress, dateLine.captured()));

    // 1024 / 8 + 1 = 129 progress lines, running from 1 % to 100 %.
    ASSERT_EQ(view.progress.size(), 1024 / 8 + 1);
    EXPECT_EQ(view.progress.first(), QStringLiteral("1 % complete"));
    EXPECT_EQ(view.progress.last(), QStringLiteral("100 % complete"));
    EXPECT_EQ(ui.eventRuns, 1024 / 8 + 1); // every 8 samples, and as the window is enabled again
    EXPECT_TRUE(view.enabled);
    // A successful download unloads the view, enables it again and closes the line.
    EXPECT_TRUE(view.unloaded);
    EXPECT_FALSE(line.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    StopAddresses, FullDownload,
    ::testing::Values(DownloadCase{"Stop0", 0, {}}, DownloadCase{"Stop1023", 1023, {}},
                      DownloadCase{"Stop517", 517, {}},
                      DownloadCase{"Stop258WithNoiseBeforeEveryReply", 258, {QStringLiteral("--junk"), QStringLiteral("2")}}),
    [](const ::testing::TestParamInfo<DownloadCase> &info) { return std::string(info.param.name); });

TEST_P(FailedDownload, ShowsItsMessageAndLeavesNoFile)
{
    const FaultCase &c = GetParam();
    auto simulator = startSimulator(c.options);
    ASSERT_FALSE(view.port.isEmpty()) << "the simulator did not start";

    EXPECT_FALSE(download.retrieveTest(basePath(), c.showHelp));

    EXPECT_EQ(ui.messageTexts(), c.messages);
    // A failure must leave no file behind, not even a partial one.
    EXPECT_TRUE(targetEntries().isEmpty()) << targetEntries().join(u' ').toStdString();
    EXPECT_TRUE(view.enabled);
    // The view is enabled again but not unloaded, so the user can try once more.
    EXPECT_FALSE(view.unloaded);
    EXPECT_FALSE(line.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    RecorderFaults, FailedDownload,
    ::testing::Values(
        FaultCase{"NotTriggered", {QStringLiteral("--not-triggered")}, false, {kNotTriggered}},
        FaultCase{"Silent", {QStringLiteral("--silent")}, true, {kNotFoundHelp}},
        FaultCase{"SilentOnAQuietAttempt", {QStringLiteral("--silent")}, false, {}},
        FaultCase{"NoAcknowledgement", {QStringLiteral("--no-ack")}, true, {kNotFoundHelp}},
        FaultCase{"WrongProbeReply", {QStringLiteral("--wrong-probe-reply")}, true, {kNotFoundHelp}},
        FaultCase{"RepeatedToggleBit", {QStringLiteral("--repeat-toggle-at"), QStringLiteral("700")}, false, {kInterrupted}},
        // A reply lost after the probe brings the help even on a quiet attempt.
        FaultCase{"StallInTheSamples", {QStringLiteral("--stall-at"), QStringLiteral("1500")}, false, {kNotFoundHelp}},
        FaultCase{"StallAtTheStatusByte", {QStringLiteral("--stall-at"), QStringLiteral("1")}, false, {kNotFoundHelp}}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(RecorderDownloadEndToEnd, SecondAttemptSucceedsAfterAFailedFirst)
{
    // The first attempt stalls after 40 bytes and the second is served in full. startRetrieval
    // therefore opens the line twice and shows the help before the success message.
    auto simulator = startSimulator({QStringLiteral("--stall-at"), QStringLiteral("40"), QStringLiteral("--faulty-attempts"),
                                     QStringLiteral("1"), QStringLiteral("--stop"), QStringLiteral("700")});
    ASSERT_FALSE(view.port.isEmpty()) << "the simulator did not start";

    EXPECT_TRUE(download.startRetrieval());

    EXPECT_EQ(ui.messageTexts(), (QStringList{kNotFoundHelp, kSuccess}));
    EXPECT_EQ(line.openCount, 2);
    EXPECT_EQ(read(QStringLiteral("KVtest.raw")), distinctTrace());
    EXPECT_TRUE(read(QStringLiteral("KVtest.kvp")).contains("\r\nAstop=700\r\n"));
    EXPECT_TRUE(view.unloaded);
}

TEST_F(RecorderDownloadEndToEnd, SilentRecorderGivesTheHelpOnceForTwoAttempts)
{
    // Both attempts fail, yet the help is shown only once.
    auto simulator = startSimulator({QStringLiteral("--silent")});
    ASSERT_FALSE(view.port.isEmpty()) << "the simulator did not start";

    EXPECT_FALSE(download.startRetrieval());

    EXPECT_EQ(ui.messageTexts(), QStringList{kNotFoundHelp});
    EXPECT_EQ(line.openCount, 2);
    EXPECT_TRUE(targetEntries().isEmpty());
}
