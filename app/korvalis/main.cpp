#include "common/GeneralUtils.h"
#include "download/gui/InstallDownloadDialog.h"
#include "graphs/gui/GraphDialogs.h"
#include "graphs/gui/CompareWindow.h"
#include "graphs/gui/CurrentPointBox.h"
#include "graphs/gui/ToolsWindow.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ResultsPanel.h"
#include "platform/dialogs/DialogUserInterface.h"
#include "platform/workbook/XlsxWorkbookOutput.h"
#include "shell/gui/KorvalisApplication.h"
#include "shell/gui/KorvalisShell.h"
#include "shell/gui/ShellIcons.h"
#include "shell/gui/MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

// The installed examples, else those of the source tree the program was built from.
QString examplesFolder()
{
    const QStringList candidates = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/korvalis/examples")),
        QStringLiteral(KV_SOURCE_EXAMPLES)};
    for (const QString &folder : candidates) {
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    KorvalisApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalis"));
    QApplication::setApplicationVersion(QStringLiteral(KV_VERSION));
    QApplication::setWindowIcon(shellIcon(QStringLiteral("korvalis")));

    DialogUserInterface boxes;
    ShellOptions options;
    options.examplesFolder = examplesFolder();
#ifdef KV_BUILD_MANUAL_DIR
    // A program run from the build tree finds the manual that was built with it.
    options.documents.extraFolders = {QStringLiteral(KV_BUILD_MANUAL_DIR)};
#endif
    // Exported workbooks open in the desktop's program for them; declared
    // first, so that it outlives the hub that hands it to the data sets.
    XlsxWorkbookOutput workbooks(
        [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    KorvalisShell shell(boxes, options);
    shell.hub().setWorkbookOutput(&workbooks);
    boxes.setParentWindow(&shell.mainWindow());
    app.setErrorShower([&shell](const QString &text) { showMessage(shell.userInterface(), text); });
    // Owned by the main window, so they outlive the shell's use of them.
    auto *toolbar = new ToolsWindow(shell.hub(), &shell.mainWindow());
    auto *pointsBox = new CurrentPointBox(shell.hub(), shell.userInterface(), &shell.mainWindow());
    auto *graphDialogs = new GraphDialogs(shell.hub(), shell.userInterface(), &shell.mainWindow());
    GraphWindows graphWindows;
    graphWindows.makeView = makeGraphViewFactory(shell.mainWindow().mdiArea());
    installToolbar(graphWindows, *toolbar);
    installPointsBox(graphWindows, *pointsBox);
    graphWindows.unloadDialogs = [pointsBox] { pointsBox->unload(); };
    installGraphDialogs(graphWindows, *graphDialogs);
    auto *results = new ResultsPanel(shell.hub(), &shell.mainWindow());
    shell.mainWindow().addDockWidget(Qt::BottomDockWidgetArea, results);
    results->hide();
    installResultsPanel(graphWindows, *results);
    graphWindows.compare = [&shell] {
        openCompareWindow(shell.hub(), shell.userInterface(), *shell.mainWindow().mdiArea());
    };
    shell.installGraphWindows(graphWindows);
    installDownloadDialog(shell.mainWindow(), shell.userInterface());
    shell.start();
    // Sets named on the command line (as the desktop passes opened files) open at once.
    QStringList sets = app.arguments().mid(1);
    sets.removeIf([](const QString &argument) { return argument.startsWith(u'-'); });
    if (!sets.isEmpty())
        QTimer::singleShot(0, &shell.mainWindow(), [&shell, sets] { shell.mainWindow().openSetFiles(sets); });
    return app.exec();
}
