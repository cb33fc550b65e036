#pragma once

#include <QString>
#include <optional>

// A probe's unit resistance typed in rather than chosen from the probe list:
// ohms per metre or per foot, as the new set's length unit says.

// A download stores the value with two decimals, so it must keep a value
// above 0 there: at least this much.
constexpr double kLeastTypedUnitResistance = 0.01;

// The value of the text ("." or "," as the decimal point, blanks around it
// ignored); nothing when it is not a finite number of at least kLeastTypedUnitResistance.
std::optional<double> parseTypedUnitResistance(const QString &text);

// What a person is told when a typed value is refused; unit is "m" or "ft".
QString typedUnitResistanceRefusal(const QString &unit);
