#include "shell/gui/TitleLabels.h"

#include <QLabel>

TitleLabels::TitleLabels(const QString &caption, int pointSize, QWidget *parent) : QWidget(parent)
{
    static const char *const colours[] = {"#c9d3dc", "#aebbc7", "#8d9caa", "#6b7b8a", "#1f4e79"};
    QFont font = this->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblNrChannelsTitle_%1").arg(i));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colours[i])));
        m_labels[i] = label;
    }
    setCaption(caption);
}

void TitleLabels::setCaption(const QString &caption)
{
    for (QLabel *label : m_labels)
        label->setText(caption);
    updateGeometry();
}

QSize TitleLabels::sizeHint() const
{
    return m_labels.back()->sizeHint() + QSize(kDepth + 1, kDepth);
}

void TitleLabels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // As wide as the box less one pixel; the lower labels lie below and to the right.
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const int offset = kDepth - int(i);
        m_labels[i]->setGeometry(offset, offset, width() - 1 - kDepth, height() - kDepth);
    }
}
