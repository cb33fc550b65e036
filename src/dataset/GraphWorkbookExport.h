#pragma once

#include <QString>

class DataSet;

// A graph's points into a new spreadsheet workbook beside the set, through
// the workbook output that the data set's host provides. It reads the
// samples through the data set and writes only the workbook.
class GraphWorkbookExport
{
public:
    explicit GraphWorkbookExport(DataSet &dataSet);

    // The points between the two times (in either order); failures end in a message.
    void CopyDataToExcel(qint32 vlGraphNr, const QString &vsUnitsHeader, double vdLineTime1MilliSec,
                         double vdLineTime2MilliSec, const QString &vsCurrentGraphInfo);

private:
    DataSet &m_dataSet;
};
