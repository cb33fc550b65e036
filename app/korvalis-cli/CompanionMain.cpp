// korvalis-cli-companion: the commands of korvalis-cli that need the widget,
// workbook or serial port libraries, started by korvalis-cli with its own
// arguments.
#include "CliCommand.h"
#include "CompanionCommands.h"
#include "common/ConsoleUserInterface.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const char *name = argc > 1 ? argv[1] : "";
#ifdef KV_CLI_DRAWING
    // These make their widget application before any other application object exists.
    if (std::strcmp(name, kRenderEntry.name) == 0)
        return runRenderCommand(argc, argv);
    if (std::strcmp(name, kReportEntry.name) == 0)
        return runReportCommand(argc, argv);
#endif
    for (const CliCommand *command : {&kExportXlsxCommand, &kDownloadCommand}) {
        if (std::strcmp(name, command->name) == 0) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Korvalis"));
            ConsoleUserInterface ui;
            return command->run(QCoreApplication::arguments().mid(2), ui);
        }
    }
    std::fprintf(stderr, "korvalis-cli-companion runs korvalis-cli's %s, %s, %s and %s for it: "
                         "use korvalis-cli\n",
                 kExportXlsxEntry.name, kDownloadEntry.name, kRenderEntry.name, kReportEntry.name);
    return kExitUsage;
}
