#ifndef ZPAINTDEVICE_H
#define ZPAINTDEVICE_H

#include "gui/kernel/zguiglobal.h"

class ZPaintEngine;
class ZPainter;
class ZPoint;

// Anything a painter draws on: it names its kind, hands out its engine and answers metrics.
class Z_GUI_EXPORT ZPaintDevice
{
public:
    enum PaintDeviceMetric {
        MetricWidth = 1,
        MetricHeight,
        MetricWidthMM,
        MetricHeightMM,
        MetricColorCount,
        MetricDepth,
        MetricDpiX,
        MetricDpiY,
        MetricPhysicalDpiX,
        MetricPhysicalDpiY,
        MetricDevicePixelRatio
    };

    virtual ~ZPaintDevice();

    virtual int devType() const;
    bool paintingActive() const { return painters != 0; }
    virtual ZPaintEngine *paintEngine() const = 0;

    int width() const { return metric(MetricWidth); }
    int height() const { return metric(MetricHeight); }
    int widthMM() const { return metric(MetricWidthMM); }
    int heightMM() const { return metric(MetricHeightMM); }
    int logicalDpiX() const { return metric(MetricDpiX); }
    int logicalDpiY() const { return metric(MetricDpiY); }
    int physicalDpiX() const { return metric(MetricPhysicalDpiX); }
    int physicalDpiY() const { return metric(MetricPhysicalDpiY); }
    int devicePixelRatio() const { return metric(MetricDevicePixelRatio); }
    int colorCount() const { return metric(MetricColorCount); }
    int depth() const { return metric(MetricDepth); }

protected:
    ZPaintDevice() noexcept;
    virtual int metric(PaintDeviceMetric metric) const;
    virtual void initPainter(ZPainter *painter) const;
    virtual ZPaintDevice *redirected(ZPoint *offset) const;
    virtual ZPainter *sharedPainter() const;

    // Raised and lowered by the painter's begin and end.
    unsigned short painters;

private:
    Z_DISABLE_COPY(ZPaintDevice)
    void *reserved;

    friend class ZPainter;
    friend class ZPainterPrivate;
    friend Z_GUI_EXPORT int zo_paint_device_metric(const ZPaintDevice *device, PaintDeviceMetric metric);
};

// Any device's own answer to one metric, for code outside the device classes.
Z_GUI_EXPORT int zo_paint_device_metric(const ZPaintDevice *device, ZPaintDevice::PaintDeviceMetric metric);

#endif // ZPAINTDEVICE_H
