#pragma once

#include <QString>
#include <QStringList>

class GraphHub;
class MainWindow;
class UserInterface;

// Every way a set is opened (the open dialog, the command line, a dropped
// file, the recent list) asks the same questions and opens the same way.

// Tells the person why the set cannot open (no settings file, no data file)
// or asks whether to open a set downloaded with errors; true to go on.
bool confirmSetCanOpen(UserInterface &ui, const QString &settingsFile);

// Opens a confirmed set beside any already open, lays out its windows and
// puts it first in the recent list; false when it did not open (the person
// has been told why).
bool openConfirmedSet(GraphHub &hub, UserInterface &ui, MainWindow &main, const QString &settingsFile);

// The set of that settings file when it is open already (1 and up), else 0.
int openSetNumber(const GraphHub &hub, const QString &settingsFile);

// Opens each set not open yet (the command line, dropped files, the recent
// list); the intro box comes back when none is open afterwards.
void openSetFiles(GraphHub &hub, UserInterface &ui, MainWindow &main, const QStringList &settingsFiles);

// Whether a file's name is that of a settings file of a set (".kvp", ".kv2",
// ".lnr", ".osv", ".pd2").
bool isSettingsFileName(const QString &path);
