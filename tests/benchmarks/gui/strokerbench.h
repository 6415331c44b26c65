#ifndef STROKERBENCH_H
#define STROKERBENCH_H
// What the stroking benchmarks share: a long random centre line, a sink that keeps the stroker's
// points as a consumer would, and the same path handed to cairo element by element.

#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"

#include <cairo.h>

#include <random>

enum ZoBenchShape { ZoBenchLines, ZoBenchCurves };

// n random lines or cubics in a 1000 x 1000 square, the same for every run.
inline ZPainterPath zo_benchCentreLine(ZoBenchShape shape, int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0, 1000);
    ZPainterPath path;
    path.moveTo(coord(rng), coord(rng));
    for (int i = 0; i < n; ++i) {
        if (shape == ZoBenchLines) {
            path.lineTo(coord(rng), coord(rng));
        } else {
            const ZPointF c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng)),
                    e(coord(rng), coord(rng));
            path.cubicTo(c1, c2, e);
        }
    }
    return path;
}

struct ZoBenchSink
{
    ZDataBuffer<ZPointF> points{1 << 16};
    int elements = 0;
};

inline void zo_benchSinkMove(double x, double y, void *d)
{
    ZoBenchSink *s = static_cast<ZoBenchSink *>(d);
    s->points.add(ZPointF(x, y));
    ++s->elements;
}

inline void zo_benchSinkCubic(double, double, double, double, double ex, double ey, void *d)
{
    ZoBenchSink *s = static_cast<ZoBenchSink *>(d);
    s->points.add(ZPointF(ex, ey));
    ++s->elements;
}

// Appends the path's elements to cr's current path.
inline void zo_cairoAppendPath(cairo_t *cr, const ZPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZPainterPath::Element c2 = path.elementAt(i + 1);
            const ZPainterPath::Element end = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
}

#endif
