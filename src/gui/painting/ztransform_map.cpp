// The transform's geometry: points, lines, polygons and rectangles, and the projective maps
// between the unit square and quads.
//
// 1. Every mapping picks its branch from inline_type(), so identity, translation and scale
//    never pay for the general product.
// 2. Single points, lines and the outline-free shapes divide by w as it is; the x/y forms and
//    rectangle corners clamp w at the near plane; polygons and rectangles that reach behind
//    it are clipped where w meets it, and only their visible part is divided.

#include "gui/painting/ztransform.h"

#include "corelib/global/znumeric.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zgeometryhelpers_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform_p.h"

#include <climits>
#include <cmath>

namespace {

using namespace ZTransformClip;

ZPoint toPointClamped(const ZPointF &p)
{
    return zo_pointRoundClamped(p.x(), p.y());
}

// The point rule; clamp picks the near-plane variant for a projective map.
inline void mapPoint(const ZTransform &t, ZTransform::TransformationType type, double x,
                     double y, bool clamp, double *nx, double *ny)
{
    switch (type) {
    case ZTransform::TxNone:
        *nx = x;
        *ny = y;
        break;
    case ZTransform::TxTranslate:
        *nx = x + t.dx();
        *ny = y + t.dy();
        break;
    case ZTransform::TxScale:
        *nx = t.m11() * x + t.dx();
        *ny = t.m22() * y + t.dy();
        break;
    case ZTransform::TxRotate:
    case ZTransform::TxShear:
    case ZTransform::TxProject:
        *nx = t.m11() * x + t.m21() * y + t.dx();
        *ny = t.m12() * x + t.m22() * y + t.dy();
        if (type == ZTransform::TxProject) {
            double w = t.m13() * x + t.m23() * y + t.m33();
            if (clamp && w < nearClipW)
                w = nearClipW;
            w = 1. / w;
            *nx *= w;
            *ny *= w;
        }
        break;
    }
}

// The visible outline as a point list with a path's append rules: consecutive moves collapse
// into one and a line to the current point adds nothing.
struct ClippedOutline
{
    ZPolygonF points;
    bool lastIsMove = false;

    void moveTo(const ZPointF &p)
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (lastIsMove)
            points.last() = p;
        else
            points.append(p);
        lastIsMove = true;
    }
    void lineTo(const ZPointF &p)
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (!points.isEmpty() && points.last() == p)
            return;
        points.append(p);
        lastIsMove = false;
    }
};

// Walks the closed outline of a point list, as a path of one move and its lines would be
// mapped: the closing edge adds at most the point where it comes out from behind the plane.
ZPolygonF clipOutline(const ZTransform &t, const ZPolygonF &poly)
{
    ClippedOutline out;
    ZPointF last = poly.at(0);
    const ZPointF lastMoveTo = last;
    bool needsMoveTo = true;
    for (int i = 1; i < poly.size(); ++i) {
        if (appendClippedLine(out, t, last, poly.at(i), needsMoveTo, true))
            needsMoveTo = false;
        last = poly.at(i);
    }
    if (lastMoveTo != last)
        appendClippedLine(out, t, last, lastMoveTo, needsMoveTo, false);
    return out.points;
}

ZPolygonF mapProjectivePolygon(const ZTransform &t, const ZPolygonF &poly)
{
    if (poly.isEmpty())
        return poly;
    if (poly.size() == 1) {
        ZPolygonF one(1);
        one[0] = t.map(poly.at(0));
        return one;
    }
    return clipOutline(t, poly);
}

// True when the smallest w over the rectangle's corners is below the near plane.
bool rectNeedsNearClipping(const ZRectF &r, const ZTransform &t)
{
    const double wx = zMin(t.m13() * r.left(), t.m13() * r.right());
    const double wy = zMin(t.m23() * r.top(), t.m23() * r.bottom());
    return wx + wy + t.m33() < nearClipW;
}

// Bounds of the clipped outline of the rectangle (its path closes back on the first corner).
ZRectF clippedRectBounds(const ZTransform &t, const ZRectF &r)
{
    ZPolygonF outline;
    outline << ZPointF(r.x(), r.y()) << ZPointF(r.x() + r.width(), r.y())
            << ZPointF(r.x() + r.width(), r.y() + r.height())
            << ZPointF(r.x(), r.y() + r.height()) << ZPointF(r.x(), r.y());
    const ZPolygonF mapped = clipOutline(t, outline);
    if (mapped.isEmpty())
        return ZRectF();
    double minX = mapped.at(0).x(), maxX = minX, minY = mapped.at(0).y(), maxY = minY;
    for (const ZPointF &p : mapped) {
        minX = zMin(minX, p.x());
        maxX = zMax(maxX, p.x());
        minY = zMin(minY, p.y());
        maxY = zMax(maxY, p.y());
    }
    return ZRectF(minX, minY, maxX - minX, maxY - minY);
}

