// Placeholders until the solid-colour blits land; every one stops the program.
#include "gui/painting/zdrawhelper_p.h"

#include "corelib/global/zlogging.h"

#define PENDING_BITMAP(name) \
    void name(ZRasterBuffer *, int, int, unsigned int, const unsigned char *, int, int, int) \
    { zFatal("blit not built yet"); }
#define PENDING_ALPHA(name) \
    void name(ZRasterBuffer *, int, int, unsigned int, const unsigned char *, int, int, int, \
              const ZClipData *) \
    { zFatal("blit not built yet"); }
#define PENDING_FILL(name) \
    void name(ZRasterBuffer *, int, int, int, int, unsigned int) { zFatal("fill not built yet"); }

PENDING_BITMAP(bitmapBlit32)
PENDING_BITMAP(bitmapBlitRgba8888)
PENDING_BITMAP(bitmapBlitRgb565)
PENDING_ALPHA(alphaMapBlitArgb32)
PENDING_ALPHA(alphaMapBlitRgba8888)
PENDING_ALPHA(alphaMapBlitRgb565)
void alphaRgbBlitArgb32(ZRasterBuffer *, int, int, unsigned int, const unsigned int *, int, int,
                        int, const ZClipData *)
{
    zFatal("blit not built yet");
}
PENDING_FILL(fillRect32)
PENDING_FILL(fillRectArgb32)
PENDING_FILL(fillRectRgb565)
PENDING_FILL(fillRectRgba8888Pm)
PENDING_FILL(fillRectRgba8888)
