#pragma once

// Shared fixtures of the data set, graph and hub tests: a hub with a
// recording user interface, data sets from the generator or laid down by
// hand, and access to the headless graph windows.

#include "DatasetGenerator.h"
#include "datafiles/IniProfile.h"
#include "dataset/DataSet.h"
#include "graphs/core/HeadlessGraphView.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "common/KvError.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hubtest {

inline QString key(const QString &file, const QString &section, const QString &k)
{
    return IniProfile::read(file, section, k).value_or(QStringLiteral("<absent>"));
}

inline void setKey(const QString &file, const QString &section, const QString &k, const QString &value)
{
    ASSERT_TRUE(IniProfile::write(file, section, k, value)) << file.toStdString();
}

// Drops every line of the key, in whatever section.
inline void removeKey(const QString &file, const QString &k)
{
    QByteArray text = TempDir::read(file);
    QList<QByteArray> kept;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed().compare(k.toLatin1(), Qt::CaseInsensitive) == 0)
            continue;
        kept << line;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kept.join('\n'));
}

inline QByteArray rawWords(const std::vector<quint16> &codes)
{
    QByteArray bytes(qsizetype(codes.size() * 2), '\0');
    for (size_t i = 0; i < codes.size(); ++i)
        qToLittleEndian(codes[i], bytes.data() + 2 * i);
    return bytes;
}

// A one-channel Korvalis set at 1000 Hz without pre-trigger points, so that
// sample s lies at s ms. Its table falls with the code: code 0 is the
// longest distance, codes from 1000 on read 0.
inline QString writeHandMadeSet(const TempDir &dir, const std::vector<quint16> &codes,
                                const QByteArray &settingsLines = QByteArray(),
                                const QByteArray &sections = QByteArray(), const QString &name = "hand")
{
    QByteArray ini = "[Settings]\r\nDataCollector=Korvalis\r\nNrChannels=1\r\nSampleSpeedInHz=1000\r\n"
                     "PreTriggerPts=0\r\nLength unit for unit resistance=m\r\n";
    ini += settingsLines;
    ini += "[Channel1]\r\nVS0=1000\r\nUnit resistance=10\r\n";
    ini += sections;
    dir.write(name + QStringLiteral(".raw"), rawWords(codes));
    return dir.write(name + QStringLiteral(".kvp"), ini);
}

// A hand-made set with one event graph (graph 2) over the whole record.
inline QString writeHandMadeSetWithEvent(const TempDir &dir, const std::vector<quint16> &codes,
                                         const QByteArray &eventLines = QByteArray())
{
    const QByteArray event = "[Event1]\r\nEventChannelNr=1\r\nStartTimeInMilliSec=1\r\nEndTimeMilliSec="
                             + QByteArray::number(qint64(codes.size()) - 1) + "\r\nYS=F\r\nEventTitle=whole\r\n"
                             + eventLines;
    return writeHandMadeSet(dir, codes, "NrEventGraphs=1\r\n", event);
}

inline HeadlessGraphView &view(DataSet &ds, qint32 graph)
{
    Graph *g = graphOf(ds, graph);
    EXPECT_NE(g, nullptr);
    auto *v = dynamic_cast<HeadlessGraphView *>(g->view());
    EXPECT_NE(v, nullptr);
    return *v;
}

// A hub with a recording user interface in a fresh folder.
class HubFixture
{
public:
    DatasetGen::GeneratedDataset generate(const DatasetGen::DatasetSpec &spec, const QString &name = "gen")
    {
        return DatasetGen::generateDataset(dir.path(), name, spec);
    }

    // Opens silently unless asked; a failure fails the test.
    DataSet &open(const QString &settingsFile, bool silent = true)
    {
        const bool opened = hub.OpenDataSet(settingsFile, silent);
        EXPECT_TRUE(opened) << hub.lastOpenFailure().toStdString();
        DataSet *ds = hub.dataSet(hub.dataSetCount());
        if (!opened || !ds)
            throw std::runtime_error("data set not opened");
        return *ds;
    }

    TempDir dir;
    RecordingUserInterface ui;
    GraphHub hub{ui};
};

// Makes a file read-only for this process while it lives. Root may write any
// file, so a root process runs as an unprivileged user meanwhile.
class ReadOnlyFile
{
public:
    ReadOnlyFile(const QString &file, const QString &folder)
    {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (geteuid() != 0)
            return;
        ::chmod(folder.toLocal8Bit().constData(), 0755);
        m_dropped = setresgid(65534, 65534, 0) == 0 && setresuid(65534, 65534, 0) == 0;
        EXPECT_TRUE(m_dropped) << "could not run as an unprivileged user";
    }
    ~ReadOnlyFile()
    {
        if (!m_dropped)
            return;
        EXPECT_EQ(setresuid(0, 0, 0), 0);
        EXPECT_EQ(setresgid(0, 0, 0), 0);
        prctl(PR_SET_DUMPABLE, 1);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

private:
    bool m_dropped = false;
};

} // namespace hubtest
