// "Save Data Set As": the name box's rules and a copy through the dialog.
#include "../../shell/gui/ShellFixture.h"

#include "dataset/DataSet.h"
#include "datafiles/IniProfile.h"
#include "export/core/ProcessRawPacker.h"
#include "export/gui/CopySetDialog.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphDialogs.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

namespace {

class CopySetDialogTest : public ShellTest
{
protected:
    // Copies the example set into sets as KV1.kvp and KV1.raw, then builds GraphDialogs and
    // installs them as the shell's graph windows, so the hub's windows reach the copy dialog.
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const char *ext : {".kvp", ".raw"})
            ASSERT_TRUE(QFile::copy(examplesFolder() + "/KV2026Dec001" + ext, sets.path(QStringLiteral("KV1") + ext)));
        dialogs = std::make_unique<GraphDialogs>(shell->hub(), shell->userInterface(), &main());
        GraphWindows windows;
        installGraphDialogs(windows, *dialogs);
        shell->installGraphWindows(windows);
    }
    void TearDown() override
    {
        // The shell's graph windows are removed before the dialogs are destroyed, so the shell is
        // not left pointing into them.
        shell->installGraphWindows({});
        dialogs.reset();
        ShellTest::TearDown();
    }

    // The hub's file box is set to KV1.kvp first, and the dialog shows that set. Without a dialog
    // no reference can be returned, so the lookup throws.
    CopySetDialog &open()
    {
        shell->hub().windows().setFileBoxForCopy(sets.path("KV1.kvp"));
        CopySetDialog *dialog = dialogs->copySetDialog();
        if (!dialog)
            throw std::runtime_error("no copy-set dialog");
        return *dialog;
    }
    // Looks up a widget of the current dialog by object name. A missing widget is recorded as a
    // failure and returned as null.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = dialogs->copySetDialog()->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Delivers pending deferred deletes, so a dialog that was closed is really gone and
    // copySetDialog() can return null.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempDir sets;
    std::unique_ptr<GraphDialogs> dialogs;
};

} // namespace

TEST_F(CopySetDialogTest, NameBoxTakesLettersDigitsAndFewSignsOnly)
{
    CopySetDialog &dialog = open();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), " Save Data Set As ...");
    EXPECT_EQ(child<QLabel>("lblSetName")->text(), "KV1.*  ");
    EXPECT_TRUE(child<QLabel>("lblSpaceFree")->text().endsWith(" MB free"));
    EXPECT_EQ(child<QPushButton>("cmdSave")->text(), "&Save Data");

    auto *name = child<QLineEdit>("txtNewName");
    auto *save = child<QPushButton>("cmdSave");
    EXPECT_EQ(name->text(), "KV1_copy");
    name->clear();
    EXPECT_FALSE(save->isEnabled());
    // Dots, spaces, slashes, the backslash and the asterisk are dropped as they are typed, while
    // letters, digits and - _ & + stay: "ab. c/-_&+1\\Z*" becomes "abc-_&+1Z".
    QTest::keyClicks(name, "ab. c/-_&+1\\Z*");
    EXPECT_EQ(name->text(), "abc-_&+1Z");
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClick(name, Qt::Key_Backspace);
    // Return with a non-empty name shows no message; the empty-name case below shows one.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "abc-_&+1");
    EXPECT_TRUE(ui.messages.empty());

    name->clear();
    // Return with an empty box warns and leaves the box empty.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Empty file name");
    EXPECT_EQ(ui.messages[0].text, "File name must have more than one character.");
    EXPECT_EQ(name->text(), "");

    child<QPushButton>("cmdCancel")->click();
    processDeletes();
    EXPECT_EQ(dialogs->copySetDialog(), nullptr);
}

