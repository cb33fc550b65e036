// Settings values that no recorder writes: each is refused with its reason
// when the set opens, and nothing in the set's folder changes.
#include "graphs/core/HubFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace hubtest;

namespace {

// Fixture supplying the temporary folder, the hub that opens sets, and the recording user
// interface used by every test below.
class HostileSettings : public ::testing::Test, public HubFixture
{
protected:
    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> folderContents() const
    {
        QMap<QString, QByteArray> contents;
        // QDir::Hidden also brings in dot-files, so a hidden file that a refused open left behind
        // would change the map. Names are the keys, so two maps compare name by name in sorted
        // order.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            contents.insert(name, TempDir::read(dir.path(name)));
        return contents;
    }
};

} // namespace

TEST_F(HostileSettings, AreRefusedAndChangeNothing)
{
    struct Case
    {
        const char *name;
        // Each key is written into the Settings section, in the order given.
        std::vector<std::pair<const char *, const char *>> keys; // in Settings
        QString reason;
    };
    // The reason shows the value as the reader formatted it, not as written: "1e300" comes back as
    // "1e+300".
    const Case cases[] = {
        {"every event graph there could be", {{"NrEventGraphs", "2147483647"}},
         "NrEventGraphs must lie between 0 and 299, not 2147483647."},
        {"one event graph too many", {{"NrEventGraphs", "300"}}, "NrEventGraphs must lie between 0 and 299, not 300."},
        {"a negative count of event graphs", {{"NrEventGraphs", "-1"}},
         "NrEventGraphs must lie between 0 and 299, not -1."},
        {"a sample rate that gives an endless time step", {{"SampleSpeedInHz", "1e-308"}},
         "SampleSpeedInHz must lie between 0.001 and 1000000000000, not 1e-308."},
        {"no sample rate", {{"SampleSpeedInHz", "0"}},
         "SampleSpeedInHz must lie between 0.001 and 1000000000000, not 0."},
        {"a negative sample rate", {{"SampleSpeedInHz", "-1000"}},
         "SampleSpeedInHz must lie between 0.001 and 1000000000000, not -1000."},
        {"a sample rate beyond any recorder", {{"SampleSpeedInHz", "1e300"}},
         "SampleSpeedInHz must lie between 0.001 and 1000000000000, not 1e+300."},
        {"time running backwards",
         {{"Change Time", "T"}, {"Change Time Factor", "-1"}, {"Change Time Units", "s"}},
         "Change Time Factor must not be negative, not -1."},
        {"pre-trigger points beyond the record", {{"PreTriggerPts", "1001"}},
         "PreTriggerPts must lie between 0 and 1000 (the samples in the raw data file), not 1001."},
        {"negative pre-trigger points", {{"PreTriggerPts", "-5"}},
         "PreTriggerPts must lie between 0 and 1000 (the samples in the raw data file), not -5."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For example, "pre-trigger points beyond the record" becomes
        // "pretrigger_points_beyond_the_record": spaces turn into underscores first, then hyphens
        // are dropped.
        const QString name = QString::fromLatin1(c.name).replace(u' ', u'_').remove(u'-');
        // 1000 samples of code 500, which is why the PreTriggerPts reasons give 1000 as the number
        // of samples in the raw data file.
        const QString settingsFile = writeHandMadeSet(dir, std::vector<quint16>(1000, 500), {}, {}, name);
        for (const auto &[k, value] : c.keys)
            setKey(settingsFile, "Settings", QString::fromLatin1(k), QString::fromLatin1(value));
        // Taken after the keys are written, so only the open itself is judged.
        const QMap<QString, QByteArray> before = folderContents();

        // A fresh interface, so messages from an earlier case cannot carry over.
        ui = RecordingUserInterface();
        EXPECT_FALSE(hub.OpenDataSet(settingsFile, true));
        // Only the part after the last "[nl]" separator is compared; what the failure text says
        // before it is not checked.
        EXPECT_TRUE(hub.lastOpenFailure().endsWith(QStringLiteral("[nl]") + c.reason)) << hub.lastOpenFailure().toStdString();
        EXPECT_EQ(hub.dataSetCount(), 0);
        EXPECT_EQ(folderContents(), before);
        // Removing every file in before empties the folder, so the next case compares only its own
        // files.
        hub.closeAllDataSets();
        for (const QString &file : before.keys())
            QFile::remove(dir.path(file));
    }
}

TEST_F(HostileSettings, ASettingsFileTooLargeToBeOneIsNotRead)
{
    const QString settingsFile = writeHandMadeSet(dir, std::vector<quint16>(1000, 500));
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // A "; " comment line of kMaxFileBytes bytes keeps the file well-formed but pushes it past
        // the limit, whatever else it holds.
        file.write("; " + QByteArray(IniProfile::kMaxFileBytes, 'x'));
    }
    const qint64 bytes = QFileInfo(settingsFile).size();
    // Both reading and writing refuse the file: the read gives nullopt even though NrChannels is
    // there, and the write reports failure, which the size check below confirms.
    EXPECT_EQ(IniProfile::read(settingsFile, "Settings", "NrChannels"), std::nullopt);
    EXPECT_FALSE(IniProfile::write(settingsFile, "Settings", "NrChannels", "2"));
    EXPECT_FALSE(hub.OpenDataSet(settingsFile, true));
    EXPECT_TRUE(hub.lastOpenFailure().endsWith(
        QStringLiteral("[nl]The settings file is too large to be one: %1 bytes.").arg(bytes)))
        << hub.lastOpenFailure().toStdString();
    EXPECT_EQ(QFileInfo(settingsFile).size(), bytes);
}

