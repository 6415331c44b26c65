// Painter path queries: equality, bounds, containment, reversal, flattening into polygons,
// length and the percent queries. Only the two bounds queries write, into the payload's
// caches.

#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/tools/zline.h"
#include "gui/painting/zbezier_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <cfloat>
#include <cmath>

namespace {

typedef ZPainterPath::Element Element;

// Measuring a curve to 0.01 takes about sqrt(length / 0.01) pieces, and finding the parameter
// at a length repeats that; past this length both would run for hours on data read from a
// stream, so the tolerance grows with the curve and the parameter search is skipped.
constexpr double maxExactLength = 1e7;

double controlPolygonLength(const ZBezier &b)
{
    return ZLineF(b.pt1(), b.pt2()).length() + ZLineF(b.pt2(), b.pt3()).length()
           + ZLineF(b.pt3(), b.pt4()).length();
}

double curveLength(const ZBezier &b)
{
    return b.length(std::max(0.01, controlPolygonLength(b) * (0.01 / maxExactLength)));
}

ZBezier curveAt(const ZVector<Element> &el, int i)
{
    return ZBezier::fromPoints(el.at(i - 1), el.at(i), el.at(i + 1), el.at(i + 2));
}

void widen(const ZPointF &p, double *minX, double *minY, double *maxX, double *maxY)
{
    if (p.x() > *maxX)
        *maxX = p.x();
    else if (p.x() < *minX)
        *minX = p.x();
    if (p.y() > *maxY)
        *maxY = p.y();
    else if (p.y() < *minY)
        *minY = p.y();
}

// The tight box of a cubic: its end points widened by the points where either coordinate's
// derivative is zero.
ZRectF curveExtremaBounds(const ZBezier &b)
{
    double minX = std::min(b.x1, b.x4), maxX = std::max(b.x1, b.x4);
    double minY = std::min(b.y1, b.y4), maxY = std::max(b.y1, b.y4);
    const double axes[2][4] = {{b.x1, b.x2, b.x3, b.x4}, {b.y1, b.y2, b.y3, b.y4}};
    for (const auto &p : axes) {
        const double a = 3 * (-p[0] + 3 * p[1] - 3 * p[2] + p[3]);
        const double bb = 6 * (p[0] - 2 * p[1] + p[2]);
        const double c = 3 * (-p[0] + p[1]);
        double ts[2];
        int n = 0;
        if (zFuzzyIsNull(a)) {
            if (!zFuzzyIsNull(bb))
                ts[n++] = -c / bb;
        } else {
            const double disc = bb * bb - 4 * a * c;
            if (disc >= 0) {
                const double s = std::sqrt(disc);
                ts[n++] = (-bb + s) / (2 * a);
                ts[n++] = (-bb - s) / (2 * a);
            }
        }
        for (int k = 0; k < n; ++k) {
            if (ts[k] >= 0 && ts[k] <= 1)
                widen(b.pointAt(ts[k]), &minX, &minY, &maxX, &maxY);
        }
    }
    return ZRectF(minX, minY, maxX - minX, maxY - minY);
}

void windingOfLine(const ZPointF &p1, const ZPointF &p2, const ZPointF &pos, int *winding)
{
    double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    if (zFuzzyCompare(y1, y2))
        return;
    int dir = 1;
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dir = -1;
    }
    if (pos.y() < y1 || pos.y() >= y2)
        return;
    const double x = x1 + ((x2 - x1) / (y2 - y1)) * (pos.y() - y1);
    if (x <= pos.x())
        *winding += dir;
}

void windingOfCurve(const ZBezier &curve, const ZPointF &pos, int *winding, int depth)
{
    const ZRectF r = curve.bounds();
    // Written to reject NaN bounds too: splits of huge curves overflow, and a NaN box would
    // otherwise recurse into every half down to the depth limit.
    if (!(pos.y() >= r.y() && pos.y() < r.y() + r.height()))
        return;
    if (depth == 32 || (r.width() < 0.001 && r.height() < 0.001)) {
        if (curve.x1 <= pos.x())
            *winding += curve.y4 > curve.y1 ? 1 : -1;
        return;
    }
    ZBezier first, second;
    curve.split(&first, &second);
    windingOfCurve(first, pos, winding, depth + 1);
    windingOfCurve(second, pos, winding, depth + 1);
}

enum Outcode { Left = 1, Right = 2, Top = 4, Bottom = 8 };

