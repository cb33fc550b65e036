#include "shell/gui/SetDropTarget.h"

#include "shell/gui/SetOpening.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

QStringList droppedSets(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && isSettingsFileName(url.toLocalFile()))
            files.append(url.toLocalFile());
    return files;
}

} // namespace

SetDropTarget::SetDropTarget(QWidget &window, std::function<void(const QStringList &)> open)
    : QObject(&window), m_open(std::move(open))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool SetDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (droppedSets(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppedSets(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Not inside the drop: the file manager would wait for every set to open.
        QTimer::singleShot(0, this, [this, files] { m_open(files); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
