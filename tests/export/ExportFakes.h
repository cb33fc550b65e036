/*
 * Test doubles for the export code. FakeExportSamples answers point queries from its maps, falling
 * back to a value of 0.25 × i and a record time of i × 0.001 − 0.5 ms; it throws a KvError when
 * point failAt is read. RecordingProgress keeps every progress text in order and adds "(hidden)"
 * each time the progress text is hidden.
 */
#pragma once

#include "export/core/ExportProgress.h"
#include "export/core/ExportSamples.h"
#include "common/KvError.h"

#include <QStringList>
#include <map>
#include <set>

// Points with given record times and values; display time is record time
// divided by the time factor. Reading the point failAt raises an error.
class FakeExportSamples : public ExportSamples
{
public:
    bool pointRemoved(qint32 i) override { return removed.count(i) == 1; }
    double pointValue(qint32 i) override
    {
        if (i == failAt)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("record unreadable"), QStringLiteral("test"));
        const auto v = values.find(i);
        return v != values.end() ? v->second : 0.25 * i;
    }
    double recordTimeMs(qint32 i) override
    {
        const auto t = times.find(i);
        // With no entry for i, the record time is i/1000 − 0.5, so point 1 sits at −0.499 and the
        // times still rise with i.
        return t != times.end() ? t->second : i * 0.001 - 0.5;
    }
    double displayTime(qint32 i) override { return recordTimeMs(i) / timeFactor; }

    std::map<qint32, double> times;
    std::map<qint32, double> values;
    std::set<qint32> removed;
    double timeFactor = 1.0;
    qint32 failAt = 0;
};

class RecordingProgress : public ExportProgress
{
public:
    void showProgressText(const QString &text) override { texts << text; }
    void hideProgressText() override { texts << QStringLiteral("(hidden)"); }
    QStringList texts;
};
