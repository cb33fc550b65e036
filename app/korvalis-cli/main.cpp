#include "CliCommand.h"
#include "common/ConsoleUserInterface.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

const CliCommand *const kCommands[] = {
    &kInfoCommand,
    &kTableCommand,
    &kPointsCommand,
    &kFitCommand,
    &kSpikesCommand,
    &kSegmentsCommand,
    &kDiagnoseCommand,
    &kRemovePointCommand,
    &kMovePointCommand,
    &kSaveGraphCommand,
    &kDeleteGraphCommand,
    &kExportCommand,
    &kExportXlsxCommand,
    &kDownloadCommand,
    &kProbesCommand,
    &kSetUnitResistanceCommand,
    &kSetBlastCommand,
#ifdef KV_CLI_RENDER
    &kRenderCommand,
    &kReportCommand,
#endif
};

void printUsage()
{
    std::fprintf(stderr, "usage: korvalis-cli COMMAND ...\n");
    for (const CliCommand *command : kCommands)
        std::fprintf(stderr, "  korvalis-cli %s %s\n", command->name, command->usage);
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef KV_CLI_RENDER
    // Only render and report pay for a widget application; the others stay headless.
    if (argc > 1 && std::strcmp(argv[1], kRenderCommand.name) == 0)
        return runRenderCommand(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kReportCommand.name) == 0)
        return runReportCommand(argc, argv);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvalis"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printUsage();
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    for (const CliCommand *command : kCommands) {
        if (name == QLatin1String(command->name)) {
            ConsoleUserInterface ui;
            return command->run(args, ui);
        }
    }
    printUsage();
    return kExitUsage;
}
