/*
 * Checks how the Help menu finds the operations manual. The fixture's document hooks are replaced
 * so that each test chooses the folders searched, and every file the shell would open is recorded
 * in a list instead of being shown. One test reads the manual built in the build tree and expects
 * both the main window's menu item and the user interface's openManual to reach that same path.
 * The other test lays out files in two temporary folders and expects the first folder to win, and
 * within a folder the underscored name to be tried before the blank-separated one.
 */
#include "ShellFixture.h"

#include <QAction>
#include <QFile>

using namespace shelltest;

namespace {

// The blank-separated file name; the tests also use an underscored spelling, and either one can be
// found.
const QString kManual = QStringLiteral("Korvalis Operations Manual Edition 1.pdf");

class HelpManualTest : public ShellTest
{
protected:
    // The shell again, with the manual looked for in these folders and every
    // opening recorded instead of shown.
    void startWithFolders(const QStringList &folders)
    {
        documents.extraFolders = folders;
        // Returning true reports the opening as succeeded, so no error message is expected in
        // ui.messages.
        documents.open = [this](const QString &path) {
            opened << path;
            return true;
        };
        // The hooks are set first and the shell is started after them, so the started shell is the
        // one given these folders and this recorder.
        startShell();
    }

    QStringList opened;
};

} // namespace

TEST_F(HelpManualTest, BothHelpMenusOpenTheManualBuiltInTheBuildTree)
{
    const QString built = QStringLiteral(KV_BUILD_MANUAL_DIR "/") + kManual;
    QFile pdf(built);
    // Checks that the build really produced the manual; on failure the path is printed so the
    // missing file can be located.
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << qPrintable(built);
    // Every PDF starts with the five bytes "%PDF-", so this rejects an empty or non-PDF file under
    // the right name.
    EXPECT_EQ(pdf.read(5), "%PDF-");

    startWithFolders({QStringLiteral(KV_BUILD_MANUAL_DIR)});
    main().findChild<QAction *>("MenuManual")->trigger();
    // A graph window's Help menu goes through the user interface.
    shell->userInterface().openManual();
    // Two entries, one for each route, and both are the built path.
    EXPECT_EQ(opened, QStringList({built, built}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HelpManualTest, FoldersAreSearchedInOrderUnderEitherSpelling)
{
    TempDir first, second;
    struct Case
    {
        const char *what;
        QStringList inFirst, inSecond;
        QString expected;
    };
    const QString underscored = QStringLiteral("Korvalis_Operations_Manual_Edition_1.pdf");
    // Traced for the last case: the first folder holds both spellings and the second folder none.
    // The expected path is the underscored one in the first folder, so the underscored spelling is
    // tried before the blank one.
    const Case cases[] = {
        {"only the second folder has it", {}, {kManual}, second.path(kManual)},
        {"the first folder wins", {kManual}, {kManual}, first.path(kManual)},
        {"blanks as underscores count", {}, {underscored}, second.path(underscored)},
        {"the underscored name goes first", {kManual, underscored}, {}, first.path(underscored)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both spellings are removed from both folders before each case, because the folders are
        // shared and a file left from an earlier case would change which one is found.
        for (TempDir *dir : {&first, &second})
            for (const QString &name : {kManual, underscored})
                QFile::remove(dir->path(name));
        for (const QString &name : c.inFirst)
            first.write(name, "%PDF-1.4\n");
        for (const QString &name : c.inSecond)
            second.write(name, "%PDF-1.4\n");
        // Cleared because the recorder only appends, while each case starts a fresh shell.
        opened.clear();
        startWithFolders({first.path(), second.path()});
        main().findChild<QAction *>("MenuManual")->trigger();
        EXPECT_EQ(opened, QStringList({c.expected}));
        EXPECT_TRUE(ui.messages.empty());
    }
}
