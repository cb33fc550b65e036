#pragma once

// A shell with the scripted user interface in a fresh home folder: the
// documents folder, the per-user settings and the station INI file all lie
// in a temporary folder, so no test touches the user's own.

#include "shell/gui/KorvalisShell.h"
#include "shell/gui/IntroBox.h"
#include "shell/gui/MainWindow.h"
#include "shell/gui/OpenSetDialog.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

// Also lets a test look at the windows whenever long work lets events run,
// which is when a person would see them.
class WatchingUserInterface : public RecordingUserInterface
{
public:
    void letEventsRun() override
    {
        RecordingUserInterface::letEventsRun();
        if (onEventsRun)
            onEventsRun();
    }

    std::function<void()> onEventsRun;
};

inline QString examplesFolder()
{
    return QStringLiteral(KV_EXAMPLES_DIR);
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.path(QStringLiteral("config")).toLocal8Bit());
        // QSettings decides its folder once per process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path(QStringLiteral("config")));
        startShell();
    }

    void TearDown() override
    {
        shell.reset();
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    void startShell()
    {
        shell.reset();
        ShellOptions options;
        options.examplesFolder = examplesFolder();
        options.settingsProgram = QStringLiteral("korvalis-no-such-program");
        options.documents = documents;
        shell = std::make_unique<KorvalisShell>(ui, options);
        shell->start();
    }

    MainWindow &main() const { return shell->mainWindow(); }
    IntroBox &intro() const { return *main().introBox(); }
    QString stripText() const { return main().findChild<QLabel *>(QStringLiteral("lblMessage"))->text(); }
    bool stripShown() const { return main().findChild<QWidget *>(QStringLiteral("picMessage"))->isVisible(); }

    // Copies the example set KV2026Dec001 into the folder and leaves the open dialog out of the way;
    // returns its settings file.
    QString prepareExampleSet(const TempDir &sets)
    {
        for (const char *name : {"KV2026Dec001.kvp", "KV2026Dec001.raw"})
            EXPECT_TRUE(QFile::copy(examplesFolder() + "/" + name, sets.path(name)));
        main().setupForAnalysis();
        main().openSetDialog()->hide();
        return sets.path("KV2026Dec001.kvp");
    }

    TempDir home;
    // Where the manual is looked for; a test sets it before startShell.
    DocumentPlaces documents;
    WatchingUserInterface ui;
    std::unique_ptr<KorvalisShell> shell;

private:
    QByteArray m_savedHome, m_savedConfig;
};

} // namespace shelltest
