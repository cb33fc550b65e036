#pragma once

#include "platform/chart/ChartAnnotation.h"
#include "platform/chart/ChartTypes.h"

#include <QByteArray>
#include <vector>

// Everything a stored chart keeps, and its file: JSON with a format name and
// a version, so that a later program can read what this one wrote and this
// one refuses what it cannot read.
struct ChartTextState
{
    QString text;
    QString fontFamily;
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    qint32 color = 0; // ChartColor value

    bool operator==(const ChartTextState &) const = default;
};

struct ChartAxisState
{
    ChartTextState label;
    double minValue = 0.0;
    double maxValue = 1.0;

    bool operator==(const ChartAxisState &) const = default;
};

struct ChartState
{
    static constexpr int kVersion = 1;
    // Far more than any chart writes; larger files are not ours.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxAnnotations = 20000;
    static constexpr qsizetype kMaxPoints = 100;

    ChartTextState mainTitle;
    ChartTextState subtitle;
    ChartAxisState xAxis;
    ChartAxisState yAxis;
    ChartBox zoomBox;
    bool showAnnotations = true;
    ChartAnnotations annotations;
    std::vector<double> x; // null values as the chart's null value
    std::vector<double> y;

    bool operator==(const ChartState &) const = default;
};

QByteArray chartStateToJson(const ChartState &state);
// Reads a whole file's bytes; on failure state is untouched and the reason
// says what was wrong.
ChartResult chartStateFromJson(const QByteArray &json, ChartState &state);
