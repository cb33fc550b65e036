/*
 * Downloads a recorder's data over a serial port into a new data set, taking the download window's
 * choices from the command line. runDownload checks the options, fills a CliRetrievalView with
 * port, directory, name, unit, unit resistance and comment, and hands it with a SerialPortLine to
 * RecorderDownload. The view answers the retrieval's questions from those fields and draws its
 * progress on stderr. On success the path of the new set is printed on stdout.
 */
#include "CliCommand.h"
#include "CompanionCommands.h"

#include "download/core/ProbeList.h"
#include "download/core/RetrievalView.h"
#include "download/core/TypedUnitResistance.h"
#include "download/core/RecorderDownload.h"
#include "platform/serial/SerialPortLine.h"
#include "common/ConsoleUserInterface.h"
#include "common/NumberFormat.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr const char *kUsage = kDownloadEntry.usage;

// The download window's choices, taken from the command line.
class CliRetrievalView : public RetrievalView
{
public:
    QString port, directory, name, comment;
    // Empty when neither a valid typed value nor a probe gave one; enteredUnitResistance then
    // reports that nothing was entered.
    std::optional<double> unitResistance;
    bool metres = true;

    QString portName() const override { return port; }
    QString targetDirectory() const override { return directory; }
    QString newName() const override { return name; }
    bool enteredUnitResistance(double &entered) const override
    {
        if (!unitResistance)
            return false;
        entered = *unitResistance;
        return true;
    }
    bool metresChosen() const override { return metres; }
    QString enteredComment() const override { return comment; }

    // Progress on one line of a terminal; nothing in logs and pipes.
    void setRetrievalEnabled(bool enable) override
    {
        if (enable)
            endProgressLine();
    }
    void showRetrievedMessage(const QString &) override {}
    // Draws only on a terminal and only when the text has changed. "\r" returns to the start of
    // the line, and the escape sequence erases whatever a previous, longer text left behind. A
    // text starting with "100 " closes the line.
    void showPercentDone(const QString &text) override
    {
        if (!isatty(STDERR_FILENO) || text == m_lastProgress)
            return;
        m_lastProgress = text;
        std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
        m_lineOpen = true;
        if (text.startsWith(QLatin1String("100 ")))
            endProgressLine();
    }
    void unload() override {}

private:
    // Prints a newline only if a progress line is open.
    void endProgressLine()
    {
        if (m_lineOpen)
            std::fprintf(stderr, "\n");
        m_lineOpen = false;
    }

    QString m_lastProgress;
    bool m_lineOpen = false;
};

int usageError(const QString &reason)
{
    std::fprintf(stderr, "korvalis-cli download: %s\nusage: korvalis-cli download %s\n",
                 reason.toLocal8Bit().constData(), kUsage);
    return kExitUsage;
}

int runDownload(const QStringList &args, ConsoleUserInterface &ui)
{
    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("DEV"));
    const QCommandLineOption dir(QStringLiteral("dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption resistance(QStringLiteral("unit-resistance"), QString(), QStringLiteral("OHMS"));
    const QCommandLineOption probe(QStringLiteral("probe"), QString(), QStringLiteral("K"));
    const QCommandLineOption unit(QStringLiteral("unit"), QString(), QStringLiteral("m|ft"));
    const QCommandLineOption comment(QStringLiteral("comment"), QString(), QStringLiteral("TEXT"));
    parser.addOptions({port, dir, name, resistance, probe, unit, comment});
    // The parser treats the first element as the program name.
    if (!parser.parse(QStringList{QStringLiteral("download")} + args))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    // Checked in this order, so the first missing option is the one reported.
    for (const QCommandLineOption *required : {&port, &dir, &name, &unit})
        if (!parser.isSet(*required))
            return usageError(QStringLiteral("--%1 is missing").arg(required->names().first()));

    CliRetrievalView view;
    view.port = parser.value(port);
    view.name = parser.value(name);
    const QString unitText = parser.value(unit);
    // Any unit other than m or ft is refused before the directory is looked at.
    if (unitText != u"m" && unitText != u"ft")
        return usageError(QStringLiteral("--unit must be m or ft"));
    view.metres = unitText == u"m";

    const QFileInfo dirInfo(parser.value(dir));
    if (!dirInfo.isDir())
        return usageError(QStringLiteral("no such directory: %1").arg(parser.value(dir)));
    view.directory = dirInfo.absoluteFilePath();

    // The two sources of the unit resistance exclude each other. With neither, no resistance is
    // entered.
    if (parser.isSet(resistance) && parser.isSet(probe))
        return usageError(QStringLiteral("give --unit-resistance or --probe, not both"));
    if (parser.isSet(resistance)) {
        view.unitResistance = parseTypedUnitResistance(parser.value(resistance));
        if (!view.unitResistance)
            return usageError(QStringLiteral("--unit-resistance: ") + typedUnitResistanceRefusal(unitText));
    } else if (parser.isSet(probe)) {
        bool ok = false;
        // K counts from 1 in the probe list, while the list is indexed from 0, so --probe 3 picks
        // index 2. If no resistance comes back, none is entered.
        const int k = parser.value(probe).toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("--probe must be a number from the list of korvalis-cli probes"));
        // A number counted in a list that could not be read would choose another probe.
        if (const QString problem = readProbeFile(probeFilePath()).problem; !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
            return kExitFailed;
        }
        double value = 0.0;
        if (enteredUnitResistance(fillProbeList(probeFilePath(), view.metres), k - 1, view.metres, value))
            view.unitResistance = value;
    }

    const QDateTime now = QDateTime::currentDateTime();
    // Without --comment, the comment records the local time and date of the download.
    view.comment = parser.isSet(comment)
        ? parser.value(comment)
        : QStringLiteral("Korvalis data retrieved at ") + mediumTime(now.time()) + QStringLiteral(" on ")
            + formatDate(now.date(), QStringLiteral("dd mmm yyyy"));

    SerialPortLine line;
    RecorderDownload download(line, view, ui);
    // A failed retrieval ends with exit 1 and prints no path.
    if (!download.startRetrieval())
        return kExitFailed;
    // --dir /data --name blast7 prints /data/blast7.kvp, in the platform's separators.
    const QString setPath = QDir(view.directory).filePath(view.name + QStringLiteral(".kvp"));
    std::printf("%s\n", QDir::toNativeSeparators(setPath).toLocal8Bit().constData());
    return kExitOk;
}

} // namespace

const CliCommand kDownloadCommand = {kDownloadEntry.name, kUsage, runDownload};
