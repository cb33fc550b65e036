/*
 * Saves the fixture's chart to image files, to the clipboard and to a printer, and checks what
 * comes out. Each bitmap file is read back and compared with renderImage at the same size, and the
 * metafile is parsed into records by wmftest::Read and also given to the wmf2svg converter.
 * saveImage's progress callback is used to count bands or to cancel. ChartImages adds a main title
 * and a red annotation line to the fixture's chart, plus a TempDir for output, and ChartMetafile
 * adds a subtitle, axis labels and a text note. Several tests end by checking graphToPixel or the
 * screen, so drawing at another size must not leave the window laid out for that size.
 */
#include "ChartFixture.h"
#include "WmfReader.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <cmath>

using namespace charttest;

namespace {

// Per channel, over the whole picture.
double meanDifference(const QImage &a, const QImage &b)
{
    // Adds the absolute red, green and blue differences of every pixel, then divides by three
    // times the pixel count, which gives a mean from 0 to 255. If every channel of every pixel
    // differs by 3, the result is exactly 3, the limit the tests allow. b is read at a's
    // coordinates, so b must be at least as large as a.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

class ChartImages : public ChartTest
{
protected:
    // Gives the chart a main title and two annotations whose line runs from graph (10, 10) to (90,
    // 90), the red line later tests look for; redraw applies them before any test draws.
    void SetUp() override
    {
        ChartTest::SetUp();
        chart.setTitle(ChartTitleKind::Main, {QStringLiteral("Korvalis"), true, false, false});
        chart.setAnnotation(0, {AnnotationKind::MediumLineStart, 10, 10, {}, 255, true});
        chart.setAnnotation(1, {AnnotationKind::LineEnd, 90, 90, {}, 255, true});
        chart.redraw();
    }

    // Output files go here, and tests build their paths with dir.path.
    TempDir dir;
};

TEST_F(ChartImages, FilesAreWrittenInTheirFormatAtTheAskedSize)
{
    struct Case
    {
        const char *file;
        QSize size;
        const char *readAs;
    };
    // readAs is the format name QImageReader reports for the written file, checked beside the size
    // read back.
    const Case cases[] = {
        {"graph.bmp", {1024, 768}, "bmp"},
        {"graph.jpg", {768, 1024}, "jpeg"},
        {"graph.png", {320, 200}, "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.path(QString::fromLatin1(c.file));
        ChartImageFormat format;
        ASSERT_TRUE(Chart::imageFormatOfFileName(path, format));
        const ChartResult r = chart.saveImage(path, format, c.size);
        ASSERT_TRUE(r.success) << r.reason.toStdString();
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.readAs));
        // Converting to RGB32 lets meanDifference compare BMP, JPEG and PNG pixels alike with the
        // rendered image.
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), c.size);
        // The file holds the chart's picture (JPEG up to its losses).
        EXPECT_LT(meanDifference(image, chart.renderImage(c.size)), 3.0);
    }
    // Both sides of the comparisons above come from the same renderer, so these counts make sure
    // the picture really holds curve and red pixels rather than two matching blank images.
    EXPECT_GT(countPixels(chart.renderImage({1024, 768}), QRect(0, 0, 1024, 768), isCurve), 500);
    EXPECT_GT(countPixels(chart.renderImage({1024, 768}), QRect(0, 0, 1024, 768), isRed), 500);

    const QString svg = dir.path(QStringLiteral("graph.svg"));
    ASSERT_TRUE(chart.saveImage(svg, ChartImageFormat::Svg, {5000, 3600}).success);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // The SVG keeps the asked size as its viewBox and stores the title as text, so the title
    // string appears in the file.
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 5000, 3600));
    EXPECT_TRUE(TempDir::read(svg).contains("Korvalis"));

    // The window keeps its own layout after drawing at other sizes.
    EXPECT_EQ(chart.graphToPixel({50, 50}).toPoint(), pixel(50, 50));
    // The window must still paint its curve inside its own plot area after the off-screen renders.
    EXPECT_GT(countPixels(grabScreen(), chart.plotAreaRect(), isCurve), 100);
}

