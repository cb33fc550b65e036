// korvalis-iconrender SVG OUTPUT.png SIZE: the build draws the desktop's
// icons in each size its theme asks for from the one drawing.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool sizeOk = false;
    const int size = args.size() == 4 ? args[3].toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: korvalis-iconrender SVG OUTPUT.png SIZE (1 to 1024)\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "korvalis-iconrender: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // A build output, remade whole on every build: no set's file is at stake.
    if (!image.save(args[2], "PNG")) {
        std::fprintf(stderr, "korvalis-iconrender: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
