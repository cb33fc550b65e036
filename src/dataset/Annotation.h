#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What a numbered drawing on a chart is. Lines and arrows take two consecutive
// numbers: an arrow head ends at itself and starts at the annotation before it;
// a line start runs to the line end after it. Chart files store these values,
// so they never change; a file may hold others, which are kept and draw nothing.
enum class AnnotationKind : qint32 {
    Text = 0,
    ArrowHead = 37,
    ThinLineStart = 38,
    MediumLineStart = 43,
    ThickLineStart = 44,
    LineEnd = 45,
};

// The thickness the editor offers for a line; None when no thickness is known.
enum class LineThickness : qint32 {
    None = 0,
    Thin = 13,
    Medium = 14,
    Thick = 15,
};

// What an edit of the current graph changes.
enum class AnnotationEditType : qint32 {
    None = 0,
    Text = 1,
    XAxisLabel = 4,
    YAxisLabel = 5,
    MainTitle = 7,
    SubTitle = 8,
    LineStart = 11, // a line, reached through its start
    LineEnd = 12,   // a line, reached through its end
    Arrow = 16,
    Delete = 101, // the annotation and the other half of its line or arrow
};

// One edit, from the window that opens the editor to the editor and from the
// editor back to the graph's window. Each kind of edit reads the fields it needs.
struct AnnotationEdit
{
    AnnotationEditType type = AnnotationEditType::None;
    qint32 number = 0; // the annotation's number; 0 for labels and titles
    QString text = {}; // initialised, so that designated initialisers may leave it out
    qint32 color = 0; // ChartColor value
    LineThickness thickness = LineThickness::None;
    // Where the opener found the annotation, in graph units; nothing reads them back.
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // Titles only.
    bool bold = false, italic = false, underlined = false;

    bool operator==(const AnnotationEdit &) const = default;
};

constexpr bool isLineStart(AnnotationKind kind)
{
    return kind == AnnotationKind::ThinLineStart || kind == AnnotationKind::MediumLineStart ||
           kind == AnnotationKind::ThickLineStart;
}

// None for a kind that is no line start.
constexpr std::optional<LineThickness> thicknessOfLineStart(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::ThinLineStart:
        return LineThickness::Thin;
    case AnnotationKind::MediumLineStart:
        return LineThickness::Medium;
    case AnnotationKind::ThickLineStart:
        return LineThickness::Thick;
    default:
        return std::nullopt;
    }
}

// None for LineThickness::None and values outside the enum.
constexpr std::optional<AnnotationKind> lineStartOfThickness(LineThickness thickness)
{
    switch (thickness) {
    case LineThickness::Thin:
        return AnnotationKind::ThinLineStart;
    case LineThickness::Medium:
        return AnnotationKind::MediumLineStart;
    case LineThickness::Thick:
        return AnnotationKind::ThickLineStart;
    default:
        return std::nullopt;
    }
}
