#ifndef ZBRUSH_P_H
#define ZBRUSH_P_H

// The larger record kinds behind ZBrush, and the pattern bytes the span set-up reads.

#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"

struct ZTextureBrushData : public ZBrushData
{
    // Until pixmaps exist a texture is held as an image only, so the pixmap flag stays clear.
    ZImage image;
    bool pixmapTexture = false;
};

struct ZGradientBrushData : public ZBrushData
{
    ZGradient gradient;
};

// The eight bytes of a pattern style in Dense1Pattern..DiagCrossPattern, one a row from the
// top, least significant bit leftmost; inverted, the set bits are the painted pixels.
Z_GUI_EXPORT const uchar *zo_patternForBrush(int brushStyle, bool invert);

#endif // ZBRUSH_P_H
