#include "dataset/clsDataset.h"

#include "export/core/ExcelExport.h"
#include "export/core/ExportSamples.h"
#include "graphs/core/msgGraphs.h"
#include "shell/core/GeneralUtils.h"

namespace {

class GraphSamples : public ExportSamples
{
public:
    explicit GraphSamples(GraphSampleReader reader) : m_reader(std::move(reader)) {}

    bool bPointRemoved(qint32 i) override { return m_reader.bRemoved(i); }
    double dPointValue(qint32 i) override { return m_reader.dValue(i); }
    double dRecordTimeMs(qint32 i) override { return m_reader.dRecordTimeMs(i); }
    double dDisplayTime(qint32 i) override { return m_reader.dDisplayTime(i); }

private:
    GraphSampleReader m_reader;
};

} // namespace

void clsDataset::CopyDataToExcel(qint32 vlGraphNr, const QString &vsUnitsHeader, double vdLineTime1MilliSec,
                                 double vdLineTime2MilliSec, const QString &vsCurrentGraphInfo)
{
    try {
        if (!m_rawLoaded || m_pointsPerChannel < 2) {
            ShowMessage(Ui(), kExcelNoPointsMsg);
            return;
        }
        const qint32 index1 = TimeToSampleIndex(vdLineTime1MilliSec);
        const qint32 index2 = TimeToSampleIndex(vdLineTime2MilliSec);
        const WorksheetHeaders headers{vsCurrentGraphInfo, sTimeUnits(), vsUnitsHeader};
        GraphSamples samples(SampleReader(vlGraphNr));
        CopyPointsToWorkbook(samples, index1, index2, headers, Hub().Workbooks(),
                             sGraphFileName(vlGraphNr, QStringLiteral(".xlsx")), Ui());
    } catch (...) {
        ShowMessage(Ui(), kExcelCopyFailedMsg);
    }
}
