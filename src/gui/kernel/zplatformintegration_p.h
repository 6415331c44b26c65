#ifndef ZPLATFORMINTEGRATION_P_H
#define ZPLATFORMINTEGRATION_P_H

#include "gui/image/zplatformpixmap_p.h"

class ZPaintDevice;
class ZPaintEngine;

// What a platform offers the GUI library. The base serves main-memory pixmaps and leaves
// images to the raster engine; platform plug-ins derive from it.
class Z_GUI_EXPORT ZPlatformIntegration
{
public:
    enum Capability {
        ThreadedPixmaps = 1,
        OpenGL = 2,
        ThreadedOpenGL = 3,
        SharedGraphicsCache = 4,
        BufferQueueingOpenGL = 5,
        WindowMasks = 6,
        MultipleWindows = 7,
        ApplicationState = 8,
        ForeignWindows = 9,
        NonFullScreenWindows = 10,
        NativeWidgets = 11,
        WindowManagement = 12,
        SyncState = 13,
        RasterGLSurface = 14,
        AllGLFunctionsQueryable = 15,
        ApplicationIcon = 16
    };

    ZPlatformIntegration() = default;
    virtual ~ZPlatformIntegration();
    ZPlatformIntegration(const ZPlatformIntegration &) = delete;
    ZPlatformIntegration &operator=(const ZPlatformIntegration &) = delete;

    virtual bool hasCapability(Capability cap) const;
    // Owned by the caller.
    virtual ZPlatformPixmap *createPlatformPixmap(ZPlatformPixmap::PixelType type) const;
    // Null: images paint through the raster engine.
    virtual ZPaintEngine *createImagePaintEngine(ZPaintDevice *paintDevice) const;
};

#endif // ZPLATFORMINTEGRATION_P_H
