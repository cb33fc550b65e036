#pragma once

#include <QLocale>
#include <QStringList>

#include "download/core/SampleOrder.h"

#include <QDateTime>
#include <QString>
#include <array>

// One test as read from the recorder, samples already in time order.
struct RecorderTest
{
    int stopAddress = 0;
    int referenceWord = 0;
    std::array<qint16, kRecorderSamples> samples{};
};

struct DownloadChoices
{
    double unitResistance = 0.0; // ohms per metre or per foot
    bool metres = true;
    QString comment;
};

// The key lines a download writes under "[Settings]", in their order; the
// data set generator writes its download-form sets with them too.
QStringList downloadSettingsKeyLines(int stopAddress, const QDateTime &retrievedAt,
                                     const QLocale &locale = QLocale());

// Writes basePath.raw and basePath.kvp. Both are written under temporary
// names first and appear together; an existing file of either name is never
// touched. Raises KvError when the set cannot be written, leaving neither file.
void writeDownloadedSet(const QString &basePath, const RecorderTest &test, const DownloadChoices &choices,
                        const QDateTime &retrievedAt);
