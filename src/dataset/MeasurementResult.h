#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How a result was measured. Stored with the result, so the values never change.
enum class MeasurementMethod : qint32 {
    Delay = 1,
    YDifference = 2,
    VodTwoPoints = 3,
    VodRegression = 4,
};

// One measurement made on a graph, as its settings keep it.
struct MeasurementResult
{
    MeasurementMethod method = MeasurementMethod::Delay;
    // The two picked times in ms of record time, and the drawn line's values
    // there in graph units (the fitted values for a regression).
    double t1Ms = 0.0;
    double t2Ms = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    // Not finite when nothing could be measured (two points at one time).
    double value = 0.0;
    QString units = {}; // initialised, so that designated initialisers may leave it out
    // Filled where the measurement knows them.
    std::optional<qint64> pointsUsed = {};
    std::optional<double> rSquared = {};
    std::optional<double> u95 = {};
    // The graph was edited after the result was made; not part of the stored text.
    bool outOfDate = false;

    bool operator==(const MeasurementResult &) const = default;
};

// One line of plain ASCII, numbers exact to the last bit.
QString encodeMeasurementResult(const MeasurementResult &result);
// None for a text that is not one (a hand-edited or newer value).
std::optional<MeasurementResult> decodeMeasurementResult(const QString &text);
