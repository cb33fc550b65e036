/*
 * Wraps event delivery so that a KvError, an out-of-memory error or another standard exception
 * thrown by a handler is logged and shown, and the event counts as unhandled.
 */
#include "shell/gui/KorvalisApplication.h"

#include "common/KvError.h"

#include <new>

KorvalisApplication::KorvalisApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void KorvalisApplication::setErrorShower(ErrorShower shower)
{
    m_errorShower = std::move(shower);
}

bool KorvalisApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const KvError &e) {
        show(e.description());
    } catch (const std::bad_alloc &) {
        show(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught exception.
    return false;
}

void KorvalisApplication::show(const QString &text)
{
    // Every error reaches the log, whether or not a shower is set.
    qWarning("%s", qPrintable(text));
    // A message box runs its own event loop; an error inside it is logged only.
    if (!m_errorShower || m_showing)
        return;
    m_showing = true;
    m_errorShower(text);
    m_showing = false;
}
