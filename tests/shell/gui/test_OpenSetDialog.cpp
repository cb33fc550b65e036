/*
 * Exercises the open-set dialog reached from the intro box's Analyze button. It covers what the
 * dialog lists and shows for the example sets, and opening a set through the hub with progress in
 * the status strip. It also covers the messages and question given for sets that cannot be opened
 * as they are, the filtering of the name box, and the start and home directory buttons, Cancel and
 * unloading. The fixture opens the dialog in SetUp and finds its widgets by object name. writeSet
 * copies the first example set under a new name and writes extra keys into its Settings section,
 * so a case can mark a set as compressed or faulty.
 */
#include "ShellFixture.h"

#include "datafiles/ProgramConfig.h"
#include "datafiles/IniValues.h"
#include "graphs/core/GraphHub.h"
#include "dataset/DataSet.h"
#include "shell/gui/OpenSetDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>

using namespace shelltest;

namespace {

class OpenSetTest : public ShellTest
{
protected:
    // Each test begins with the dialog opened from the intro box, as a user would open it; a null
    // or hidden dialog stops the test before it starts.
    void SetUp() override
    {
        ShellTest::SetUp();
        intro().buttonClick("Analyze");
        dialog = main().openSetDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
    }

    // Finds a dialog child by object name; when it is absent, a failure naming it is recorded and
    // null is returned.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = dialog->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QStringList listedFiles() const
    {
        QStringList names;
        const auto *list = child<QListWidget>("filList");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Selects the single item with exactly this text. When there is none or more than one, a fatal
    // failure is recorded and nothing is selected.
    void choose(const QString &name) const
    {
        auto *list = child<QListWidget>("filList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }
    // A copy of the first example set under another name, with extra settings lines.
    QString writeSet(const TempDir &dir, const QString &name, const QList<QPair<QString, QString>> &settings = {},
                     bool withRaw = true) const
    {
        const QString file = dir.path(name + ".kvp");
        EXPECT_TRUE(QFile::copy(examplesFolder() + "/KV2026Dec001.kvp", file));
        // withRaw false leaves out the .raw data file, giving a set whose data is missing.
        if (withRaw) {
            EXPECT_TRUE(QFile::copy(examplesFolder() + "/KV2026Dec001.raw", dir.path(name + ".raw")));
        }
        // Each pair is written as a key in the Settings section of the new copy.
        for (const auto &[key, value] : settings)
            writeIniString(file, "Settings", key, value);
        return file;
    }

    OpenSetDialog *dialog = nullptr;
};

} // namespace

TEST_F(OpenSetTest, StartsInTheDataFolderAndOffersTheExamplesWithCommentAndSerialNumber)
{
    EXPECT_EQ(dialog->windowTitle(), "Choose Korvalis file");
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(intro().isVisible());
    EXPECT_EQ(dialog->currentDirectory(), ProgramConfig::dataFolder());
    // No sets are listed in the data folder at first.
    EXPECT_TRUE(listedFiles().isEmpty());

    child<QPushButton>("cmdExamples")->click();
    // A copy in the data folder, so that trying the program leaves the installed sets as they are.
    EXPECT_EQ(dialog->currentDirectory(), ProgramConfig::dataFolder() + "/Examples");
    // The drive list shows the root of the volume that holds the home folder.
    EXPECT_EQ(child<QComboBox>("drvList")->currentData().toString(), QStorageInfo(home.path()).rootPath());
    EXPECT_EQ(listedFiles(), QStringList({"KV2026Dec001.kvp", "KV2026Dec006.kvp"}));
    // The second pattern widens the list from the .kvp files to every set type, sorted by name.
    child<QComboBox>("cboPattern")->setCurrentIndex(1);
    EXPECT_EQ(listedFiles(), QStringList({"KII2026Dec002.kv2", "KV2026Dec001.kvp", "KV2026Dec006.kvp",
                                          "LN2026Dec003.lnr", "OS2026Dec004.osv", "PD2026Dec005.pd2"}));

    choose("KII2026Dec002.kv2");
    EXPECT_EQ(child<QLineEdit>("txtNewName")->text(), "KII2026Dec002.kv2");
    EXPECT_EQ(child<QPlainTextEdit>("txtShowComment")->toPlainText(), "Bench 3, hole 7\nEmulsion, 102 mm");
    EXPECT_EQ(child<QLineEdit>("txtSerialNr")->text(), "K2-0417");
    EXPECT_TRUE(child<QPushButton>("cmdOpen")->isEnabled());
    choose("KV2026Dec001.kvp");
    EXPECT_EQ(child<QPlainTextEdit>("txtShowComment")->toPlainText(),
              "Korvalis data retrieved at 10:42 AM on 01 Dec 2026");
    // The .kvp example has no serial number, so the box is emptied instead of keeping K2-0417 from
    // the earlier choice.
    EXPECT_EQ(child<QLineEdit>("txtSerialNr")->text(), "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenSetTest, OpensTheChosenSetThroughTheHubCountingGraphsInTheStatusStrip)
{
    QStringList seen;
    bool cancelShown = false;
    // Runs during each event pass of the opening. It records every strip text, notes whether
    // Cancel was ever visible, and requires the menu bar to stay disabled throughout.
    ui.onEventsRun = [&] {
        if (stripShown())
            seen << stripText();
        cancelShown = cancelShown || main().findChild<QPushButton *>("workCancel")->isVisible();
        EXPECT_FALSE(main().menuBar()->isEnabled()) << "a second opening could start";
    };
    child<QPushButton>("cmdExamples")->click();
    choose("KV2026Dec006.kvp");
    child<QPushButton>("cmdOpen")->click();
    ui.onEventsRun = nullptr;

    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(shell->hub().dataSetCount(), 1);
    EXPECT_EQ(shell->hub().dataSet(1)->settingsFileName(), ProgramConfig::dataFolder() + "/Examples/KV2026Dec006.kvp");
    ASSERT_FALSE(seen.isEmpty());
    // The strip starts with "Opening" and the set name without its extension, then counts graphs
    // up to "Graph 4 of 4" for this set.
    EXPECT_EQ(seen.first(), "Opening KV2026Dec006");
    EXPECT_TRUE(seen.contains("Graph 1 of 4")) << seen.join(" | ").toStdString();
    EXPECT_TRUE(seen.contains("Graph 4 of 4")) << seen.join(" | ").toStdString();
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(stripShown());
    // Exactly one message: the notice that all graphs are drawn.
    EXPECT_EQ(ui.messageTexts(), QStringList({"All graphs drawn."}));
    EXPECT_TRUE(main().menuBar()->isEnabled());
    EXPECT_FALSE(intro().isVisible());
}

TEST_F(OpenSetTest, OpenRefusesWhatCannotBeOpenedWithItsMessage)
{
    TempDir sets;
    // lost has no .raw file, packed is marked as compressed, and faulty is marked as having
    // download errors.
    writeSet(sets, "lost", {}, false);
    writeSet(sets, "packed", {{"RawFileCompressed", "T"}});
    writeSet(sets, "faulty", {{"Errors", "t"}});
    // The question text must match exactly, including its CRLF and the indent of the second line.
    const QString errorsQuestion = "Errors were detected during the download of this data.\r\n"
                                   "                   Open file?";
    struct Case
    {
        const char *name;
        QString message;
        QString question;
    };
    const std::vector<Case> cases = {
        {"gone.kvp", "File not found.", {}},
        {"lost.kvp",
         "The data file, " + QDir::toNativeSeparators(sets.path("lost.raw"))
             + " was not found. \r\n\r\nThis file may not have been transferred from another computer.",
         {}},
        // Compressed: only the .cmp counts, whatever .raw lies beside it.
        {"packed.kvp",
         "The data file, " + QDir::toNativeSeparators(sets.path("packed.cmp"))
             + " was not found. \r\n\r\nThis file may not have been transferred from another computer.",
         {}},
        {"faulty.kvp", {}, errorsQuestion},
    };
    // The names are typed into the name box, so the dialog must be in the folder that holds them.
    dialog->changeDirectory(sets.path());
    auto *name = child<QLineEdit>("txtNewName");
    auto *open = child<QPushButton>("cmdOpen");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.questions.clear();
        // Each case answers No to any question, so faulty.kvp is not opened here.
        ui.answers = {false};
        name->setText(c.name);
        open->click();
        // Either the one expected message or none.
        EXPECT_EQ(ui.messageTexts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        ASSERT_EQ(ui.questions.size(), c.question.isEmpty() ? 0u : 1u);
        if (!c.question.isEmpty()) {
            EXPECT_EQ(ui.questions[0].title, "  Message");
            EXPECT_EQ(ui.questions[0].text, c.question);
        }
        // After any refusal the dialog stays up and ready, and no set is open.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(open->isEnabled());
        EXPECT_FALSE(shell->hub().anyDataSetOpen());
    }

    auto *errorLabel = child<QLabel>("lblFileError");
    // Choosing the faulty set in the list shows the " File Error" label; choosing another set
    // hides it again.
    choose("faulty.kvp");
    EXPECT_TRUE(errorLabel->isVisible());
    EXPECT_EQ(errorLabel->text(), " File Error");
    choose("packed.kvp");
    EXPECT_FALSE(errorLabel->isVisible());

    // Yes opens the set despite its download errors.
    ui.answers = {true};
    // Answering Yes to the same question opens the faulty set, which is the only set then open.
    name->setText("faulty.kvp");
    open->click();
    EXPECT_EQ(shell->hub().dataSetCount(), 1);
}

TEST_F(OpenSetTest, NameBoxTakesLettersDigitsAndBackspaceOnly)
{
    auto *name = child<QLineEdit>("txtNewName");
    auto *open = child<QPushButton>("cmdOpen");
    name->setFocus();
    // Of "ab._-1 Z" only letters and digits stay: the dot, underscore, hyphen and blank are
    // dropped, leaving "ab1Z".
    QTest::keyClicks(name, "ab._-1 Z");
    EXPECT_EQ(name->text(), "ab1Z");
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), "ab1");
    EXPECT_TRUE(open->isEnabled());
    // Return with a valid name gives no message and leaves the dialog up.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "ab1");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(dialog->isVisible());

    name->clear();
    EXPECT_FALSE(open->isEnabled());
    // An empty name disables Open, yet Return still reports the length rule.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(ui.messageTexts(), QStringList({"File name must have more than one character."}));
}

TEST_F(OpenSetTest, StartDirectoryHomeDirectoryCancelAndUnload)
{
    TempDir elsewhere;
    dialog->changeDirectory(elsewhere.path());
    // Stores the current folder as the start directory in the station ini file, with native
    // separators.
    child<QPushButton>("cmdSetStartDirectory")->click();
    QString stored;
    ASSERT_TRUE(findIniString(ProgramConfig::stationIniFile(), "settings",
                                    "Korvalis Analysis Start Directory", stored));
    EXPECT_EQ(stored, QDir::toNativeSeparators(elsewhere.path()));

    dialog->changeDirectory(home.path());
    // The home directory button goes back to the stored start directory.
    child<QPushButton>("cmdHomeDir")->click();
    EXPECT_EQ(dialog->currentDirectory(), elsewhere.path());

    // Cancel hides the dialog, which keeps its place, and brings back the intro box.
    dialog->changeDirectory(home.path());
    child<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(intro().isVisible());
    intro().buttonClick("Analyze");
    // The same dialog object comes back, still in its last folder.
    EXPECT_EQ(main().openSetDialog(), dialog);
    EXPECT_EQ(dialog->currentDirectory(), home.path());

    // Closed with its window button it is unloaded and loads anew in the start directory.
    dialog->close();
    EXPECT_FALSE(main().openSetLoaded());
    EXPECT_TRUE(intro().isVisible());
    intro().buttonClick("Analyze");
    ASSERT_TRUE(main().openSetLoaded());
    EXPECT_EQ(main().openSetDialog()->currentDirectory(), elsewhere.path());

    // A start directory that has gone falls back to the data folder.
    ProgramConfig::writeStationSetting("Korvalis Analysis Start Directory", home.path("gone"));
    main().openSetDialog()->findChild<QPushButton *>("cmdHomeDir")->click();
    EXPECT_EQ(main().openSetDialog()->currentDirectory(), ProgramConfig::dataFolder());
    EXPECT_TRUE(ui.messages.empty());
}