int horizontalCode(double x, const ZRectF &r)
{
    return x < r.left() ? Left : x > r.right() ? Right : 0;
}

int verticalCode(double y, const ZRectF &r)
{
    return y < r.top() ? Top : y > r.bottom() ? Bottom : 0;
}

bool lineCrossesRect(double x1, double y1, double x2, double y2, const ZRectF &r)
{
    const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    int c1 = horizontalCode(x1, r) | verticalCode(y1, r);
    int c2 = horizontalCode(x2, r) | verticalCode(y2, r);
    if ((c1 & c2) || (c1 == 0 && c2 == 0))
        return false;
    const double dx = x2 - x1, dy = y2 - y1;
    // A shared Left or Right bit was rejected above, so dx is not 0 where it divides.
    if (x1 < left) {
        y1 += dy / dx * (left - x1);
        x1 = left;
    } else if (x1 > right) {
        y1 -= dy / dx * (x1 - right);
        x1 = right;
    }
    if (x2 < left) {
        y2 += dy / dx * (left - x2);
        x2 = left;
    } else if (x2 > right) {
        y2 -= dy / dx * (x2 - right);
        x2 = right;
    }
    c1 = verticalCode(y1, r);
    c2 = verticalCode(y2, r);
    if (c1 & c2)
        return false;
    if (y1 < top)
        x1 += dx / dy * (top - y1);
    else if (y1 > bottom)
        x1 -= dx / dy * (y1 - bottom);
    if (y2 < top)
        x2 += dx / dy * (top - y2);
    else if (y2 > bottom)
        x2 -= dx / dy * (y2 - bottom);
    c1 = horizontalCode(x1, r);
    c2 = horizontalCode(x2, r);
    return !(c1 & c2);
}

bool curveCrossesHorizontal(const ZBezier &c, double y, double x1, double x2, int depth)
{
    const ZRectF r = c.bounds();
    if (y >= r.top() && y < r.bottom() && x1 <= r.right() && r.left() < x2) {
        if (depth == 32 || (r.width() < 0.01 && r.height() < 0.01))
            return true;
        ZBezier a, b;
        c.split(&a, &b);
        return curveCrossesHorizontal(a, y, x1, x2, depth + 1)
               || curveCrossesHorizontal(b, y, x1, x2, depth + 1);
    }
    return false;
}

bool curveCrossesVertical(const ZBezier &c, double x, double y1, double y2, int depth)
{
    const ZRectF r = c.bounds();
    if (x >= r.left() && x < r.right() && y1 <= r.bottom() && r.top() < y2) {
        if (depth == 32 || (r.width() < 0.01 && r.height() < 0.01))
            return true;
        ZBezier a, b;
        c.split(&a, &b);
        return curveCrossesVertical(a, x, y1, y2, depth + 1)
               || curveCrossesVertical(b, x, y1, y2, depth + 1);
    }
    return false;
}

bool outlineCrossesRect(const ZVector<Element> &el, const ZRectF &rect)
{
    ZPointF lastPoint, lastStart;
    for (int i = 0; i < el.size(); ++i) {
        const Element &e = el.at(i);
        switch (e.type) {
        case ZPainterPath::MoveToElement:
            if (i > 0 && lastPoint != lastStart
                && lineCrossesRect(lastPoint.x(), lastPoint.y(), lastStart.x(), lastStart.y(),
                                   rect))
                return true;
            lastStart = lastPoint = e;
            break;
        case ZPainterPath::LineToElement:
            if (lineCrossesRect(lastPoint.x(), lastPoint.y(), e.x, e.y, rect))
                return true;
            lastPoint = e;
            break;
        case ZPainterPath::CurveToElement: {
            const ZBezier c = ZBezier::fromPoints(lastPoint, e, el.at(i + 1), el.at(i + 2));
            if (curveCrossesHorizontal(c, rect.top(), rect.left(), rect.right(), 0)
                || curveCrossesHorizontal(c, rect.bottom(), rect.left(), rect.right(), 0)
                || curveCrossesVertical(c, rect.left(), rect.top(), rect.bottom(), 0)
                || curveCrossesVertical(c, rect.right(), rect.top(), rect.bottom(), 0))
                return true;
            lastPoint = el.at(i + 2);
            i += 2;
            break;
        }
        default:
            break;
        }
    }
    return lastPoint != lastStart
           && lineCrossesRect(lastPoint.x(), lastPoint.y(), lastStart.x(), lastStart.y(), rect);
}

