// export-xlsx: a graph's points into a new workbook beside the set, or at --out.
#include "CliDataSetCommand.h"
#include "CompanionCommands.h"

#include "graphs/core/HeadlessGraphView.h"
#include "graphs/core/Graph.h"
#include "platform/workbook/XlsxWorkbookOutput.h"

#include <QDir>

namespace {

// The usage text is shared with the command's entry in the list of companion commands.
constexpr const char *kExportXlsxUsage = kExportXlsxEntry.usage;

// Writes at --out when given; a workbook is "shown" by printing its path.
class CliWorkbookOutput : public XlsxWorkbookOutput
{
public:
    // An empty out means no --out was given, and newWorkbook then keeps the path the export asks
    // for.
    explicit CliWorkbookOutput(QString out) : m_out(std::move(out)) {}

    // Only the path changes: the workbook is still made by XlsxWorkbookOutput, at m_out when it is
    // set and otherwise at wantedPath.
    std::unique_ptr<Workbook> newWorkbook(const QString &wantedPath) override
    {
        return XlsxWorkbookOutput::newWorkbook(m_out.isEmpty() ? wantedPath : m_out);
    }
    // Nothing is opened. The path is kept so that runExportXlsx can tell whether a workbook was
    // written and print where it went, and the export is told that showing worked.
    bool showWorkbook(const QString &path) override
    {
        m_shown = path;
        return true;
    }
    QString shown() const { return m_shown; }

private:
    QString m_out;
    QString m_shown;
};

// Points with times from --from to --to go into a workbook, and its path is printed. The hub
// writes through a local CliWorkbookOutput for the length of the export only.
int runExportXlsx(const CliArguments &arguments, CliSession &session)
{
    Graph &graph = session.graph(arguments.whole("graph"));
    CliWorkbookOutput output(arguments.text("out"));
    // The output lives on this stack frame, so the hub's pointer to it is set back to null before
    // the function returns.
    session.hub().setWorkbookOutput(&output);
    // The file information that the graph's window would show.
    const auto *view = dynamic_cast<const HeadlessGraphView *>(graph.view());
    CliUserInterface &ui = session.userInterface();
    ui.holdMessages();
    // Without a headless view, the export gets an empty file information string.
    graph.exportToExcel(arguments.number("from"), arguments.number("to"), view ? view->fileInfo() : QString());
    session.hub().setWorkbookOutput(nullptr);
    // If no path was recorded, the export never reached a workbook to show. The held messages are
    // then let through so the user learns why.
    if (output.shown().isEmpty()) {
        ui.releaseMessages();
        return kExitFailed;
    }
    // On success the printed path is the whole outcome, so the held messages are dropped.
    ui.dropMessages();
    printLine(QDir::toNativeSeparators(output.shown()).toLocal8Bit());
    return kExitOk;
}

const CliDataSetCommand kExportXlsx{"export-xlsx",
                                    kExportXlsxUsage,
                                    {{"graph", CliValue::Whole, true},
                                     {"from", CliValue::Number, true},
                                     {"to", CliValue::Number, true},
                                     {"out", CliValue::Text, false}},
                                    nullptr,
                                    runExportXlsx,
                                    inspectOnly};

int exportXlsx(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kExportXlsx, args, ui);
}

} // namespace

const CliCommand kExportXlsxCommand = {kExportXlsxEntry.name, kExportXlsxUsage, exportXlsx};
