/*
 * Turns a MeasurementResult into one line of '|'-separated fields and back. Encoding writes a tag,
 * the method's number, five doubles, the percent-encoded units and three optional fields that stay
 * empty when absent. Decoding returns none unless there are exactly eleven fields, the tag
 * matches, the method is in range and every number parses. outOfDate is never written, so a
 * decoded result has it false.
 */
#include "dataset/MeasurementResult.h"

#include <QStringList>
#include <QUrl>
#include <cmath>
#include <type_traits>

namespace {

const QString kTag = QStringLiteral("r1");
constexpr qsizetype kFieldCount = 11;

QString number(double value)
{
    // Seventeen significant digits read back to the same double; 0.1 is written as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

template <class T>
QString optionalNumber(const std::optional<T> &value)
{
    if (!value)
        return QString();
    if constexpr (std::is_floating_point_v<T>)
        return number(*value);
    else
        return QString::number(*value);
}

bool readDouble(const QString &field, double &value)
{
    bool ok = false;
    value = field.toDouble(&ok);
    // A field spelling nan in any case is also accepted, so a result without a finite value is not
    // refused.
    return ok || field.compare(QStringLiteral("nan"), Qt::CaseInsensitive) == 0;
}

bool readOptionalDouble(const QString &field, std::optional<double> &value)
{
    // An empty field is how optionalNumber writes an absent value.
    if (field.isEmpty()) {
        value.reset();
        return true;
    }
    double v = 0.0;
    if (!readDouble(field, v))
        return false;
    value = v;
    return true;
}

} // namespace

QString encodeMeasurementResult(const MeasurementResult &r)
{
    const QStringList fields = {kTag,
                                QString::number(qint32(r.method)),
                                number(r.t1Ms),
                                number(r.t2Ms),
                                number(r.y1),
                                number(r.y2),
                                number(r.value),
                                QString::fromLatin1(QUrl::toPercentEncoding(r.units)),
                                optionalNumber(r.pointsUsed),
                                optionalNumber(r.rSquared),
                                optionalNumber(r.u95)};
    return fields.join(u'|');
}

std::optional<MeasurementResult> decodeMeasurementResult(const QString &text)
{
    const QStringList f = text.split(u'|');
    // Percent-encoding turns any '|' in the units into %7C, so splitting never cuts the units
    // field.
    if (f.size() != kFieldCount || f[0] != kTag)
        return std::nullopt;
    MeasurementResult r;
    bool ok = false;
    const qint32 method = f[1].toInt(&ok);
    // The range test needs the enum's values to run without gaps from Delay to VodRegression.
    if (!ok || method < qint32(MeasurementMethod::Delay) || method > qint32(MeasurementMethod::VodRegression))
        return std::nullopt;
    r.method = MeasurementMethod(method);
    if (!readDouble(f[2], r.t1Ms) || !readDouble(f[3], r.t2Ms) || !readDouble(f[4], r.y1) || !readDouble(f[5], r.y2)
        || !readDouble(f[6], r.value))
        return std::nullopt;
    r.units = QUrl::fromPercentEncoding(f[7].toLatin1());
    if (!f[8].isEmpty()) {
        const qint64 points = f[8].toLongLong(&ok);
        if (!ok || points < 0)
            return std::nullopt;
        r.pointsUsed = points;
    }
    if (!readOptionalDouble(f[9], r.rSquared) || !readOptionalDouble(f[10], r.u95))
        return std::nullopt;
    return r;
}
