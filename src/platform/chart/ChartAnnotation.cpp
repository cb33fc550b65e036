/*
 * Turns the numbered annotation map into drawable shapes by pairing neighbours: a line start with
 * a line end one number above it, an arrow head with the annotation one number below it, and a
 * text that follows a line with the two numbers below it. Neighbours are looked up only while
 * shown, and any annotation without a finite place is dropped.
 */
#include "platform/chart/ChartAnnotation.h"

#include <cmath>
#include <limits>

namespace {

// Pen width in pixels for a line's start; any kind other than the two named starts falls to 2.0.
double lineWidthOfKind(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::ThinLineStart:
        return 1.0;
    case AnnotationKind::ThickLineStart:
        return 4.0;
    default:
        return 2.0;
    }
}

const ChartAnnotation *shownAt(const ChartAnnotations &annotations, qint64 number)
{
    // Neighbour numbers are computed in qint64, so 0 − 2 gives −2 and 2147483647 + 1 gives
    // 2147483648; both are refused here instead of wrapping into another key.
    if (number < 0 || number > std::numeric_limits<qint32>::max())
        return nullptr;
    const auto it = annotations.constFind(qint32(number));
    return it != annotations.cend() && it->shown ? &*it : nullptr;
}

bool placeable(const ChartAnnotation &a)
{
    // A NaN or infinite coordinate has no place on the plot, so both must be finite.
    return std::isfinite(a.dX) && std::isfinite(a.dY);
}

} // namespace

QVector<ChartAnnotationShape> annotationShapes(const ChartAnnotations &annotations, bool showAnnotations)
{
    QVector<ChartAnnotationShape> shapes;
    if (!showAnnotations)
        return shapes;
    // QMap walks its keys in ascending order, which gives the lowest-number-first order of the
    // result.
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it) {
        const qint32 nr = it.key();
        const ChartAnnotation &a = it.value();
        if (!a.shown || !placeable(a))
            continue;
        ChartAnnotationShape s;
        s.color = a.color;
        if (a.kind == AnnotationKind::Text) {
            // An arrow's start is a text of one blank: it marks a place only.
            if (a.text.trimmed().isEmpty())
                continue;
            s.kind = ChartAnnotationShape::Kind::Text;
            s.startNr = s.endNr = nr;
            s.dX1 = s.dX2 = a.dX;
            s.dY1 = s.dY2 = a.dY;
            s.text = a.text;
            s.followsLine = a.followsLine;
            // For a text at 7, the start at 5 and the end at 6 must both be shown, placeable and
            // of the right kinds; only then do the shape's ends become that line's ends, otherwise
            // both ends stay at the text's own place.
            if (a.followsLine) {
                const ChartAnnotation *start = shownAt(annotations, qint64(nr) - 2);
                const ChartAnnotation *end = shownAt(annotations, qint64(nr) - 1);
                if (start && end && isLineStart(start->kind) && end->kind == AnnotationKind::LineEnd
                    && placeable(*start) && placeable(*end)) {
                    s.dX1 = start->dX;
                    s.dY1 = start->dY;
                    s.dX2 = end->dX;
                    s.dY2 = end->dY;
                }
            }
        } else if (a.kind == AnnotationKind::ArrowHead) {
            // The start's kind is not checked: whatever is shown one number below becomes the
            // arrow's tail.
            const ChartAnnotation *start = shownAt(annotations, qint64(nr) - 1);
            if (!start || !placeable(*start))
                continue;
            s.kind = ChartAnnotationShape::Kind::Arrow;
            // nr − 1 is at least 0 here, because shownAt refuses negative numbers.
            s.startNr = nr - 1;
            s.endNr = nr;
            s.dX1 = start->dX;
            s.dY1 = start->dY;
            s.dX2 = a.dX;
            s.dY2 = a.dY;
            s.penWidth = 1.5;
        } else if (isLineStart(a.kind)) {
            // A line end is drawn only through its start; its own entry reaches the final branch
            // and is skipped.
            const ChartAnnotation *end = shownAt(annotations, qint64(nr) + 1);
            if (!end || end->kind != AnnotationKind::LineEnd || !placeable(*end))
                continue;
            s.kind = ChartAnnotationShape::Kind::Line;
            s.startNr = nr;
            s.endNr = nr + 1;
            s.dX1 = a.dX;
            s.dY1 = a.dY;
            s.dX2 = end->dX;
            s.dY2 = end->dY;
            s.penWidth = lineWidthOfKind(a.kind);
        } else {
            continue;
        }
        shapes.push_back(s);
    }
    return shapes;
}
