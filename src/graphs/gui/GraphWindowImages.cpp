/*
 * Copies the chart as a picture to the clipboard or writes it to a file, as a Metafile, Bitmap or
 * Jpeg. Clipboard copies use fixed sizes, and each result is reported in a message. Files are
 * named by the graph and sized by format. The Jpeg size is read from ProgramConfig. Writing runs
 * under a WorkProgress whose step callback can cancel it.
 */
#include "datafiles/ProgramConfig.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/UserInterface.h"
#include "common/WorkProgress.h"

#include <QDir>

namespace {

const QString kClipboardFailed = QStringLiteral("Error - could not copy to clipboard");

} // namespace

// Unlike imageToClipboard, the size is the chart's on-screen size, kept at least 1 by 1.
void GraphWindow::copyGraphToClipboard()
{
    // The chart as it is shown: a bitmap of 12000 by 12000 pixels would be too large to hand around.
    m_chart->copyImageToClipboard(ChartImageFormat::Bitmap, m_chart->size().expandedTo(QSize(1, 1)));
}

void GraphWindow::imageToClipboard(ChartImageFormat format)
{
    // Bitmap and Jpeg keep this 768 by 1024 size; only Metafile is enlarged. An unknown format
    // returns without copying or showing a message.
    QSize size(768, 1024);
    QString done;
    switch (format) {
    case ChartImageFormat::Metafile:
        size = QSize(5000, 3600);
        done = QStringLiteral("MetaFile copied to clipboard");
        break;
    case ChartImageFormat::Bitmap:
        done = QStringLiteral("Bitmap copied to clipboard");
        break;
    case ChartImageFormat::Jpeg:
        done = QStringLiteral("Jpeg copied to clipboard");
        break;
    default:
        return;
    }
    const ChartResult result = m_chart->copyImageToClipboard(format, size);
    if (!result)
        qWarning("Clipboard picture: %s", qUtf8Printable(result.reason));
    showMessage(m_hub.userInterface(), result ? done : kClipboardFailed);
}

// fileName is declared outside the try so the catch message can name it; it is still empty if
// naming itself threw. Unknown formats return silently.
void GraphWindow::imageToFile(ChartImageFormat format)
{
    if (!m_graph)
        return;
    UserInterface &ui = m_hub.userInterface();
    QString fileName;
    try {
        QSize size;
        switch (format) {
        case ChartImageFormat::Metafile:
            fileName = m_graph->metaFileName();
            size = QSize(3600, 5000);
            break;
        case ChartImageFormat::Bitmap:
            fileName = m_graph->bmpFileName();
            size = QSize(1024, 768);
            break;
        case ChartImageFormat::Jpeg: {
            fileName = m_graph->jpgFileName();
            qint32 width = 0, height = 0;
            ProgramConfig::jpegExportSize(width, height);
            size = QSize(width, height);
            break;
        }
        default:
            return;
        }
        ChartResult result;
        {
            // The progress object lives only in this block, so it is gone before any result
            // message is shown.
            WorkProgress work(ui, QStringLiteral("Writing ") + QDir::toNativeSeparators(fileName));
            result = m_chart->saveImage(fileName, format, size,
                                        [&work](qint64 done, qint64 total) { return work.step(done, total); });
        }
        // Cancelled: any earlier file of that name stays as it was.
        if (result.cancelled)
            return;
        if (!result) {
            qWarning("Picture file: %s", qUtf8Printable(result.reason));
            showMessage(ui, QStringLiteral("Error : could not make file ") + fileName);
            return;
        }
        // Only for a Metafile is the path also put on the clipboard.
        if (format == ChartImageFormat::Metafile) {
            ui.setClipboardText(fileName);
            showMessage(ui, QStringLiteral("Created file: \r\n") + fileName +
                                QStringLiteral("\r\nThis name has been copied to the clipboard so it can be "
                                               "entered in a File-Open dialog box."));
        } else {
            showMessage(ui, QStringLiteral("Created file: \r\n") + fileName);
        }
    } catch (const std::exception &e) {
        qWarning("Picture file: %s", e.what());
        showMessage(ui, QStringLiteral("Error : could not make file ") + fileName);
    }
}
