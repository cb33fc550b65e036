#pragma once

#include "analysis/LineFit.h"

#include <QString>

// The one-line account of a VOD line for the windows, e.g.
// "6332 ± 12 m/s, R² 0.9991, n 457": the VOD (slope x 1000) and the half-width
// of its 95 % interval in whole vodUnits, R² to four decimals and the number
// of samples. Without an interval (two samples) the "± U" is left out; a
// failed fit gives an empty text.
QString fitSummaryText(const LineFitResult &fit, const QString &vodUnits);
