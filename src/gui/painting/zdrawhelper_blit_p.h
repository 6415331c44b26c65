#ifndef ZDRAWHELPER_BLIT_P_H
#define ZDRAWHELPER_BLIT_P_H

// The coverage blits of 32-bit targets with their inputs made explicit: the gamma tables and
// whether opaque-on-opaque coverage blends in the gray-gamma space. The exported blits take
// the application's tables and decide the gray-gamma blend from the system.
#include "gui/painting/zdrawhelper_p.h"

struct ZDrawHelperGammaTables;

// True where the system reports version 48 or later: glyph coverage then blends opaque on
// opaque through the gray-gamma tables.
Z_GUI_EXPORT bool zo_grayGammaBlendingAvailable();

Z_GUI_EXPORT void zo_alphaMapBlit32(ZRasterBuffer *rasterBuffer, int x, int y, unsigned int color,
                                    const unsigned char *map, int width, int height, int stride,
                                    const ZClipData *clip, const ZDrawHelperGammaTables *tables,
                                    bool grayGamma);
Z_GUI_EXPORT void zo_alphaRgbBlit32(ZRasterBuffer *rasterBuffer, int x, int y, unsigned int color,
                                    const unsigned int *map, int width, int height, int stride,
                                    const ZClipData *clip, const ZDrawHelperGammaTables *tables);

#endif
