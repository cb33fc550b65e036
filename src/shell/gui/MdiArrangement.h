#pragma once

class QMdiArea;

// The standard arrangements of the child windows of an MDI area. Minimised
// children stay where they are, along the bottom.
namespace MdiArrangement {

// Horizontally: the windows lie one above the other, each as wide as the
// area (in columns when there are many); vertically: side by side.
void tile(QMdiArea &area, bool horizontally);
void cascade(QMdiArea &area);
// Lines up the minimised windows along the bottom of the area.
void arrangeIcons(QMdiArea &area);

} // namespace MdiArrangement
