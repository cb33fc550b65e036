/*
 * Adapts SafeFileWriter's whole-file write to ChartResult, passing its error text on failure.
 */
#include "platform/chart/ChartFile.h"

#include "common/SafeFileWriter.h"

ChartResult writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!SafeFileWriter::writeWhole(path, bytes, error))
        return ChartResult::Failed(error);
    return ChartResult::ok();
}
