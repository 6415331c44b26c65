// The base of every drawing surface: its default metrics and the painter hooks.

#include "gui/painting/zpaintdevice.h"

#include "corelib/global/zlogging.h"

ZPaintDevice::ZPaintDevice() noexcept : painters(0), reserved(nullptr) {}

ZPaintDevice::~ZPaintDevice()
{
    // Ending the painters is the owner's duty; all we can do is say so.
    if (paintingActive())
        zWarning("ZPaintDevice: Cannot destroy paint device that is being painted");
}

int ZPaintDevice::devType() const
{
    return 0;
}

int ZPaintDevice::metric(PaintDeviceMetric m) const
{
    zWarning("ZPaintDevice::metrics: Device has no metric information");
    switch (m) {
    case MetricDpiX:
    case MetricDpiY:
        return 72;
    case MetricColorCount:
        return 256;
    case MetricDevicePixelRatio:
        return 1;
    default:
        zDebug("Unrecognised metric %d!", int(m));
        return 0;
    }
}

void ZPaintDevice::initPainter(ZPainter *) const {}

ZPaintDevice *ZPaintDevice::redirected(ZPoint *) const
{
    return nullptr;
}

ZPainter *ZPaintDevice::sharedPainter() const
{
    return nullptr;
}

int zo_paint_device_metric(const ZPaintDevice *device, ZPaintDevice::PaintDeviceMetric metric)
{
    return device->metric(metric);
}
