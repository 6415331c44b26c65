#ifndef ZRASTERIZER_P_H
#define ZRASTERIZER_P_H

// Aliased scan conversion: a pixel is filled when its centre lies inside the shape. A centre
// exactly on an edge counts for the shape to the edge's right and below it (left and top edges
// inside, right and bottom edges outside), so abutting shapes share no pixel and leave no gap.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zgrayraster_p.h"

class ZRasterizerPrivate;

class Z_GUI_EXPORT ZRasterizer
{
public:
    ZRasterizer();
    ~ZRasterizer();
    ZRasterizer(const ZRasterizer &) = delete;
    ZRasterizer &operator=(const ZRasterizer &) = delete;

    // Device pixels outside clip are never emitted; an empty clip emits nothing.
    void setClipRect(const ZRect &clip);
    void initialize(ZSpanFunc func, void *data);

    // An outline in 26.6 device coordinates; its flags choose the fill rule. Curves are flattened.
    void rasterize(const ZO_FT_Outline *outline);
    // A closed polygon in device coordinates.
    void rasterize(const ZPointF *points, int count, Zo::FillRule fillRule);

private:
    ZRasterizerPrivate *d;
};

#endif // ZRASTERIZER_P_H
