/*
 * Stores a chart's state as indented JSON and reads it back. chartStateToJson writes a fixed
 * layout tagged with a format name and version. chartStateFromJson checks the format name and
 * version first, then reads every field through Reader, which keeps only the first error together
 * with the field's dotted path. Reading goes on after a failure with default values, and state is
 * replaced only when nothing failed, so a damaged file leaves the caller's state as it was.
 */
#include "platform/chart/ChartState.h"

#include "platform/chart/ChartColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// Written into each file and checked first on reading, so that other JSON files are refused.
const QString kFormatName = QStringLiteral("korvalis-chart");

// The key names and the nested font object must match what Reader::Text reads.
QJsonObject textToJson(const ChartTextState &t)
{
    return QJsonObject{
        {"text", t.text},
        {"font",
         QJsonObject{{"family", t.fontFamily},
                     {"pointSize", t.pointSize},
                     {"bold", t.bold},
                     {"italic", t.italic},
                     {"underline", t.underline}}},
        {"color", t.color},
    };
}

QJsonObject axisToJson(const ChartAxisState &a)
{
    return QJsonObject{{"label", textToJson(a.label)}, {"min", a.minValue}, {"max", a.maxValue}};
}

// Reads one value after another and keeps the first thing that was wrong,
// named by its path in the file.
class Reader
{
public:
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // On a missing or wrongly typed key it records the error and returns an empty object. The
    // reads of that object's members then fail too, but only this first message is kept.
    QJsonObject Object(const QJsonObject &o, const QString &path, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject())
            Fail(Name(path, key) + QStringLiteral(" is missing or not an object"));
        return v.toObject();
    }

    QJsonArray Array(const QJsonObject &o, const QString &path, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray())
            Fail(Name(path, key) + QStringLiteral(" is missing or not a list"));
        return v.toArray();
    }

    double Number(const QJsonObject &o, const QString &path, const char *key)
    {
        return Number(o.value(QLatin1String(key)), Name(path, key));
    }

    // Rejects infinities and NaN as well as non-numbers; on failure it returns 0 so that the
    // caller still gets a defined value.
    double Number(const QJsonValue &v, const QString &name)
    {
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            Fail(name + QStringLiteral(" is missing or not a finite number"));
            return 0.0;
        }
        return v.toDouble();
    }

    qint64 integer(const QJsonObject &o, const QString &path, const char *key, qint64 min, qint64 max)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // NaN as the fallback makes a missing or non-number value fail the range test below, since
        // every comparison with NaN is false.
        const double d = v.toDouble(std::nan(""));
        // Example: 3.5 fails the whole-number test, and -1 against a minimum of 0 fails the range;
        // either returns min.
        if (!v.isDouble() || !(d >= double(min) && d <= double(max)) || d != std::floor(d)) {
            Fail(Name(path, key) + QStringLiteral(" is missing or not a whole number from %1 to %2").arg(min).arg(max));
            return min;
        }
        return qint64(d);
    }

    bool Bool(const QJsonObject &o, const QString &path, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool())
            Fail(Name(path, key) + QStringLiteral(" is missing or not true or false"));
        return v.toBool();
    }

    QString String(const QJsonObject &o, const QString &path, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString())
            Fail(Name(path, key) + QStringLiteral(" is missing or not a text"));
        return v.toString();
    }

    ChartTextState Text(const QJsonObject &parent, const QString &path, const char *key)
    {
        const QJsonObject o = Object(parent, path, key);
        const QString at = Name(path, key);
        const QJsonObject font = Object(o, at, "font");
        const QString fontAt = Name(at, "font");
        ChartTextState t;
        t.text = String(o, at, "text");
        t.color = qint32(integer(o, at, "color", 0, ChartColor::kValueMask));
        t.fontFamily = String(font, fontAt, "family");
        t.pointSize = Number(font, fontAt, "pointSize");
        if (!failed() && !(t.pointSize >= 1.0 && t.pointSize <= 200.0))
            Fail(Name(fontAt, "pointSize") + QStringLiteral(" is not from 1 to 200"));
        t.bold = Bool(font, fontAt, "bold");
        t.italic = Bool(font, fontAt, "italic");
        t.underline = Bool(font, fontAt, "underline");
        return t;
    }

    ChartAxisState chartAxis(const QJsonObject &parent, const QString &path, const char *key)
    {
        const QJsonObject o = Object(parent, path, key);
        const QString at = Name(path, key);
        ChartAxisState a;
        a.label = Text(o, at, "label");
        a.minValue = Number(o, at, "min");
        a.maxValue = Number(o, at, "max");
        // The minimum must lie strictly below the maximum; equal values fail too.
        if (!failed() && !(a.minValue < a.maxValue))
            Fail(at + QStringLiteral(" has a minimum that is not below its maximum"));
        return a;
    }

    // Later errors are dropped, so the message names the first bad field in reading order.
    void Fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

