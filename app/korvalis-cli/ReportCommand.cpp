// report: the report File > Report... writes, for many sets at once, and a
// spreadsheet line per steady piece.
#include "CliDataSetCommand.h"
#include "CompanionCommands.h"
#include "WidgetApplication.h"

#include "common/ConsoleUserInterface.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "dataset/DataSet.h"
#include "export/gui/ReportPdf.h"
#include "graphs/core/SegmentSummaryCsv.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ReportPages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <cstdio>
#include <new>

namespace {

constexpr const char *kReportUsage = kReportEntry.usage;

// Options of the report command: the set paths, the PDF path given with --out, and the optional
// CSV path given with --summary.
struct ReportArguments
{
    QStringList sets;
    QString out;
    QString summary;
};

// Returns an empty string when the arguments are valid, and otherwise the first problem. Sets are
// taken from the positional arguments.
QString parseReport(const QStringList &args, ReportArguments &arguments)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("out"), QString(), QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(QStringLiteral("summary"), QString(), QStringLiteral("FILE")));
    // QCommandLineParser reads the first element as the program name, so one is placed before the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("korvalis-cli")} + args))
        return parser.errorText();
    arguments.sets = parser.positionalArguments();
    arguments.out = parser.value(QStringLiteral("out"));
    arguments.summary = parser.value(QStringLiteral("summary"));
    if (arguments.sets.isEmpty())
        return QStringLiteral("SET is missing");
    if (arguments.out.isEmpty())
        return QStringLiteral("--out is missing");
    // The suffix is compared without regard to case, so "OUT.PDF" is accepted.
    if (QFileInfo(arguments.out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("--out must name a .pdf file");
    // "--summary" given with an empty value is refused. Leaving it out means no CSV is written.
    if (parser.isSet(QStringLiteral("summary")) && arguments.summary.isEmpty())
        return QStringLiteral("--summary needs a file name");
    // Absolute paths are compared, so "a.pdf" and "./a.pdf" count as the same file.
    if (!arguments.summary.isEmpty()
        && QFileInfo(arguments.summary).absoluteFilePath() == QFileInfo(arguments.out).absoluteFilePath())
        return QStringLiteral("--summary and --out must be different files");
    return QString();
}

// Each set in its own hub and window area, as render opens one; only its
// pages stay once it is drawn.
bool collectSet(const QString &path, CliUserInterface &ui, std::vector<ReportSetPages> &pages)
{
    const QFileInfo set(path);
    if (!set.isFile()) {
        showMessage(ui, QStringLiteral("File not found: ") + QDir::toNativeSeparators(set.absoluteFilePath()));
        return false;
    }
    QMdiArea area;
    GraphHub hub(ui, makeGraphViewFactory(&area));
    if (!hub.OpenDataSet(set.absoluteFilePath(), true, SetAccess::Inspect)) {
        showMessage(ui, hub.lastOpenFailure());
        return false;
    }
    DataSet *dataSet = hub.dataSet(hub.dataSetCount());
    // A set that opened but cannot be found in the hub fails without a message of its own.
    if (!dataSet)
        return false;
    // The pages are taken while the hub and its windows still exist, because both are destroyed
    // when this function returns.
    pages.push_back(reportPagesOf(*dataSet));
    dataSet->checkRawIntact();
    return true;
}

// Collects the pages of every set in the order given, then writes the PDF, then writes the CSV if
// one was asked for. The first set that fails stops everything, so no PDF is written.
int writeReport(const ReportArguments &arguments, CliUserInterface &ui)
{
    std::vector<ReportSetPages> pages;
    for (const QString &set : arguments.sets)
        if (!collectSet(set, ui, pages))
            return kExitFailed;
    QString error;
    if (!writeReportPdf(arguments.out, pages, error)) {
        showMessage(ui, error);
        return kExitFailed;
    }
    // Each set's report content feeds the summary CSV, in the same order as the PDF.
    if (!arguments.summary.isEmpty()) {
        std::vector<ReportSet> sets;
        for (const ReportSetPages &p : pages)
            sets.push_back(p.content);
        if (!SafeFileWriter::writeWhole(arguments.summary, segmentSummaryCsv(sets), error)) {
            showMessage(ui, error);
            return kExitFailed;
        }
    }
    return kExitOk;
}

int report(const QStringList &args, ConsoleUserInterface &console)
{
    ReportArguments arguments;
    // Usage errors leave with kExitUsage before the CLI user interface is made.
    const QString reason = parseReport(args, arguments);
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "korvalis-cli report: %s\nusage: korvalis-cli report %s\n",
                     reason.toLocal8Bit().constData(), kReportUsage);
        return kExitUsage;
    }
    CliUserInterface ui(console);
    return runShowingErrors(ui, [&] { return writeReport(arguments, ui); });
}

} // namespace

// The report draws pages through graph windows, so it runs inside runWithWidgets.
int runReportCommand(int &argc, char **argv)
{
    return runWithWidgets(argc, argv, report);
}
