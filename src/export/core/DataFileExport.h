#pragma once

#include <QString>
#include <vector>

class ExportProgress;
class ExportSamples;
class UserInterface;

// Writes the points from one index to the other (in either order) to the
// file, replacing it: one line a point, record time in ms "0.0000", ",",
// value "0.000000", CR LF, removed points left out. The file appears only
// when complete; a failure leaves any earlier file of that name as it was.
// On success the clipboard gets the file's path and a message names it.
// Returns whether the file was written.
bool writePointsToDataFile(ExportSamples &samples, qint32 index1, qint32 index2, const QString &fileName,
                           UserInterface &ui, ExportProgress &progress);

// One value column of a data file with several columns.
struct DataFileColumn
{
    QString heading;
    ExportSamples *samples = nullptr;
};

// As writePointsToDataFile, for several columns side by side: a first line
// "Time (ms)" followed by the headings, then for every index the record time
// of the first column's samples and each column's value, all comma separated
// and in the number formats above. A point removed in a column leaves its
// field empty; an index is never left out.
bool writeColumnsToDataFile(const std::vector<DataFileColumn> &columns, qint32 index1, qint32 index2,
                            const QString &fileName, UserInterface &ui, ExportProgress &progress);