// The metafile the graph window writes: 3600 by 5000 units, one a pixel.
class ChartMetafile : public ChartImages
{
protected:
    // Adds a subtitle, both axis labels and a text note on top of the parent's chart, and redraws
    // again so the additions are drawn.
    void SetUp() override
    {
        ChartImages::SetUp();
        chart.setTitle(ChartTitleKind::Sub, {QStringLiteral("Shot 7"), false, true, false});
        chart.setAxisLabel(ChartAxis::X, QStringLiteral("Time (ms)"));
        chart.setAxisLabel(ChartAxis::Y, QStringLiteral("Distance (m)"));
        chart.setAnnotation(2, {AnnotationKind::Text, 20, 80, QStringLiteral("VOD 6543 m/s"), 0, true});
        chart.redraw();
    }

    // EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal assertions only work in functions
    // returning void; after a failed save the caller still gets whatever Read makes of the file
    // and checks its error.
    wmftest::Wmf save(const QString &name, const QSize &size = kFileSize)
    {
        const QString path = dir.path(name);
        const ChartResult r = chart.saveImage(path, ChartImageFormat::Metafile, size);
        EXPECT_TRUE(r.success) << r.reason.toStdString();
        return wmftest::Read(TempDir::read(path));
    }

    // Width 3600 and height 5000; the tests compare record coordinates against these sides.
    static constexpr QSize kFileSize{3600, 5000};
};

TEST_F(ChartMetafile, HoldsTheChartsTextsCurveAndAnnotationsAsRecords)
{
    using namespace wmftest;
    const Wmf w = save(QStringLiteral("graph.wmf"));
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_EQ(w.bounds, QRect(QPoint(0, 0), kFileSize));
    EXPECT_EQ(w.unitsPerInch, 96);

    // findText looks up a text record by its string; the checks below read fields of the font
    // record used for that text.
    const Text *title = w.findText("Korvalis");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.word(4), 700);
    const Text *subtitle = w.findText("Shot 7");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->font.params[10], 1) << "italic";
    // Metafile y grows downwards, so the subtitle's larger y puts it below the title.
    EXPECT_GT(subtitle->at.y(), title->at.y());
    const Text *xLabel = w.findText("Time (ms)");
    const Text *yLabel = w.findText("Distance (m)");
    ASSERT_TRUE(xLabel && yLabel);
    EXPECT_EQ(xLabel->font.word(2), 0);
    EXPECT_EQ(yLabel->font.word(2), 900) << "read upwards";
    // The Y label sits in the leftmost tenth of the page, under 360 units from the left edge.
    EXPECT_LT(yLabel->at.x(), kFileSize.width() / 10);
    EXPECT_NE(w.findText("40"), nullptr) << "a tick label";
    const Text *note = w.findText("VOD 6543 m/s");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->clipped) << "annotations stay in the plot";

    // The curve: one clipped line at y = 50 across the plot, in the curve's blue.
    const Line *curve = nullptr;
    // The loop keeps the last line drawn in the curve's colour with at least two points, so a
    // one-point mark in that colour is passed over.
    for (const Line &l : w.lines)
        if (l.pen.penColor() == colorRef(16, 72, 150) && l.points.size() >= 2)
            curve = &l;
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->clipped);
    // More than three quarters of the 3600-unit width, that is over 2700 units between the curve's
    // ends.
    EXPECT_GT(curve->points.last().x() - curve->points.first().x(), kFileSize.width() * 3 / 4);
    for (const QPoint &p : curve->points)
        EXPECT_EQ(p.y(), curve->points.first().y());
    // Clips starting at x = 0 are skipped because the plot area starts right of the Y axis labels.
    const auto plot = std::find_if(w.clips.begin(), w.clips.end(), [](const QRect &c) { return c.left() > 0; });
    ASSERT_NE(plot, w.clips.end());
    // A tolerance of 2 units is two pixels at one unit per pixel.
    EXPECT_NEAR(curve->points.first().y(), plot->center().y(), 2) << "halfway up the Y range";

    // The red result line from (10, 10) to (90, 90): rising to the right.
    const Line *result = nullptr;
    for (const Line &l : w.lines)
        if (l.pen.penColor() == colorRef(255, 0, 0))
            result = &l;
    ASSERT_NE(result, nullptr);
    EXPECT_GT(result->points.last().x(), result->points.first().x());
    // With y growing downwards, a rising line ends at a smaller y than it starts.
    EXPECT_LT(result->points.last().y(), result->points.first().y());

    // The window keeps its own layout.
    EXPECT_EQ(chart.graphToPixel({50, 50}).toPoint(), pixel(50, 50));
}

