#ifndef ZPEN_P_H
#define ZPEN_P_H

// The shared record of a pen, read directly by the painter, the strokers and the engines.

#include "gui/painting/zpainter.h"
#include "gui/painting/zpen.h"

class ZPenPrivate
{
public:
    ZPenPrivate(const ZBrush &brush, double width, Zo::PenStyle penStyle,
                Zo::PenCapStyle cap, Zo::PenJoinStyle join, bool defaultWidth = true);

    ZAtomicInt ref;
    double width;
    ZBrush brush;
    Zo::PenStyle style;
    Zo::PenCapStyle capStyle;
    Zo::PenJoinStyle joinStyle;
    ZVector<double> dashPattern;
    double dashOffset;
    double miterLimit;
    unsigned int cosmetic : 1;
    unsigned int defaultWidth : 1;
};

// Whether the pen is drawn one device pixel wide under these render hints: a cosmetic pen,
// or one whose width was never chosen when the compatible-painting hint is on.
inline bool zo_pen_is_cosmetic(const ZPen &pen, int renderHints)
{
    ZPenPrivate *d = const_cast<ZPen &>(pen).data_ptr();
    return pen.isCosmetic()
           || (d->defaultWidth && (renderHints & ZPainter::Zo4CompatiblePainting));
}

#endif // ZPEN_P_H
