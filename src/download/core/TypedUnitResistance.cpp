/*
 * Turns typed unit resistance text into a value and gives the message shown when it is refused.
 */
#include "download/core/TypedUnitResistance.h"

#include "datafiles/IniValues.h"

#include <cmath>

std::optional<double> parseTypedUnitResistance(const QString &text)
{
    double value = 0.0;
    // The negated comparison also refuses NaN along with values below 0.01.
    if (!parseDouble(text.trimmed(), value) || !std::isfinite(value)
        || !(value >= kLeastTypedUnitResistance))
        return std::nullopt;
    return value;
}

QString typedUnitResistanceRefusal(const QString &unit)
{
    return QStringLiteral("The unit resistance must be a number of ohms/%1 of at least 0.01, such as 10.74.")
        .arg(unit);
}
