// The gray rasteriser's retry loop: double the pool while the shape does not fit.
#include "gui/painting/zrasterfill_p.h"

#include "corelib/global/zlogging.h"

#include <cstdlib>

namespace {

void warnFailed()
{
    zWarning("ZPainter: Rasterization of primitive failed");
}

} // namespace

ZOutlineFiller::ZOutlineFiller()
{
    if (zo_ft_gray_raster_new(&m_raster) != 0)
        m_raster = nullptr;
    else
        zo_ft_gray_raster_reset(m_raster, m_pool, InitialPoolSize);
}

ZOutlineFiller::~ZOutlineFiller()
{
    if (m_raster)
        zo_ft_gray_raster_done(m_raster);
    std::free(m_heapPool);
}

// Drops a grown pool and starts again from the small one.
void ZOutlineFiller::resetToSmallPool()
{
    if (m_raster)
        zo_ft_gray_raster_done(m_raster);
    m_raster = nullptr;
    std::free(m_heapPool);
    m_heapPool = nullptr;
    m_poolSize = InitialPoolSize;
    if (zo_ft_gray_raster_new(&m_raster) != 0)
        m_raster = nullptr;
    else
        zo_ft_gray_raster_reset(m_raster, m_pool, InitialPoolSize);
}

bool ZOutlineFiller::fill(const ZO_FT_Outline *outline, ZSpanFunc func, void *data)
{
    m_lastAttempts = 0;
    m_lastPoolSize = 0;
    if (!outline)
        return true;
    if (!m_raster)
        resetToSmallPool();
    if (!m_raster) {
        warnFailed();
        return false;
    }

    ZO_FT_Raster_Params params = {};
    params.source = outline;
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT | ZO_FT_RASTER_FLAG_CLIP;
    params.gray_spans = func;
    params.user = data;
    params.clip_box = {m_deviceRect.x(), m_deviceRect.y(), m_deviceRect.x() + m_deviceRect.width(),
                       m_deviceRect.y() + m_deviceRect.height()};
    params.skip_spans = 0;

    // A pool grown by an earlier shape is kept: complex shapes tend to come in runs, and
    // a larger pool renders the same spans without the failed attempts.
    zo_ft_gray_raster_reset(m_raster, m_heapPool ? m_heapPool : m_pool, m_poolSize);
    for (;;) {
        ++m_lastAttempts;
        const int error = zo_ft_gray_raster_render(m_raster, &params);
        if (error != ZO_FT_Err_Out_Of_Memory) {
            m_lastPoolSize = m_poolSize;
            return true;
        }
        const long poolSize = m_poolSize * 2;
        if (poolSize > MaxPoolSize)
            break;
        // The next attempt passes over what this one already handed to the span function.
        params.skip_spans += zo_ft_gray_rendered_spans(m_raster);
        zo_ft_gray_raster_done(m_raster);
        m_raster = nullptr;
        std::free(m_heapPool);
        m_heapPool = nullptr;
        if (m_allocationLimit < 0 || poolSize <= m_allocationLimit)
            m_heapPool = static_cast<unsigned char *>(std::aligned_alloc(16, size_t(poolSize)));
        if (!m_heapPool || zo_ft_gray_raster_new(&m_raster) != 0)
            break;
        m_poolSize = poolSize;
        zo_ft_gray_raster_reset(m_raster, m_heapPool, m_poolSize);
    }
    // Out of pool or memory: a shape this size is not worth holding memory for.
    warnFailed();
    resetToSmallPool();
    return false;
}
