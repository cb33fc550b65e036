#pragma once

#include <QString>

// The folder of example data sets a person opens: a copy in the data folder,
// made on first use, so that the edits and annotations of a trial run never
// touch the installed sets. The installed folder itself when no copy can be made.
QString exampleSetsFolder(const QString &installedFolder);
