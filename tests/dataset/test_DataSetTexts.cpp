// Units, names and file names a data set gives its graphs and exports.
#include "graphs/core/HubFixture.h"
#include "dataset/UnitsAndNames.h"

#include "datafiles/ProgramConfig.h"

#include <QDir>
#include <QRegularExpression>

using namespace hubtest;
using DatasetGen::ChannelSpec;
using DatasetGen::DatasetSpec;

namespace {

class DatasetTexts : public ::testing::Test, public HubFixture
{
protected:
    // Two channels of an Ostravel or Lunetta set: a VOD probe, then a scope input.
    DatasetGen::GeneratedDataset probeAndScope(const char *kind, const QString &lengthUnit = "m")
    {
        DatasetSpec spec;
        spec.kind = kind;
        spec.lengthUnit = lengthUnit;
        spec.channels.assign(2, ChannelSpec{});
        spec.channels[1].scope = true;
        // The kind also serves as the name passed to generate.
        const auto gen = generate(spec, QString::fromLatin1(kind));
        // A scope graph's window shows the input range.
        setKey(gen.settingsFile, "Channel2", "MaxVoltage", "5");
        setKey(gen.settingsFile, "Channel2", "MinVoltage", "-5");
        return gen;
    }
};

TEST_F(DatasetTexts, GraphFilesCarryChannelAndGraphAndATimeTagWhenTaken)
{
    // Graph files take the set's base name plus _C, the channel number and G with a two-digit
    // graph number. Plot files take .plot with a three-digit number: 000 is the temporary plot,
    // and graph 2, the first event, gets 001.
    const QString file = writeHandMadeSetWithEvent(dir, {500, 510, 520, 530});
    DataSet &ds = open(file);
    const QString base = dir.path("hand");
    EXPECT_EQ(ds.graphFileName(1, ".jpg"), base + "_C1G01.jpg");
    EXPECT_EQ(graphOf(ds, 2)->bmpFileName(), base + "_C1G02.bmp");
    EXPECT_EQ(graphOf(ds, 2)->metaFileName(), base + "_C1G02.wmf");
    EXPECT_EQ(ds.eventPlotName(5), base + ".plot005");
    EXPECT_EQ(graphOf(ds, 2)->plotFile(), base + ".plot001");
    EXPECT_EQ(ds.tempPlotName(), base + ".plot000");

    // Once the plain name exists, jpgFileName adds an hour, minute and second tag instead of
    // reusing the name; graphFileName is printed if the match fails.
    dir.write("hand_C1G01.jpg", "picture");
    const QRegularExpression tagged(QRegularExpression::escape(base) + R"(_C1G01_\d\dh\d\dm\d\d\.jpg)");
    EXPECT_TRUE(tagged.match(graphOf(ds, 1)->jpgFileName()).hasMatch()) << ds.graphFileName(1, ".jpg").toStdString();
}

TEST_F(DatasetTexts, TextExportFileGoesBesideTheSetOrToTheDataFolder)
{
    // HOME points at a temporary folder for this test, and HomeGuard restores the old value when
    // the test returns; the data folder then lies under this HOME, as the last check shows.
    TempDir home;
    struct HomeGuard
    {
        QByteArray saved = qgetenv("HOME");
        ~HomeGuard() { qputenv("HOME", saved); }
    } guard;
    qputenv("HOME", home.path().toLocal8Bit());
    QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));

    const QString file = writeHandMadeSetWithEvent(dir, {500, 510, 520, 530});
    DataSet &ds = open(file);
    // Text exports are named with _Ch, the channel number and the two-digit graph number, and,
    // like graph files, get a time tag once the name is taken.
    EXPECT_EQ(ds.asciiFileName(2), dir.path("hand_Ch1G02.txt"));
    dir.write("hand_Ch1G02.txt", "points");
    EXPECT_TRUE(QRegularExpression(R"(hand_Ch1G02_\d\dh\d\dm\d\d\.txt$)").match(ds.asciiFileName(2)).hasMatch());

    const QString dataFolder = ProgramConfig::dataFolder();
    QString name;
    {
        // While the set's file is read-only, the export is placed in the program's data folder
        // instead of next to the set.
        ReadOnlyFile readOnly(file, dir.path());
        name = ds.asciiFileName(1);
    }
    // The set's name keeps its dot.
    EXPECT_EQ(name, QDir(dataFolder).filePath("hand._Ch1G01.txt"));
    EXPECT_TRUE(name.startsWith(home.path()));
}

