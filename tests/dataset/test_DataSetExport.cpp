// The text exports as the data set runs them: the edited points of a time
// window, the progress in the graph's window, the file and its path.
#include "graphs/core/HubFixture.h"
#include "dataset/GraphDataExport.h"

#include "export/core/ClipboardExport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace hubtest;

namespace {

// Keeps every progress string the window is sent.
class ProgressRecordingView : public HeadlessGraphView
{
public:
    // Holds a reference to the fixture's log, which is declared before the hub and so outlives
    // every view the hub makes.
    ProgressRecordingView(GraphHub &hub, std::vector<std::pair<qint32, QString>> &log)
        : HeadlessGraphView(hub), m_log(log)
    {
    }
    // Only show and hide progress are logged, with the hide logged as "<hidden>". Every code is
    // still passed on to the base view, so the view keeps its normal behaviour.
    void setGraphStrPE(GraphText code, const QString &text) override
    {
        if (code == GraphText::ShowProgress || code == GraphText::HideProgress)
            m_log.emplace_back(graphNr(), code == GraphText::ShowProgress ? text : QStringLiteral("<hidden>"));
        HeadlessGraphView::setGraphStrPE(code, text);
    }

private:
    std::vector<std::pair<qint32, QString>> &m_log;
};

// Builds the hub with a view factory that gives every graph a progress-recording view writing into
// the shared progress log.
class DataSetExport : public ::testing::Test
{
protected:
    // Graph 2 of a hand-made set (sample s at s ms): samples 1 to 3 moved to
    // 2, 3.5 and 4.25, sample 2 then removed.
    DataSet &openEdited()
    {
        // The set is written into the temporary directory and opened silently; a failed opening is
        // reported through lastOpenFailure.
        m_settingsFile = writeHandMadeSetWithEvent(dir, std::vector<quint16>(8, 500));
        EXPECT_TRUE(hub.OpenDataSet(m_settingsFile, true)) << hub.lastOpenFailure().toStdString();
        DataSet &ds = *hub.dataSet(1);
        // Graph 2 gets samples 1, 2 and 3 moved to 2.0, 3.5 and 4.25; then the point at time 2.0,
        // sample 2, is removed, so only samples 1 and 3 carry edits that show.
        ds.storeMovedPtAtIndex(2, 1, 2.0);
        ds.storeMovedPtAtIndex(2, 2, 3.5);
        ds.storeMovedPtAtIndex(2, 3, 4.25);
        ds.storeRemovedPt(2.0, 2, 1);
        // Progress logged while opening is dropped, so the tests see only what the export sends.
        progress.clear();
        return ds;
    }

