#pragma once

#include <QString>

class DataSet;
class SettingsFile;

// The length a probe's unit resistance is given per ("Length unit for unit resistance").
enum class ProbeLengthUnit { Unset, Metres, Feet };

// A VOD channel's probe unit resistance, in ohms per length unit.
struct ChannelUnitResistance
{
    double ohmsPerUnit = 0.0;
    ProbeLengthUnit unit = ProbeLengthUnit::Unset;
};

// The probe's unit resistance of a VOD channel: where it comes from (the
// settings file or the recorder's own settings), and its correction after
// the download. A correction writes only the channel's "Unit resistance"
// key, and then has the data set rebuild the tables and plots built from it.
class ProbeUnitResistance
{
public:
    explicit ProbeUnitResistance(DataSet &dataSet);

    // The settings' length unit; raises the settings object's error when the key is absent.
    ProbeLengthUnit lengthUnit() const;
    // From the recorder's own settings where they give it, else from the channel's "Unit resistance" key.
    ChannelUnitResistance channelUnitResistance(qint32 channel) const;

    // Why the channel's "Unit resistance" key cannot correct its distances (the
    // recorder's own settings give them, or the channel has no probe); empty when it can.
    QString unitResistanceRefusal(qint32 channel) const;
    // Writes the channel's "Unit resistance" and rebuilds the lookup tables and
    // plots it changes. Raises KvError (DataSet::kErrUnitResistance) with the
    // reason when it is refused, the value is not positive, or the settings
    // file cannot be written; nothing has changed then.
    void changeUnitResistance(qint32 channel, double ohms);

private:
    DataSet &m_dataSet;
    const SettingsFile &m_settings;
};
