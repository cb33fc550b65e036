#pragma once

#include "download/core/SerialLine.h"

#include <memory>

class UserInterface;
class MainWindow;

// Plugs the download window into the main window's Retrieve commands. The
// window is made on first use and downloads over the line given, or over the
// system's serial ports when none is given.
void installDownloadDialog(MainWindow &main, UserInterface &ui, std::unique_ptr<SerialLine> line = nullptr);
