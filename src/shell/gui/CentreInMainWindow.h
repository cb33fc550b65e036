#pragma once

class QWidget;

// Places the dialog in the middle of the area (the main window's inner area),
// whether the dialog is a window of its own or a child inside the main window.
void centreInMainWindow(QWidget &dialog, const QWidget &area);
