// korvalis-manualgen: the operations manual, from its Markdown source and the
// pictures the build renders, as a PDF.
#include "ManualDocument.h"
#include "ManualPages.h"

#include "platform/chart/ChartFile.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <cstdio>

namespace {

// Returns 1 so that main can pass the result straight on as its exit code.
int fail(const QString &message)
{
    std::fprintf(stderr, "korvalis-manualgen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and pictures need a GUI application; it never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the Markdown manual with its pictures into a PDF."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"), QStringLiteral("The manual's Markdown text."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption pictures(QStringLiteral("pictures"),
                                      QStringLiteral("The folder of the pictures the text names."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PDF to write."), QStringLiteral("FILE"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The title on the cover."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption edition(QStringLiteral("edition"), QStringLiteral("The edition, e.g. Edition 1."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption subtitle(QStringLiteral("subtitle"), QStringLiteral("The line under the edition."),
                                      QStringLiteral("TEXT"));
    const QCommandLineOption version(QStringLiteral("program-version"),
                                     QStringLiteral("The program version the manual describes."),
                                     QStringLiteral("VERSION"));
    const QCommandLineOption cover(QStringLiteral("cover"), QStringLiteral("A picture for the cover, from DIR."),
                                   QStringLiteral("FILE"));
    parser.addOptions({source, pictures, out, title, edition, subtitle, version, cover});
    // Qt's process prints help, or the error for an unknown option, and exits on its own.
    parser.process(app);
    // Subtitle and cover may be left out; without --subtitle the cover line is an empty string.
    // The message names the option by its first name, such as "program-version".
    for (const QCommandLineOption &required : {source, pictures, out, title, edition, version})
        if (!parser.isSet(required))
            return fail(QStringLiteral("--%1 is required").arg(required.names().first()));

    QFile text(parser.value(source));
    if (!text.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(text.fileName(), text.errorString()));
    const QDir pictureFolder(parser.value(pictures));
    // The body is laid out at the same area that printManual paints, so its page breaks are the
    // printed pages.
    const ManualBody body = layOutManual(QString::fromUtf8(text.readAll()), pictureFolder, manualBodyArea());
    // Any missing picture stops the run before a PDF is written.
    if (!body.missingPictures.isEmpty())
        return fail(QStringLiteral("pictures missing from %1: %2")
                        .arg(pictureFolder.path(), body.missingPictures.join(QStringLiteral(", "))));

    ManualCover front{parser.value(title), parser.value(edition), parser.value(subtitle), parser.value(version), {}};
    if (parser.isSet(cover)) {
        // A relative cover name is looked up in the picture folder, while an absolute path is used
        // as given.
        front.picture = QImage(pictureFolder.filePath(parser.value(cover)));
        if (front.picture.isNull())
            return fail(QStringLiteral("cannot read the cover picture %1").arg(parser.value(cover)));
    }

    // The whole PDF is built in memory, and the output file is only written after painting has
    // succeeded.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer's block ends before the buffer's bytes are taken.
        QPdfWriter writer(&pdf);
        writer.setTitle(front.title + QStringLiteral(" ") + front.edition);
        writer.setCreator(QStringLiteral("korvalis-manualgen"));
        // At 600 dpi the painter scale is 6.25 and font sizes are passed at 0.16 of their size.
        writer.setResolution(600);
        if (printManual(writer, front, body) == 0)
            return fail(QStringLiteral("cannot paint the PDF"));
    }
    // On failure, the result carries the reason, which is printed.
    const ChartResult written = writeWholeFile(parser.value(out), pdf.data());
    if (!written)
        return fail(written.reason);
    return 0;
}
