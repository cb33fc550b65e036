#pragma once

#include <QWidget>
#include <array>

class QLabel;

// The five title labels nrChannelsTitleLabel(0) to (4) of the intro and about
// boxes: one caption laid over itself a pixel apart, the last on top, so that
// the title stands out of the box.
class TitleLabels : public QWidget
{
public:
    TitleLabels(const QString &caption, int pointSize, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QLabel *label(int index) const { return m_labels.at(size_t(index)); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kDepth = 4;
    std::array<QLabel *, 5> m_labels{};
};
