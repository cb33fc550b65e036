#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

// Settings files dragged from a file manager onto a window: the window takes
// the drop when at least one of them names a set, and hands those on.
class SetDropTarget : public QObject
{
public:
    SetDropTarget(QWidget &window, std::function<void(const QStringList &)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QStringList &)> m_open;
};
