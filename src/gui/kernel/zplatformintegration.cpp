#include "gui/kernel/zplatformintegration_p.h"

#include "gui/image/zplatformpixmap_raster_p.h"

ZPlatformIntegration::~ZPlatformIntegration() = default;

bool ZPlatformIntegration::hasCapability(Capability cap) const
{
    return cap == NonFullScreenWindows || cap == NativeWidgets || cap == WindowManagement;
}

ZPlatformPixmap *ZPlatformIntegration::createPlatformPixmap(ZPlatformPixmap::PixelType type) const
{
    return new ZRasterPlatformPixmap(type);
}

ZPaintEngine *ZPlatformIntegration::createImagePaintEngine(ZPaintDevice *) const
{
    return nullptr;
}
