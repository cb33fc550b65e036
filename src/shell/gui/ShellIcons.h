#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The shell's own pictures: "korvalis" (the program), "retrieve", "analyze", "exit".
QIcon shellIcon(const QString &name);
QPixmap shellPixmap(const QString &name, int size);
