/*
 * Builds the submenu of recently opened data sets and reads the list afresh from the station
 * settings file each time the submenu is about to show. Choosing an entry opens that set through
 * the shared set-opening code.
 */
#include "shell/gui/RecentSetsMenu.h"

#include "datafiles/ProgramConfig.h"
#include "datafiles/RecentSets.h"
#include "shell/gui/MainWindow.h"
#include "shell/gui/SetOpening.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

RecentSetsMenu::RecentSetsMenu(GraphHub &hub, UserInterface &ui, MainWindow &main)
    : QMenu(QStringLiteral("Recent Sets"), &main), m_hub(hub), m_ui(ui), m_main(main)
{
    setObjectName(QStringLiteral("MenuRecentSets"));
    connect(this, &QMenu::aboutToShow, this, &RecentSetsMenu::fill);
    fill();
}

void RecentSetsMenu::addTo(QMenu &fileMenu)
{
    // The submenu is inserted only once. It goes before the File menu's last item, with a
    // separator between it and that item, or at the end when the menu is empty.
    if (fileMenu.actions().contains(menuAction()))
        return;
    const QList<QAction *> items = fileMenu.actions();
    QAction *before = items.isEmpty() ? nullptr : items.last();
    fileMenu.insertMenu(before, this);
    fileMenu.insertSeparator(before);
}

void RecentSetsMenu::fill()
{
    clear();
    const QStringList sets = RecentSets(ProgramConfig::stationIniFile()).sets();
    int number = 0;
    for (const QString &file : sets) {
        ++number;
        // Entries are numbered from 1 as accelerators, giving captions such as "&1 name.kvp
        // (folder)".
        const QString caption = QStringLiteral("&%1 %2  (%3)")
                                    .arg(number)
                                    .arg(QFileInfo(file).fileName(),
                                         QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        QAction *item = addAction(caption);
        item->setToolTip(QDir::toNativeSeparators(file));
        // After the menu has closed: opening may replace the very menu bar this sits in.
        connect(item, &QAction::triggered, this, [this, file] {
            // The path is captured by value, so each entry opens its own file whenever the
            // deferred call runs.
            QTimer::singleShot(0, &m_main, [this, file] { openSetFiles(m_hub, m_ui, m_main, {file}); });
        });
    }
    // An empty list still shows one disabled item, so the submenu never opens blank.
    if (sets.isEmpty())
        addAction(QStringLiteral("(none yet)"))->setEnabled(false);
}
