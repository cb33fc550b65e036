#include "shell/gui/WorkProgressStrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kBarSteps = 1000;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

WorkProgressStrip::WorkProgressStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("workProgress"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("workBar"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setMinimumWidth(220);
    layout->addWidget(m_bar);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("workCancel"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WorkProgressStrip::cancel);
    hide();
}

void WorkProgressStrip::begin()
{
    if (m_depth++ > 0)
        return;
    m_cancelled = false;
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_cancel->setEnabled(true);
    show();
    qApp->installEventFilter(this);
}

bool WorkProgressStrip::step(qint64 done, qint64 total)
{
    if (total > 0) {
        m_bar->setRange(0, kBarSteps);
        m_bar->setValue(int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps)));
    } else {
        // Work without a measure: the bar runs to and fro.
        m_bar->setRange(0, 0);
    }
    return !m_cancelled;
}

void WorkProgressStrip::end()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    qApp->removeEventFilter(this);
    hide();
}

void WorkProgressStrip::cancel()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

bool WorkProgressStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()))
        return false;
    if (watched == m_cancel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Window-level events reach the widgets afterwards; they are judged there.
    if (!widget && event->type() != QEvent::Shortcut)
        return false;
    // A message box that the work raised must be answerable.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && widget && widget->window() == modal)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        cancel();
    event->ignore();
    return true;
}
