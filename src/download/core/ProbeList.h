#pragma once

#include <QString>
#include <vector>

// The probes a person chooses from in the download window, read from the
// probe file "kprobes.dat": 12-byte entries of three little-endian 32-bit
// integers (kind 1 to 5, hundredths of an ohm per metre, decimals shown).
struct ProbeEntry
{
    qint32 kind = 0;
    qint32 resistance = 0;
    qint32 decimals = 0;
};

struct ProbeListItem
{
    QString text;
    qint32 resistance = 0;
    qint32 decimals = 0;
};

constexpr double kProbeFeetPerMetre = 3.281;
constexpr int kMaxProbeEntries = 129;

std::vector<ProbeEntry> defaultProbeEntries();

struct ProbeFileContents
{
    std::vector<ProbeEntry> entries;
    // Why the default entries stand in for a file that exists; empty when none do.
    QString problem;
};
// The entries of the file, or the default entries when it is missing or not
// wholly valid (every entry of kind 1 to 5, resistance above 0, 0 to 2 decimals).
ProbeFileContents readProbeFile(const QString &probeFile);
// The entries of the file; the default entries when it is missing or not wholly valid.
std::vector<ProbeEntry> readProbeEntries(const QString &probeFile);
// The probe file beside the program, else in the installed data folder; empty when neither exists.
QString probeFilePath();

// The list as the window shows it, in ohms per metre or per foot.
std::vector<ProbeListItem> fillProbeList(const QString &probeFile, bool metres);
// The chosen item's unit resistance; false when nothing is chosen (selected < 0 or past the end).
bool enteredUnitResistance(const std::vector<ProbeListItem> &items, int selected, bool metres, double &unitResistance);
