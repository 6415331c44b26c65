#ifndef ZIMAGEPIXMAPCLEANUPHOOKS_P_H
#define ZIMAGEPIXMAPCLEANUPHOOKS_P_H

#include "corelib/tools/zlist.h"
#include "gui/image/zpixmap.h"

class ZPlatformPixmap;

typedef void (*_z_image_cleanup_hook_64)(zint64);
typedef void (*_z_platform_pixmap_cleanup_hook)(ZPlatformPixmap *);

// Lets caches of derived resources (textures) hear that an image or pixmap they were made
// from has changed or gone. Hooks run in the thread that changes or destroys the source.
class Z_GUI_EXPORT ZImagePixmapCleanupHooks
{
public:
    // Created on first use; null once destroyed at exit.
    static ZImagePixmapCleanupHooks *instance();

    static void enableCleanupHooks(const ZImage &image);
    static void enableCleanupHooks(const ZPixmap &pixmap);
    static void enableCleanupHooks(ZPlatformPixmap *handle);

    static bool isImageCached(const ZImage &image);
    static bool isPixmapCached(const ZPixmap &pixmap);

    void addPlatformPixmapModificationHook(_z_platform_pixmap_cleanup_hook);
    void addPlatformPixmapDestructionHook(_z_platform_pixmap_cleanup_hook);
    void addImageHook(_z_image_cleanup_hook_64);

    void removePlatformPixmapModificationHook(_z_platform_pixmap_cleanup_hook);
    void removePlatformPixmapDestructionHook(_z_platform_pixmap_cleanup_hook);
    void removeImageHook(_z_image_cleanup_hook_64);

    static void executePlatformPixmapModificationHooks(ZPlatformPixmap *);
    static void executePlatformPixmapDestructionHooks(ZPlatformPixmap *);
    static void executeImageHooks(zint64 key);

private:
    ZList<_z_image_cleanup_hook_64> imageHooks;
    ZList<_z_platform_pixmap_cleanup_hook> pixmapModificationHooks;
    ZList<_z_platform_pixmap_cleanup_hook> pixmapDestructionHooks;
};

#endif // ZIMAGEPIXMAPCLEANUPHOOKS_P_H