// Bounds of four corners under the clamped rule.
void mapCornerBounds(const ZTransform &t, ZTransform::TransformationType type,
                     const double (&xs)[4], const double (&ys)[4], double *minX, double *minY,
                     double *maxX, double *maxY)
{
    double x = 0, y = 0;
    mapPoint(t, type, xs[0], ys[0], true, &x, &y);
    *minX = *maxX = x;
    *minY = *maxY = y;
    for (int i = 1; i < 4; ++i) {
        mapPoint(t, type, xs[i], ys[i], true, &x, &y);
        *minX = zMin(*minX, x);
        *maxX = zMax(*maxX, x);
        *minY = zMin(*minY, y);
        *maxY = zMax(*maxY, y);
    }
}

} // namespace

void ZTransform::map(double x, double y, double *tx, double *ty) const
{
    mapPoint(*this, inline_type(), x, y, true, tx, ty);
}

void ZTransform::map(int x, int y, int *tx, int *ty) const
{
    double fx = 0, fy = 0;
    mapPoint(*this, inline_type(), x, y, true, &fx, &fy);
    *tx = zo_roundClamped(fx);
    *ty = zo_roundClamped(fy);
}

ZPointF ZTransform::map(const ZPointF &p) const
{
    double x = 0, y = 0;
    mapPoint(*this, inline_type(), p.x(), p.y(), false, &x, &y);
    return ZPointF(x, y);
}

ZPoint ZTransform::map(const ZPoint &p) const
{
    double x = 0, y = 0;
    mapPoint(*this, inline_type(), p.x(), p.y(), false, &x, &y);
    return zo_pointRoundClamped(x, y);
}

ZLineF ZTransform::map(const ZLineF &l) const
{
    return ZLineF(map(l.p1()), map(l.p2()));
}

ZLine ZTransform::map(const ZLine &l) const
{
    return ZLine(map(l.p1()), map(l.p2()));
}

ZPolygonF ZTransform::map(const ZPolygonF &a) const
{
    const TransformationType t = inline_type();
    if (t <= TxTranslate)
        return a.translated(dx(), dy());
    if (t == TxProject)
        return mapProjectivePolygon(*this, a);
    ZPolygonF r(a.size());
    for (int i = 0; i < a.size(); ++i) {
        double x = 0, y = 0;
        mapPoint(*this, t, a.at(i).x(), a.at(i).y(), false, &x, &y);
        r[i] = ZPointF(x, y);
    }
    return r;
}

ZPolygon ZTransform::map(const ZPolygon &a) const
{
    const TransformationType t = inline_type();
    if (t <= TxTranslate) {
        // Shifted by the rounded offset, in 64 bits: a far offset clamps instead of wrapping.
        const zint64 ox = zo_roundClamped(dx()), oy = zo_roundClamped(dy());
        ZPolygon r(a.size());
        for (int i = 0; i < a.size(); ++i)
            r[i] = zo_pointRoundClamped(double(a.at(i).x() + ox), double(a.at(i).y() + oy));
        return r;
    }
    if (t == TxProject) {
        const ZPolygonF mapped = mapProjectivePolygon(*this, ZPolygonF(a));
        ZPolygon r(mapped.size());
        for (int i = 0; i < mapped.size(); ++i)
            r[i] = toPointClamped(mapped.at(i));
        return r;
    }
    ZPolygon r(a.size());
    for (int i = 0; i < a.size(); ++i) {
        double x = 0, y = 0;
        mapPoint(*this, t, a.at(i).x(), a.at(i).y(), false, &x, &y);
        r[i] = zo_pointRoundClamped(x, y);
    }
    return r;
}

ZRectF ZTransform::mapRect(const ZRectF &r) const
{
    const TransformationType t = inline_type();
    if (t <= TxTranslate)
        return r.translated(dx(), dy());
    if (t == TxScale) {
        return zo_rectFromCornerAndExtents<ZRectF>(m11() * r.x() + dx(), m22() * r.y() + dy(), m11() * r.width(),
                                                   m22() * r.height());
    }
    if (t == TxProject && rectNeedsNearClipping(r, *this))
        return clippedRectBounds(*this, r);
    const double xs[4] = {r.x(), r.x() + r.width(), r.x() + r.width(), r.x()};
    const double ys[4] = {r.y(), r.y(), r.y() + r.height(), r.y() + r.height()};
    double minX, minY, maxX, maxY;
    mapCornerBounds(*this, t, xs, ys, &minX, &minY, &maxX, &maxY);
    return ZRectF(minX, minY, maxX - minX, maxY - minY);
}

