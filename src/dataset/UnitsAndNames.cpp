#include "dataset/UnitsAndNames.h"

#include "dataset/DataSet.h"
#include "common/KvError.h"

namespace {

const QString kLengthUnit = QStringLiteral("Length unit for unit resistance");

} // namespace

UnitsAndNames::UnitsAndNames(DataSet &dataSet) : m_dataSet(dataSet), m_settings(dataSet.Settings()) {}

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

void UnitsAndNames::GetDistanceUnitVOD(QString &rsUnit, bool &rbFound) const
{
    try {
        rsUnit = m_settings.mainString(kLengthUnit);
        rbFound = true;
    } catch (const KvError &) {
        rsUnit.clear();
        rbFound = false;
    }
}

void UnitsAndNames::GetFormulaQuantityUnits_ChannelScopeGraph(qint32 graph, QString &rsFormula, QString &rsQuantity,
                                                           QString &rsUnits)
{
    const qint32 channel = m_dataSet.lGraphChannel(graph);
    GetChannelQuantityUnits(channel, rsQuantity, rsUnits);
    if (m_dataSet.isVodChannel(channel))
        rsFormula = QStringLiteral("V");
    else
        GetFormulaForVibration(graph, rsFormula);
}

void UnitsAndNames::GetChannelQuantityUnits(qint32 channel, QString &rsQuantity, QString &rsUnits) const
{
    if (m_dataSet.isVodChannel(channel)) {
        rsQuantity = QStringLiteral("Distance");
        rsUnits = m_settings.mainString(kLengthUnit);
        return;
    }
    bool found = false;
    CheckForConvertFactorUnits(channel, found, rsQuantity, rsUnits);
    if (!found) {
        rsQuantity = QStringLiteral("Voltage");
        rsUnits = QStringLiteral("V");
    }
}

void UnitsAndNames::GetFormulaForVibration(qint32 graph, QString &rsFormula)
{
    try {
        rsFormula = m_dataSet.graphIniString(graph, QStringLiteral("Y formula"));
        if (rsFormula.isEmpty()) {
            rsFormula = QStringLiteral("V");
            m_dataSet.WriteGraphIniStr(graph, QStringLiteral("Y formula"), rsFormula);
        }
    } catch (const KvError &) {
        rsFormula = QStringLiteral("V");
    }
}

QString UnitsAndNames::channelScopeGraphUnits(qint32 graph)
{
    QString formula, quantity, units;
    GetFormulaQuantityUnits_ChannelScopeGraph(graph, formula, quantity, units);
    return units;
}

QString UnitsAndNames::scopeYUnits(qint32 graph)
{
    if (m_dataSet.GraphObject(graph).isEventGraph())
        return m_dataSet.graphIniStringOrDefault(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    return channelScopeGraphUnits(graph);
}

void UnitsAndNames::GetSensorDeviceName(qint32 graph, QString &rsName, bool &rbFound) const
{
    try {
        const qint32 channel = m_dataSet.lGraphChannel(graph);
        rsName = m_settings.channelString(channel, QStringLiteral("Device name with units"));
        rbFound = !rsName.isEmpty();
        if (m_settings.channelIntOr(channel, QStringLiteral("Device Orientation Code"), 0) != 0) {
            const QString orientation = m_settings.channelString(channel, QStringLiteral("Device Orientation"));
            if (!orientation.isEmpty())
                rsName += QStringLiteral(" (") + orientation + u')';
        }
    } catch (const KvError &) {
        rbFound = false;
    }
}

void UnitsAndNames::DS_GetKv2SerialNr(QString &rsSerial, bool &rbFound) const
{
    try {
        rsSerial = m_settings.stringIn(QStringLiteral("settings"), QStringLiteral("Serial Nr entered"));
    } catch (const KvError &) {
        rsSerial.clear();
    }
    rbFound = !rsSerial.isEmpty();
}

QString UnitsAndNames::lntVodQuantityUnits(qint32) const
{
    return QStringLiteral("Distance (") + m_settings.mainString(QStringLiteral("Length unit for unit resistance"))
           + u')';
}

void UnitsAndNames::GetFormulaQuantityUnits(qint32 graph, QString &rsFormula, QString &rsQuantity, QString &rsUnits)
{
    const DataSetGraph &g = m_dataSet.GraphObject(graph);
    if (g.isVodGraph()) {
        rsFormula = QStringLiteral("V");
        rsQuantity = QStringLiteral("Distance");
        rsUnits = m_settings.mainString(QStringLiteral("Length unit for unit resistance"));
    } else if (!g.isEventGraph()) {
        GetFormulaQuantityUnits_ChannelScopeGraph(graph, rsFormula, rsQuantity, rsUnits);
    } else {
        rsFormula = m_dataSet.graphIniString(graph, QStringLiteral("Y formula"));
        rsQuantity = m_dataSet.graphIniString(graph, QStringLiteral("Y quantity"));
        rsUnits = m_dataSet.graphIniString(graph, QStringLiteral("Y units"));
    }
}

void UnitsAndNames::CheckForConvertFactorUnits(qint32 channel, bool &rbFound, QString &rsQuantity,
                                            QString &rsUnits) const
{
    const QString section = SettingsFile::channelSection(channel);
    rbFound = m_settings.isTrue(section, QStringLiteral("Use Convert Factor"));
    if (!rbFound)
        return;
    rsQuantity = m_settings.channelString(channel, QStringLiteral("Convert Factor Quantity"));
    rsUnits = m_settings.isTrue(section, QStringLiteral("Use New Unit"))
                  ? m_settings.channelString(channel, QStringLiteral("New Unit Name"))
                  : m_settings.channelString(channel, QStringLiteral("Convert Factor Unit"));
}

bool UnitsAndNames::channelUsesSensorConvertFactor(qint32 channel) const
{
    return m_settings.isTrue(SettingsFile::channelSection(channel), QStringLiteral("Use Convert Factor"));
}
