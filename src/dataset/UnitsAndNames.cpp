#include "dataset/UnitsAndNames.h"

#include "dataset/DataSet.h"
#include "common/KvError.h"

namespace {

const QString kLengthUnit = QStringLiteral("Length unit for unit resistance");

} // namespace

UnitsAndNames::UnitsAndNames(DataSet &dataSet) : m_dataSet(dataSet), m_settings(dataSet.settings()) {}

QString UnitsAndNames::channelUnits(qint32 channel) const
{
    if (m_settings.isKorvalis())
        return m_settings.mainString(kLengthUnit);
    if (m_settings.isOstravel())
        return m_settings.channelIntOr(channel, QStringLiteral("SelectCode"), 0) == 1
                   ? m_settings.mainString(kLengthUnit)
                   : QStringLiteral("V");
    if (m_settings.isLunetta())
        return m_settings.isVodChannel(channel) ? m_settings.mainString(kLengthUnit) : QStringLiteral("V");
    return QStringLiteral("V");
}

void UnitsAndNames::distanceUnitVOD(QString &unit, bool &found) const
{
    try {
        unit = m_settings.mainString(kLengthUnit);
        found = true;
    } catch (const KvError &) {
        unit.clear();
        found = false;
    }
}

void UnitsAndNames::channelScopeFormulaQuantityUnits(qint32 graph, QString &formula, QString &quantity,
                                                           QString &units)
{
    const qint32 channel = m_dataSet.graphChannel(graph);
    channelQuantityUnits(channel, quantity, units);
    if (m_dataSet.isVodChannel(channel))
        formula = QStringLiteral("V");
    else
        formulaForVibration(graph, formula);
}

void UnitsAndNames::channelQuantityUnits(qint32 channel, QString &quantity, QString &units) const
{
    if (m_dataSet.isVodChannel(channel)) {
        quantity = QStringLiteral("Distance");
        units = m_settings.mainString(kLengthUnit);
        return;
    }
    bool found = false;
    checkForConvertFactorUnits(channel, found, quantity, units);
    if (!found) {
        quantity = QStringLiteral("Voltage");
        units = QStringLiteral("V");
    }
}

void UnitsAndNames::formulaForVibration(qint32 graph, QString &formula)
{
    try {
        formula = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y formula"));
        if (formula.isEmpty()) {
            formula = QStringLiteral("V");
            m_dataSet.graphSettings().writeString(graph, QStringLiteral("Y formula"), formula);
        }
    } catch (const KvError &) {
        formula = QStringLiteral("V");
    }
}

QString UnitsAndNames::channelScopeGraphUnits(qint32 graph)
{
    QString formula, quantity, units;
    channelScopeFormulaQuantityUnits(graph, formula, quantity, units);
    return units;
}

QString UnitsAndNames::scopeYUnits(qint32 graph)
{
    if (m_dataSet.graphObject(graph).isEventGraph())
        return m_dataSet.graphSettings().stringOr(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    return channelScopeGraphUnits(graph);
}

void UnitsAndNames::sensorDeviceName(qint32 graph, QString &name, bool &found) const
{
    try {
        const qint32 channel = m_dataSet.graphChannel(graph);
        name = m_settings.channelString(channel, QStringLiteral("Device name with units"));
        found = !name.isEmpty();
        if (m_settings.channelIntOr(channel, QStringLiteral("Device Orientation Code"), 0) != 0) {
            const QString orientation = m_settings.channelString(channel, QStringLiteral("Device Orientation"));
            if (!orientation.isEmpty())
                name += QStringLiteral(" (") + orientation + u')';
        }
    } catch (const KvError &) {
        found = false;
    }
}

void UnitsAndNames::recorderSerialNr(QString &serial, bool &found) const
{
    try {
        serial = m_settings.stringIn(QStringLiteral("settings"), QStringLiteral("Serial Nr entered"));
    } catch (const KvError &) {
        serial.clear();
    }
    found = !serial.isEmpty();
}

QString UnitsAndNames::lntVodQuantityUnits(qint32) const
{
    return QStringLiteral("Distance (") + m_settings.mainString(QStringLiteral("Length unit for unit resistance"))
           + u')';
}

void UnitsAndNames::formulaQuantityUnits(qint32 graph, QString &formula, QString &quantity, QString &units)
{
    const DataSetGraph &g = m_dataSet.graphObject(graph);
    if (g.isVodGraph()) {
        formula = QStringLiteral("V");
        quantity = QStringLiteral("Distance");
        units = m_settings.mainString(QStringLiteral("Length unit for unit resistance"));
    } else if (!g.isEventGraph()) {
        channelScopeFormulaQuantityUnits(graph, formula, quantity, units);
    } else {
        formula = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y formula"));
        quantity = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y quantity"));
        units = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y units"));
    }
}

void UnitsAndNames::checkForConvertFactorUnits(qint32 channel, bool &found, QString &quantity,
                                            QString &units) const
{
    const QString section = SettingsFile::channelSection(channel);
    found = m_settings.isTrue(section, QStringLiteral("Use Convert Factor"));
    if (!found)
        return;
    quantity = m_settings.channelString(channel, QStringLiteral("Convert Factor Quantity"));
    units = m_settings.isTrue(section, QStringLiteral("Use New Unit"))
                  ? m_settings.channelString(channel, QStringLiteral("New Unit Name"))
                  : m_settings.channelString(channel, QStringLiteral("Convert Factor Unit"));
}

bool UnitsAndNames::channelUsesSensorConvertFactor(qint32 channel) const
{
    return m_settings.isTrue(SettingsFile::channelSection(channel), QStringLiteral("Use Convert Factor"));
}
