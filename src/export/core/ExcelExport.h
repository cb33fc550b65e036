#pragma once

#include <QString>
#include <functional>

class ExportSamples;
class WorkbookOutput;
class WorksheetWriter;
class UserInterface;

// The texts above each column pair of the sheet.
struct WorksheetHeaders
{
    QString graphInfo;   // what the graph is, above the times
    QString timeUnits;   // "ms", or the units of a custom time
    QString unitsHeader; // the value column's quantity and units
};

inline const QString kExcelNoPointsMsg =
    QStringLiteral("Error - no points found in current range. No data copied to Excel");
inline const QString kExcelCopyFailedMsg = QStringLiteral("Error - while copying data to Excel");

// At most this many points go into one column pair.
constexpr qint32 kExcelRowsPerBlock = 65000;

// Lays out the points from start to end (start <= end) on the sheet, removed
// points left out: column pairs B:C, D:E ... of up to 65 000 points from row 7
// (display time, value), each with the graph information in row 5 and the
// headers in row 6. A pair holding headers only is written when every point
// after the last full pair is removed. Raises when the sheet fails; the pairs
// written before stay. report, when given, is told the share done now and then.
void writePointsToWorksheet(ExportSamples &samples, qint32 start, qint32 end, const WorksheetHeaders &headers,
                            WorksheetWriter &sheet, const std::function<void(double)> &report = {});

// The export of the points from one index to the other (in either order)
// into a new workbook for wantedPath, which is then shown to the person.
// Every outcome is told by message, except a workbook that was shown and a
// cancelled export, which leaves no file.
// Returns the path of the saved workbook; empty when none was saved.
QString copyPointsToWorkbook(ExportSamples &samples, qint32 index1, qint32 index2,
                             const WorksheetHeaders &headers, WorkbookOutput *output, const QString &wantedPath,
                             UserInterface &ui);
