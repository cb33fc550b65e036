#pragma once

#include "shell/gui/OpenDocument.h"

#include <QString>

// What the program tells the shell about its installation.
struct ShellOptions
{
    // The example data sets the open dialog offers; empty when none are installed.
    QString examplesFolder;
    // The maker's settings program, found on the program search path.
    QString settingsProgram = QStringLiteral("LntSettings");
    // Where the Help menus' manual is looked for, and how it is shown.
    DocumentPlaces documents;
};