double cubicSlopeAt(double t, double a, double b, double c, double d)
{
    return 3 * t * t * (d - 3 * c + 3 * b - a) + 6 * t * (c - 2 * b + a) + 3 * (b - a);
}

ZBezier zeroCurve()
{
    return ZBezier::fromPoints(ZPointF(), ZPointF(), ZPointF(), ZPointF());
}

// The line or curve holding fraction t of the length; start gets the length before it.
ZBezier segmentAtPercent(const ZPainterPath &path, double total, double t, double *start,
                         double *segmentLength)
{
    *start = 0;
    *segmentLength = 0;
    if (t > 1)
        return zeroCurve();
    const ZVector<Element> &el = path.d_func()->elements;
    const int last = el.size() - 1;
    double cur = 0;
    // A path without length ends at its first segment rather than dividing by zero.
    const auto reached = [&](double c) { return total <= 0 || c / total >= t; };
    for (int i = 0; i <= last; ++i) {
        const Element &e = el.at(i);
        if (e.type == ZPainterPath::LineToElement) {
            const ZPointF a = el.at(i - 1);
            const double l = ZLineF(a, e).length();
            cur += l;
            if (i == last || reached(cur)) {
                *segmentLength = l;
                const ZPointF dd = ZPointF(e) - a;
                return ZBezier::fromPoints(a, a + dd / 3, a + 2 * dd / 3, e);
            }
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZBezier b = curveAt(el, i);
            const double l = curveLength(b);
            cur += l;
            if (i + 2 == last || reached(cur)) {
                *segmentLength = l;
                return b;
            }
            i += 2;
        }
        *start = cur;
    }
    return zeroCurve();
}

ZTransform toTransform(const ZMatrix &m)
{
    return ZTransform(m);
}

// The derivative (m1, m2) of the segment at fraction t of the length; false for an empty path
// or a segment without length, which never divides by that length.
bool tangentAtPercent(const ZPainterPath &path, double t, double *m1, double *m2)
{
    if (path.isEmpty())
        return false;
    const double total = path.length();
    double start = 0, l = 0;
    const ZBezier b = segmentAtPercent(path, total, t, &start, &l);
    if (!(l > 0))
        return false;
    const double u = (total * t - start) / l;
    *m1 = cubicSlopeAt(u, b.x1, b.x2, b.x3, b.x4);
    *m2 = cubicSlopeAt(u, b.y1, b.y2, b.y3, b.y4);
    return true;
}

} // namespace

bool ZPainterPath::operator==(const ZPainterPath &path) const
{
    const ZPainterPathData *d = d_ptr;
    const ZPainterPathData *o = path.d_ptr;
    if (d == o)
        return true;
    if (!d || !o)
        return false;
    if (d->fillRule != o->fillRule || d->elements.size() != o->elements.size())
        return false;
    const ZSizeF epsilon = boundingRect().size() * 1e-12;
    for (int i = 0; i < d->elements.size(); ++i) {
        const Element &a = d->elements.at(i);
        const Element &b = o->elements.at(i);
        if (a.type != b.type || std::fabs(a.x - b.x) > epsilon.width()
            || std::fabs(a.y - b.y) > epsilon.height())
            return false;
    }
    return true;
}

bool ZPainterPath::operator!=(const ZPainterPath &path) const
{
    return !(*this == path);
}

ZPointF ZPainterPath::currentPosition() const
{
    return !d_ptr || d_ptr->elements.isEmpty() ? ZPointF() : ZPointF(d_ptr->elements.last());
}

ZRectF ZPainterPath::boundingRect() const
{
    if (!d_ptr)
        return ZRectF();
    if (d_ptr->boundsDirty)
        computeBoundingRect();
    return d_ptr->cachedBounds;
}

ZRectF ZPainterPath::controlPointRect() const
{
    if (!d_ptr)
        return ZRectF();
    if (d_ptr->controlBoundsDirty)
        computeControlPointRect();
    return d_ptr->cachedControlBounds;
}

