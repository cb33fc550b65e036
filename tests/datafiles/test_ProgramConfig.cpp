/*
 * Tests the program's folder, ini-file and download-name helpers against a private home folder.
 * The fixture points HOME and XDG_CONFIG_HOME at a fresh TempDir in SetUp and puts the saved
 * values back in TearDown. Every path the helpers build therefore lands under that folder, and
 * nothing from the real user settings reaches the results.
 */
#include "datafiles/ProgramConfig.h"
#include "datafiles/IniValues.h"
#include "common/KvError.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ProgramConfig;

namespace {

// Points the documents and configuration folders into a fresh folder.
class ProgramConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before they are overridden, so TearDown can hand the old values back to the tests
        // that run later.
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // The shared ini file is expected directly in this config folder, apart from the documents
        // folder that holds the station ini.
        qputenv("XDG_CONFIG_HOME", home.path("config").toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    TempDir home;

private:
    QByteArray m_savedHome, m_savedConfig;
};

} // namespace

TEST_F(ProgramConfigTest, FoldersAreCreatedOnFirstUse)
{
    const QString documents = specialFolderPath(kDocumentsFolder);
    // An assert rather than an expect, because the checks that follow would otherwise create
    // folders in the real documents folder.
    ASSERT_TRUE(documents.startsWith(home.path()));
    // The program folder must not exist yet, so the dataFolder call below is what creates it.
    EXPECT_FALSE(QFileInfo::exists(documents + "/Quorvane"));
    EXPECT_EQ(dataFolder(), documents + "/Quorvane/Korvalis/data");
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_EQ(dataFolder(), documents + "/Quorvane/Korvalis/data"); // an existing folder is simply used
    EXPECT_EQ(stationIniFile(), documents + "/Quorvane/quorvane_stn.ini");
    EXPECT_EQ(sharedIniFile(), home.path("config") + "/quorvane.ini");
}

TEST_F(ProgramConfigTest, DownloadNamesCountPerMonth)
{
    const QLocale saved;
    // Month abbreviations follow the default locale, so the C locale fixes them as "Mar" and
    // "Apr"; the old default is restored at the end.
    QLocale::setDefault(QLocale::c());
    // The name is "KV", the year, the month abbreviation and a three-digit count. A second March
    // date gets 002 whatever its day, and April starts again at 001.
    EXPECT_EQ(newDownloadName(QDate(2012, 3, 14)), "KV2012Mar001");
    EXPECT_EQ(newDownloadName(QDate(2012, 3, 30)), "KV2012Mar002");
    EXPECT_EQ(newDownloadName(QDate(2012, 4, 1)), "KV2012Apr001");
    QString stored;
    // The counter lives in the station ini, keyed by year and month; the two March names leave "2"
    // behind.
    EXPECT_TRUE(findIniString(stationIniFile(), "Number of files downloaded", "2012Mar", stored));
    EXPECT_EQ(stored, "2");
    QLocale::setDefault(saved);
}

TEST_F(ProgramConfigTest, StationSettingRaisesWhenTheDirectoryIsNotSet)
{
    const QString key = QStringLiteral("Korvalis Analysis Start Directory");
    // True only when stationSetting throws a KvError with this number, description and source; a
    // returned value or any other error counts as false.
    const auto raises3270 = [&] {
        try {
            stationSetting(key);
        } catch (const KvError &e) {
            return e.number() == 3270 && e.description() == "Data directory not found"
                   && e.source() == "Quorvane ini file";
        }
        return false;
    };
    EXPECT_TRUE(raises3270());
    quorvaneFolder();
    writeStationSetting(key, "no data");
    // "no data" in lower case still raises, yet "No Data" below is returned as written, so the
    // check on the stored text minds case.
    EXPECT_TRUE(raises3270());
    writeStationSetting(key, "No Data");
    EXPECT_EQ(stationSetting(key), "No Data");
    writeStationSetting(key, "/blasts");
    EXPECT_EQ(stationSetting(key), "/blasts");
}

TEST_F(ProgramConfigTest, JpegSizeNeedsBothKeysAndIsCappedAt2000)
{
    struct Case
    {
        const char *ini;
        qint32 width, height;
    };
    // Both sizes stay at 1024 by 768 when either key is missing, is not a number or is zero. A
    // width of 3000 is cut to 2000, and section and key names match in any case.
    const Case cases[] = {
        {"", 1024, 768},
        {"[settings]\r\njpeg-w=1600\r\n", 1024, 768},
        {"[settings]\r\njpeg-w=3000\r\njpeg-h=500\r\n", 2000, 500},
        {"[Settings]\r\nJPEG-H=600\r\njpeg-w=800\r\n", 800, 600},
        {"[settings]\r\njpeg-w=wide\r\njpeg-h=500\r\n", 1024, 768},
        {"[settings]\r\njpeg-w=0\r\njpeg-h=500\r\n", 1024, 768},
    };
    for (const Case &c : cases) {
        QFile file(sharedIniFile());
        // Truncate, so each case reads only its own ini text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        qint32 width = 0, height = 0;
        jpegExportSize(width, height);
        EXPECT_EQ(width, c.width) << c.ini;
        EXPECT_EQ(height, c.height) << c.ini;
    }
}