ZRect ZTransform::mapRect(const ZRect &r) const
{
    const TransformationType t = inline_type();
    if (t <= TxTranslate)
        return zo_rectFromClampedCornerAndExtents(zint64(r.x()) + zo_roundClamped(dx()),
                                                  zint64(r.y()) + zo_roundClamped(dy()), r.width(), r.height());
    if (t == TxScale) {
        return zo_rectFromClampedCornerAndExtents(zo_roundClamped(m11() * r.x() + dx()), zo_roundClamped(m22() * r.y() + dy()),
                                                  zo_roundClamped(m11() * r.width()), zo_roundClamped(m22() * r.height()));
    }
    if (t == TxProject && rectNeedsNearClipping(ZRectF(r), *this)) {
        const ZRectF b = clippedRectBounds(*this, ZRectF(r));
        return zo_rectFromClampedCornerAndExtents(zo_roundClamped(b.x()), zo_roundClamped(b.y()),
                                                  zo_roundClamped(b.width()), zo_roundClamped(b.height()));
    }
    // The integer rectangle's exclusive outline.
    const double left = r.left(), top = r.top();
    const double right = double(r.right()) + 1, bottom = double(r.bottom()) + 1;
    const double xs[4] = {left, right, right, left};
    const double ys[4] = {top, top, bottom, bottom};
    double minX, minY, maxX, maxY;
    mapCornerBounds(*this, t, xs, ys, &minX, &minY, &maxX, &maxY);
    return zo_rectFromBoundsRoundClamped(minX, minY, maxX, maxY);
}

ZPolygon ZTransform::mapToPolygon(const ZRect &r) const
{
    const TransformationType t = inline_type();
    double xs[4], ys[4];
    if (t <= TxScale) {
        double x = r.x() * m11() + dx();
        double y = r.y() * m22() + dy();
        double w = r.width() * m11();
        double h = r.height() * m22();
        if (w < 0) {
            x += w;
            w = -w;
        }
        if (h < 0) {
            y += h;
            h = -h;
        }
        xs[0] = x, ys[0] = y;
        xs[1] = x + w, ys[1] = y;
        xs[2] = x + w, ys[2] = y + h;
        xs[3] = x, ys[3] = y + h;
    } else {
        const double x = r.x(), y = r.y();
        const double right = x + r.width(), bottom = y + r.height();
        mapPoint(*this, t, x, y, true, &xs[0], &ys[0]);
        mapPoint(*this, t, right, y, true, &xs[1], &ys[1]);
        mapPoint(*this, t, right, bottom, true, &xs[2], &ys[2]);
        mapPoint(*this, t, x, bottom, true, &xs[3], &ys[3]);
    }
    ZPolygon a(4);
    for (int i = 0; i < 4; ++i)
        a[i] = zo_pointRoundClamped(xs[i], ys[i]);
    return a;
}

bool ZTransform::squareToQuad(const ZPolygonF &quad, ZTransform &trans)
{
    if (quad.size() != 4)
        return false;
    const double x0 = quad.at(0).x(), y0 = quad.at(0).y();
    const double x1 = quad.at(1).x(), y1 = quad.at(1).y();
    const double x2 = quad.at(2).x(), y2 = quad.at(2).y();
    const double x3 = quad.at(3).x(), y3 = quad.at(3).y();
    const double ax = x0 - x1 + x2 - x3;
    const double ay = y0 - y1 + y2 - y3;
    if (ax == 0 && ay == 0) { // a parallelogram
        trans.setMatrix(x1 - x0, y1 - y0, 0, x2 - x1, y2 - y1, 0, x0, y0, 1);
        return true;
    }
    const double ax1 = x1 - x2, ax2 = x3 - x2;
    const double ay1 = y1 - y2, ay2 = y3 - y2;
    const double bottom = ax1 * ay2 - ax2 * ay1;
    if (bottom == 0)
        return false;
    const double g = (ax * ay2 - ax2 * ay) / bottom;
    const double h = (ax1 * ay - ax * ay1) / bottom;
    trans.setMatrix(x1 - x0 + g * x1, y1 - y0 + g * y1, g, x3 - x0 + h * x3, y3 - y0 + h * y3,
                    h, x0, y0, 1);
    return true;
}

bool ZTransform::quadToSquare(const ZPolygonF &quad, ZTransform &trans)
{
    if (!squareToQuad(quad, trans))
        return false;
    bool ok = false;
    trans = trans.inverted(&ok);
    return ok;
}

bool ZTransform::quadToQuad(const ZPolygonF &one, const ZPolygonF &two, ZTransform &trans)
{
    ZTransform stq;
    if (!quadToSquare(one, trans))
        return false;
    if (!squareToQuad(two, stq))
        return false;
    trans *= stq;
    return true;
}
