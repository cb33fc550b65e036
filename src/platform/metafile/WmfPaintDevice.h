#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

class WmfPaintEngine;

// A picture of a given size in pixels that records what a QPainter draws
// on it as a placeable Windows metafile, at 96 pixels an inch.
class WmfPaintDevice : public QPaintDevice
{
public:
    static constexpr int kDpi = 96;

    explicit WmfPaintDevice(const QSize &size);
    ~WmfPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    // The metafile of the last painting, once its painter has ended; empty before.
    QByteArray bytes() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<WmfPaintEngine> m_engine;
};