    TempDir dir;
    RecordingUserInterface ui;
    std::vector<std::pair<qint32, QString>> progress; // graph, text
    // The lambda captures this to reach the progress log, which is constructed before the hub.
    GraphHub hub{ui, [this](GraphHub &h) { return std::make_unique<ProgressRecordingView>(h, progress); }};
    QString m_settingsFile;
};

TEST_F(DataSetExport, ClipboardGetsTheEditedPointsOfTheRangeInEitherOrder)
{
    DataSet &ds = openEdited();
    struct Case
    {
        qint32 copyType;
        QString text;
    };
    // The range 1 to 3 ms keeps samples 1 and 3, because 2 is removed. Sample 3 carries its moved
    // value 4.25, not its table value. Each row ends in CRLF.
    const Case cases[] = {
        {kCopyTimes, "1.0\r\n3.0\r\n"},
        {kCopyValues, "2.0\r\n4.25\r\n"},
        {kCopyTimesAndValues, "1.0,2.0\r\n3.0,4.25\r\n"},
    };
    for (const Case &c : cases) {
        // The same two times are given in both orders; the export must sort them itself.
        for (const auto &[t1, t2] : {std::pair{1.0, 3.0}, std::pair{3.0, 1.0}}) {
            SCOPED_TRACE(testing::Message() << "type " << c.copyType << " from " << t1);
            // The clipboard and messages are cleared each round, so each case checks only its own
            // copy.
            ui.clipboard.clear();
            ui.messages.clear();
            GraphDataExport(ds).copyDataToClipboardOnly(2, c.copyType, t1, t2);
            EXPECT_EQ(ui.clipboard, c.text);
            EXPECT_EQ(ui.messageTexts(), QStringList{"Data copied to clipboard"});
        }
    }
    // The exported graph's window shows the progress and hides it at the end.
    ASSERT_FALSE(progress.empty());
    // Every progress entry must come from the exported graph's window, graph 2, and none from
    // another graph.
    for (const auto &[graph, text] : progress)
        EXPECT_EQ(graph, 2) << text.toStdString();
    EXPECT_EQ(progress.back().second, "<hidden>");
}

TEST_F(DataSetExport, DataFileHoldsRecordTimesAndItsOwnPathGoesToTheClipboard)
{
    DataSet &ds = openEdited();
    // The file is named after the set, the channel and the graph number, and is written beside the
    // settings file.
    GraphDataExport(ds).copyGraphNrDataToFile(2, 1.0, 3.0);

    const QString written = dir.path("hand_Ch1G02.txt");
    // Times are written with four decimals and values with six; sample 2 is left out as removed.
    EXPECT_EQ(TempDir::read(written), "1.0000,2.000000\r\n3.0000,4.250000\r\n");
    // The clipboard gets the absolute path in native form, so it can be pasted elsewhere.
    const QString path = QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath());
    EXPECT_EQ(ui.clipboard, path);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Data copied to \r\n" + path +
                                       "\r\n\r\nThe full name of this file (with path) has been copied to the "
                                       "clipboard.\r\nIt can be pasted into the 'Open Ascii File' box of the target "
                                       "program.");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint32(2), QStringLiteral("<hidden>")));
}

TEST_F(DataSetExport, DirectorySettingsTimesReplaceTheGivenRange)
{
    // The directory settings give Time1=2 and Time2=3; these win over the 1 to 6 ms asked for.
    // Sample 2 is removed, so only sample 3 is written.
    dir.write("dir-settings.txt", "[settings]\r\nTime1=2\r\nTime2=3\r\n");
    DataSet &ds = openEdited();
    GraphDataExport(ds).copyGraphNrDataToFile(2, 1.0, 6.0);
    EXPECT_EQ(TempDir::read(dir.path("hand_Ch1G02.txt")), "3.0000,4.250000\r\n");
}

