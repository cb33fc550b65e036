/*
 * Checks that startRetrieval rejects bad choices before it opens the port or disables the view,
 * and how it retries when the port cannot be opened. The rejected choices are a missing unit
 * resistance, an empty name, a name with characters other than letters, digits and underscores,
 * and an existing .raw or .kvp file. Each shows exactly one message and leaves any existing file
 * untouched.
 */
#include "download/DownloadMessages.h"
#include "download/FakeRetrievalView.h"
#include "download/ScriptedLine.h"
#include "download/core/RecorderDownload.h"
#include "support/RecordingUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace DownloadMessages;

namespace {

class StartRetrievalTest : public ::testing::Test
{
protected:
    void SetUp() override { view.directory = dir.path(); }

    QTemporaryDir dir;
    ScriptedLine line;
    FakeRetrievalView view;
    RecordingUserInterface ui;
    QList<int> pauses;
    // Records each pause length so the one-second wait between attempts can be checked.
    RecorderDownload download{line, view, ui, [this](int ms) { pauses << ms; }};
};

} // namespace

TEST_F(StartRetrievalTest, ChoicesAreCheckedBeforeThePortIsTouched)
{
    struct Case
    {
        const char *what;
        std::optional<double> unitResistance;
        QString name;
        QString existingFile;
        QString message;
    };
    const Case cases[] = {
        {"no probe chosen", std::nullopt, QStringLiteral("KVnew"), {}, QStringLiteral("Please choose a Unit Resistance value.")},
        {"empty name", 10.74, QString(), {}, QStringLiteral("Error - file name has zero characters")},
        {"name leaving the folder", 10.74, QStringLiteral("../KVnew"), {},
         QStringLiteral("File name may hold only letters, digits and underscores.")},
        {"name with a dot", 10.74, QStringLiteral("KV.new"), {},
         QStringLiteral("File name may hold only letters, digits and underscores.")},
        {"raw file exists", 10.74, QStringLiteral("KVraw"), QStringLiteral("KVraw.raw"), kFileExists},
        {"settings file exists without its raw file", 10.74, QStringLiteral("KVset"), QStringLiteral("KVset.kvp"), kFileExists},
    };
    for (const Case &c : cases) {
        // The interface is shared by all cases, so messages are cleared before each one.
        ui.messages.clear();
        view.unitResistance = c.unitResistance;
        view.name = c.name;
        // Files made here remain for the later cases, which use other names, so they do not
        // interfere.
        if (!c.existingFile.isEmpty()) {
            QFile existing(dir.filePath(c.existingFile));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write("kept");
        }
        EXPECT_FALSE(download.startRetrieval()) << c.what;
        EXPECT_EQ(ui.messageTexts(), QStringList{c.message}) << c.what;
        if (!c.existingFile.isEmpty()) {
            QFile existing(dir.filePath(c.existingFile));
            ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
            EXPECT_EQ(existing.readAll(), QByteArray("kept")) << c.what;
        }
    }
    // Across all the rejected cases the port is never opened and the view is never disabled.
    EXPECT_EQ(line.openAttempts, 0);
    EXPECT_EQ(view.disableCount, 0);
}

TEST_F(StartRetrievalTest, SecondAttemptAfterOneSecondShowsTheHelp)
{
    // Two attempts with a 1000 ms pause between them. The help is shown once, the view is enabled
    // again but not unloaded, and the folder stays empty.
    line.canOpen = false;
    EXPECT_FALSE(download.startRetrieval());
    EXPECT_EQ(line.openAttempts, 2);
    EXPECT_EQ(pauses, QList<int>{1000});
    EXPECT_EQ(ui.messageTexts(), QStringList{kNotFoundHelp});
    EXPECT_EQ(view.retrievedMessages, QStringList{QStringLiteral(" Retrieving Data ...")});
    EXPECT_TRUE(view.enabled);
    EXPECT_FALSE(view.unloaded);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
