#include "WidgetApplication.h"

#include "common/ConsoleUserInterface.h"

#include <QApplication>

int runWithWidgets(int &argc, char **argv, int (*command)(const QStringList &args, ConsoleUserInterface &console))
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvalis"));
    ConsoleUserInterface console;
    return command(QCoreApplication::arguments().mid(2), console);
}
