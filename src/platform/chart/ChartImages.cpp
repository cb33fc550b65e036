#include "platform/chart/Chart.h"

#include "platform/chart/ChartFile.h"
#include "platform/chart/Qcp.h"
#include "platform/metafile/WmfPaintDevice.h"
#include "common/SafeFileWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

namespace {

// A picture for the clipboard beside a vector one: large enough to read,
// small enough to hand around.
constexpr int kFallbackBitmapSide = 2000;
// Printing lays the chart out at this width and scales it to the page, so
// that fonts and lines keep their proportions on any printer.
constexpr int kPrintLayoutWidth = 1000;
constexpr int kJpegQuality = 92;
// A large bitmap is drawn in bands of about this many pixels, with a step
// between them; each band lays the plot out anew, so they are not too small.
constexpr qint64 kPixelsPerBand = 4'000'000;
// How often the window thread looks at an encoding beside it.
constexpr std::chrono::milliseconds kEncodingPoll(40);

ChartResult checkSize(const QSize &size, bool raster)
{
    const auto side = Chart::kMaxImageSide;
    if (size.width() < 1 || size.height() < 1 || size.width() > side || size.height() > side)
        return ChartResult::Failed(QStringLiteral("An image of %1 by %2 pixels cannot be made: each side must be "
                                                  "from 1 to %3 pixels.")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(side));
    if (raster && qint64(size.width()) * size.height() > Chart::kMaxImagePixels)
        return ChartResult::Failed(QStringLiteral("An image of %1 by %2 pixels is too large for a bitmap.")
                                       .arg(size.width())
                                       .arg(size.height()));
    return ChartResult::ok();
}

const char *writerFormat(ChartImageFormat format)
{
    switch (format) {
    case ChartImageFormat::Bitmap:
        return "bmp";
    case ChartImageFormat::Jpeg:
        return "jpg";
    default:
        return "png";
    }
}

// Refuses more bytes once the work is cancelled, which stops the encoder at
// its next output block rather than at the end of a large picture.
class StoppableBuffer : public QBuffer
{
public:
    StoppableBuffer(QByteArray *bytes, const std::atomic_bool &stop) : QBuffer(bytes), m_stop(stop) {}

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        return m_stop ? -1 : QBuffer::writeData(data, length);
    }

private:
    const std::atomic_bool &m_stop;
};

ChartResult encodeImage(const QImage &image, ChartImageFormat format, QByteArray &encoded,
                        const std::atomic_bool &stop = std::atomic_bool(false))
{
    StoppableBuffer buffer(&encoded, stop);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(format));
    if (format == ChartImageFormat::Jpeg)
        writer.setQuality(kJpegQuality);
    const bool written = writer.write(image);
    if (stop)
        return ChartResult::Cancelled();
    if (!written)
        return ChartResult::Failed(QStringLiteral("The image could not be encoded: %1").arg(writer.errorString()));
    return ChartResult::ok();
}

// Runs beside the window thread: touches nothing but its arguments.
ChartResult encodeAndWrite(const QImage &image, ChartImageFormat format, const QString &path,
                           const std::atomic_bool &stop)
{
    QByteArray bytes;
    if (ChartResult r = encodeImage(image, format, bytes, stop); !r)
        return r;
    SafeFileWriter file(path);
    if (!file.open() || !file.write(bytes)) {
        file.cancel();
        return ChartResult::Failed(file.errorString());
    }
    // A cancel that comes once the bytes are ready still leaves the earlier file.
    if (stop) {
        file.cancel();
        return ChartResult::Cancelled();
    }
    if (!file.commit())
        return ChartResult::Failed(file.errorString());
    return ChartResult::ok();
}

int bandCount(const QSize &size)
{
    return int(std::clamp<qint64>(qint64(size.width()) * size.height() / kPixelsPerBand + 1, 1, size.height()));
}

// The plot as a placeable metafile of the asked size in units. The plot is
// laid out at a quarter of that in pixels and drawn four times larger, so
// that its fonts keep their proportions to the picture while lines keep
// places finer than a pixel.
ChartResult drawMetafile(QCustomPlot &plot, const QSize &size, QByteArray &wmf)
{
    constexpr int kUnitsPerLayoutPixel = 4;
    WmfPaintDevice device(size);
    QCPPainter painter;
    if (!painter.begin(&device))
        return ChartResult::Failed(QStringLiteral("The metafile could not be started."));
    painter.setMode(QCPPainter::pmVectorized);
    painter.scale(kUnitsPerLayoutPixel, kUnitsPerLayoutPixel);
    plot.toPainter(&painter, std::max(1, size.width() / kUnitsPerLayoutPixel),
                   std::max(1, size.height() / kUnitsPerLayoutPixel));
    painter.end();
    wmf = device.bytes();
    if (wmf.isEmpty())
        return ChartResult::Failed(QStringLiteral("The metafile could not be made."));
    return ChartResult::ok();
}

