/*
 * Covers two ways to open sets besides the dialog: dropping files on the main window and the
 * Recent Sets menu. drop sends the enter and drop events a file manager would send, stopping when
 * the enter is refused. openSets lists the file names of the sets open in the hub, in set-number
 * order. recentItems first emits aboutToShow, as opening the menu would, and then reads the menu's
 * items.
 */
#include "ShellFixture.h"

#include "dataset/DataSet.h"
#include "graphs/core/GraphHub.h"
#include "shell/gui/SetOpening.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

using namespace shelltest;

namespace {

class SetOpeningTest : public ShellTest
{
protected:
    QString copyExample(const QString &stem, const QString &extension)
    {
        // Copies both the set file and its .raw data file beside it.
        for (const QString &suffix : {extension, QStringLiteral("raw")})
            EXPECT_TRUE(QFile::copy(examplesFolder() + "/" + stem + "." + suffix, sets.path(stem + "." + suffix)));
        return sets.path(stem + "." + extension);
    }

    // What a file manager sends when files are dropped on the window.
    bool drop(const QStringList &files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main(), &enter);
        // A refused enter means the window will not take these files, so no drop is sent.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main(), &dropped);
        // Pending events are processed so that work queued by the drop runs before the caller
        // checks.
        QApplication::processEvents();
        return true;
    }

    QStringList openSets() const
    {
        QStringList names;
        for (int n = 1; n <= shell->hub().dataSetCount(); ++n)
            if (const DataSet *set = shell->hub().dataSet(n))
                names.append(QFileInfo(set->settingsFileName()).fileName());
        return names;
    }

    QStringList recentItems() const
    {
        auto *menu = main().findChild<QMenu *>(QStringLiteral("MenuRecentSets"));
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction *item : menu->actions())
            texts.append(item->text());
        return texts;
    }

    TempDir sets;
};

} // namespace

TEST_F(SetOpeningTest, DroppedSetsOpenOnceEachAndOtherFilesAreRefused)
{
    const QString first = copyExample(QStringLiteral("KV2026Dec001"), QStringLiteral("kvp"));
    const QString second = copyExample(QStringLiteral("OS2026Dec004"), QStringLiteral("osv"));
    // A drop holding only a text file is refused already at the enter.
    EXPECT_FALSE(drop({sets.write("notes.txt", "x")}));

    // A mixed drop is accepted; the text file is passed over and the two sets open in the order
    // they were dropped.
    ASSERT_TRUE(drop({first, sets.path("notes.txt"), second}));
    EXPECT_EQ(openSets(), (QStringList{"KV2026Dec001.kvp", "OS2026Dec004.osv"}));
    EXPECT_FALSE(intro().isVisible());

    // A set already open is not opened a second time, under any spelling.
    ASSERT_TRUE(drop({sets.path("./KV2026Dec001.kvp")}));
    EXPECT_EQ(openSets().size(), 2);
}

TEST_F(SetOpeningTest, TheRecentListOffersOpenedSetsNewestFirstAndDropsVanishedOnes)
{
    // An empty list shows a single placeholder item.
    EXPECT_EQ(recentItems(), QStringList{"(none yet)"});
    const QString first = copyExample(QStringLiteral("KV2026Dec001"), QStringLiteral("kvp"));
    const QString second = copyExample(QStringLiteral("OS2026Dec004"), QStringLiteral("osv"));
    main().openSetFiles({first, second});
    ASSERT_EQ(openSets().size(), 2);
    QStringList items = recentItems();
    ASSERT_EQ(items.size(), 2);
    // Items are numbered with accelerator keys, newest first, so the second set opened is &1.
    EXPECT_TRUE(items[0].startsWith("&1 OS2026Dec004.osv"));
    EXPECT_TRUE(items[1].startsWith("&2 KV2026Dec001.kvp"));

    // From the list after the sets were closed: the set opens again.
    shell->hub().closeAllDataSets();
    // Item 1 is the older set, KV2026Dec001; triggering it reopens that set and moves it to the
    // top.
    main().findChild<QMenu *>(QStringLiteral("MenuRecentSets"))->actions().at(1)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(openSets(), QStringList{"KV2026Dec001.kvp"});
    EXPECT_TRUE(recentItems()[0].startsWith("&1 KV2026Dec001.kvp"));

    // A set moved away since: the person is told and the entry goes.
    shell->hub().closeAllDataSets();
    ASSERT_TRUE(QFile::remove(second));
    ui.messages.clear();
    main().openSetFiles({second});
    // A removed file gets "File not found.", its entry leaves the list, and the intro box returns.
    EXPECT_TRUE(ui.messageTexts().contains("File not found."));
    EXPECT_EQ(recentItems().size(), 1);
    EXPECT_TRUE(intro().isVisible());
}
