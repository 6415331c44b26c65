// Whole figures added to a path, and the joining of two paths.
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/global/znumeric.h"
#include "gui/painting/zarc_p.h"
#include "gui/painting/zpolygon.h"

#include <climits>

namespace {

ZPainterPath::Element makeElement(double x, double y, ZPainterPath::ElementType type)
{
    ZPainterPath::Element e;
    e.x = x;
    e.y = y;
    e.type = type;
    return e;
}

bool isFiniteRect(const ZRectF &r)
{
    return zIsFinite(r.x()) && zIsFinite(r.y()) && zIsFinite(r.width()) && zIsFinite(r.height());
}

// Corner ellipses of width rxx2 and height ryy2 joined by the straight sides.
void addRoundedOutline(ZPainterPath *path, double x, double y, double w, double h,
                       double rxx2, double ryy2)
{
    path->arcMoveTo(x, y, rxx2, ryy2, 180);
    path->arcTo(x, y, rxx2, ryy2, 180, -90);
    path->arcTo(x + w - rxx2, y, rxx2, ryy2, 90, -90);
    path->arcTo(x + w - rxx2, y + h - ryy2, rxx2, ryy2, 0, -90);
    path->arcTo(x, y + h - ryy2, rxx2, ryy2, 270, -90);
    path->closeSubpath();
}

// A scaled percentage truncated toward zero; a degenerate side gives 0 rather than
// converting an infinite or NaN ratio to int.
int scaledRoundness(int roundness, double num, double den)
{
    const double v = roundness * num / den;
    if (!zIsFinite(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

} // namespace

void ZPainterPath::addRect(const ZRectF &r)
{
    if (!isFiniteRect(r)) {
        zWarning("ZPainterPath::addRect: Adding rect where a parameter is NaN or Inf, ignoring call");
        return;
    }
    if (r.isNull())
        return;

    ensureData();
    detach();
    ZPainterPathData *d = d_func();
    const bool wasEmpty = d->elements.size() < 2;
    d->elements.reserve(d->elements.size() + 5);

    moveTo(r.x(), r.y());
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    d->elements.append(makeElement(x + w, y, LineToElement));
    d->elements.append(makeElement(x + w, y + h, LineToElement));
    d->elements.append(makeElement(x, y + h, LineToElement));
    d->elements.append(makeElement(x, y, LineToElement));

    d->needsMoveTo = true;
    d->convexHint = wasEmpty;
}

void ZPainterPath::addEllipse(const ZRectF &r)
{
    if (!isFiniteRect(r)) {
        zWarning("ZPainterPath::addEllipse: Adding ellipse where a parameter is NaN or Inf, ignoring call");
        return;
    }
    if (r.isNull())
        return;

    ensureData();
    detach();
    ZPainterPathData *d = d_func();
    const bool wasEmpty = d->elements.size() < 2;
    d->elements.reserve(d->elements.size() + 13);

    ZPointF pts[12];
    int count = 0;
    const ZPointF start = zo_curves_for_arc(r, 0, -360, pts, &count);
    moveTo(start);
    for (int i = 0; i + 2 < count; i += 3)
        cubicTo(pts[i], pts[i + 1], pts[i + 2]);

    d->needsMoveTo = true;
    d->convexHint = wasEmpty;
}

void ZPainterPath::addRoundedRect(const ZRectF &rect, double xRadius, double yRadius, Zo::SizeMode mode)
{
    const ZRectF r = rect.normalized();
    if (r.isNull())
        return;

    if (mode == Zo::AbsoluteSize) {
        const double w = r.width() / 2;
        const double h = r.height() / 2;
        xRadius = w == 0 ? 0 : 100 * zMin(xRadius, w) / w;
        yRadius = h == 0 ? 0 : 100 * zMin(yRadius, h) / h;
    } else {
        if (xRadius > 100)
            xRadius = 100;
        if (yRadius > 100)
            yRadius = 100;
    }

    if (xRadius <= 0 || yRadius <= 0) {
        addRect(r);
        return;
    }

    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    const double rxx2 = w * xRadius / 100;
    const double ryy2 = h * yRadius / 100;

    ensureData();
    detach();
    const bool wasEmpty = d_func()->elements.size() < 2;
    addRoundedOutline(this, x, y, w, h, rxx2, ryy2);
    d_func()->needsMoveTo = true;
    d_func()->convexHint = wasEmpty;
}

void ZPainterPath::addRoundRect(const ZRectF &rect, int xRnd, int yRnd)
{
    if (xRnd >= 100)
        xRnd = 99;
    if (yRnd >= 100)
        yRnd = 99;
    if (xRnd <= 0 || yRnd <= 0) {
        addRect(rect);
        return;
    }

    // Past the clamps this is the percentage form of a rounded rectangle.
    addRoundedRect(rect, xRnd, yRnd, Zo::RelativeSize);
}

void ZPainterPath::addRoundRect(const ZRectF &r, int roundness)
{
    int xRnd = roundness;
    int yRnd = roundness;
    if (r.width() > r.height())
        xRnd = scaledRoundness(roundness, r.height(), r.width());
    else
        yRnd = scaledRoundness(roundness, r.width(), r.height());
    addRoundRect(r, xRnd, yRnd);
}

void ZPainterPath::addPolygon(const ZPolygonF &polygon)
{
    if (polygon.isEmpty())
        return;

    ensureData();
    detach();
    ZPainterPathData *d = d_func();
    d->elements.reserve(d->elements.size() + polygon.size());

    moveTo(polygon.first());
    for (int i = 1; i < polygon.size(); ++i)
        d->elements.append(makeElement(polygon.at(i).x(), polygon.at(i).y(), LineToElement));
}

void ZPainterPath::addPath(const ZPainterPath &other)
{
    if (other.isEmpty())
        return;

    // Holding a share keeps other's elements intact when other is this path.
    const ZPainterPath source(other);
    ensureData();
    detach();
    ZPainterPathData *d = d_func();
    const ZPainterPathData *od = source.d_func();

    if (d->elements.last().type == MoveToElement)
        d->elements.removeLast();

    const int cStart = d->elements.size() + od->subpathStart;
    d->elements += od->elements;
    d->subpathStart = cStart;
    d->needsMoveTo = od->isClosed();
}

void ZPainterPath::connectPath(const ZPainterPath &other)
{
    if (other.isEmpty())
        return;

    const ZPainterPath source(other);
    ensureData();
    detach();
    ZPainterPathData *d = d_func();
    const ZPainterPathData *od = source.d_func();

    if (d->elements.last().type == MoveToElement)
        d->elements.removeLast();

    int first = d->elements.size();
    int cStart = first + od->subpathStart;
    d->elements += od->elements;

    if (first != 0)
        d->elements[first].type = LineToElement;

    // No zero-length line where the other path starts on this one's end.
    if (first > 0 && ZPointF(d->elements.at(first - 1)) == ZPointF(d->elements.at(first))) {
        d->elements.remove(first--);
        --cStart;
    }

    if (cStart != first)
        d->subpathStart = cStart;
}
