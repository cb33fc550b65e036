#pragma once

// Four commands load libraries the others do without: render and report draw
// through the windows' widgets, export-xlsx writes through the workbook
// library and download talks to the serial port. They run in a companion
// program, korvalis-cli-companion, installed beside korvalis-cli, which hands
// them over with its own arguments: every other command starts without
// loading those libraries.
struct CompanionCommand
{
    const char *name;
    const char *usage; // arguments after the command name
};

inline constexpr CompanionCommand kExportXlsxEntry{"export-xlsx", "SET --graph G --from T1 --to T2 [--out FILE]"};
inline constexpr CompanionCommand kDownloadEntry{
    "download", "--port DEV --dir DIR --name NAME (--unit-resistance OHMS | --probe K) --unit m|ft [--comment TEXT]"};
inline constexpr CompanionCommand kRenderEntry{"render",
                                               "SET --graph G --out FILE [--width W --height H] [--from T1 --to T2]"};
inline constexpr CompanionCommand kReportEntry{"report", "SET... --out FILE.pdf [--summary FILE.csv]"};

// Those the companion of this build runs: render and report only where the
// windows are built.
inline constexpr const CompanionCommand *kCompanionCommands[] = {
    &kExportXlsxEntry, &kDownloadEntry,
#ifdef KV_CLI_DRAWING
    &kRenderEntry,     &kReportEntry,
#endif
};

// Runs the command argv[1] in the companion, which takes the process over.
// Returns only when it cannot: the exit status, after a message.
int runInCompanion(char **argv);