TEST_F(DataSetExport, ASetWithoutRawDataGetsEachExportsFailureMessage)
{
    // Another data collector: the set opens, but it has no raw data to export.
    const QByteArray ini = "[Settings]\r\nDataCollector=Other\r\nNrChannels=1\r\nSampleSpeedInHz=1000\r\n"
                           "PreTriggerPts=0\r\nLength unit for unit resistance=m\r\n"
                           "[Channel1]\r\nVS0=1000\r\nUnit resistance=10\r\nMinVoltage=0\r\nMaxVoltage=5\r\n";
    dir.write("other.raw", rawWords({500, 500, 500, 500}));
    ASSERT_TRUE(hub.OpenDataSet(dir.write("other.kvp", ini), true));
    DataSet &ds = *hub.dataSet(1);
    // The clipboard is filled beforehand to prove that the failed copy leaves it as it was.
    ui.clipboard = "before";
    GraphDataExport(ds).copyDataToClipboardOnly(1, kCopyTimesAndValues, 1.0, 3.0);
    GraphDataExport(ds).copyGraphNrDataToFile(1, 1.0, 3.0);
    GraphDataExport(ds).copyAllChannelsDataToFile(1, 1.0, 3.0);
    // Each of the three exports reports its own failure, in call order; no file is made.
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Error: Data not copied to clipboard", "Error - while copying data to a file",
                                              "Error - while copying data to a file"}));
    EXPECT_EQ(ui.clipboard, "before");
    EXPECT_FALSE(QFileInfo::exists(dir.path("other_Ch1G01.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.path("other_AllChG01.txt")));
}

TEST_F(DataSetExport, AllChannelsFileHoldsEveryChannelAtEverySampleOfTheWindow)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    // Three channels, the last two scope channels, with channel 3 scaled by 0.5. The event on
    // channel 3 becomes graph 4.
    spec.channels.assign(3, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    spec.channels[2].scope = true;
    spec.channels[2].scopeAmplitude = 0.5;
    spec.events = {{3, 0.0, 0.1, -1.0, 1.0, true, "scope", false}};
    const auto gen = DatasetGen::generateDataset(dir.path(), "multi", spec);
    ASSERT_TRUE(hub.OpenDataSet(gen.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    DataSet &ds = *hub.dataSet(1);
    ASSERT_EQ(ds.graphCount(), 4);
    // An edit of the sub-graph is its own, not the channel's.
    ds.storeMovedPtAtIndex(4, 310, 99.0);

    const qint32 first = 300, last = 340;
    // The display time of sample s: the start time plus s steps.
    const auto timeOf = [&](qint32 s) { return gen.startTimeMs + s * gen.timeStepMs; };
    GraphDataExport(ds).copyAllChannelsDataToFile(4, timeOf(first), timeOf(last));

    const QString written = dir.path("multi_AllChG04.txt");
    // The file ends with a newline, so splitting on '\n' leaves an empty last element, which is
    // taken off and checked.
    QList<QByteArray> lines = TempDir::read(written).split('\n');
    ASSERT_EQ(lines.takeLast(), QByteArray()) << "the last line ends like the others";
    for (const QByteArray &line : lines)
        ASSERT_TRUE(line.endsWith('\r'));
    EXPECT_EQ(lines.takeFirst(), "Time (ms),Ch1 Distance (m),Ch2 Voltage (V),Ch3 Voltage (V)\r");
    // Samples 300 to 340 inclusive give 41 data lines after the header.
    ASSERT_EQ(lines.size(), last - first + 1);
    const QRegularExpression time(QStringLiteral("^-?\\d+\\.\\d{4}$")), value(QStringLiteral("^-?\\d+\\.\\d{6}$"));
    for (qint32 s = first; s <= last; ++s) {
        SCOPED_TRACE(s);
        // chopped(1) drops the '\r' that each line was checked to end with.
        const QList<QByteArray> fields = lines[s - first].chopped(1).split(',');
        ASSERT_EQ(fields.size(), 4);
        EXPECT_TRUE(time.match(QString::fromLatin1(fields[0])).hasMatch()) << fields[0].toStdString();
        EXPECT_NEAR(fields[0].toDouble(), timeOf(s), 0.00005);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_TRUE(value.match(QString::fromLatin1(fields[qsizetype(c) + 1])).hasMatch());
            // Sample numbers start at 1, so sample s is at index s - 1 of the expected values.
            EXPECT_NEAR(fields[qsizetype(c) + 1].toDouble(), gen.expectedValues[c][size_t(s - 1)], 0.0000005) << c;
        }
    }
    EXPECT_EQ(ui.clipboard, QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath()));
    EXPECT_EQ(ui.messageTexts().size(), 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint32(4), QStringLiteral("<hidden>")));

    // A second file in the same second gets the time tag, as the graph's data file does.
    GraphDataExport(ds).copyAllChannelsDataToFile(4, timeOf(first), timeOf(first + 1));
    EXPECT_NE(ui.clipboard, QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath()));
    EXPECT_TRUE(ui.clipboard.contains("multi_AllChG04_")) << ui.clipboard.toStdString();
    EXPECT_EQ(TempDir::read(written).count('\n'), last - first + 2) << "the first file stays";
}

} // namespace
