/*
 * Builds unit, quantity, formula and name texts for channels and graphs, chosen by recorder kind
 * and by whether a channel is a VOD channel. Distance channels take their unit from the
 * main-section key kLengthUnit, and other channels fall back to volts. Several methods return
 * their results through reference out-parameters with a found flag, catching KvError and falling
 * back instead of propagating it. GetFormulaQuantityUnits_ChannelScopeGraph joins a channel's
 * quantity and units with the graph's Y formula, and channelScopeGraphUnits and scopeYUnits build
 * on it.
 */
#include "dataset/DataSet.h"

#include "common/KvError.h"

namespace {

const QString kLengthUnit = QStringLiteral("Length unit for unit resistance");

} // namespace

QString DataSet::channelUnits(qint32 channel) const
{
    // Korvalis sets use the length unit for every channel. Ostravel uses it only where the
    // channel's SelectCode is 1, and Lunetta only on VOD channels; everything else is in volts.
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

void DataSet::GetDistanceUnitVOD(QString &rsUnit, bool &rbFound) const
{
    try {
        // A missing or unreadable key surfaces as a KvError, which turns into an empty unit with
        // rbFound false.
        rsUnit = m_settings.mainString(kLengthUnit);
        rbFound = true;
    } catch (const KvError &) {
        rsUnit.clear();
        rbFound = false;
    }
}

void DataSet::GetFormulaQuantityUnits_ChannelScopeGraph(qint32 graph, QString &rsFormula, QString &rsQuantity,
                                                           QString &rsUnits)
{
    const qint32 channel = lGraphChannel(graph);
    GetChannelQuantityUnits(channel, rsQuantity, rsUnits);
    // A VOD channel's formula is fixed at V, and the graph's Y formula is never read for it.
    if (isVodChannel(channel))
        rsFormula = QStringLiteral("V");
    else
        GetFormulaForVibration(graph, rsFormula);
}

void DataSet::GetChannelQuantityUnits(qint32 channel, QString &rsQuantity, QString &rsUnits) const
{
    if (isVodChannel(channel)) {
        rsQuantity = QStringLiteral("Distance");
        rsUnits = m_settings.mainString(kLengthUnit);
        return;
    }
    bool found = false;
    // The convert-factor units win when present; otherwise the channel reports raw Voltage in V.
    CheckForConvertFactorUnits(channel, found, rsQuantity, rsUnits);
    if (!found) {
        rsQuantity = QStringLiteral("Voltage");
        rsUnits = QStringLiteral("V");
    }
}

void DataSet::GetFormulaForVibration(qint32 graph, QString &rsFormula)
{
    try {
        rsFormula = graphIniString(graph, QStringLiteral("Y formula"));
        // An empty formula is replaced by V and written back, so later reads find it. A failed
        // read or write still yields V, just without storing it.
        if (rsFormula.isEmpty()) {
            rsFormula = QStringLiteral("V");
            WriteGraphIniStr(graph, QStringLiteral("Y formula"), rsFormula);
        }
    } catch (const KvError &) {
        rsFormula = QStringLiteral("V");
    }
}

QString DataSet::channelScopeGraphUnits(qint32 graph)
{
    QString formula, quantity, units;
    GetFormulaQuantityUnits_ChannelScopeGraph(graph, formula, quantity, units);
    return units;
}

QString DataSet::scopeYUnits(qint32 graph)
{
    // Event graphs keep their own Y units key, defaulting to V. Other graphs derive their units
    // from the channel through the formula path.
    if (GraphObject(graph).isEventGraph())
        return graphIniStringOrDefault(graph, QStringLiteral("Y units"), QStringLiteral("V"));
    return channelScopeGraphUnits(graph);
}

void DataSet::GetSensorDeviceName(qint32 graph, QString &rsName, bool &rbFound) const
{
    try {
        const qint32 channel = lGraphChannel(graph);
        rsName = m_settings.channelString(channel, QStringLiteral("Device name with units"));
        // rbFound reflects the name alone, taken before any orientation is appended.
        rbFound = !rsName.isEmpty();
        // The orientation is appended in parentheses, e.g. a name plus " (up)", only when the
        // orientation code is nonzero and its text is not empty.
        if (m_settings.channelIntOr(channel, QStringLiteral("Device Orientation Code"), 0) != 0) {
            const QString orientation = m_settings.channelString(channel, QStringLiteral("Device Orientation"));
            if (!orientation.isEmpty())
                rsName += QStringLiteral(" (") + orientation + u')';
        }
    } catch (const KvError &) {
        rbFound = false;
    }
}

void DataSet::DS_GetKv2SerialNr(QString &rsSerial, bool &rbFound) const
{
    try {
        // A read error leaves the serial empty, so rbFound below comes out false exactly as for a
        // blank key.
        rsSerial = m_settings.stringIn(QStringLiteral("settings"), QStringLiteral("Serial Nr entered"));
    } catch (const KvError &) {
        rsSerial.clear();
    }
    rbFound = !rsSerial.isEmpty();
}

QString DataSet::graphString(qint32 graph, GraphText code)
{
    return GraphObject(graph).graphString(code);
}
