/*
 * Turns a data set command's command line into checked arguments, opens the set through a GraphHub
 * and runs the command, turning any failure into a message and an exit status. runDataSetCommand
 * parses with CliArguments::parse and applies the command's check, exiting 2 on a usage error.
 * Otherwise it picks the access, takes a write lock for an edit or a single-read scope for an
 * inspection, opens the set with CliSession::open and runs the command. runShowingErrors catches
 * what escapes and releases held messages before the error's own. Option values are kept as text
 * and parsed again by number and whole.
 */
#include "CliDataSetCommand.h"

#include "common/FileReadScope.h"

#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "datafiles/SetWriteLock.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

namespace {

const QString kSource = QStringLiteral("korvalis-cli");

// The C locale keeps "." as the decimal point whatever the user's locale, so "1,5" is refused.
// Non-finite results are refused too.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Refuses text that is not a whole number or does not fit in 32 bits.
std::optional<qint32> parseWhole(const QString &text)
{
    bool ok = false;
    const qint32 value = QLocale::c().toInt(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int usageError(const CliDataSetCommand &command, const QString &reason)
{
    std::fprintf(stderr, "korvalis-cli %s: %s\nusage: korvalis-cli %s %s\n", command.name,
                 reason.toLocal8Bit().constData(), command.name, command.usage);
    return kExitUsage;
}

} // namespace

// Options are checked in the order given, so the first missing or malformed one is the reason
// reported.
QString CliArguments::parse(const std::vector<CliOption> &options, const QStringList &args, CliArguments &arguments)
{
    QCommandLineParser parser;
    for (const CliOption &option : options) {
        const QString name = QString::fromLatin1(option.name);
        parser.addOption(option.kind == CliValue::Flag ? QCommandLineOption(name)
                                                       : QCommandLineOption(name, QString(), name.toUpper()));
    }
    // The parser takes the first element as the program name, hence the prepended name. Exactly
    // one positional argument, SET, must remain.
    if (!parser.parse(QStringList{QStringLiteral("korvalis-cli")} + args))
        return parser.errorText();
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return QStringLiteral("SET is missing");
    if (positional.size() > 1)
        return QStringLiteral("unexpected argument %1").arg(positional[1]);
    arguments.m_setPath = positional.front();

    for (const CliOption &option : options) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name)) {
            if (option.required)
                return QStringLiteral("--%1 is missing").arg(name);
            continue;
        }
        // Flags are stored with an empty value, which is enough for isSet. Other values are stored
        // as typed once they pass the kind check.
        const QString value = option.kind == CliValue::Flag ? QString() : parser.value(name);
        if (option.kind == CliValue::Number && !parseNumber(value))
            return QStringLiteral("--%1: \"%2\" is not a number").arg(name, value);
        if (option.kind == CliValue::Whole && !parseWhole(value))
            return QStringLiteral("--%1: \"%2\" is not a whole number").arg(name, value);
        arguments.m_values.insert(name, value);
    }
    return QString();
}

// An option that was not given falls back to 0.
double CliArguments::number(const char *name) const
{
    return parseNumber(text(name)).value_or(0.0);
}

qint32 CliArguments::whole(const char *name) const
{
    return parseWhole(text(name)).value_or(0);
}

// The file check gives its own message with the absolute path, and a failed open shows the hub's
// reason. The result is false, with no message, when the hub has no set at dataSetCount().
bool CliSession::open(const QString &settingsFile, SetAccess access)
{
    const QFileInfo info(settingsFile);
    if (!info.isFile()) {
        showMessage(m_ui, QStringLiteral("File not found: ") + QDir::toNativeSeparators(info.absoluteFilePath()));
        return false;
    }
    if (!m_hub.OpenDataSet(info.absoluteFilePath(), true, access)) {
        showMessage(m_ui, m_hub.lastOpenFailure());
        return false;
    }
    m_dataSet = m_hub.dataSet(m_hub.dataSetCount());
    return m_dataSet != nullptr;
}

Graph &CliSession::graph(qint32 graph)
{
    Graph *object = graphOf(dataSet(), graph);
    if (!object)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 could not be loaded").arg(graph),
                      kSource);
    // The graph is made current so that hub operations on the current graph, such as
    // saveCurGraphAs, act on this one.
    m_hub.setCurrentGraph(dataSet().dataSetNr(), graph);
    return *object;
}

int runDataSetCommand(const CliDataSetCommand &command, const QStringList &args, ConsoleUserInterface &console)
{
    CliArguments arguments;
    QString reason = CliArguments::parse(command.options, args, arguments);
    // The command's own rule runs only on arguments that already parsed.
    if (reason.isEmpty() && command.check)
        reason = command.check(arguments);
    if (!reason.isEmpty())
        return usageError(command, reason);

    CliUserInterface ui(console);
    CliSession session(ui);
    return runShowingErrors(ui, [&] {
        // A command without an access function edits the set.
        const SetAccess access = command.access ? command.access(arguments) : SetAccess::Edit;
        // An edit reads the set and writes it back: no other program may write between.
        std::optional<SetWriteLock> lock;
        // A missing file takes no lock and is reported by open below.
        if (access == SetAccess::Edit && QFileInfo(arguments.setPath()).isFile())
            lock.emplace(arguments.setPath());
        // A command that only reads reads its settings file once, and sees one state of it.
        std::optional<FileReadScope> settingsRead;
        if (access == SetAccess::Inspect)
            settingsRead.emplace(QFileInfo(arguments.setPath()).absoluteFilePath());
        if (!session.open(arguments.setPath(), access))
            return kExitFailed;
        const int status = command.run(arguments, session);
        // What was read from a raw file cut short meanwhile is not the record.
        session.dataSet().checkRawIntact();
        return status;
    });
}

// KvError and bad_alloc are caught before std::exception so that each keeps its own message. When
// the work succeeds, the held messages are left held.
int runShowingErrors(CliUserInterface &ui, const std::function<int()> &work)
{
    try {
        return work();
    } catch (const KvError &error) {
        ui.releaseMessages();
        showMessage(ui, error.description());
    } catch (const std::bad_alloc &) {
        ui.releaseMessages();
        showMessage(ui, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        ui.releaseMessages();
        showMessage(ui, QString::fromLocal8Bit(error.what()));
    }
    return kExitFailed;
}

// Writes the bytes as they are, with no conversion, followed by a newline.
void printLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}
