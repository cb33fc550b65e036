#include "platform/metafile/WmfPaintDevice.h"

#include "platform/metafile/WmfPaintEngine.h"

#include <cmath>

WmfPaintDevice::WmfPaintDevice(const QSize &size) : m_size(size), m_engine(std::make_unique<WmfPaintEngine>()) {}

WmfPaintDevice::~WmfPaintDevice() = default;

QPaintEngine *WmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray WmfPaintDevice::bytes() const
{
    return m_engine->isActive() ? QByteArray() : m_engine->bytes();
}

int WmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    const auto mm = [](int pixels) { return int(std::lround(pixels * 25.4 / kDpi)); };
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return mm(m_size.width());
    case PdmHeightMM:
        return mm(m_size.height());
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
