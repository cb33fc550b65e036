/*
 * Copies a graph's samples between two times into a spreadsheet workbook named after the graph
 * with an .xlsx ending, through the host's workbook output. Every failure, including too few
 * samples, ends in a message instead of an exception.
 */
#include "dataset/GraphWorkbookExport.h"

#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"
#include "export/core/ExcelExport.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"

GraphWorkbookExport::GraphWorkbookExport(DataSet &dataSet) : m_dataSet(dataSet) {}

void GraphWorkbookExport::copyDataToExcel(qint32 graphNr, const QString &unitsHeader, double lineTime1MilliSec,
                                 double lineTime2MilliSec, const QString &currentGraphInfo)
{
    try {
        // Too few samples gets its own message and returns before any reader is made.
        if (!m_dataSet.hasRawData() || m_dataSet.pointsPerChannel() < 2) {
            showMessage(m_dataSet.userInterface(), kExcelNoPointsMsg);
            return;
        }
        const qint32 index1 = m_dataSet.timeToSampleIndex(lineTime1MilliSec);
        const qint32 index2 = m_dataSet.timeToSampleIndex(lineTime2MilliSec);
        // The headers pair the caller's graph info and units with the set's time units.
        const WorksheetHeaders headers{currentGraphInfo, m_dataSet.timeUnits(), unitsHeader};
        GraphExportSamples samples(m_dataSet.sampleReader(graphNr));
        copyPointsToWorkbook(samples, index1, index2, headers, m_dataSet.host().workbooks(),
                             m_dataSet.graphFileName(graphNr, QStringLiteral(".xlsx")), m_dataSet.userInterface());
    } catch (...) {
        showMessage(m_dataSet.userInterface(), kExcelCopyFailedMsg);
    }
}
