// set-unit-resistance: the correction of a channel's probe unit resistance
// that the graph window's Graph > Unit Resistance... makes.
#include "CliDataSetCommand.h"

#include "dataset/DataSet.h"
#include "dataset/ProbeUnitResistance.h"

namespace {

constexpr char kUsage[] = "SET --channel C --ohms R";

QString checkOhms(const CliArguments &arguments)
{
    if (!(arguments.number("ohms") > 0.0))
        return QStringLiteral("--ohms must be a positive number (ohms per the set's length unit)");
    return QString();
}

int runSetUnitResistance(const CliArguments &arguments, CliSession &session)
{
    ProbeUnitResistance(session.dataSet()).changeUnitResistance(arguments.whole("channel"), arguments.number("ohms"));
    return kExitOk;
}

const CliDataSetCommand kSetUnitResistance{"set-unit-resistance",
                                           kUsage,
                                           {{"channel", CliValue::Whole, true}, {"ohms", CliValue::Number, true}},
                                           checkOhms,
                                           runSetUnitResistance};

int setUnitResistance(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kSetUnitResistance, args, ui);
}

} // namespace

const CliCommand kSetUnitResistanceCommand = {"set-unit-resistance", kUsage, setUnitResistance};