private:
    static QString Name(const QString &path, const char *key)
    {
        // Example: path "xAxis.label" and key "font" give "xAxis.label.font"; an empty path gives
        // the key alone.
        return path.isEmpty() ? QString::fromLatin1(key) : path + u'.' + QLatin1String(key);
    }

    QString m_error;
};

} // namespace

QByteArray chartStateToJson(const ChartState &state)
{
    QJsonArray annotations;
    for (auto it = state.annotations.cbegin(); it != state.annotations.cend(); ++it) {
        const ChartAnnotation &a = it.value();
        // Each annotation carries its map key as number, which reading uses to rebuild the map.
        QJsonObject o{{"number", it.key()},
                      {"kind", qint32(a.kind)},
                      {"x", a.dX},
                      {"y", a.dY},
                      {"text", a.text},
                      {"color", a.color},
                      {"shown", a.shown}};
        // Written only when set, so that files without results read as before.
        if (a.followsLine)
            o.insert("followsLine", true);
        annotations.append(o);
    }
    QJsonArray xs, ys;
    for (double v : state.x)
        xs.append(v);
    for (double v : state.y)
        ys.append(v);

    const QJsonObject root{
        {"format", kFormatName},
        {"version", ChartState::kVersion},
        {"mainTitle", textToJson(state.mainTitle)},
        {"subtitle", textToJson(state.subtitle)},
        {"xAxis", axisToJson(state.xAxis)},
        {"yAxis", axisToJson(state.yAxis)},
        {"zoomBox",
         QJsonObject{{"xMin", state.zoomBox.dXMin},
                     {"xMax", state.zoomBox.dXMax},
                     {"yMin", state.zoomBox.dYMin},
                     {"yMax", state.zoomBox.dYMax}}},
        {"showAnnotations", state.showAnnotations},
        {"annotations", annotations},
        {"points", QJsonObject{{"x", xs}, {"y", ys}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ChartResult chartStateFromJson(const QByteArray &json, ChartState &state)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A parse error reports the parser's own message and the byte offset where it stopped.
    if (parseError.error != QJsonParseError::NoError)
        return ChartResult::Failed(QStringLiteral("The chart file is not readable JSON (%1 at byte %2).")
                                       .arg(parseError.errorString())
                                       .arg(parseError.offset));
    if (!doc.isObject())
        return ChartResult::Failed(QStringLiteral("The chart file does not hold a chart."));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != kFormatName)
        return ChartResult::Failed(QStringLiteral("The file is not a stored chart."));
    const QJsonValue version = root.value("version");
    // Only the exact current version is read; older and newer files alike are refused.
    if (!version.isDouble() || version.toDouble() != ChartState::kVersion)
        return ChartResult::Failed(
            QStringLiteral("The chart file has version %1; this program reads version %2.")
                .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("(none)"))
                .arg(ChartState::kVersion));

    // From here every read goes through r, and s is filled even after a failure; only the final
    // check decides whether s is kept.
    Reader r;
    ChartState s;
    s.mainTitle = r.Text(root, {}, "mainTitle");
    s.subtitle = r.Text(root, {}, "subtitle");
    s.xAxis = r.chartAxis(root, {}, "xAxis");
    s.yAxis = r.chartAxis(root, {}, "yAxis");
    const QJsonObject box = r.Object(root, {}, "zoomBox");
    // The path is given as "zoomBox" so that messages read zoomBox.xMin and so on.
    s.zoomBox.dXMin = r.Number(box, "zoomBox", "xMin");
    s.zoomBox.dXMax = r.Number(box, "zoomBox", "xMax");
    s.zoomBox.dYMin = r.Number(box, "zoomBox", "yMin");
    s.zoomBox.dYMax = r.Number(box, "zoomBox", "yMax");
    s.showAnnotations = r.Bool(root, {}, "showAnnotations");

    const QJsonArray annotations = r.Array(root, {}, "annotations");
    // Too many entries becomes the error; with failed() then set, the loop below reads none of
    // them.
    if (annotations.size() > ChartState::kMaxAnnotations)
        r.Fail(QStringLiteral("annotations has more than %1 entries").arg(ChartState::kMaxAnnotations));
    for (qsizetype i = 0; i < annotations.size() && !r.failed(); ++i) {
        const QString at = QStringLiteral("annotations[%1]").arg(i);
        if (!annotations[i].isObject()) {
            r.Fail(at + QStringLiteral(" is not an object"));
            break;
        }
        const QJsonObject o = annotations[i].toObject();
        ChartAnnotation a;
        // The number must be a whole number from 0 to the qint32 maximum.
        const auto number = qint32(r.integer(o, at, "number", 0, std::numeric_limits<qint32>::max()));
        // A kind this program does not know is kept as stored and draws nothing.
        a.kind = AnnotationKind(r.integer(o, at, "kind", std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max()));
        a.dX = r.Number(o, at, "x");
        a.dY = r.Number(o, at, "y");
        a.text = r.String(o, at, "text");
        a.color = qint32(r.integer(o, at, "color", 0, ChartColor::kValueMask));
        a.shown = r.Bool(o, at, "shown");
        // followsLine is optional: when absent, a keeps its default; when present it must be true
        // or false.
        if (o.contains(QLatin1String("followsLine")))
            a.followsLine = r.Bool(o, at, "followsLine");
        // A repeated number is an error. The insert below still overwrites the earlier entry, but
        // the failure means s is thrown away.
        if (!r.failed() && s.annotations.contains(number))
            r.Fail(at + QStringLiteral(" repeats number %1").arg(number));
        s.annotations.insert(number, a);
    }

    const QJsonObject points = r.Object(root, {}, "points");
    const QJsonArray xs = r.Array(points, "points", "x");
    const QJsonArray ys = r.Array(points, "points", "y");
    // The two lists must have equal length, as each index pairs one x with one y.
    if (!r.failed() && xs.size() != ys.size())
        r.Fail(QStringLiteral("points.x and points.y differ in length"));
    if (!r.failed() && xs.size() > ChartState::kMaxPoints)
        r.Fail(QStringLiteral("points hold more than %1 points").arg(ChartState::kMaxPoints));
    // Each coordinate must be a finite number; the loop stops after the first bad one.
    for (qsizetype i = 0; i < xs.size() && !r.failed(); ++i) {
        s.x.push_back(r.Number(xs[i], QStringLiteral("points.x[%1]").arg(i)));
        s.y.push_back(r.Number(ys[i], QStringLiteral("points.y[%1]").arg(i)));
    }

    if (r.failed())
        return ChartResult::Failed(QStringLiteral("The chart file is damaged: %1.").arg(r.error()));
    // Only a fully read file reaches the caller; on every failure path state is left untouched.
    state = std::move(s);
    return ChartResult::ok();
}