TEST_F(CopySetDialogTest, SaveCopiesTheOpenSetAndTheDialogStaysUntilTheMainWindowUnloads)
{
    // The set is open while it is copied; the save closes it, which is why no set is open and the
    // intro shows afterwards.
    ASSERT_TRUE(shell->hub().OpenDataSet(sets.path("KV1.kvp"), true));
    CopySetDialog &dialog = open();
    TempDir target;
    dialog.changeDirectory(target.path());
    child<QLineEdit>("txtNewName")->setText("Shot2");
    child<QPushButton>("cmdSave")->click();

    EXPECT_FALSE(shell->hub().anyDataSetOpen());
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name), QStringList({"Shot2.kvp", "Shot2.raw"}));
    EXPECT_EQ(TempDir::read(target.path("Shot2.raw")), TempDir::read(sets.path("KV1.raw")));
    // The finished message is padded with 32 spaces before the words and 34 after.
    EXPECT_EQ(ui.messageTexts(), QStringList{QString(32, ' ') + "Copying Finished" + QString(34, ' ')});
    EXPECT_FALSE(stripShown());
    EXPECT_TRUE(intro().isVisible());
    // The dialog stays open after a copy, and its file list now shows the new settings file in the
    // target folder.
    EXPECT_TRUE(dialog.isVisible());
    auto *files = child<QListWidget>("filList");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "Shot2.kvp");

    // The same name again is refused.
    ui.messages.clear();
    child<QPushButton>("cmdSave")->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please choose another file"});

    // Only closing the main window unloads the dialog, once the deferred deletes have run.
    main().close();
    processDeletes();
    EXPECT_EQ(dialogs->copySetDialog(), nullptr);
}

// The dialog's own packing program, found in the build tree beside the
// tests, expands a compressed set into the copy; a damaged one is reported
// with its cause.
TEST_F(CopySetDialogTest, ACompressedSetIsCopiedExpandedAndADamagedOneIsReported)
{
    // The check needs the real packing program beside the tests; without it the copy cannot expand
    // the raw file.
    ASSERT_FALSE(ProcessRawPacker::findPacker().isEmpty()) << "korvalis-rawpacker is not beside the tests";
    const QByteArray raw = TempDir::read(sets.path("KV1.raw"));
    QString error;
    ProcessRawPacker packer(ui);
    // The set is made compressed: the raw data is packed into KV1.cmp, the .raw is removed and the
    // settings are marked "T".
    ASSERT_TRUE(packer.run(sets.path("KV1.raw"), sets.path("KV1.cmp"), error)) << error.toStdString();
    ASSERT_TRUE(QFile::remove(sets.path("KV1.raw")));
    ASSERT_TRUE(IniProfile::write(sets.path("KV1.kvp"), "Settings", "RawFileCompressed", "T"));
    const QByteArray packed = TempDir::read(sets.path("KV1.cmp"));

    CopySetDialog &dialog = open();
    TempDir target;
    dialog.changeDirectory(target.path());
    child<QLineEdit>("txtNewName")->setText("Shot2");
    child<QPushButton>("cmdSave")->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QString(32, ' ') + "Copying Finished" + QString(34, ' ')});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name), QStringList({"Shot2.kvp", "Shot2.raw"}));
    // The copy holds an expanded .raw with the original bytes, not the .cmp.
    EXPECT_EQ(TempDir::read(target.path("Shot2.raw")), raw);

    // Dropping the last byte damages the .cmp, so the packer fails; the warning carries its cause
    // and no Shot3.raw is left.
    sets.write("KV1.cmp", packed.chopped(1));
    ui.messages.clear();
    child<QLineEdit>("txtNewName")->setText("Shot3");
    child<QPushButton>("cmdSave")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "  Warning");
    EXPECT_EQ(ui.messages[0].text,
              "     Error - Data not saved.  \r\nDisk may be full or unavailable\r\n\r\nThe packing program failed");
    EXPECT_FALSE(QFileInfo::exists(target.path("Shot3.raw")));
    EXPECT_FALSE(stripShown());
    EXPECT_TRUE(intro().isVisible());
    child<QPushButton>("cmdCancel")->click();
    processDeletes();
}
