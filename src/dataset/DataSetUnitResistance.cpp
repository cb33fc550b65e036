// Correcting a channel's probe unit resistance after the download: the
// settings key, then every table and plot built from it.
#include "dataset/DataSet.h"

#include "datafiles/IniProfile.h"
#include "common/KvError.h"

#include <cmath>

namespace {

// The per-channel settings key that ChangeUnitResistance reads and rewrites.
const QString kUnitResistanceKey = QStringLiteral("Unit resistance");

} // namespace

// Returns an empty string when the channel's unit resistance may be changed, or else the reason it
// may not. Checks run in order: channel range, VOD channel, recorder-sourced settings, then the
// pd2 channel-1 rule.
QString DataSet::unitResistanceRefusal(qint32 channel) const
{
    if (channel < 1 || channel > m_nrChannels)
        return QStringLiteral("This data set has no channel %1.").arg(channel);
    if (!isVodChannel(channel))
        return QStringLiteral("Channel %1 is a scope channel: it has no probe unit resistance.").arg(channel);

    const QString kind = m_settings.fileExtension().toLower();
    double rawPerMetre = 0.0;
    // kv2 files, and raw settings that carry a Lunetta per-metre value, take the resistance from
    // the recorder's data.
    if (kind == QLatin1String("kv2") || m_rawSettings.lunettaUnitResistancePerMetre(rawPerMetre))
        return QStringLiteral("The unit resistance of this data set comes from the settings the recorder stored in "
                              "its raw data file; it cannot be changed here.");
    if (kind == QLatin1String("kvp") || kind == QLatin1String("lnr")) {
        bool fromRecorderCodes = true;
        try {
            // For kvp and lnr files, a readable PalmCode 15 means the recorder supplied the value.
            // A KvError means there is no such code, so the change is allowed.
            m_settings.palmCodeSettingValue(15);
        } catch (const KvError &) {
            fromRecorderCodes = false;
        }
        if (fromRecorderCodes)
            return QStringLiteral("The unit resistance of this data set comes from the recorder's settings "
                                  "(PalmCodes); it cannot be changed here.");
    }
    // Every channel of a pd2 set converts with channel 1's calibration.
    if (kind == QLatin1String("pd2") && channel != 1)
        return QStringLiteral("Every channel of this data set takes channel 1's unit resistance: change that of "
                              "channel 1.");
    return QString();
}

void DataSet::ChangeUnitResistance(qint32 channel, double ohms)
{
    const QString refusal = unitResistanceRefusal(channel);
    if (!refusal.isEmpty())
        throw KvError(kErrUnitResistance, refusal, kSource);
    // NaN fails both tests, and zero or negative values fail the second.
    if (!std::isfinite(ohms) || !(ohms > 0.0))
        throw KvError(kErrUnitResistance,
                      QStringLiteral("The unit resistance must be a positive number."), kSource);

    const QString file = m_settings.filePath();
    const QString section = SettingsFile::channelSection(channel);
    // The value in force before the write, kept for the plot scale below.
    const double before = m_settings.channelDouble(channel, kUnitResistanceKey);
    // The raw stored text, which may be absent; it is kept to write back if rebuilding the tables
    // fails.
    const std::optional<QString> stored = IniProfile::read(file, section, kUnitResistanceKey);
    if (!IniProfile::write(file, section, kUnitResistanceKey, savedNumber(ohms)))
        throw KvError(kErrUnitResistance,
                      QStringLiteral("Cannot write the settings file ") + file, kSource);

    // Every channel's table is rebuilt from the settings now on disk, and the comparison below
    // finds which ones the new value altered. Skipped channels keep a default-constructed table.
    std::vector<ConversionTable> tables(m_channelTables.size());
    try {
        for (qint32 c = 1; c <= m_nrChannels; ++c)
            if (!m_settings.skipsChannel(c))
                tables[size_t(c - 1)] = m_lookup.makeTable(c);
    } catch (...) {
        // The old tables stay in use, so the old value goes back with them.
        if (stored)
            IniProfile::write(file, section, kUnitResistanceKey, *stored);
        // The members are untouched up to here, so on failure the old tables stay in
        // m_channelTables.
        throw;
    }

    // A channel counts as changed when its rebuilt table's entries differ from the ones in use.
    std::vector<bool> changed(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        changed[i] = tables[i].entries() != m_channelTables[i].entries();
    m_channelTables = std::move(tables);

    // Distances scale inversely with the unit resistance: the same stretch of
    // the curve stays in view.
    const double yScale = before / ohms;
    for (qint32 g = 1; g <= graphCount(); ++g) {
        DataSetGraph *graph = Entry(g).graph.get();
        if (!graph)
            continue;
        const qint32 c = graph->channelNr();
        // Graphs on channels whose table did not change are neither rebuilt nor replotted.
        if (c < 1 || c > m_nrChannels || !changed[size_t(c - 1)])
            continue;
        // Event graphs recompute their values from the channel; channel graphs take a copy of the
        // new table.
        if (bGraphIsEvent(g))
            PrepareGraphValues(g, c);
        else
            Entry(g).table = m_channelTables[size_t(c - 1)];
        // Open/closed-circuit graphs, and any non-finite ratio, replot at scale 1.
        graph->ReplotWithNewTable(showsOpenClosedCircuit(g) || !std::isfinite(yScale) ? 1.0 : yScale);
    }
}
