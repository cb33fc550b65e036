#pragma once

class QMainWindow;
class QWidget;

// Places the dialog in the middle of the area (the main window's inner area),
// whether the dialog is a window of its own or a child inside the main window.
void centreInMainWindow(QWidget &dialog, const QWidget &area);
// Centres the window in the main window's central area, keeping its top left
// corner on the main window's screen.
void placeInMainWindow(QWidget &dialog, const QMainWindow &mainWindow);