TEST_F(DatasetTexts, ChannelUnitsFollowTheRecorder)
{
    struct Case
    {
        const char *kind;
        const char *lengthUnit;
        const char *channel1;
        const char *channel2;
    };
    // For both kinds the VOD probe's units are the set's length unit and the scope input's are
    // volts; vodUnits adds /s to the length unit.
    const Case cases[] = {
        {"osv", "m", "m", "V"},
        {"lnr", "ft", "ft", "V"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto gen = probeAndScope(c.kind, c.lengthUnit);
        DataSet &ds = open(gen.settingsFile);
        EXPECT_EQ(UnitsAndNames(ds).channelUnits(1), c.channel1);
        EXPECT_EQ(UnitsAndNames(ds).channelUnits(2), c.channel2);
        EXPECT_EQ(graphOf(ds, 1)->vodUnits(), QString(c.channel1) + "/s");
        // Changing DataCollector on the open set makes channel 1 read as volts at once.
        setKey(gen.settingsFile, "Settings", "DataCollector", "Pindola");
        EXPECT_EQ(UnitsAndNames(ds).channelUnits(1), "V");
        hub.closeAllDataSets();
    }
    // A set made from a default spec reports metres for its first channel.
    const auto kvp = generate(DatasetSpec{});
    DataSet &ds = open(kvp.settingsFile);
    EXPECT_EQ(UnitsAndNames(ds).channelUnits(1), "m");
}

TEST_F(DatasetTexts, VodGraphTextsWithAndWithoutALengthUnit)
{
    const QString file = writeHandMadeSetWithEvent(dir, {500, 510, 520, 530});
    DataSet &ds = open(file);
    const Graph &channel = *graphOf(ds, 1);
    const Graph &event = *graphOf(ds, 2);
    // The hand-made set's length unit is m: the channel graph and its event graph both describe
    // distance in it, with time in ms.
    EXPECT_EQ(channel.yUnits(), "m");
    EXPECT_EQ(channel.quantityUnitsText(), "Distance (m)");
    EXPECT_EQ(event.quantityUnitsText(), "Distance (m)");
    EXPECT_EQ(channel.currentTimeUnits(), "ms");
    EXPECT_EQ(view(ds, 1).graphValuePE(GraphText::YUnits), "m");
    const FormulaQuantityUnits texts = UnitsAndNames(ds).formulaQuantityUnits(2);
    EXPECT_EQ(QStringList({texts.formula, texts.quantity, texts.units}), QStringList({"V", "Distance", "m"}));

    // Without the length-unit key the VOD unit is unknown: yUnits falls back to a fixed text,
    // while vodUnits throws.
    removeKey(file, "Length unit for unit resistance");
    EXPECT_FALSE(UnitsAndNames(ds).distanceUnitVOD().has_value());
    EXPECT_EQ(channel.yUnits(), "Unknown m or ft");
    EXPECT_THROW(channel.vodUnits(), KvError);
}

TEST_F(DatasetTexts, ScopeGraphDescriptionAndUnits)
{
    const auto gen = probeAndScope("osv");
    DataSet &ds = open(gen.settingsFile);
    // Without a Y formula the scope channel gives V, Voltage and V, and reading does not create
    // the key, which key() reports as "<absent>".
    FormulaQuantityUnits texts = UnitsAndNames(ds).channelScopeFormulaQuantityUnits(2);
    EXPECT_EQ(QStringList({texts.formula, texts.quantity, texts.units}), QStringList({"V", "Voltage", "V"}));
    EXPECT_EQ(key(gen.settingsFile, "Channel2", "Y formula"), "<absent>");

    // An empty formula reads as "V", which is written back.
    setKey(gen.settingsFile, "Channel2", "Y formula", "");
    EXPECT_EQ(UnitsAndNames(ds).formulaForVibration(2), "V");
    EXPECT_EQ(key(gen.settingsFile, "Channel2", "Y formula"), "V");
    setKey(gen.settingsFile, "Channel2", "Y formula", "2*V+1");

    // With a convert factor on, quantity and units come from its keys while the formula stays the
    // stored 2*V+1; the graph's y units and label follow them.
    setKey(gen.settingsFile, "Channel2", "Use Convert Factor", "T");
    setKey(gen.settingsFile, "Channel2", "Convert Factor Quantity", "Pressure");
    setKey(gen.settingsFile, "Channel2", "Convert Factor Unit", "kPa");
    texts = UnitsAndNames(ds).formulaQuantityUnits(2);
    EXPECT_EQ(QStringList({texts.formula, texts.quantity, texts.units}), QStringList({"2*V+1", "Pressure", "kPa"}));
    EXPECT_EQ(UnitsAndNames(ds).scopeYUnits(2), "kPa");
    EXPECT_EQ(graphOf(ds, 2)->yUnits(), "kPa");
    EXPECT_EQ(graphOf(ds, 2)->quantityUnitsText(), "Pressure (kPa)");
    // The scope graph is not a VOD graph, the probe graph is.
    EXPECT_FALSE(graphOf(ds, 2)->graphSetting(GraphSetting::IsVod));
    EXPECT_TRUE(graphOf(ds, 1)->graphSetting(GraphSetting::IsVod));
}

TEST_F(DatasetTexts, SensorDeviceName)
{
    const auto gen = probeAndScope("osv");
    DataSet &ds = open(gen.settingsFile);
    struct Case
    {
        const char *name;
        const char *device; // nullptr: absent
        const char *code;
        const char *orientation;
        bool found;
        const char *text;
    };
    // A device name is found only when it is present and non-empty; orientation code 1 adds the
    // orientation in parentheses unless that text is empty, and code 0 ignores it. Each case sets
    // all three keys, so nothing carries over from earlier cases.
    const Case cases[] = {
        {"absent", nullptr, "0", "", false, ""},
        {"empty", "", "0", "", false, ""},
        {"plain", "Gauge (kPa)", "0", "up", true, "Gauge (kPa)"},
        {"oriented", "Gauge (kPa)", "1", "up", true, "Gauge (kPa) (up)"},
        {"no orientation text", "Gauge (kPa)", "1", "", true, "Gauge (kPa)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setKey(gen.settingsFile, "Channel2", "Device name with units", c.device ? c.device : "no data");
        setKey(gen.settingsFile, "Channel2", "Device Orientation Code", c.code);
        setKey(gen.settingsFile, "Channel2", "Device Orientation", c.orientation);
        const std::optional<QString> name = UnitsAndNames(ds).sensorDeviceName(2);
        EXPECT_EQ(name.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(name.value_or(QString()), c.text);
        }
    }
}

TEST_F(DatasetTexts, FileInformationOfTheWindows)
{
    const auto gen = probeAndScope("osv");
    setKey(gen.settingsFile, "Channel1", "Unit resistance", "10.744");
    setKey(gen.settingsFile, "Channel2", "Device name with units", "Gauge (kPa)");
    DataSet &ds = open(gen.settingsFile);
    // The unit resistance 10.744 is shown with two decimals per length unit, and the scope window
    // lists its input range from MinVoltage to MaxVoltage with one decimal.
    EXPECT_EQ(view(ds, 1).fileInfo(), gen.settingsFile + "  VOD test  10.74 ohms/m");
    EXPECT_EQ(view(ds, 1).graphValuePE(GraphText::FileInfo), view(ds, 1).fileInfo());
    EXPECT_EQ(view(ds, 2).fileInfo(), gen.settingsFile + " Scope Channel 2  -5.0 V to 5.0 V");
    EXPECT_EQ(view(ds, 2).deviceStr(), "Gauge (kPa)");
    EXPECT_EQ(view(ds, 1).deviceStr(), "");
    hub.closeAllDataSets();

    // The set is reopened after these edits: with a length unit of yd the resistance part is left
    // out, and an empty device name gives an empty device text.
    setKey(gen.settingsFile, "Settings", "Length unit for unit resistance", "yd");
    setKey(gen.settingsFile, "Channel2", "Device name with units", "");
    DataSet &again = open(gen.settingsFile);
    EXPECT_EQ(view(again, 1).fileInfo(), gen.settingsFile + "  VOD test");
    EXPECT_EQ(view(again, 2).deviceStr(), "");
}

TEST_F(DatasetTexts, RecorderSerialNumber)
{
    DatasetSpec spec;
    spec.kind = "kv2";
    spec.serialNumber = "K2-0417";
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    // The generated kv2 set stores the serial number, which both the graph and its window report;
    // once Serial Nr entered is removed, recorderSerialNr is empty.
    EXPECT_EQ(graphOf(ds, 1)->recorderSerialNumber(), QStringLiteral("K2-0417"));
    EXPECT_EQ(view(ds, 1).graphValuePE(GraphText::SerialNr), "K2-0417");

    removeKey(gen.settingsFile, "Serial Nr entered");
    EXPECT_FALSE(UnitsAndNames(ds).recorderSerialNr().has_value());
}

} // namespace