QSize fallbackSize(const QSize &size)
{
    return size.width() <= kFallbackBitmapSide && size.height() <= kFallbackBitmapSide
               ? size
               : size.scaled(kFallbackBitmapSide, kFallbackBitmapSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

void Chart::restoreLayout()
{
    // Drawing at another size lays the plot out for that size; lay it out
    // for the window again so that clicks and conversions stay right.
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

ChartResult Chart::renderRaster(const QSize &size, QImage &rendered, const ImageProgress &progress)
{
    if (ChartResult r = checkSize(size, true); !r)
        return r;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return ChartResult::Failed(
            QStringLiteral("There is not enough memory for an image of %1 by %2 pixels.").arg(size.width()).arg(size.height()));
    image.fill(Qt::white);
    syncAnnotations();
    const int bands = bandCount(size);
    const qsizetype lineBytes = image.bytesPerLine();
    uchar *bits = image.bits();
    for (int band = 0; band < bands; ++band) {
        const int top = int(qint64(size.height()) * band / bands);
        const int bottom = int(qint64(size.height()) * (band + 1) / bands);
        // The band's rows of the image itself: the plot drawn shifted up, what
        // falls outside the band is clipped away by the device.
        QImage rows(bits + top * lineBytes, size.width(), bottom - top, lineBytes, QImage::Format_RGB32);
        QCPPainter painter(&rows);
        painter.translate(0, -top);
        m_plot->toPainter(&painter, size.width(), size.height());
        painter.end();
        if (progress && !progress(band + 1, bands)) {
            restoreLayout();
            return ChartResult::Cancelled();
        }
    }
    restoreLayout();
    rendered = std::move(image);
    return ChartResult::ok();
}

ChartResult Chart::renderSvg(const QSize &size, QByteArray &rendered)
{
    if (ChartResult r = checkSize(size, false); !r)
        return r;
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // CSS pixels, so that other programs open the picture at the asked size.
    generator.setResolution(96);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title(ChartTitleKind::Main).text);
    QCPPainter painter;
    if (!painter.begin(&generator))
        return ChartResult::Failed(QStringLiteral("The vector picture could not be started."));
    painter.setMode(QCPPainter::pmVectorized);
    syncAnnotations();
    m_plot->toPainter(&painter, size.width(), size.height());
    painter.end();
    restoreLayout();
    rendered = std::move(svg);
    return ChartResult::ok();
}

QImage Chart::renderImage(const QSize &size)
{
    QImage image;
    renderRaster(size, image);
    return image;
}

bool Chart::imageFormatOfFileName(const QString &path, ChartImageFormat &format)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bmp")
        format = ChartImageFormat::Bitmap;
    else if (suffix == u"jpg" || suffix == u"jpeg")
        format = ChartImageFormat::Jpeg;
    else if (suffix == u"png")
        format = ChartImageFormat::Png;
    else if (suffix == u"svg")
        format = ChartImageFormat::Svg;
    else if (suffix == u"wmf")
        format = ChartImageFormat::Metafile;
    else
        return false;
    return true;
}

ChartResult Chart::saveImage(const QString &path, ChartImageFormat format, const QSize &size,
                             const ImageProgress &progress)
{
    QByteArray bytes;
    if (format == ChartImageFormat::Metafile) {
        if (ChartResult r = checkSize(size, false); !r)
            return r;
        syncAnnotations();
        const ChartResult drawn = drawMetafile(*m_plot, size, bytes);
        restoreLayout();
        if (!drawn)
            return drawn;
    } else if (format == ChartImageFormat::Svg) {
        if (ChartResult r = renderSvg(size, bytes); !r)
            return r;
    } else {
        QImage image;
        if (ChartResult r = renderRaster(size, image, progress); !r)
            return r;
        // Painting stays in this thread; compressing and writing, most of
        // the time for a large picture, go beside it while events run.
        std::atomic_bool stop(false);
        std::future<ChartResult> done =
            std::async(std::launch::async, encodeAndWrite, std::cref(image), format, std::cref(path), std::cref(stop));
        while (done.wait_for(kEncodingPoll) != std::future_status::ready)
            if (progress && !stop && !progress(0, 0))
                stop = true;
        return done.get();
    }
    return writeWholeFile(path, bytes);
}

ChartResult Chart::copyImageToClipboard(ChartImageFormat format, const QSize &size)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return ChartResult::Failed(QStringLiteral("There is no clipboard."));

    auto mime = std::make_unique<QMimeData>();
    QImage image;
    if (format == ChartImageFormat::Svg || format == ChartImageFormat::Metafile) {
        // A vector picture goes as SVG, with a bitmap for programs that take no SVG.
        QByteArray svg;
        if (ChartResult r = renderSvg(size, svg); !r)
            return r;
        if (ChartResult r = renderRaster(fallbackSize(size), image); !r)
            return r;
        mime->setData(QStringLiteral("image/svg+xml"), svg);
    } else {
        if (ChartResult r = renderRaster(size, image); !r)
            return r;
        if (format == ChartImageFormat::Jpeg) {
            QByteArray jpeg;
            if (ChartResult r = encodeImage(image, format, jpeg); !r)
                return r;
            mime->setData(QStringLiteral("image/jpeg"), jpeg);
        }
    }
    mime->setImageData(image);
    clipboard->setMimeData(mime.release());
    return ChartResult::ok();
}

ChartResult Chart::Print(QPageLayout::Orientation orientation)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return ChartResult::Failed(QStringLiteral("There is no default printer."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    return PrintTo(printer);
}

ChartResult Chart::PrintTo(QPrinter &printer)
{
    printer.setDocName(title(ChartTitleKind::Main).text);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    if (page.width() < 1 || page.height() < 1)
        return ChartResult::Failed(QStringLiteral("The printer's page has no room to print on."));
    const int layoutHeight = qMax(1, qRound(double(kPrintLayoutWidth) * page.height() / page.width()));

    QCPPainter painter;
    if (!painter.begin(&printer))
        return ChartResult::Failed(QStringLiteral("The printer could not be started."));
    painter.setMode(QCPPainter::pmVectorized);
    painter.scale(double(page.width()) / kPrintLayoutWidth, double(page.width()) / kPrintLayoutWidth);
    syncAnnotations();
    m_plot->toPainter(&painter, kPrintLayoutWidth, layoutHeight);
    const bool ended = painter.end();
    restoreLayout();
    if (!ended || printer.printerState() == QPrinter::Error)
        return ChartResult::Failed(QStringLiteral("The graph could not be printed."));
    return ChartResult::ok();
}
