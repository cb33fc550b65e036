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
    void GetDistanceUnitVOD(QString &rsUnit, bool &rbFound) const;
    QString lntVodQuantityUnits(qint32 channel) const;
    void GetFormulaQuantityUnits(qint32 graph, QString &rsFormula, QString &rsQuantity, QString &rsUnits);
    void GetFormulaQuantityUnits_ChannelScopeGraph(qint32 graph, QString &rsFormula, QString &rsQuantity,
                                                   QString &rsUnits);
    // Raises the settings object's error when a VOD channel's length unit is absent.
    void GetChannelQuantityUnits(qint32 channel, QString &rsQuantity, QString &rsUnits) const;
    void CheckForConvertFactorUnits(qint32 channel, bool &rbFound, QString &rsQuantity, QString &rsUnits) const;
    bool channelUsesSensorConvertFactor(qint32 channel) const;
    void GetFormulaForVibration(qint32 graph, QString &rsFormula);
    QString channelScopeGraphUnits(qint32 graph);
    QString scopeYUnits(qint32 graph);
    void GetSensorDeviceName(qint32 graph, QString &rsName, bool &rbFound) const;
    void DS_GetKv2SerialNr(QString &rsSerial, bool &rbFound) const;

private:
    DataSet &m_dataSet;
    const SettingsFile &m_settings;
};
