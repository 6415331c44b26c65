#ifndef ZBRUSH_P_H
#define ZBRUSH_P_H

// The larger record kinds behind ZBrush, and the pattern bytes the span set-up reads.

#include "corelib/thread/zmutex.h"
#include "gui/image/zimage.h"
#include "gui/image/zpixmap.h"
#include "gui/painting/zbrush.h"

// A texture held as the form it was set in; the other form is made on first use and kept.
// Records are shared across threads, so making the missing form is locked.
struct ZTextureBrushData : public ZBrushData
{
    ~ZTextureBrushData() { delete pixmap; }

    // Both read the form the texture was set in, making the other one once.
    ZPixmap texturePixmap();
    ZImage textureImage();

    ZPixmap *pixmap = nullptr; // owned; null while held as an image only
    ZImage image;
    bool pixmapTexture = false;
    ZMutex formLock;
};

struct ZGradientBrushData : public ZBrushData
{
    ZGradient gradient;
};

// The eight bytes of a pattern style in Dense1Pattern..DiagCrossPattern, one a row from the
// top, least significant bit leftmost; inverted, the set bits are the painted pixels.
Z_GUI_EXPORT const uchar *zo_patternForBrush(int brushStyle, bool invert);

// An 8x8 bitmap of a pattern style, kept in the pixmap cache under a "$zo-brush$" key.
Z_GUI_EXPORT ZPixmap zo_patternPixmapForBrush(int brushStyle, bool invert);

#endif // ZBRUSH_P_H
