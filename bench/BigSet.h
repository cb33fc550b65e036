#pragma once

#include "DatasetGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A large generated set for the benchmarks that measure whole-file work:
// KV_BIG_SET names the settings file of one made beforehand (korvalis-gen
// --kind osv --channels 5 --large-mib 400), else one is written for the run,
// in /dev/shm where there is one, so that the figures measure the program
// rather than the disk.
class BigSet
{
public:
    static constexpr int kChannels = 5;
    static constexpr qint64 kPointsPerChannel = 400LL * 1024 * 1024 / 2 / kChannels;

    BigSet(const char *name, int channels = kChannels, qint64 pointsPerChannel = kPointsPerChannel)
    {
        const QString given = qEnvironmentVariable("KV_BIG_SET");
        if (!given.isEmpty() && channels == kChannels && pointsPerChannel == kPointsPerChannel) {
            settingsFile = QFileInfo(given).absoluteFilePath();
        } else {
            const QString shm = QStringLiteral("/dev/shm");
            m_dir = std::make_unique<QTemporaryDir>(QFileInfo(shm).isDir() ? shm + QStringLiteral("/kv-bench-XXXXXX")
                                                                           : QDir::tempPath() + QStringLiteral("/kv-bench-XXXXXX"));
            settingsFile = DatasetGen::generateLargeDataset(m_dir->path(), QString::fromLatin1(name), channels,
                                                            pointsPerChannel)
                               .settingsFile;
        }
        if (!QFileInfo(settingsFile).isFile()) {
            std::fprintf(stderr, "no large set at %s\n", qPrintable(settingsFile));
            std::exit(1);
        }
        const QFileInfo info(settingsFile);
        rawFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".raw"));
    }

    QString settingsFile;
    QString rawFile;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
