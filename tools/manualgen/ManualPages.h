#pragma once

#include "ManualDocument.h"

#include <QImage>
#include <QString>

class QPdfWriter;

// What the cover and the running foot say.
struct ManualCover
{
    QString title;
    QString edition;
    QString subtitle;
    QString version;
    QImage picture;
};

// A4 with 25 mm margins, in units of 1/96 inch.
QSizeF manualBodyArea();

// Prints the cover, the contents and the body, each page but the cover with
// its number. Returns the number of pages, 0 when the writer cannot paint.
int printManual(QPdfWriter &writer, const ManualCover &cover, const ManualBody &body);
