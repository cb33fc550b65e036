#include "SettingsFileWriter.h"

#include "download/core/DownloadSetWriter.h"

#include "RecordTiming.h"
#include "SettingsDocument.h"
#include "common/NumberFormat.h"

#include <QDir>
#include <QLocale>

namespace DatasetGen {

namespace {

const QString kSettings = QStringLiteral("Settings");

// Plain decimal text of up to 15 significant digits, never an exponent.
QString number(double v)
{
    const double rounded = QString::number(v, 'g', 15).toDouble();
    return QLocale::c().toString(rounded, 'f', QLocale::FloatingPointShortest);
}

QString flag(bool v)
{
    return v ? QStringLiteral("T") : QStringLiteral("F");
}

QString multiLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("[nl]"));
}

void writeDownloadHeader(SettingsDocument &doc, const DatasetSpec &spec)
{
    const QLocale c = QLocale::c();
    const QString time = mediumTime(spec.recordedAt.time(), c);
    const QString date = formatDate(spec.recordedAt.date(), QStringLiteral("dd mmm yyyy"), c);
    for (const QString &line : downloadSettingsKeyLines(spec.stopAddress, spec.recordedAt, c))
        doc.addLine(kSettings, line);
    // The two keys the download adds once the lines above are written.
    const QString comment = spec.comment.isEmpty()
                                ? QStringLiteral("Korvalis data retrieved at ") + time + QStringLiteral(" on ") + date
                                : spec.comment;
    doc.set(kSettings, QStringLiteral("FileComment"), multiLine(comment));
    doc.set(kSettings, QStringLiteral("Length unit for unit resistance"), spec.lengthUnit);
}

void writeGenericHeader(SettingsDocument &doc, const DatasetSpec &spec, qint64 numPtsDownloaded)
{
    const int n = int(spec.channels.size());
    doc.set(kSettings, QStringLiteral("DataCollector"), dataCollectorOf(spec));
    doc.set(kSettings, QStringLiteral("NrChannels"), QString::number(n));
    doc.set(kSettings, QStringLiteral("SampleSpeedInHz"), number(spec.sampleRateHz));
    doc.set(kSettings, QStringLiteral("PreTriggerPts"), QString::number(spec.preTriggerPts));
    doc.set(kSettings, QStringLiteral("NumPtsDownloaded"), QString::number(numPtsDownloaded));
    if (n > 1) {
        doc.set(kSettings, QStringLiteral("ASTOP Channel"), QString::number(spec.astopChannel));
        doc.set(kSettings, QStringLiteral("OFL"), spec.ofl ? QStringLiteral("1") : QStringLiteral("0"));
        if (!spec.ofl)
            doc.set(kSettings, QStringLiteral("CableCV"), QString::number(spec.cableCV));
    }
    doc.set(kSettings, QStringLiteral("RawFileCompressed"), QStringLiteral("F"));
    if (spec.stopPressed) {
        doc.set(kSettings, QStringLiteral("Stop Pressed"), QStringLiteral("T"));
        doc.set(kSettings, QStringLiteral("Triggered"), QStringLiteral("F"));
    }
    if (!spec.serialNumber.isEmpty()) {
        doc.set(kSettings, QStringLiteral("Serial Number"), spec.serialNumber);
        if (spec.kind.toLower() == QLatin1String("kv2"))
            doc.set(kSettings, QStringLiteral("Serial Nr entered"), spec.serialNumber);
    }
    doc.set(kSettings, QStringLiteral("Length unit for unit resistance"), spec.lengthUnit);
    if (!spec.comment.isEmpty())
        doc.set(kSettings, QStringLiteral("FileComment"), multiLine(spec.comment));
}

void writeEvents(SettingsDocument &doc, const DatasetSpec &spec)
{
    for (size_t i = 0; i < spec.events.size(); ++i) {
        const EventSpec &ev = spec.events[i];
        const QString section = QStringLiteral("Event%1").arg(i + 1);
        doc.set(section, QStringLiteral("EventChannelNr"), QString::number(ev.channel));
        doc.set(section, QStringLiteral("StartTimeInMilliSec"), number(ev.startDisplayTime));
        doc.set(section, QStringLiteral("EndTimeMilliSec"), number(ev.endDisplayTime));
        doc.set(section, QStringLiteral("YS"), flag(ev.useY));
        doc.set(section, QStringLiteral("Y1"), number(ev.y1));
        doc.set(section, QStringLiteral("Y2"), number(ev.y2));
        doc.set(section, QStringLiteral("EventTitle"), ev.title);
        doc.set(section, QStringLiteral("NrAnnotations"), QStringLiteral("0"));
        if (spec.channels[size_t(ev.channel - 1)].scope) {
            doc.set(section, QStringLiteral("Y formula"), QStringLiteral("1*V+0"));
            doc.set(section, QStringLiteral("Y quantity"), QStringLiteral("Voltage"));
            doc.set(section, QStringLiteral("Y units"), QStringLiteral("V"));
        }
        if (ev.deleted)
            doc.set(section, QStringLiteral("Graph Deleted"), QStringLiteral("T"));
    }
}

} // namespace

bool isDownloadForm(const DatasetSpec &spec)
{
    return spec.kind.toLower() == QLatin1String("kvp") && spec.channels.size() == 1 && spec.pointsPerChannel == 1024 &&
           spec.sampleRateHz == 1e6 && spec.preTriggerPts == 512 && !spec.palmCodes && !spec.stopPressed &&
           (spec.numPtsDownloaded == -1 || spec.numPtsDownloaded == 1024) &&
           (spec.dataCollector.isEmpty() || spec.dataCollector == QLatin1String("Korvalis"));
}

void writeSettingsFile(const QString &path, const DatasetSpec &spec, const DatasetCalibration &calibration,
                       qint64 numPtsDownloaded)
{
    SettingsDocument doc;
    if (isDownloadForm(spec))
        writeDownloadHeader(doc, spec);
    else
        writeGenericHeader(doc, spec, numPtsDownloaded);
    if (!spec.events.empty())
        doc.set(kSettings, QStringLiteral("NrEventGraphs"), QString::number(spec.events.size()));
    if (spec.changeTime) {
        doc.set(kSettings, QStringLiteral("Change Time"), QStringLiteral("T"));
        doc.set(kSettings, QStringLiteral("Change Time Factor"), QString::number(spec.changeTimeFactor));
        doc.set(kSettings, QStringLiteral("Change Time Units"), spec.changeTimeUnits);
    }
    for (const auto &[key, value] : calibration.palmCodes)
        doc.set(QStringLiteral("PalmCodes"), key, value);
    for (size_t c = 0; c < calibration.channels.size(); ++c)
        for (const auto &[key, value] : calibration.channels[c].keys)
            doc.set(QStringLiteral("Channel%1").arg(c + 1), key, value);
    writeEvents(doc, spec);
    doc.save(path);
}

QString writeDirSettings(const QString &directory, const DatasetSpec &spec)
{
    SettingsDocument doc;
    doc.set(kSettings, QStringLiteral("Time1"), number(spec.dirTime1));
    doc.set(kSettings, QStringLiteral("Time2"), number(spec.dirTime2));
    doc.set(kSettings, QStringLiteral("Apply Auto Offset"), QStringLiteral("F"));
    doc.set(kSettings, QStringLiteral("Digits after decimal"), QStringLiteral("5"));
    doc.set(kSettings, QStringLiteral("Output Dir Nr"), QStringLiteral("1"));
    const QString path = QDir(directory).filePath(QStringLiteral("dir-settings.txt"));
    doc.save(path);
    return path;
}

} // namespace DatasetGen
