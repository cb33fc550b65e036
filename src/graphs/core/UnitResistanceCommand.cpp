/*
 * Runs the unit-resistance command for one graph's channel. It stops on a refusal from
 * ProbeUnitResistance, asks for the new value with the current setting as the default, checks it,
 * and asks for confirmation showing the factor that distances change by. Only then does it make
 * the change. Any KvError or standard exception from these steps is shown as a message under the
 * same title.
 */
#include "graphs/core/UnitResistanceCommand.h"

#include "datafiles/IniValues.h"
#include "dataset/DataSet.h"
#include "dataset/ProbeUnitResistance.h"
#include "graphs/core/Graph.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/UserInterface.h"

#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Unit Resistance");

} // namespace

void askUnitResistance(Graph &graph, UserInterface &ui)
{
    DataSet *dataSet = graph.dataSet();
    if (!dataSet)
        return;
    const qint32 channel = graph.channelNr();
    try {
        const QString refusal = ProbeUnitResistance(*dataSet).unitResistanceRefusal(channel);
        if (!refusal.isEmpty()) {
            showTitledMessage(ui, kTitle, refusal);
            return;
        }
        const bool metres = ProbeUnitResistance(*dataSet).lengthUnit() == ProbeLengthUnit::Metres;
        const QString unit = metres ? QStringLiteral("ohms/m") : QStringLiteral("ohms/ft");
        const QString current = dataSet->settings().channelString(channel, QStringLiteral("Unit resistance"));
        double before = 0.0;
        // before is the current value as a number, used to skip an unchanged entry and to work out
        // the factor.
        parseDouble(current, before);

        const std::optional<QString> typed = ui.inputText(
            QStringLiteral("Unit resistance of the probe on channel %1, in %2:").arg(channel).arg(unit), kTitle,
            current);
        if (!typed)
            return;
        double ohms = 0.0;
        // Rejects text that is not a number, infinities, NaN (which also fails ohms > 0), zero and
        // negatives.
        if (!parseDouble(typed->trimmed(), ohms) || !std::isfinite(ohms) || !(ohms > 0.0)) {
            showTitledMessage(ui, kTitle,
                              QStringLiteral("The unit resistance must be a positive number of %1, such as 10.74.")
                                  .arg(unit));
            return;
        }
        // An entry equal to the current value changes nothing and asks nothing.
        if (ohms == before)
            return;
        // The factor is before / ohms to four significant digits: going from 10.74 to 12 shows
        // 0.895.
        if (!ui.ask(kTitle, QStringLiteral("Change the unit resistance of channel %1 from %2 to %3 %4?\r\n"
                                           "Distances along the probe, and every VOD measured from them, are "
                                           "multiplied by %5.")
                                .arg(channel)
                                .arg(current.trimmed(), typed->trimmed(), unit)
                                .arg(QString::number(before / ohms, 'g', 4))))
            return;
        ProbeUnitResistance(*dataSet).changeUnitResistance(channel, ohms);
    } catch (const KvError &error) {
        showTitledMessage(ui, kTitle, error.description());
    } catch (const std::exception &error) {
        showTitledMessage(ui, kTitle, QString::fromLocal8Bit(error.what()));
    }
}