void ZPainterPath::computeBoundingRect() const
{
    ZPainterPathData *d = d_ptr;
    d->boundsDirty = false;
    const ZVector<Element> &el = d->elements;
    if (el.isEmpty()) {
        d->cachedBounds = ZRectF();
        return;
    }
    double minX = el.first().x, maxX = minX, minY = el.first().y, maxY = minY;
    for (int i = 1; i < el.size(); ++i) {
        const Element &e = el.at(i);
        if (e.type == CurveToElement) {
            const ZRectF r = curveExtremaBounds(curveAt(el, i));
            widen(r.topLeft(), &minX, &minY, &maxX, &maxY);
            widen(r.bottomRight(), &minX, &minY, &maxX, &maxY);
            i += 2;
        } else {
            widen(e, &minX, &minY, &maxX, &maxY);
        }
    }
    d->cachedBounds = ZRectF(minX, minY, maxX - minX, maxY - minY);
}

void ZPainterPath::computeControlPointRect() const
{
    ZPainterPathData *d = d_ptr;
    d->controlBoundsDirty = false;
    const ZVector<Element> &el = d->elements;
    if (el.isEmpty()) {
        d->cachedControlBounds = ZRectF();
        return;
    }
    double minX = el.first().x, maxX = minX, minY = el.first().y, maxY = minY;
    for (int i = 1; i < el.size(); ++i)
        widen(el.at(i), &minX, &minY, &maxX, &maxY);
    d->cachedControlBounds = ZRectF(minX, minY, maxX - minX, maxY - minY);
}

bool ZPainterPath::contains(const ZPointF &pt) const
{
    if (isEmpty() || !controlPointRect().contains(pt))
        return false;
    const ZVector<Element> &el = d_ptr->elements;
    int winding = 0;
    ZPointF lastPoint, lastStart;
    for (int i = 0; i < el.size(); ++i) {
        const Element &e = el.at(i);
        switch (e.type) {
        case MoveToElement:
            if (i > 0)
                windingOfLine(lastPoint, lastStart, pt, &winding);
            lastStart = lastPoint = e;
            break;
        case LineToElement:
            windingOfLine(lastPoint, e, pt, &winding);
            lastPoint = e;
            break;
        case CurveToElement:
            windingOfCurve(ZBezier::fromPoints(lastPoint, e, el.at(i + 1), el.at(i + 2)), pt,
                           &winding, 0);
            lastPoint = el.at(i + 2);
            i += 2;
            break;
        default:
            break;
        }
    }
    if (lastPoint != lastStart)
        windingOfLine(lastPoint, lastStart, pt, &winding);
    return d_ptr->fillRule == Zo::WindingFill ? winding != 0 : winding % 2 != 0;
}

bool ZPainterPath::intersects(const ZRectF &rect) const
{
    if (elementCount() == 1 && rect.contains(ZPointF(d_ptr->elements.first())))
        return true;
    if (isEmpty())
        return false;
    const ZRectF cp = controlPointRect();
    const ZRectF rn = rect.normalized();
    // Touching bounds still count: the outline may run along the shared edge.
    if (std::max(cp.left(), rn.left()) > std::min(cp.right(), rn.right())
        || std::max(cp.top(), rn.top()) > std::min(cp.bottom(), rn.bottom()))
        return false;
    if (outlineCrossesRect(d_ptr->elements, rect))
        return true;
    if (contains(rect.center()))
        return true;
    for (const Element &e : d_ptr->elements) {
        if (e.type == MoveToElement && rect.contains(ZPointF(e)))
            return true;
    }
    return false;
}

bool ZPainterPath::contains(const ZRectF &rect) const
{
    if (isEmpty() || !controlPointRect().contains(rect))
        return false;
    const bool winding = d_ptr->fillRule == Zo::WindingFill;
    if (outlineCrossesRect(d_ptr->elements, rect)) {
        if (!winding)
            return false;
        if (!contains(rect.topLeft()) || !contains(rect.topRight())
            || !contains(rect.bottomRight()) || !contains(rect.bottomLeft()))
            return false;
    }
    if (!contains(rect.center()))
        return false;
    // A subpath starting inside the rectangle may cut a hole into it.
    const ZVector<Element> &el = d_ptr->elements;
    for (int i = 0; i < el.size(); ++i) {
        if (el.at(i).type != MoveToElement || !rect.contains(ZPointF(el.at(i))))
            continue;
        if (!winding)
            return false;
        for (++i; i < el.size() && el.at(i).type != MoveToElement; ++i) {
            const Element &e = el.at(i);
            if (e.type == LineToElement && !contains(ZPointF(e)))
                return false;
            if (e.type == CurveToElement) {
                if (!contains(ZPointF(el.at(i + 2))))
                    return false;
                i += 2;
            }
        }
        --i;
    }
    return true;
}

