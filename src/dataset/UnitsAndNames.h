#pragma once

#include <QString>
#include <optional>

class DataSet;
class SettingsFile;

// The quantity a channel measures and the units it is shown in.
struct QuantityUnits
{
    QString quantity;
    QString units;
};

// The formula that turns a graph's volts into its values, with their quantity and units.
struct FormulaQuantityUnits
{
    QString formula;
    QString quantity;
    QString units;
};

// The units, formulas, quantities and names with which a data set's channels
// and graphs are labelled, as its settings give them. Reads the settings
// and the graph list; the only write is the default "Y formula" that a
// scope channel graph without one gets on first asking.
class UnitsAndNames
{
public:
    explicit UnitsAndNames(DataSet &dataSet);

    QString channelUnits(qint32 channel) const;
    // None when the settings give no length unit.
    std::optional<QString> distanceUnitVOD() const;
    QString lntVodQuantityUnits(qint32 channel) const;
    FormulaQuantityUnits formulaQuantityUnits(qint32 graph);
    FormulaQuantityUnits channelScopeFormulaQuantityUnits(qint32 graph);
    // Raises the settings object's error when a VOD channel's length unit is absent.
    QuantityUnits channelQuantityUnits(qint32 channel) const;
    // None unless the channel converts its volts with a sensor's convert factor.
    std::optional<QuantityUnits> checkForConvertFactorUnits(qint32 channel) const;
    bool channelUsesSensorConvertFactor(qint32 channel) const;
    QString formulaForVibration(qint32 graph);
    QString channelScopeGraphUnits(qint32 graph);
    QString scopeYUnits(qint32 graph);
    // None when the channel names no device, or its settings cannot be read.
    std::optional<QString> sensorDeviceName(qint32 graph) const;
    // None when the recorder's serial number was not entered.
    std::optional<QString> recorderSerialNr() const;

private:
    DataSet &m_dataSet;
    const SettingsFile &m_settings;
};
