#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// A number pattern of format() read once, for writing many values: each
// value comes out as the same characters format() gives, in Latin-1, without
// a string made per value.
class NumberPattern
{
public:
    explicit NumberPattern(const QString &pattern, const QLocale &locale = QLocale());

    void appendTo(QByteArray &out, double value) const;

private:
    QString m_pattern;
    QLocale m_locale;
    QByteArray m_decimalPoint;
    int m_minIntDigits = 0;
    int m_decimals = 0;
    int m_minDecimals = 0;
    bool m_hasPoint = false;
};
