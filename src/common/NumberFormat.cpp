/*
 * Formats numbers through digit patterns, dates through two fixed patterns or else the locale, and
 * times on a 12-hour clock. resolutionPattern picks how many decimals a pattern needs for a given
 * step.
 */
#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

QString format(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString::number(value);

    // The pattern is split at its first dot: zeros before it set the minimum integer digits, and
    // leading zeros after it set the decimals always written.
    const qsizetype dot = pattern.indexOf(u'.');
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString decPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minIntDigits = int(intPattern.count(u'0'));
    const int decimals = int(decPattern.size());
    int minDecimals = 0;
    while (minDecimals < decimals && decPattern[minDecimals] == u'0')
        ++minDecimals;

    // QString::number rounds to all of the pattern's decimals; optional trailing zeros are chopped
    // next, so "0.0#" turns 2.5 into "2.50" and then "2.5".
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype pointAt = digits.indexOf(u'.');
    QString intPart = pointAt < 0 ? digits : digits.left(pointAt);
    QString decPart = pointAt < 0 ? QString() : digits.mid(pointAt + 1);

    while (decPart.size() > minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    // With no zero before the point, a lone zero integer part is dropped: "#.00" writes 0.25 as
    // ".25".
    if (intPart == QLatin1String("0") && minIntDigits == 0)
        intPart.clear();
    if (intPart.size() < minIntDigits)
        intPart = QString(minIntDigits - intPart.size(), u'0') + intPart;

    // The sign follows the rounded digits, so -0.004 under "0.00" comes out as "0.00" without a
    // minus.
    const bool anyNonZero = std::any_of(digits.cbegin(), digits.cend(),
                                        [](QChar c) { return c >= u'1' && c <= u'9'; });
    QString result = (value < 0 && anyNonZero) ? QStringLiteral("-") : QString();
    result += intPart;
    if (dot >= 0)
        result += locale.decimalPoint() + decPart;
    return result;
}

QString formatDate(const QDate &date, const QString &pattern, const QLocale &locale)
{
    const QString month = locale.monthName(date.month(), QLocale::ShortFormat);
    if (pattern == QLatin1String("yyyyMMM"))
        return QString::number(date.year()).rightJustified(4, u'0') + month;
    if (pattern == QLatin1String("dd mmm yyyy"))
        return QStringLiteral("%1 %2 %3")
            .arg(date.day(), 2, 10, QChar(u'0'))
            .arg(month)
            .arg(date.year(), 4, 10, QChar(u'0'));
    return locale.toString(date, pattern);
}

QString mediumTime(const QTime &time, const QLocale &locale)
{
    // Hour 0 shows as 12 AM, and hour 13 as 01 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString amPm = time.hour() < 12 ? locale.amText() : locale.pmText();
    return QStringLiteral("%1:%2 %3")
        .arg(hour12, 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'))
        .arg(amPm);
}

QString resolutionPattern(double step, int minimumDecimals)
{
    constexpr int kMostDecimals = 12;
    int decimals = std::clamp(minimumDecimals, 0, kMostDecimals);
    // The tolerance keeps a step of exactly 0.001 at three decimals.
    while (std::isfinite(step) && step > 0.0 && decimals < kMostDecimals && std::pow(10.0, -decimals) > step * (1.0 + 1e-9))
        ++decimals;
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}
