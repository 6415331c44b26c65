#ifndef ZRASTERFILL_P_H
#define ZRASTERFILL_P_H

// Anti-aliased filling of outlines through the gray rasteriser. Its cell pool starts small and
// grows on demand and stays grown for later shapes; spans already delivered by an attempt that
// ran out of pool are skipped by the next, so no pixel is blended twice.

#include "corelib/tools/zrect.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zgrayraster_p.h"

class Z_GUI_EXPORT ZOutlineFiller
{
public:
    enum : long { InitialPoolSize = 8192, MaxPoolSize = 1024 * 1024 };

    ZOutlineFiller();
    ~ZOutlineFiller();
    ZOutlineFiller(const ZOutlineFiller &) = delete;
    ZOutlineFiller &operator=(const ZOutlineFiller &) = delete;

    // The clip box of every render.
    void setDeviceRect(const ZRect &rect) { m_deviceRect = rect; }

    // False, after the warning "ZPainter: Rasterization of primitive failed", when the shape
    // needs more than MaxPoolSize or memory runs out; spans delivered before then stay drawn.
    bool fill(const ZO_FT_Outline *outline, ZSpanFunc func, void *data);

    // Pool size of the last successful render, for tests and tuning. A failed fill returns the
    // filler to InitialPoolSize.
    long lastPoolSize() const { return m_lastPoolSize; }
    // Render attempts of the last fill.
    int lastAttempts() const { return m_lastAttempts; }

    // Tests only: allocations of pools larger than this fail.
    void setAllocationLimit(long bytes) { m_allocationLimit = bytes; }

private:
    void resetToSmallPool();

    ZRect m_deviceRect;
    ZO_FT_Raster m_raster = nullptr;
    alignas(16) unsigned char m_pool[InitialPoolSize];
    unsigned char *m_heapPool = nullptr;
    long m_poolSize = InitialPoolSize;
    long m_lastPoolSize = 0;
    int m_lastAttempts = 0;
    long m_allocationLimit = -1;
};

#endif // ZRASTERFILL_P_H
