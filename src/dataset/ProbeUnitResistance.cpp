// Correcting a channel's probe unit resistance after the download: the
// settings key, then every table and plot built from it.
#include "dataset/ProbeUnitResistance.h"

#include "dataset/DataSet.h"
#include "datafiles/IniProfile.h"
#include "common/KvError.h"
#include "datafiles/SetWriteLock.h"

#include <cmath>

namespace {

// Feet in one metre: 10 ohms per metre divided by it gives about 3.048 ohms per foot.
constexpr double kFeetPerMetre = 3.280839895;
const QString kUnitResistanceKey = QStringLiteral("Unit resistance");

} // namespace

ProbeUnitResistance::ProbeUnitResistance(DataSet &dataSet) : m_dataSet(dataSet), m_settings(dataSet.settings()) {}

ProbeLengthUnit ProbeUnitResistance::lengthUnit() const
{
    // The text is lower-cased before comparing, so "M" and "FT" count too; any other text, empty
    // included, gives Unset.
    const QString unit = m_settings.mainString(QStringLiteral("Length unit for unit resistance")).toLower();
    if (unit == QLatin1String("m"))
        return ProbeLengthUnit::Metres;
    if (unit == QLatin1String("ft"))
        return ProbeLengthUnit::Feet;
    return ProbeLengthUnit::Unset;
}

ChannelUnitResistance ProbeUnitResistance::channelUnitResistance(qint32 channel) const
{
    ChannelUnitResistance result;
    result.unit = lengthUnit();
    double perMetre = 0.0;
    // A per-metre value in the raw settings wins over the channel key. It is divided into a
    // per-foot value for Unset as well as for Feet.
    if (m_dataSet.rawSettings().lunettaUnitResistancePerMetre(perMetre))
        result.ohmsPerUnit = result.unit == ProbeLengthUnit::Metres ? perMetre : perMetre / kFeetPerMetre;
    else
        result.ohmsPerUnit = m_settings.channelDouble(channel, QStringLiteral("Unit resistance"));
    return result;
}

// Returns an empty string when the change may go ahead, or else the reason it may not. The tests
// run in order, so a bad channel number is reported before the settings are read.
QString ProbeUnitResistance::unitResistanceRefusal(qint32 channel) const
{
    if (channel < 1 || channel > m_dataSet.channelCount())
        return QStringLiteral("This data set has no channel %1.").arg(channel);
    if (!m_dataSet.isVodChannel(channel))
        return QStringLiteral("Channel %1 is a scope channel: it has no probe unit resistance.").arg(channel);

    const QString kind = m_settings.fileExtension().toLower();
    double rawPerMetre = 0.0;
    if (kind == QLatin1String("kv2") || m_dataSet.rawSettings().lunettaUnitResistancePerMetre(rawPerMetre))
        return QStringLiteral("The unit resistance of this data set comes from the settings the recorder stored in "
                              "its raw data file; it cannot be changed here.");
    if (kind == QLatin1String("kvp") || kind == QLatin1String("lnr")) {
        bool fromRecorderCodes = true;
        try {
            // The call is made only to see whether it throws. A KvError means the recorder codes
            // are absent; any other exception passes on to the caller.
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

void ProbeUnitResistance::changeUnitResistance(qint32 channel, double ohms)
{
    const QString refusal = unitResistanceRefusal(channel);
    if (!refusal.isEmpty())
        throw KvError(DataSet::kErrUnitResistance, refusal, DataSet::kSource);
    // Refuses zero, negative, infinite and NaN values.
    if (!std::isfinite(ohms) || !(ohms > 0.0))
        throw KvError(DataSet::kErrUnitResistance,
                      QStringLiteral("The unit resistance must be a positive number."), DataSet::kSource);

    const QString file = m_settings.filePath();
    // The lock is held until the method returns, so it covers the write and any restore.
    const SetWriteLock lock(file);
    const QString section = SettingsFile::channelSection(channel);
    // Read before the write: the value the current tables were built with.
    const double before = m_settings.channelDouble(channel, kUnitResistanceKey);
    // The stored text is kept so that a failed rebuild can write it back unchanged. When the key
    // was absent, nothing is restored and the new value stays in the file.
    const std::optional<QString> stored = IniProfile::read(file, section, kUnitResistanceKey);
    if (!IniProfile::write(file, section, kUnitResistanceKey, DataSet::savedNumber(ohms)))
        throw KvError(DataSet::kErrUnitResistance,
                      QStringLiteral("Cannot write the settings file ") + file, DataSet::kSource);

    std::vector<ConversionTable> tables;
    try {
        tables = m_dataSet.makeChannelTables();
    } catch (...) {
        // The old tables stay in use, so the old value goes back with them.
        if (stored)
            IniProfile::write(file, section, kUnitResistanceKey, *stored);
        // The rebuild's error still reaches the caller after the restore. When it succeeds, 20
        // ohms changed to 10 gives the tables a scale of 2.
        throw;
    }
    // Distances scale inversely with the unit resistance: the same stretch of
    // the curve stays in view.
    m_dataSet.useChannelTables(std::move(tables), before / ohms);
}
