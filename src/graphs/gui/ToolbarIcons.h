#pragma once

#include <QIcon>
#include <QString>

// Pictures of the toolbar and the "Current Point" box. Drawn rather than
// shipped, so that they stay sharp at any scale and need no resources.
namespace ToolbarIcons {

// Toolbar keys, and "SelectPt1", "SelectPt2", "DeltaT", "DeltaY", "Copy" of
// the box; an unknown name gives an empty icon.
QIcon icon(const QString &name);

} // namespace ToolbarIcons
