#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <utility>
#include <vector>

// The words the chart's operations speak, free of the plotting library.

enum class ChartTitleKind { Main, Sub };
enum class ChartAxis { X, Y };

// A metafile file is a placeable Windows metafile at 96 units an inch, one
// unit a pixel of the asked size; on the clipboard it goes as SVG.
enum class ChartImageFormat { Bitmap, Jpeg, Png, Svg, Metafile };

struct ChartTitle
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ChartTitle &) const = default;
};

// A rectangle in graph units: a dragged zoom box or a view.
// A named curve of its own colour; x ascending.
struct ChartCurve
{
    QString name;
    std::vector<double> x;
    std::vector<double> y;
    QColor colour;
};

struct ChartBox
{
    double dXMin = 0.0;
    double dXMax = 0.0;
    double dYMin = 0.0;
    double dYMax = 0.0;

    bool operator==(const ChartBox &) const = default;
};

// What an image, print or state operation did; the reason is for the message
// the caller shows.
struct ChartResult
{
    bool success = false;
    QString reason;
    // The person stopped the work: nothing was written, and nothing needs saying.
    bool cancelled = false;

    static ChartResult ok() { return {true, {}}; }
    static ChartResult Failed(QString reason) { return {false, std::move(reason)}; }
    static ChartResult Cancelled() { return {false, QStringLiteral("Cancelled"), true}; }
    explicit operator bool() const { return success; }
};

Q_DECLARE_METATYPE(ChartBox)