ZPainterPath ZPainterPath::toReversed() const
{
    if (isEmpty())
        return *this;
    const ZVector<Element> &el = d_ptr->elements;
    ZPainterPath rev;
    rev.moveTo(el.last());
    for (int i = el.size() - 1; i >= 1; --i) {
        const Element &e = el.at(i);
        const Element &prev = el.at(i - 1);
        switch (e.type) {
        case MoveToElement:
            rev.moveTo(prev);
            break;
        case LineToElement:
            rev.lineTo(prev);
            break;
        case CurveToDataElement: {
            Z_ASSERT(i >= 3);
            Z_ASSERT(prev.type == CurveToDataElement);
            const Element &cp1 = el.at(i - 2);
            Z_ASSERT(cp1.type == CurveToElement);
            rev.cubicTo(prev, cp1, el.at(i - 3));
            i -= 2;
            break;
        }
        default:
            Z_ASSERT(!"zo_reversed_path");
            break;
        }
    }
    return rev;
}

ZList<ZPolygonF> ZPainterPath::toSubpathPolygons(const ZTransform &matrix) const
{
    ZList<ZPolygonF> flatCurves;
    if (isEmpty())
        return flatCurves;
    const ZVector<Element> &el = d_ptr->elements;
    ZPolygonF current;
    for (int i = 0; i < el.size(); ++i) {
        const Element &e = el.at(i);
        switch (e.type) {
        case MoveToElement:
            if (current.size() > 1)
                flatCurves.append(current);
            current.clear();
            current.reserve(16);
            current.append(matrix.map(ZPointF(e)));
            break;
        case LineToElement:
            current.append(matrix.map(ZPointF(e)));
            break;
        case CurveToElement: {
            Z_ASSERT(el.at(i + 1).type == ZPainterPath::CurveToDataElement);
            Z_ASSERT(el.at(i + 2).type == ZPainterPath::CurveToDataElement);
            const ZBezier b = ZBezier::fromPoints(matrix.map(ZPointF(el.at(i - 1))),
                                                  matrix.map(ZPointF(e)),
                                                  matrix.map(ZPointF(el.at(i + 1))),
                                                  matrix.map(ZPointF(el.at(i + 2))));
            b.addToPolygon(&current, 0.5);
            i += 2;
            break;
        }
        default:
            Z_ASSERT(!"ZPainterPath::toSubpathPolygons(), bad element type");
            break;
        }
    }
    if (current.size() > 1)
        flatCurves.append(current);
    return flatCurves;
}

ZList<ZPolygonF> ZPainterPath::toFillPolygons(const ZTransform &matrix) const
{
    ZList<ZPolygonF> polys;
    const ZList<ZPolygonF> subpaths = toSubpathPolygons(matrix);
    const int count = subpaths.size();
    if (count == 0)
        return polys;

    ZList<ZRectF> bounds;
    bounds.reserve(count);
    for (int i = 0; i < count; ++i)
        bounds.append(subpaths.at(i).boundingRect());

    ZVector<ZList<int>> isects(count);
    for (int i = 0; i < count; ++i) {
        if (subpaths.at(i).size() <= 2)
            continue;
        for (int j = 0; j < count; ++j) {
            if (bounds.at(i).intersects(bounds.at(j)))
                isects[i].append(j);
        }
    }

    // Fold every group reachable from group i into it; the walk sees what it appends.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < isects.at(i).size(); ++j) {
            const int member = isects.at(i).at(j);
            if (member == i)
                continue;
            const ZList<int> other = isects.at(member);
            for (int k : other) {
                if (k != i && !isects.at(i).contains(k))
                    isects[i].append(k);
            }
            isects[member].clear();
        }
    }

    for (int i = 0; i < count; ++i) {
        const ZList<int> &group = isects.at(i);
        if (group.isEmpty())
            continue;
        ZPolygonF poly;
        for (int j : group) {
            const ZPolygonF &sub = subpaths.at(j);
            poly += sub;
            if (!sub.isClosed())
                poly.append(sub.first());
            if (!poly.isClosed())
                poly.append(poly.first());
        }
        polys.append(poly);
    }
    return polys;
}

