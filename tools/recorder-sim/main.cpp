// korvalis-recorder-sim: a recorder on the far end of a serial line, for
// trying a download without a recorder and for the end-to-end tests.
#include "RecorderLine.h"
#include "RecorderResponder.h"
#include "RecorderTrace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Reports an error on stderr under the tool's name and returns 2, the exit status for every bad
// option, unreadable trace or unopened line.
int fail(const QString &text)
{
    std::fprintf(stderr, "korvalis-recorder-sim: %s\n", text.toLocal8Bit().constData());
    return 2;
}

// An absent option keeps the caller's default and counts as valid. A present one must parse as an
// integer from low to high inclusive, or the function returns false, with value already
// overwritten by then.
bool intValue(const QCommandLineParser &parser, const QCommandLineOption &option, int low, int high, int &value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    value = parser.value(option).toInt(&ok);
    return ok && value >= low && value <= high;
}

// Works like intValue for reals, with only a lower bound of zero; for example, --vod -1 parses but
// fails.
bool doubleValue(const QCommandLineParser &parser, const QCommandLineOption &option, double &value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    value = parser.value(option).toDouble(&ok);
    return ok && value >= 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Answers a recorder download on a new pseudo-terminal (or --device) and prints the path to open "
        "on its first line. Runs until stopped."));
    parser.addHelpOption();
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Serve a serial device instead."), QStringLiteral("DEV"));
    const QCommandLineOption raw(QStringLiteral("raw"), QStringLiteral("Send this raw file (2048 bytes) as the test."), QStringLiteral("FILE"));
    const QCommandLineOption vod(QStringLiteral("vod"), QStringLiteral("Velocity of detonation (default 6000)."), QStringLiteral("V"));
    const QCommandLineOption unitResistance(QStringLiteral("unit-resistance"), QStringLiteral("Probe ohms per length unit (default 10.74)."), QStringLiteral("R"));
    const QCommandLineOption vs0(QStringLiteral("vs0"), QStringLiteral("Reference word and code before the trigger, 1-1022 (default 600)."), QStringLiteral("CODE"));
    const QCommandLineOption stop(QStringLiteral("stop"), QStringLiteral("Stop address 0-1023 (default 300)."), QStringLiteral("ADDR"));
    const QCommandLineOption writeTrace(QStringLiteral("write-trace"), QStringLiteral("Also write the test, in time order, as a raw file."), QStringLiteral("FILE"));
    const QCommandLineOption notTriggered(QStringLiteral("not-triggered"), QStringLiteral("Report that no trigger came."));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    const QCommandLineOption noAck(QStringLiteral("no-ack"), QStringLiteral("Ignore the presence probe."));
    const QCommandLineOption wrongProbe(QStringLiteral("wrong-probe-reply"), QStringLiteral("Answer the probe with a wrong byte."));
    const QCommandLineOption repeatToggle(QStringLiteral("repeat-toggle-at"), QStringLiteral("Sample K (from 1) repeats the toggle bit of the one before."), QStringLiteral("K"));
    const QCommandLineOption stallAt(QStringLiteral("stall-at"), QStringLiteral("Stop answering at reply byte K (from 1, after the probe)."), QStringLiteral("K"));
    const QCommandLineOption junk(QStringLiteral("junk"), QStringLiteral("Send N noise bytes just before every reply."), QStringLiteral("N"));
    const QCommandLineOption faultyAttempts(QStringLiteral("faulty-attempts"), QStringLiteral("Faults hold for the first N attempts only."), QStringLiteral("N"));
    const QCommandLineOption idleExit(QStringLiteral("idle-exit"), QStringLiteral("Quit after S seconds without a byte (default: never)."), QStringLiteral("S"));
    parser.addOptions({device, raw, vod, unitResistance, vs0, stop, writeTrace, notTriggered, silent, noAck, wrongProbe,
                       repeatToggle, stallAt, junk, faultyAttempts, idleExit});
    parser.process(app);

    // These defaults match the --help texts. faults starts with every fault off and faultyAttempts
    // at -1, so any fault that is set applies to all attempts unless --faulty-attempts is given.
    double vodValue = 6000.0, unitValue = 10.74;
    int vs0Value = 600, stopValue = 300, idleValue = 0;
    RecorderFaults faults;
    if (!doubleValue(parser, vod, vodValue) || !doubleValue(parser, unitResistance, unitValue))
        return fail(QStringLiteral("--vod and --unit-resistance take numbers of 0 or more"));
    // Ranges follow the responder: --repeat-toggle-at starts at 2 because streamByte repeats a
    // toggle only for a sample above 1, and --stall-at ends at kStreamBytes (4 + 2 * 1024 = 2052),
    // the last byte that carries data.
    if (!intValue(parser, vs0, 1, 1022, vs0Value) || !intValue(parser, stop, 0, 1023, stopValue)
        || !intValue(parser, repeatToggle, 2, kTraceSamples, faults.repeatToggleAt)
        || !intValue(parser, stallAt, 1, RecorderResponder::kStreamBytes, faults.stallAtByte)
        || !intValue(parser, junk, 0, 64, faults.junkBytes)
        || !intValue(parser, faultyAttempts, 0, 1000000, faults.faultyAttempts)
        || !intValue(parser, idleExit, 0, 86400, idleValue))
        return fail(QStringLiteral("a number is out of range (see --help)"));
    faults.notTriggered = parser.isSet(notTriggered);
    faults.silent = parser.isSet(silent);
    faults.noAcknowledge = parser.isSet(noAck);
    faults.wrongProbeReply = parser.isSet(wrongProbe);

    // A trace is always generated first, and --raw then replaces it whole. So --vod,
    // --unit-resistance and --vs0 shape the samples only without --raw, while vs0 still becomes
    // the reference word either way.
    RecorderTrace trace = generateTrace(vodValue, unitValue, vs0Value);
    if (parser.isSet(raw)) {
        QString error;
        if (!loadTrace(parser.value(raw), trace, error))
            return fail(parser.value(raw) + QStringLiteral(": ") + error);
    }
    // The saved file is the time-ordered trace that is actually served, generated or loaded,
    // before the responder rearranges it into circular memory order. A failed write stops the tool
    // before any line is opened.
    if (parser.isSet(writeTrace) && !saveTrace(parser.value(writeTrace), trace))
        return fail(QStringLiteral("cannot write ") + parser.value(writeTrace));

    RecorderLine line;
    QString error;
    // Whichever open call fails fills error, which then becomes the exit message.
    const bool opened = parser.isSet(device) ? line.openDevice(parser.value(device), error) : line.openPseudoTerminal(error);
    if (!opened)
        return fail(error);
    // The path is the first line on stdout and is flushed at once, because serve blocks from here
    // on and a host or test reading the pipe needs the path before it can connect.
    std::printf("%s\n", line.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);

    // The stop address decides where the last sample lands in the responder's circular memory;
    // with the default 300, the oldest sample sits at address 301.
    RecorderResponder responder(trace, stopValue, vs0Value, faults);
    // A host's attempts lie at least 1000 ms apart; bytes within one never more than about 100 ms.
    return line.serve(responder, idleValue, 500);
}
