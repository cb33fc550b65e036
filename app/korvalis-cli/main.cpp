#include "CliCommand.h"
#include "CompanionCommands.h"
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
    &kProbesCommand,
    &kSetUnitResistanceCommand,
    &kSetBlastCommand,
};

void printUsage()
{
    std::fprintf(stderr, "usage: korvalis-cli COMMAND ...\n");
    for (const CliCommand *command : kCommands)
        std::fprintf(stderr, "  korvalis-cli %s %s\n", command->name, command->usage);
    for (const CompanionCommand *command : kCompanionCommands)
        std::fprintf(stderr, "  korvalis-cli %s %s\n", command->name, command->usage);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (const CompanionCommand *command : kCompanionCommands)
        if (argc > 1 && std::strcmp(argv[1], command->name) == 0)
            return runInCompanion(argv);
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
