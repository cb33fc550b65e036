#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Number patterns such as "0.0#", "##0.0", "000": "0" is a digit always
// written, "#" a digit written only when significant, "." the decimal point
// (written as the locale's decimal separator). The value is rounded to the
// pattern's last digit.
QString format(double value, const QString &pattern, const QLocale &locale = QLocale());

// "0.0000" and the like: at least minimumDecimals decimals, and as many more
// (up to 12) as it takes to keep two values step apart distinct.
QString resolutionPattern(double step, int minimumDecimals);

// Date patterns of the system: "yyyyMMM" (2012Mar) and "dd mmm yyyy" (05 Mar 2012),
// month names in the locale's language.
QString formatDate(const QDate &date, const QString &pattern, const QLocale &locale = QLocale());
// The "Medium Time" form: hours and minutes on a 12-hour clock with AM or PM.
QString mediumTime(const QTime &time, const QLocale &locale = QLocale());
