#include "shell/gui/SetOpening.h"

#include "common/GeneralUtils.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "datafiles/IniValues.h"
#include "datafiles/ProgramConfig.h"
#include "datafiles/RecentSets.h"
#include "dataset/DataSet.h"
#include "graphs/core/GraphHub.h"
#include "shell/gui/MainWindow.h"

#include <QDir>
#include <QFileInfo>

namespace {

// While it lives, nothing in the main window may start another opening.
class BusyMainWindow
{
public:
    explicit BusyMainWindow(MainWindow &main) : m_main(main) { m_main.setBusy(true); }
    ~BusyMainWindow() { m_main.setBusy(false); }
    BusyMainWindow(const BusyMainWindow &) = delete;
    BusyMainWindow &operator=(const BusyMainWindow &) = delete;

private:
    MainWindow &m_main;
};

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

} // namespace

bool confirmSetCanOpen(UserInterface &ui, const QString &settingsFile)
{
    const QString dataFile =
        changeExtension(settingsFile, rawFileIsCompressed(settingsFile) ? QStringLiteral("cmp") : QStringLiteral("raw"));
    if (!fileExists(settingsFile)) {
        showMessage(ui, QStringLiteral("File not found."));
        return false;
    }
    if (!fileExists(dataFile)) {
        showMessage(ui, QStringLiteral("The data file, ") + QDir::toNativeSeparators(dataFile)
                            + QStringLiteral(" was not found. [nl][nl]This file may not have been transferred "
                                             "from another computer."));
        return false;
    }
    return !iniFlag(settingsFile, QStringLiteral("settings"), QStringLiteral("Errors"))
           || ui.ask(kMessageTitle, QStringLiteral("Errors were detected during the download of this data.\r\n"
                                                   "                   Open file?"));
}

bool openConfirmedSet(GraphHub &hub, UserInterface &ui, MainWindow &main, const QString &settingsFile)
{
    const BusyMainWindow busy(main);
    ui.letEventsRun();
    bool opened = false;
    try {
        // A failed opening has told the person why and brought back the intro box.
        opened = hub.OpenDataSet(settingsFile, false);
    } catch (...) {
        showMessage(ui, QStringLiteral("Error - cannot open file."));
        return false;
    }
    if (!opened)
        return false;
    main.arrangeOpenedGraphs();
    QString ignored; // a recent list that cannot be kept is no reason to trouble anyone
    RecentSets(ProgramConfig::stationIniFile()).remember(settingsFile, ignored);
    return true;
}

int openSetNumber(const GraphHub &hub, const QString &settingsFile)
{
    const QString wanted = canonical(settingsFile);
    for (int n = 1; n <= hub.dataSetCount(); ++n) {
        const DataSet *set = hub.dataSet(n);
        if (set && canonical(set->settingsFileName()) == wanted)
            return n;
    }
    return 0;
}

void openSetFiles(GraphHub &hub, UserInterface &ui, MainWindow &main, const QStringList &settingsFiles)
{
    for (const QString &named : settingsFiles) {
        const QString file = QFileInfo(named).absoluteFilePath();
        if (main.isBusy())
            break;
        if (openSetNumber(hub, file) != 0)
            continue;
        main.unloadIntroBox();
        if (!confirmSetCanOpen(ui, file)) {
            if (!QFileInfo::exists(file)) {
                QString ignored;
                RecentSets(ProgramConfig::stationIniFile()).forget(file, ignored);
            }
            continue;
        }
        openConfirmedSet(hub, ui, main, file);
    }
    main.returnToIntro();
}

bool isSettingsFileName(const QString &path)
{
    static const QStringList extensions = {QStringLiteral("kvp"), QStringLiteral("kv2"), QStringLiteral("lnr"),
                                           QStringLiteral("osv"), QStringLiteral("pd2")};
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}