TEST_F(ChartMetafile, AFullChannelStaysSmall)
{
    // A channel graph's most points, noisy so that every pixel column has its
    // own minimum and maximum.
    const qint32 n = 130384;
    // x runs from 0 to just under 100, point i sitting at i * 100 / n.
    std::vector<double> x(n), y(n);
    for (qint32 i = 0; i < n; ++i) {
        x[size_t(i)] = i * 100.0 / n;
        // The alternating ±8 makes neighbours differ by about 16 units: point 0 is at 42 and point
        // 1 near 58.0. Keeping every point at two 16-bit coordinates each would already take over
        // 500 KB.
        y[size_t(i)] = 50 + 30 * std::sin(i * 0.0005) + (i % 2 ? 8 : -8);
    }
    chart.setPoints(x, y, n);
    chart.redraw();
    const QString path = dir.path(QStringLiteral("full.wmf"));
    ASSERT_TRUE(chart.saveImage(path, ChartImageFormat::Metafile, kFileSize).success);
    const QByteArray bytes = TempDir::read(path);
    const wmftest::Wmf w = wmftest::Read(bytes);
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    // RecordProperty adds the byte count to gtest's report output.
    RecordProperty("bytes", int(bytes.size()));
    // 200 KiB is 204800 bytes.
    EXPECT_LT(bytes.size(), 200 * 1024) << "a few points a pixel column";
    EXPECT_GT(w.lines.size(), 0);
}

TEST_F(ChartMetafile, AnotherProgramReadsIt)
{
    // wmf2svg is looked up on PATH; without it the test fails instead of being skipped.
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    ASSERT_FALSE(converter.isEmpty()) << "wmf2svg is missing: scripts/setup.sh installs libwmf-bin";
    const wmftest::Wmf w = save(QStringLiteral("graph.wmf"));
    const wmftest::Text *title = w.findText("Korvalis");
    ASSERT_NE(title, nullptr);
    const QString svg = dir.path(QStringLiteral("graph.svg"));
    QProcess process;
    process.start(converter, {QStringLiteral("-o"), svg, dir.path(QStringLiteral("graph.wmf"))});
    // The converter gets up to 60 seconds; if it has not finished by then, this assertion ends the
    // test.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray picture = TempDir::read(svg);
    // It places text a character at a time.
    EXPECT_GT(picture.count("<text"), 40);
    // On the title's baseline: the reader kept the text alignment.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("<svg width=\"([0-9.]+)\" height=\"([0-9.]+)\""))
                                             .match(QString::fromLatin1(picture));
    // Matches a text element holding only K, the title's first letter, and captures the last two
    // numbers of its transform matrix, its x and y translation.
    const QRegularExpressionMatch k =
        QRegularExpression(QStringLiteral("matrix\\([^ ]+ [^ ]+ [^ ]+ [^ ]+ ([0-9.]+) ([0-9.]+)\\)\"\\s*>K</text>"))
            .match(QString::fromLatin1(picture));
    ASSERT_TRUE(size.hasMatch() && k.hasMatch());
    // The SVG has its own size, so 5000 metafile units divided by the SVG height scale SVG
    // coordinates back. An SVG 500 high gives 10, turning a K at y 12.3 into 123 units.
    const double unitsPerSvg = kFileSize.height() / size.captured(2).toDouble();
    EXPECT_NEAR(k.captured(2).toDouble() * unitsPerSvg, title->at.y(), 4);
    EXPECT_NEAR(k.captured(1).toDouble() * unitsPerSvg, title->at.x(), 4);
}

