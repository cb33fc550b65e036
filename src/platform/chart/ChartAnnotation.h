#pragma once

#include "dataset/Annotation.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

// One numbered drawing on a chart, in graph units; its kind says how it pairs
// with its neighbours.
struct ChartAnnotation
{
    AnnotationKind kind = AnnotationKind::Text;
    double dX = 0.0;
    double dY = 0.0;
    QString text;
    qint32 color = 0; // ChartColor value
    bool shown = false;
    // A result's text: drawn in a box beside the visible part of the line
    // just before it (the two annotations below its number), kept inside the
    // plot area; its own place counts only when that line is gone.
    bool followsLine = false;

    bool operator==(const ChartAnnotation &) const = default;
};

using ChartAnnotations = QMap<qint32, ChartAnnotation>;

// What the annotations draw: texts and straight segments (lines and arrows),
// each carrying the numbers a click on it reports.
struct ChartAnnotationShape
{
    enum class Kind { Text, Line, Arrow };

    Kind kind = Kind::Text;
    qint32 startNr = 0; // the text's own number, or the segment's start
    qint32 endNr = 0;   // the segment's end (the text's own number again)
    double dX1 = 0.0, dY1 = 0.0, dX2 = 0.0, dY2 = 0.0;
    QString text;
    qint32 color = 0;
    double penWidth = 1.0; // pixels
    // A text that follows a line: dX1 to dY2 are that line's ends.
    bool followsLine = false;

    bool operator==(const ChartAnnotationShape &) const = default;
};

// The shapes drawn for the annotations, lowest number first. Nothing is drawn
// while the chart's display of annotations is off; a half of a line or arrow
// whose other half is missing or hidden draws nothing; kinds without a
// meaning draw nothing.
QVector<ChartAnnotationShape> annotationShapes(const ChartAnnotations &annotations, bool showAnnotations);