// Values at the very limits must still open: PreTriggerPts equal to the 1000 samples, the lowest
// sample rate, and a time factor of 0.
TEST_F(HostileSettings, LimitsThemselvesStillOpen)
{
    const QString settingsFile = writeHandMadeSet(dir, std::vector<quint16>(1000, 500));
    setKey(settingsFile, "Settings", "PreTriggerPts", "1000");
    setKey(settingsFile, "Settings", "SampleSpeedInHz", "0.001");
    setKey(settingsFile, "Settings", "Change Time", "T");
    setKey(settingsFile, "Settings", "Change Time Factor", "0");
    setKey(settingsFile, "Settings", "Change Time Units", "s");
    DataSet &ds = open(settingsFile);
    // At 0.001 Hz each sample lasts 1000 s, or 1e6 ms, so 1000 pre-trigger samples put the start
    // at -1e9 ms.
    EXPECT_DOUBLE_EQ(ds.startTimeMs(), -1000.0 * 1000.0 * 1000.0);
    // A Change Time Factor of 0 is accepted, and the set's time factor still reads 1.0.
    EXPECT_EQ(ds.timeFactor(), 1.0);
}

TEST_F(HostileSettings, AnEventGraphWithEveryPointRemovedIsLeftOutWithItsReason)
{
    // Ten samples, with an event whose Removed count is 10.
    const QString settingsFile = writeHandMadeSetWithEvent(dir, std::vector<quint16>(10, 500), "Removed=10\r\n");
    QByteArray removed;
    // The removed-points file is ten little-endian 32-bit locations, 1 to 10, which covers every
    // point of the event.
    for (qint32 location = 1; location <= 10; ++location) {
        char record[4];
        qToLittleEndian(location, record);
        removed.append(record, 4);
    }
    // hand.r01 is the removed-points file of event 1 in the set the helper writes.
    const QString removedFile = dir.write("hand.r01", removed);

    DataSet &ds = open(settingsFile);
    // Graph 1 opens, while graph 2, the event graph, is left out and its reason is shown instead.
    EXPECT_NE(ds.graph(1), nullptr);
    EXPECT_EQ(ds.graph(2), nullptr);
    EXPECT_TRUE(ui.messageTexts().contains(
        "Event graph 1 is not shown: Every point in this part of the graph has been removed."))
        << ui.messageTexts().join(u'|').toStdString();
    hub.closeAllDataSets();
    // Leaving the graph out must not rewrite its removed-points file.
    EXPECT_EQ(TempDir::read(removedFile), removed);
}
