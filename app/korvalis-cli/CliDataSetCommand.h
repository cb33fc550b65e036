#pragma once

#include "CliCommand.h"
#include "CliUserInterface.h"
#include "dataset/SetAccess.h"
#include "graphs/core/GraphHub.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

class DataSet;
class Graph;

// The commands that work on one data set: `korvalis-cli CMD SET --option VALUE ...`.

enum class CliValue {
    Text,
    Number, // a finite decimal number, "." as the decimal point
    Whole,  // a 32-bit whole number
    Flag,   // no value
};

struct CliOption
{
    const char *name;
    CliValue kind;
    bool required;
};

// A command's arguments once they have passed the usage checks.
class CliArguments
{
public:
    // Fills arguments from SET and the options; returns the reason of a
    // usage error, or an empty text.
    static QString parse(const std::vector<CliOption> &options, const QStringList &args, CliArguments &arguments);

    QString setPath() const { return m_setPath; }
    bool isSet(const char *name) const { return m_values.contains(QLatin1String(name)); }
    QString text(const char *name) const { return m_values.value(QLatin1String(name)); }
    // Values checked by Parse; 0 for an option not given.
    double number(const char *name) const;
    qint32 whole(const char *name) const;

private:
    QString m_setPath;
    QMap<QString, QString> m_values; // flags with an empty value
};

// One data set opened silently through the message hub, with headless graph
// windows, as the program's windows would open it.
class CliSession
{
public:
    explicit CliSession(CliUserInterface &ui) : m_ui(ui), m_hub(ui) {}

    // False when the set cannot be opened; the reason has been shown.
    bool open(const QString &settingsFile, SetAccess access);
    DataSet &dataSet() const { return *m_dataSet; }
    // A graph of the set's graph list, made the current graph, as its window
    // would be when the person works in it. Raises KvError for any other number.
    Graph &graph(qint32 graph);
    GraphHub &hub() { return m_hub; }
    CliUserInterface &userInterface() { return m_ui; }

private:
    CliUserInterface &m_ui;
    GraphHub m_hub;
    DataSet *m_dataSet = nullptr;
};

struct CliDataSetCommand
{
    const char *name;
    const char *usage;
    std::vector<CliOption> options;
    // A usage rule beyond the options' presence and kinds: the reason, or an empty text.
    QString (*check)(const CliArguments &arguments);
    int (*run)(const CliArguments &arguments, CliSession &session);
    // How the set is opened for these arguments; null for a command that edits it.
    SetAccess (*access)(const CliArguments &arguments) = nullptr;
};

// The access of a command that only reads: it leaves every file of the set as it was.
inline SetAccess inspectOnly(const CliArguments &)
{
    return SetAccess::Inspect;
}

// Parses, opens the set and runs the command. A usage error exits 2 with the
// usage; a failure shows its message on stderr and exits 1.
int runDataSetCommand(const CliDataSetCommand &command, const QStringList &args, ConsoleUserInterface &console);

// A line on stdout.
void printLine(const QByteArray &line);

// Runs a command's work; an error escaping it becomes the command's message
// and exit 1.
int runShowingErrors(CliUserInterface &ui, const std::function<int()> &work);
