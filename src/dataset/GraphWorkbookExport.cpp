#include "dataset/GraphWorkbookExport.h"

#include "dataset/DataSet.h"
#include "dataset/GraphExportSamples.h"
#include "export/core/ExcelExport.h"
#include "export/core/ExportSamples.h"
#include "common/GeneralUtils.h"

GraphWorkbookExport::GraphWorkbookExport(DataSet &dataSet) : m_dataSet(dataSet) {}

void GraphWorkbookExport::CopyDataToExcel(qint32 vlGraphNr, const QString &vsUnitsHeader, double vdLineTime1MilliSec,
                                 double vdLineTime2MilliSec, const QString &vsCurrentGraphInfo)
{
    try {
        if (!m_dataSet.hasRawData() || m_dataSet.pointsPerChannel() < 2) {
            ShowMessage(m_dataSet.Ui(), kExcelNoPointsMsg);
            return;
        }
        const qint32 index1 = m_dataSet.TimeToSampleIndex(vdLineTime1MilliSec);
        const qint32 index2 = m_dataSet.TimeToSampleIndex(vdLineTime2MilliSec);
        const WorksheetHeaders headers{vsCurrentGraphInfo, m_dataSet.timeUnits(), vsUnitsHeader};
        GraphExportSamples samples(m_dataSet.SampleReader(vlGraphNr));
        CopyPointsToWorkbook(samples, index1, index2, headers, m_dataSet.host().Workbooks(),
                             m_dataSet.graphFileName(vlGraphNr, QStringLiteral(".xlsx")), m_dataSet.Ui());
    } catch (...) {
        ShowMessage(m_dataSet.Ui(), kExcelCopyFailedMsg);
    }
}
