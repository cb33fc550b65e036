#pragma once

#include <QDir>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>

struct ManualHeading
{
    int level = 1;
    QString text;
    // Counted from 0 over the body's pages.
    int bodyPage = 0;
};

// The manual's text laid out on pages of the body area (units of 1/96 inch).
struct ManualBody
{
    std::unique_ptr<QTextDocument> document;
    QList<ManualHeading> headings;
    int figureCount = 0;
    // Pictures the text names that are not in the picture folder.
    QStringList missingPictures;
};

// Styles the Markdown as a printed manual: every top-level heading starts a
// page, pictures are fitted to the text width and centred, tables are ruled.
ManualBody layOutManual(const QString &markdown, const QDir &pictureFolder, const QSizeF &bodyArea);
