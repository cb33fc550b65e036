#pragma once

#include <QString>

class DataSet;
class SettingsFile;

// The units, formulas, quantities and names with which a data set's channels
// and graphs are labelled, as its settings give them. Reads the settings
// and the graph list; the only write is the default "Y formula" that a
// scope channel graph without one gets on first asking.
class UnitsAndNames
{
public:
    explicit UnitsAndNames(DataSet &dataSet);

    QString channelUnits(qint32 channel) const;
    void distanceUnitVOD(QString &unit, bool &found) const;
    QString lntVodQuantityUnits(qint32 channel) const;
    void formulaQuantityUnits(qint32 graph, QString &formula, QString &quantity, QString &units);
    void channelScopeFormulaQuantityUnits(qint32 graph, QString &formula, QString &quantity,
                                                   QString &units);
    // Raises the settings object's error when a VOD channel's length unit is absent.
    void channelQuantityUnits(qint32 channel, QString &quantity, QString &units) const;
    void checkForConvertFactorUnits(qint32 channel, bool &found, QString &quantity, QString &units) const;
    bool channelUsesSensorConvertFactor(qint32 channel) const;
    void formulaForVibration(qint32 graph, QString &formula);
    QString channelScopeGraphUnits(qint32 graph);
    QString scopeYUnits(qint32 graph);
    void sensorDeviceName(qint32 graph, QString &name, bool &found) const;
    void recorderSerialNr(QString &serial, bool &found) const;

private:
    DataSet &m_dataSet;
    const SettingsFile &m_settings;
};
