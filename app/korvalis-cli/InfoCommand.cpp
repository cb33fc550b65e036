// info and table: what a data set holds.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "dataset/BlastInfo.h"
#include "dataset/DataSet.h"
#include "dataset/UnitsAndNames.h"
#include "graphs/core/Graph.h"
#include "common/KvError.h"

#include <QDir>
#include <QLocale>

namespace {

// One graph as a JSON object. The title comes from the graph's "EventTitle" setting and is an
// empty string when the setting is absent.
QByteArray graphJson(DataSet &ds, qint32 g, const Graph &graph)
{
    return JsonObjectText()
        .addInteger("graph", g)
        .addString("section", ds.sectionName(g))
        .addInteger("event", graph.eventNr())
        .addInteger("channel", graph.channelNr())
        .addBool("vod", graph.isVodGraph())
        .addString("y_units", graph.yUnits())
        .addString("title", ds.graphSettings().stringOr(g, QStringLiteral("EventTitle"), QString()))
        .text();
}

// The filled facts only; the number facts as numbers.
QByteArray blastJson(const BlastInfo &blast)
{
    JsonObjectText object;
    for (const BlastFieldInfo &f : blastFields()) {
        const QString value = blast.value(f.field);
        if (value.isEmpty())
            continue;
        // A number field whose text does not parse in the C locale, such as "12,5", is written as
        // a string rather than dropped.
        bool isNumber = false;
        // The C locale fixes the decimal point as '.', whatever the system locale is.
        const double number = QLocale::c().toDouble(value, &isNumber);
        if (f.kind == BlastValueKind::Number && isNumber)
            object.addNumber(f.json, number);
        else
            object.addString(f.json, value);
    }
    return object.text();
}

// Prints one JSON object that describes the set: files, recorder, sizes, timing, units, every
// graph that loads, and the blast facts.
int runInfo(const CliArguments &, CliSession &session)
{
    DataSet &ds = session.dataSet();
    QString recorder;
    try {
        recorder = ds.settings().mainString(QStringLiteral("DataCollector"));
    } catch (const KvError &) {
        // A set that names no recorder reports an empty name.
    }
    // The length unit is empty when the set names no VOD distance unit. The segments command falls
    // back to "m" in that case, but this one does not.
    const QString lengthUnit = UnitsAndNames(ds).distanceUnitVOD().value_or(QString());

    QList<QByteArray> graphs;
    // Graphs are numbered from 1 up to graphCount. A number for which graphOf gives no graph is
    // left out of the array, not written as null.
    for (qint32 g = 1; g <= ds.graphCount(); ++g)
        if (const Graph *graph = graphOf(ds, g))
            graphs << graphJson(ds, g, *graph);

    JsonObjectText info;
    info.addString("settings_file", QDir::toNativeSeparators(ds.settingsFileName()))
        .addString("kind", ds.settings().fileExtension().toLower())
        .addString("recorder", recorder)
        .addInteger("channels", ds.channelCount())
        .addInteger("points_per_channel", ds.pointsPerChannel())
        .addNumber("start_time_ms", ds.startTimeMs());
    try {
        info.addNumber("time_step_ms", ds.timeStepMs());
    } catch (const KvError &) {
        info.addNull("time_step_ms"); // a set without a sample rate
    }
    info.addString("time_units", ds.timeUnits())
        .addNumber("time_factor", ds.timeFactor())
        .addString("length_unit", lengthUnit)
        .addBool("read_only", !ds.isSettingsFileWritable())
        .addJson("graphs", jsonArray(graphs));
    // The blast facts are read from the settings file itself, separately from the already opened
    // data set.
    info.addJson("blast", blastJson(BlastInfo::read(ds.settingsFileName())));
    printLine(info.text());
    return kExitOk;
}

// Prints a channel's table, one value per line with 17 significant digits.
int runTable(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 channel = arguments.whole("channel");
    // Channels are numbered from 1. For a set of 8 channels, channel 0 or channel 9 raises a
    // SubscriptOutOfRange error, which names the real count.
    if (channel < 1 || channel > ds.channelCount())
        throw KvError(KvErrorNr::SubscriptOutOfRange,
                      QStringLiteral("Channel %1 does not exist: the set has %2 channels.")
                          .arg(channel)
                          .arg(ds.channelCount()),
                      DataSet::kSource);
    for (double value : ds.channelTable(channel).entries())
        printLine(cliNumber(value));
    return kExitOk;
}

constexpr char kInfoUsage[] = "SET";
constexpr char kTableUsage[] = "SET --channel C";
const CliDataSetCommand kInfo{"info", kInfoUsage, {}, nullptr, runInfo, inspectOnly};
const CliDataSetCommand kTable{"table", kTableUsage, {{"channel", CliValue::Whole, true}}, nullptr, runTable, inspectOnly};

int info(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kInfo, args, ui);
}

int table(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kTable, args, ui);
}

} // namespace

const CliCommand kInfoCommand = {"info", kInfoUsage, info};
const CliCommand kTableCommand = {"table", kTableUsage, table};
