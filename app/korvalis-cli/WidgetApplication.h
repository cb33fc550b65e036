#pragma once

#include <QStringList>

class ConsoleUserInterface;

// The commands that draw through the windows' widgets run inside a
// QApplication, offscreen when there is no screen; args are those after the
// command's name.
int runWithWidgets(int &argc, char **argv, int (*command)(const QStringList &args, ConsoleUserInterface &console));