ZPolygonF ZPainterPath::toFillPolygon(const ZTransform &matrix) const
{
    const ZList<ZPolygonF> flats = toSubpathPolygons(matrix);
    ZPolygonF polygon;
    if (flats.isEmpty())
        return polygon;
    const ZPointF first = flats.first().first();
    for (int i = 0; i < flats.size(); ++i) {
        polygon += flats.at(i);
        if (!flats.at(i).isClosed())
            polygon.append(flats.at(i).first());
        if (i > 0)
            polygon.append(first);
    }
    return polygon;
}

ZList<ZPolygonF> ZPainterPath::toSubpathPolygons(const ZMatrix &matrix) const
{
    return toSubpathPolygons(toTransform(matrix));
}

ZList<ZPolygonF> ZPainterPath::toFillPolygons(const ZMatrix &matrix) const
{
    return toFillPolygons(toTransform(matrix));
}

ZPolygonF ZPainterPath::toFillPolygon(const ZMatrix &matrix) const
{
    return toFillPolygon(toTransform(matrix));
}

ZList<ZPolygonF> ZPainterPath::toSubpathPolygons() const
{
    return toSubpathPolygons(ZTransform());
}

ZList<ZPolygonF> ZPainterPath::toFillPolygons() const
{
    return toFillPolygons(ZTransform());
}

ZPolygonF ZPainterPath::toFillPolygon() const
{
    return toFillPolygon(ZTransform());
}

double ZPainterPath::length() const
{
    if (isEmpty())
        return 0;
    const ZVector<Element> &el = d_ptr->elements;
    double len = 0;
    for (int i = 1; i < el.size(); ++i) {
        const Element &e = el.at(i);
        if (e.type == LineToElement) {
            len += ZLineF(el.at(i - 1), e).length();
        } else if (e.type == CurveToElement) {
            len += curveLength(curveAt(el, i));
            i += 2;
        }
    }
    return len;
}

double ZPainterPath::percentAtLength(double len) const
{
    if (isEmpty() || len <= 0)
        return 0;
    const double total = length();
    if (len > total)
        return 1;
    const ZVector<Element> &el = d_ptr->elements;
    double cur = 0;
    for (int i = 1; i < el.size(); ++i) {
        const Element &e = el.at(i);
        if (e.type == LineToElement) {
            cur += ZLineF(el.at(i - 1), e).length();
            if (cur >= len)
                return len / total;
        } else if (e.type == CurveToElement) {
            const ZBezier b = curveAt(el, i);
            const double prev = cur;
            const double l = curveLength(b);
            cur += l;
            if (cur >= len) {
                // Huge curves are taken as evenly run (see maxExactLength).
                const double t = controlPolygonLength(b) < maxExactLength
                                     ? b.tAtLength(len - prev)
                                     : (len - prev) / l;
                return (t * l + prev) / total;
            }
            i += 2;
        }
    }
    return 0;
}

ZPointF ZPainterPath::pointAtPercent(double t) const
{
    if (t < 0 || t > 1) {
        zWarning("ZPainterPath::pointAtPercent accepts only values between 0 and 1");
        return ZPointF();
    }
    if (!d_ptr || d_ptr->elements.isEmpty())
        return ZPointF();
    if (d_ptr->elements.size() == 1)
        return d_ptr->elements.first();
    const double total = length();
    double start = 0, l = 0;
    const ZBezier b = segmentAtPercent(*this, total, t, &start, &l);
    // A segment without length is answered by its start point.
    double u = l > 0 ? (total * t - start) / l : 0;
    u = std::min(1.0, std::max(0.0, u));
    return b.pointAt(u);
}

double ZPainterPath::angleAtPercent(double t) const
{
    if (t < 0 || t > 1) {
        zWarning("ZPainterPath::angleAtPercent accepts only values between 0 and 1");
        return 0;
    }
    double m1 = 0, m2 = 0;
    if (!tangentAtPercent(*this, t, &m1, &m2))
        return 0;
    return ZLineF(0, 0, m1, m2).angle();
}

double ZPainterPath::slopeAtPercent(double t) const
{
    if (t < 0 || t > 1) {
        zWarning("ZPainterPath::slopeAtPercent accepts only values between 0 and 1");
        return 0;
    }
    double m1 = 0, m2 = 0;
    if (!tangentAtPercent(*this, t, &m1, &m2))
        return 0;
    if (m1 == 0)
        return DBL_MAX;
    return m2 / m1;
}
