/*
 * Checks that writeDownloadedSet stores one recorder test as two files: a .raw file holding the
 * 1024 sample words and a .kvp settings text. It also checks that a failed write creates neither
 * file and leaves an existing one as it was. The fixture gives every sample a different value and
 * fixes the stop address, the reference word and the retrieval time. It sets the default locale to
 * C so that number and date text does not depend on the machine's settings.
 */
#include "download/core/DownloadSetWriter.h"
#include "common/KvError.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DownloadSetWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // Sample 0 is 7 and sample 1 is 396, which are the first four bytes checked below.
        // Multiplying by the odd 389 modulo 1024 maps each index to a different value, so every
        // sample is unique.
        for (int i = 0; i < kRecorderSamples; ++i)
            test.samples[i] = qint16((i * 389 + 7) % 1024);
        test.stopAddress = 517;
        test.referenceWord = 611;
    }
    // Restores the system locale so later tests are not left pinned to C.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        // A missing file reads as a marker that matches no expected content, so it never passes as
        // an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        // Hidden entries are listed too, so a leftover temporary file would also fail the checks.
        // The list is sorted by name so it compares in a fixed order.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    RecorderTest test;
    // A fixed time makes the Date line predictable: 15:04 is written as 03:04 PM.
    const QDateTime retrievedAt{QDate(2026, 12, 5), QTime(15, 4, 59)};
};

} // namespace

TEST_F(DownloadSetWriterTest, WritesRawWordsAndTheSettingsLines)
{
    // The unit resistance is given per foot. With the false flag the expected file says ft and
    // writes 322.5 / 3.281 as 98.29. The CR LF in the comment must come out as [nl].
    const DownloadChoices choices{322.5 / 3.281, false, QStringLiteral("Hole 12\r\nwet")};
    writeDownloadedSet(dir.filePath(QStringLiteral("KVset")), test, choices, retrievedAt);

    EXPECT_EQ(entries(), (QStringList{QStringLiteral("KVset.kvp"), QStringLiteral("KVset.raw")}));
    const QByteArray raw = read(QStringLiteral("KVset.raw"));
    ASSERT_EQ(raw.size(), 2048);
    EXPECT_EQ(raw.left(4), QByteArray("\x07\x00\x8c\x01", 4)); // 7, then 396, little-endian
    // The words are stored in the order given, low byte first, so the last two bytes rebuild
    // sample 1023.
    EXPECT_EQ(quint8(raw[2046]) | quint8(raw[2047]) << 8, test.samples[1023]);

    EXPECT_EQ(read(QStringLiteral("KVset.kvp")),
              QByteArray("[Settings]\r\n"
                         "DataCollector=Korvalis\r\n"
                         "SampleSpeedInHz=1000000\r\n"
                         "PreTriggerPts=512\r\n"
                         "NumPtsDownloaded = 1024\r\n"
                         "NrChannels=1\r\n"
                         "TestNr=1\r\n"
                         "Astop=517\r\n"
                         "RawFileCompressed=F\r\n"
                         "Date=Retrieved at 03:04 PM on 05 Dec 2026\r\n"
                         "FileComment=Hole 12[nl]wet\r\n"
                         "Length unit for unit resistance=ft\r\n"
                         "\r\n"
                         "[Channel1]\r\n"
                         "VT=3308000\r\n"
                         "VS0=611\r\nVS1=611\r\nVS2=611\r\nVS3=611\r\nVS4=611\r\nVS5=611\r\nVS6=611\r\nVS7=611\r\n"
                         "Unit resistance=98.29\r\n"));
}

TEST_F(DownloadSetWriterTest, FailureLeavesNeitherFileAndTouchesNoExistingOne)
{
    // A settings file already in place must make the writer give up without creating the .raw file
    // beside it.
    QFile existing(dir.filePath(QStringLiteral("KVset.kvp")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("[Settings]\r\nDataCollector=Korvalis\r\n");
    existing.close();

    EXPECT_THROW(writeDownloadedSet(dir.filePath(QStringLiteral("KVset")), test, {}, retrievedAt), KvError);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("KVset.kvp")});
    EXPECT_EQ(read(QStringLiteral("KVset.kvp")), QByteArray("[Settings]\r\nDataCollector=Korvalis\r\n"));

    // A base path inside a folder that does not exist must throw and create nothing.
    EXPECT_THROW(writeDownloadedSet(dir.filePath(QStringLiteral("gone/KVset")), test, {}, retrievedAt), KvError);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("KVset.kvp")});
}
