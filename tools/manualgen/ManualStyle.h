/*
 * The manual's shared look: font families, colours, spacing in 1/96 inch, and functions that build
 * the body, code, caption and heading fonts from them.
 */
#pragma once

#include <QColor>
#include <QFont>

// The manual's look, in units of 1/96 inch and points.
namespace ManualStyle {

inline const QString kFamily = QStringLiteral("DejaVu Sans");
inline const QString kCodeFamily = QStringLiteral("DejaVu Sans Mono");
inline const QColor kAccent(0x1d, 0x4f, 0x91);
inline const QColor kRule(0x9a, 0xa5, 0xb1);
inline const QColor kMuted(0x44, 0x50, 0x5c);
inline const QColor kCodeBackground(0xf0, 0xf2, 0xf5);

constexpr qreal kParagraphSpace = 6;
constexpr qreal kListItemSpace = 2;
constexpr qreal kHeadingSpaceAbove = 14;
constexpr qreal kHeadingSpaceBelow = 4;
constexpr qreal kChapterSpaceBelow = 10;
constexpr qreal kCodeIndent = 12;
// Stays below 1 so that pictures are narrower than the full text width.
constexpr qreal kPictureWidthShare = 0.92;

inline QFont bodyFont()
{
    QFont font(kFamily);
    font.setPointSizeF(10);
    return font;
}

inline QFont codeFont()
{
    QFont font(kCodeFamily);
    font.setPointSizeF(8.5);
    // The monospace hint lets the font system choose another fixed-width font when the named
    // family is absent.
    font.setStyleHint(QFont::Monospace);
    return font;
}

inline QFont captionFont()
{
    QFont font = bodyFont();
    font.setPointSizeF(9);
    font.setItalic(true);
    return font;
}

inline QFont headingFont(int level)
{
    QFont font(kFamily);
    font.setBold(true);
    // Level 1 gives 18 pt and level 2 gives 13 pt; every other level, including 0 or negative
    // values, gives 11 pt.
    font.setPointSizeF(level == 1 ? 18 : level == 2 ? 13 : 11);
    return font;
}

} // namespace ManualStyle
