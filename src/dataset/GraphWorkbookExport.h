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
    void copyDataToExcel(qint32 graphNr, const QString &unitsHeader, double lineTime1MilliSec,
                         double lineTime2MilliSec, const QString &currentGraphInfo);

private:
    DataSet &m_dataSet;
};
