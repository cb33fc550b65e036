/*
 * Copies one graph's samples between two cursor times into a spreadsheet workbook obtained from
 * the host. The workbook file is named after the graph with an .xlsx extension. When no raw data
 * is loaded, or any step throws, a message is shown instead and nothing reaches the caller.
 */
#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"

#include "export/core/ExcelExport.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"

void DataSet::CopyDataToExcel(qint32 vlGraphNr, const QString &vsUnitsHeader, double vdLineTime1MilliSec,
                                 double vdLineTime2MilliSec, const QString &vsCurrentGraphInfo)
{
    try {
        // Fewer than two points per channel leaves no span to copy.
        if (!m_rawLoaded || m_pointsPerChannel < 2) {
            ShowMessage(Ui(), kExcelNoPointsMsg);
            return;
        }
        const qint32 index1 = TimeToSampleIndex(vdLineTime1MilliSec);
        const qint32 index2 = TimeToSampleIndex(vdLineTime2MilliSec);
        const WorksheetHeaders headers{vsCurrentGraphInfo, timeUnits(), vsUnitsHeader};
        GraphExportSamples samples(SampleReader(vlGraphNr));
        CopyPointsToWorkbook(samples, index1, index2, headers, host().Workbooks(),
                             graphFileName(vlGraphNr, QStringLiteral(".xlsx")), Ui());
    } catch (...) {
        ShowMessage(Ui(), kExcelCopyFailedMsg);
    }
}
