#pragma once

#include <QString>

class DataSet;
class SettingsFile;

// The probe's unit resistance of a VOD channel: where it comes from (the
// settings file or the recorder's own settings), and its correction after
// the download. A correction writes only the channel's "Unit resistance"
// key, and then has the data set rebuild the tables and plots built from it.
class ProbeUnitResistance
{
public:
    explicit ProbeUnitResistance(DataSet &dataSet);

    // Raises the settings object's error when the length unit is absent.
    void curSetFtorM(bool &metres, bool &unitSet) const;
    void unitResValueLnt(qint32 channel, bool &unitSet, double &unitRes, bool &metres) const;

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
