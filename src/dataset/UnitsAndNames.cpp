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

std::optional<QString> UnitsAndNames::distanceUnitVOD() const
{
    try {
        return m_settings.mainString(kLengthUnit);
    } catch (const KvError &) {
        return std::nullopt;
    }
}

FormulaQuantityUnits UnitsAndNames::channelScopeFormulaQuantityUnits(qint32 graph)
{
    const qint32 channel = m_dataSet.graphChannel(graph);
    const QuantityUnits quantityUnits = channelQuantityUnits(channel);
    const QString formula = m_dataSet.isVodChannel(channel) ? QStringLiteral("V") : formulaForVibration(graph);
    return FormulaQuantityUnits{formula, quantityUnits.quantity, quantityUnits.units};
}

QuantityUnits UnitsAndNames::channelQuantityUnits(qint32 channel) const
{
    if (m_dataSet.isVodChannel(channel))
        return QuantityUnits{QStringLiteral("Distance"), m_settings.mainString(kLengthUnit)};
    return checkForConvertFactorUnits(channel).value_or(QuantityUnits{QStringLiteral("Voltage"), QStringLiteral("V")});
}

QString UnitsAndNames::formulaForVibration(qint32 graph)
{
    try {
        const QString formula = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y formula"));
        if (!formula.isEmpty())
            return formula;
        m_dataSet.graphSettings().writeString(graph, QStringLiteral("Y formula"), QStringLiteral("V"));
    } catch (const KvError &) {
        // A formula that cannot be read, or not written back, still plots volts.
    }
    return QStringLiteral("V");
}

QString UnitsAndNames::channelScopeGraphUnits(qint32 graph)
{
    return channelScopeFormulaQuantityUnits(graph).units;
}

QString UnitsAndNames::scopeYUnits(qint32 graph)
{
    if (m_dataSet.graphObject(graph).isEventGraph())
        return m_dataSet.graphSettings().stringOr(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    return channelScopeGraphUnits(graph);
}

std::optional<QString> UnitsAndNames::sensorDeviceName(qint32 graph) const
{
    try {
        const qint32 channel = m_dataSet.graphChannel(graph);
        QString name = m_settings.channelString(channel, QStringLiteral("Device name with units"));
        if (name.isEmpty())
            return std::nullopt;
        if (m_settings.channelIntOr(channel, QStringLiteral("Device Orientation Code"), 0) != 0) {
            const QString orientation = m_settings.channelString(channel, QStringLiteral("Device Orientation"));
            if (!orientation.isEmpty())
                name += QStringLiteral(" (") + orientation + u')';
        }
        return name;
    } catch (const KvError &) {
        return std::nullopt;
    }
}

std::optional<QString> UnitsAndNames::recorderSerialNr() const
{
    try {
        QString serial = m_settings.stringIn(QStringLiteral("settings"), QStringLiteral("Serial Nr entered"));
        if (!serial.isEmpty())
            return serial;
    } catch (const KvError &) {
        // Settings without the key: no serial number.
    }
    return std::nullopt;
}

QString UnitsAndNames::lntVodQuantityUnits(qint32) const
{
    return QStringLiteral("Distance (") + m_settings.mainString(QStringLiteral("Length unit for unit resistance"))
           + u')';
}

FormulaQuantityUnits UnitsAndNames::formulaQuantityUnits(qint32 graph)
{
    const DataSetGraph &g = m_dataSet.graphObject(graph);
    if (g.isVodGraph())
        return FormulaQuantityUnits{QStringLiteral("V"), QStringLiteral("Distance"),
                                    m_settings.mainString(QStringLiteral("Length unit for unit resistance"))};
    if (!g.isEventGraph())
        return channelScopeFormulaQuantityUnits(graph);
    FormulaQuantityUnits texts;
    texts.formula = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y formula"));
    texts.quantity = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y quantity"));
    texts.units = m_dataSet.graphSettings().readString(graph, QStringLiteral("Y units"));
    return texts;
}

std::optional<QuantityUnits> UnitsAndNames::checkForConvertFactorUnits(qint32 channel) const
{
    const QString section = SettingsFile::channelSection(channel);
    if (!m_settings.isTrue(section, QStringLiteral("Use Convert Factor")))
        return std::nullopt;
    QuantityUnits result;
    result.quantity = m_settings.channelString(channel, QStringLiteral("Convert Factor Quantity"));
    result.units = m_settings.isTrue(section, QStringLiteral("Use New Unit"))
                       ? m_settings.channelString(channel, QStringLiteral("New Unit Name"))
                       : m_settings.channelString(channel, QStringLiteral("Convert Factor Unit"));
    return result;
}

bool UnitsAndNames::channelUsesSensorConvertFactor(qint32 channel) const
{
    return m_settings.isTrue(SettingsFile::channelSection(channel), QStringLiteral("Use Convert Factor"));
}
