#pragma once

#include <QStringList>

class ConsoleUserInterface;

// One subcommand of korvalis-cli. Exit status: 0 done, 1 the operation
// failed (its message went to stderr), 2 a usage error.
struct CliCommand
{
    const char *name;
    const char *usage; // arguments after the command name
    int (*run)(const QStringList &args, ConsoleUserInterface &ui);
};

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The registry is a plain list: each command file defines its entry and
// main.cpp lists them.
extern const CliCommand kInfoCommand;
extern const CliCommand kTableCommand;
extern const CliCommand kPointsCommand;
extern const CliCommand kFitCommand;
extern const CliCommand kSpikesCommand;
extern const CliCommand kSegmentsCommand;
extern const CliCommand kDiagnoseCommand;
extern const CliCommand kRemovePointCommand;
extern const CliCommand kMovePointCommand;
extern const CliCommand kSaveGraphCommand;
extern const CliCommand kDeleteGraphCommand;
extern const CliCommand kExportCommand;
extern const CliCommand kExportXlsxCommand;
extern const CliCommand kDownloadCommand;
extern const CliCommand kProbesCommand;
extern const CliCommand kSetUnitResistanceCommand;
extern const CliCommand kSetBlastCommand;
// Run by korvalis-cli-companion (CompanionCommands.h). render and report make
// their widget application before any other application object exists.
int runRenderCommand(int &argc, char **argv);
int runReportCommand(int &argc, char **argv);
