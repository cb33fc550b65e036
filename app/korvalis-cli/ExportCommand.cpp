// export: a graph's points as the clipboard export gives them, or the data file
// (of the graph, or of every channel over the graph's range).
#include "CliDataSetCommand.h"

#include "dataset/DataSet.h"
#include "dataset/GraphDataExport.h"
#include "export/core/ClipboardExport.h"

#include <cstdio>

namespace {

constexpr char kExportUsage[] = "SET --graph G --from T1 --to T2 [--type time|value|both | --file [--all-channels]]";

// Any text other than "time" or "value" gives times and values. That includes the empty text when
// --type is absent. checkExport has already turned away every other non-empty value.
qint32 copyType(const QString &type)
{
    if (type == u"time")
        return kCopyTimes;
    if (type == u"value")
        return kCopyValues;
    return kCopyTimesAndValues;
}

// Returns an empty string when the options fit together, and otherwise the reason for refusing
// them. For example, "--all-channels" on its own is refused because it needs --file.
QString checkExport(const CliArguments &arguments)
{
    if (arguments.isSet("type") && arguments.isSet("file"))
        return QStringLiteral("give --type or --file, not both");
    if (arguments.isSet("all-channels") && !arguments.isSet("file"))
        return QStringLiteral("--all-channels goes with --file");
    const QString type = arguments.text("type");
    if (arguments.isSet("type") && type != u"time" && type != u"value" && type != u"both")
        return QStringLiteral("--type must be time, value or both");
    return QString();
}

// Every form of export reports its result by setting the CLI clipboard. This command prints that
// text instead of leaving it on a clipboard.
int runExport(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 g = arguments.whole("graph");
    // The graph is fetched only for the effect of the lookup, and the reference it returns is not
    // used.
    session.graph(g);
    CliUserInterface &ui = session.userInterface();
    // The export tells its outcome in a message; here the output tells it.
    ui.holdMessages();
    // --all-channels is tested before --file. checkExport allows it only together with --file, so
    // both flags are set in this case.
    if (arguments.isSet("all-channels"))
        GraphDataExport(ds).copyAllChannelsDataToFile(g, arguments.number("from"), arguments.number("to"));
    else if (arguments.isSet("file"))
        GraphDataExport(ds).copyGraphNrDataToFile(g, arguments.number("from"), arguments.number("to"));
    else
        GraphDataExport(ds).copyDataToClipboardOnly(g, copyType(arguments.text("type")), arguments.number("from"),
                                   arguments.number("to"));
    // A clipboard that was never set means the export failed. Its held messages are then released
    // to tell why.
    if (!ui.clipboardSet()) {
        ui.releaseMessages();
        return kExitFailed;
    }
    ui.dropMessages();
    const QByteArray text = ui.clipboard().toLocal8Bit();
    // The file forms print with printLine. The clipboard points are written raw, exactly as the
    // export produced them, with no line added.
    if (arguments.isSet("file"))
        printLine(text);
    else
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return kExitOk;
}

// Of the three range options, --from and --to are required. --type, --file and --all-channels are
// optional, and checkExport decides which of them can be combined.
const CliDataSetCommand kExport{"export",
                                kExportUsage,
                                {{"graph", CliValue::Whole, true},
                                 {"from", CliValue::Number, true},
                                 {"to", CliValue::Number, true},
                                 {"type", CliValue::Text, false},
                                 {"file", CliValue::Flag, false},
                                 {"all-channels", CliValue::Flag, false}},
                                checkExport,
                                runExport,
                                inspectOnly};

int exportPoints(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kExport, args, ui);
}

} // namespace

const CliCommand kExportCommand = {"export", kExportUsage, exportPoints};