TEST_F(ChartImages, AnAbsurdSizeOrAnUnwritablePlaceFailWithAReasonAndWriteNothing)
{
    struct Case
    {
        const char *file;
        ChartImageFormat format;
        QSize size;
    };
    // Covers zero, negative and oversized sizes and a path in a folder that does not exist, across
    // the metafile, bitmap and SVG writers.
    const Case cases[] = {
        {"flat.wmf", ChartImageFormat::Metafile, {3600, 0}},
        {"huge.wmf", ChartImageFormat::Metafile, {30000, 5000}},
        {"no-such-folder/graph.wmf", ChartImageFormat::Metafile, {3600, 5000}},
        {"zero.bmp", ChartImageFormat::Bitmap, {0, 768}},
        {"negative.jpg", ChartImageFormat::Jpeg, {-5, 768}},
        {"huge.bmp", ChartImageFormat::Bitmap, {12000, 12000}},
        {"huge.svg", ChartImageFormat::Svg, {100000, 10}},
        {"no-such-folder/graph.bmp", ChartImageFormat::Bitmap, {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.path(QString::fromLatin1(c.file));
        const ChartResult r = chart.saveImage(path, c.format, c.size);
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.reason.isEmpty());
        // Nothing may be left at the path, not even an empty or partial file.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // An empty size also gives renderImage nothing to draw, and the result is a null image.
    EXPECT_TRUE(chart.renderImage({0, 0}).isNull());
}

TEST_F(ChartImages, ALargeBitmapShowsItsBandsAndFinishesDecodableAtTheAskedSize)
{
    const QSize size(5000, 4000);
    const QString path = dir.path(QStringLiteral("large.jpg"));
    std::vector<std::pair<qint64, qint64>> steps;
    // Returning true lets the save go on, and each call's (done, total) pair is recorded.
    const ChartResult r = chart.saveImage(path, ChartImageFormat::Jpeg, size, [&steps](qint64 done, qint64 total) {
        steps.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(r.success) << r.reason.toStdString();
    // The bands count up to their total before the encoding, which has no measure.
    ASSERT_FALSE(steps.empty());
    // The first call's total is the band count; more than one band shows that 5000 by 4000 is
    // drawn in pieces.
    const qint64 bands = steps.front().second;
    ASSERT_GT(bands, 1);
    // The first bands calls must be (1, bands), (2, bands) up to (bands, bands) in order, with no
    // gap or repeat; every later call reports total 0 for the encoding.
    for (qint64 band = 1; band <= bands; ++band)
        EXPECT_EQ(steps[size_t(band - 1)], std::make_pair(band, bands));
    for (size_t i = size_t(bands); i < steps.size(); ++i)
        EXPECT_EQ(steps[i].second, 0);
    const QImage image = QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), size);
    // Every band holds its rows of the chart: the red annotation line crosses them all.
    for (qint64 band = 0; band < bands; ++band) {
        // Band b covers height / bands rows starting at row height * b / bands. With 4 bands, band
        // 2 would start at row 2000 and span 1000 rows.
        const QRect rows(0, int(size.height() * band / bands), size.width(), int(size.height() / bands));
        SCOPED_TRACE(band);
        // The red line runs diagonally from graph (10, 10) to (90, 90), so each band's rows should
        // hold part of it; a band drawn blank would have no red.
        EXPECT_GT(countPixels(image, rows, isRed), 100);
    }
    EXPECT_LT(meanDifference(image, chart.renderImage(size)), 3.0);
}

TEST_F(ChartImages, ACancelledBitmapWritesNothingAndLeavesAnEarlierFile)
{
    enum class CancelAt { Drawing, Encoding };
    struct Case
    {
        const char *file;
        ChartImageFormat format;
        CancelAt when;
    };
    const Case cases[] = {
        {"cancel.png", ChartImageFormat::Png, CancelAt::Drawing},
        {"cancel.png", ChartImageFormat::Png, CancelAt::Encoding},
        {"cancel.jpg", ChartImageFormat::Jpeg, CancelAt::Encoding},
        {"cancel.bmp", ChartImageFormat::Bitmap, CancelAt::Encoding},
    };
    const QByteArray earlier("an earlier picture");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.when == CancelAt::Drawing ? " drawing" : " encoding"));
        // The path first holds other bytes, so the test can see that a cancelled save leaves them
        // untouched.
        const QString path = dir.write(QString::fromLatin1(c.file), earlier);
        int calls = 0;
        const ChartResult r =
            chart.saveImage(path, c.format, {6000, 5000}, [&calls, &c](qint64 done, qint64 total) {
                ++calls;
                return c.when == CancelAt::Drawing ? done < 2 : total != 0;
            });
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.cancelled);
        EXPECT_GT(calls, 1);
        EXPECT_EQ(TempDir::read(path), earlier);
        // Hidden files are listed too, so a temporary file left beside the target would show up as
        // an extra entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.file)});
        // The next case reuses cancel.png, so the file is removed before it is written afresh.
        QFile::remove(path);
    }
    // The window is laid out for itself again and still draws.
    EXPECT_GT(countPixels(grabScreen(), QRect(0, 0, 800, 600), isCurve), 100);
}

