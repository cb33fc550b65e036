/*
 * Builds the text in the C locale, so separators do not follow the user's locale.
 */
#include "analysis/FitSummary.h"

#include <QLocale>

QString fitSummaryText(const LineFitResult &fit, const QString &vodUnits)
{
    if (!fit.success)
        return QString();
    const QLocale c = QLocale::c();
    // Worked: slope 6.3321 prints as 6332, with no decimals.
    QString text = c.toString(fit.slope * 1000.0, 'f', 0);
    if (fit.slopeU95)
        text += QStringLiteral(" \u00B1 ") + c.toString(*fit.slopeU95 * 1000.0, 'f', 0);
    return text + u' ' + vodUnits + QStringLiteral(", R\u00B2 ") + c.toString(fit.r2, 'f', 4) + QStringLiteral(", n ")
           + QString::number(fit.n);
}
