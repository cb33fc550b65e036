/*
 * Builds the names of the files a data set writes. Spreadsheet and text exports are named from the
 * settings base name, the graph's channel and a two-digit graph number, and plot files are
 * numbered by event. When the chosen export name already exists, a time-of-day tag goes before the
 * extension so the earlier file is not overwritten.
 */
#include "dataset/DataSet.h"

#include "datafiles/ProgramConfig.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"

#include <QTime>

// At 9:05:03 this gives "_09h05m03"; the seconds carry no unit letter.
QString DataSet::timeTag() const
{
    const QTime now = QTime::currentTime();
    return QStringLiteral("_%1h%2m%3")
        .arg(now.hour(), 2, 10, QChar(u'0'))
        .arg(now.minute(), 2, 10, QChar(u'0'))
        .arg(now.second(), 2, 10, QChar(u'0'));
}

QString DataSet::graphFileName(qint32 graph, const QString &extension) const
{
    const QString stem = m_settings.baseName() + QStringLiteral("_C") + QString::number(graphChannel(graph))
                         + u'G' + format(graph, QStringLiteral("00"));
    const QString name = stem + extension;
    if (!fileExists(name))
        return name;
    return stem + timeTag() + extension;
}

QString DataSet::eventPlotName(qint32 event) const
{
    return m_settings.baseName() + QStringLiteral(".plot") + format(event, QStringLiteral("000"));
}

QString DataSet::tempPlotName() const
{
    // Event number 0 serves as the temporary plot, giving the suffix ".plot000".
    return eventPlotName(0);
}

QString DataSet::asciiFileName(qint32 graph)
{
    return textExportFileName(QStringLiteral("_Ch") + QString::number(graphChannel(graph)) + u'G'
                               + format(graph, QStringLiteral("00")));
}

QString DataSet::allChannelsFileName(qint32 graph)
{
    return textExportFileName(QStringLiteral("_AllChG") + format(graph, QStringLiteral("00")));
}

QString DataSet::textExportFileName(const QString &part)
{
    QString stem;
    if (isSettingsFileWritable()) {
        stem = m_settings.baseName() + part;
    } else {
        // A set that cannot be written to (a CD) exports into the data folder.
        stem = ProgramConfig::dataFolder() + u'/' + m_settings.stemWithDot() + part;
        // Collapses doubled slashes, for instance when the data folder already ends in one.
        while (stem.contains(QLatin1String("//")))
            stem.replace(QLatin1String("//"), QLatin1String("/"));
    }
    const QString name = stem + QStringLiteral(".txt");
    if (!fileExists(name))
        return name;
    return stem + timeTag() + QStringLiteral(".txt");
}