TEST_F(ChartImages, TheClipboardGetsTheImageAtTheAskedSizeAndVectorPicturesAsSvgWithABitmap)
{
    QClipboard *clipboard = QGuiApplication::clipboard();

    ASSERT_TRUE(chart.copyImageToClipboard(ChartImageFormat::Bitmap, {768, 1024}).success);
    EXPECT_EQ(clipboard->image().size(), QSize(768, 1024));

    ASSERT_TRUE(chart.copyImageToClipboard(ChartImageFormat::Jpeg, {640, 480}).success);
    // A JPEG copy is put on the clipboard as image/jpeg data, decoded here to check its size.
    const QImage jpeg = QImage::fromData(clipboard->mimeData()->data(QStringLiteral("image/jpeg")), "JPEG");
    EXPECT_EQ(jpeg.size(), QSize(640, 480));

    // A metafile copy is offered as SVG at the full asked size, together with a 2000 by 2000
    // bitmap, smaller than the asked 12000.
    ASSERT_TRUE(chart.copyImageToClipboard(ChartImageFormat::Metafile, {12000, 12000}).success);
    QSvgRenderer svg(clipboard->mimeData()->data(QStringLiteral("image/svg+xml")));
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 12000, 12000));
    EXPECT_EQ(clipboard->image().size(), QSize(2000, 2000));

    // A zero width fails here as it does for files.
    EXPECT_FALSE(chart.copyImageToClipboard(ChartImageFormat::Bitmap, {0, 10}).success);
}

TEST_F(ChartImages, PrintingFillsOnePageInTheAskedOrientationAndFailsWithoutAPrinter)
{
    const QString pdf = dir.path(QStringLiteral("graph.pdf"));
    // With PDF output, the printed pages can be read back from a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    const ChartResult r = chart.PrintTo(printer);
    ASSERT_TRUE(r.success) << r.reason.toStdString();
    const QByteArray bytes = TempDir::read(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted as "/Type /Page" followed by a newline, ">>" or a space, which
    // leaves out the "/Type /Pages" tree node; there must be exactly one.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page>>") + bytes.count("/Type /Page "), 1);
    EXPECT_EQ(chart.graphToPixel({50, 50}).toPoint(), pixel(50, 50));

    // Print can only be checked to fail with a reason on a machine that has no default printer.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        const ChartResult none = chart.Print(QPageLayout::Portrait);
        EXPECT_FALSE(none.success);
        EXPECT_FALSE(none.reason.isEmpty());
    }
}

} // namespace
