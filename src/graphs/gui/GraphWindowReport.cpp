// File > Blast Information and File > Report... of the graph window.
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/BlastInfoDialog.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ReportPages.h"
#include "dataset/DataSet.h"
#include "dataset/UnitsAndNames.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/UserInterface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

// Without a graph or data set, nothing opens. The length unit falls back to "m" when the set has
// no distance unit. The dialog is read-only when the set is open for inspection or its settings
// file can't be written.
void GraphWindow::menuBlastInformation()
{
    DataSet *dataSet = m_graph ? m_graph->dataSet() : nullptr;
    if (!dataSet)
        return;
    const QString lengthUnit = UnitsAndNames(*dataSet).distanceUnitVOD().value_or(QStringLiteral("m"));
    const bool readOnly = dataSet->access() == SetAccess::Inspect || !dataSet->isSettingsFileWritable();
    BlastInfoDialog dialog(dataSet->settingsFileName(), lengthUnit, readOnly, this);
    dialog.exec();
}

// The suggested name sits next to the settings file: C:/data/shot1.cfg suggests
// C:/data/shot1_report.pdf, shown with native separators.
void GraphWindow::menuReport()
{
    DataSet *dataSet = m_graph ? m_graph->dataSet() : nullptr;
    if (!dataSet)
        return;
    const QFileInfo set(dataSet->settingsFileName());
    const std::optional<QString> chosen = m_hub.userInterface().chooseFileToWrite(
        {QStringLiteral("Report"), QStringLiteral("Write the report (PDF) to:"),
         QDir::toNativeSeparators(set.absolutePath() + u'/' + set.completeBaseName() + QStringLiteral("_report.pdf")),
         QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("pdf")});
    // Cancelling or entering only blanks writes nothing.
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    // The name is turned back into '/' separators before writing.
    writeReport(QDir::fromNativeSeparators(chosen->trimmed()));
}

// The wait cursor is restored on every path out of the try: success, a false return, and a
// KvError. On a false return, the message gives the file name and then the writer's own error
// text.
void GraphWindow::writeReport(const QString &fileName)
{
    DataSet *dataSet = m_graph ? m_graph->dataSet() : nullptr;
    if (!dataSet)
        return;
    UserInterface &ui = m_hub.userInterface();
    QString error;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool written = writeReportPdf(fileName, {reportPagesOf(*dataSet)}, error);
        QApplication::restoreOverrideCursor();
        if (!written) {
            showMessage(ui, QStringLiteral("Error : could not make file ") + QDir::toNativeSeparators(fileName)
                                + QStringLiteral("\r\n") + error);
            return;
        }
    } catch (const KvError &failure) {
        QApplication::restoreOverrideCursor();
        showMessage(ui, failure.description());
        return;
    }
    showMessage(ui, QStringLiteral("Created file: \r\n") + QDir::toNativeSeparators(fileName));
}
