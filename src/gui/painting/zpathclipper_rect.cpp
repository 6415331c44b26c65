#include "gui/painting/zpathclipper_p.h"

#include "gui/painting/zbezier_p.h"
#include "gui/painting/ztransform.h"

namespace {

// Each subpath is cut against one side at a time; curves are cut at their exact parameters.
template <ZPathClipper::RectEdge side>
struct EdgeTraits
{
    static constexpr bool vertical = side == ZPathClipper::LeftEdge || side == ZPathClipper::RightEdge;
    static bool isOutside(const ZPointF &p, double t)
    {
        switch (side) {
        case ZPathClipper::LeftEdge:
            return p.x() < t;
        case ZPathClipper::RightEdge:
            return p.x() > t;
        case ZPathClipper::TopEdge:
            return p.y() < t;
        case ZPathClipper::BottomEdge:
            return p.y() > t;
        }
        return false;
    }
    static ZPointF edgeCrossPoint(const ZPointF &a, const ZPointF &b, double t)
    {
        if (vertical)
            return ZLineF(a, b).pointAt((t - a.x()) / (b.x() - a.x()));
        return ZLineF(a, b).pointAt((t - a.y()) / (b.y() - a.y()));
    }
};

void appendLine(ZPainterPath &path, const ZLineF &line)
{
    if (path.elementCount() == 0)
        path.moveTo(line.p1());
    else
        path.lineTo(line.p1());
    path.lineTo(line.p2());
}

void appendCurve(ZPainterPath &path, const ZBezier &bezier)
{
    if (path.elementCount() == 0)
        path.moveTo(bezier.pt1());
    else
        path.lineTo(bezier.pt1());
    path.cubicTo(bezier.pt2(), bezier.pt3(), bezier.pt4());
}

template <ZPathClipper::RectEdge side>
void clipLineToEdge(const ZPointF &a, const ZPointF &b, double t, ZPainterPath &result)
{
    typedef EdgeTraits<side> E;
    const bool outA = E::isOutside(a, t);
    const bool outB = E::isOutside(b, t);
    if (outA && outB)
        return;
    if (outA)
        appendLine(result, ZLineF(E::edgeCrossPoint(a, b, t), b));
    else if (outB)
        appendLine(result, ZLineF(a, E::edgeCrossPoint(a, b, t)));
    else
        appendLine(result, ZLineF(a, b));
}

template <ZPathClipper::RectEdge side>
void clipCurveToEdge(const ZPointF &a, const ZPointF &b, const ZPointF &c, const ZPointF &d, double t,
                     ZPainterPath &result)
{
    typedef EdgeTraits<side> E;
    const ZBezier bezier = ZBezier::fromPoints(a, b, c, d);
    const int n = int(E::isOutside(a, t)) + int(E::isOutside(b, t)) + int(E::isOutside(c, t))
                  + int(E::isOutside(d, t));
    if (n == 4)
        return;
    if (n == 0) {
        appendCurve(result, bezier);
        return;
    }
    const ZTransform flip = E::vertical ? ZTransform(0, 1, 1, 0, 0, 0) : ZTransform();
    const ZBezier flipped = bezier.mapBy(flip);

    double t0 = 0, t1 = 1;
    const int k = flipped.stationaryYPoints(t0, t1);
    double params[4];
    ZPointF points[4];
    int count = 0;
    params[count] = 0;
    points[count++] = bezier.pt1();
    if (k > 0) {
        params[count] = t0;
        points[count++] = bezier.pointAt(t0);
    }
    if (k > 1) {
        params[count] = t1;
        points[count++] = bezier.pointAt(t1);
    }
    params[count] = 1;
    points[count++] = bezier.pt4();

    double lastT = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const bool oA = E::isOutside(points[i], t);
        const bool oB = E::isOutside(points[i + 1], t);
        if (oA != oB) {
            const double tc = flipped.tForY(params[i], params[i + 1], t);
            if (oB)
                appendCurve(result, bezier.getSubRange(lastT, tc));
            lastT = tc;
        }
    }
    if (!E::isOutside(bezier.pt4(), t))
        appendCurve(result, bezier.getSubRange(lastT, 1));
}

template <ZPathClipper::RectEdge side>
ZPainterPath clipToEdge(const ZPainterPath &path, double t)
{
    ZPainterPath result;
    const int count = path.elementCount();
    for (int i = 1; i < count; ++i) {
        const ZPainterPath::Element element = path.elementAt(i);
        Z_ASSERT_X(!element.isMoveTo(), "clipToEdge", "!element.isMoveTo()");
        if (element.type == ZPainterPath::LineToElement) {
            clipLineToEdge<side>(path.elementAt(i - 1), element, t, result);
        } else {
            clipCurveToEdge<side>(path.elementAt(i - 1), element, path.elementAt(i + 1), path.elementAt(i + 2), t,
                                  result);
            i += 2;
        }
    }
    const ZPointF first = path.elementAt(0);
    const ZPointF last = path.elementAt(count - 1);
    if (last != first)
        clipLineToEdge<side>(last, first, t, result);
    return result;
}

ZList<ZPainterPath> toSubpaths(const ZPainterPath &path)
{
    ZList<ZPainterPath> list;
    if (path.isEmpty())
        return list;
    ZPainterPath current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case ZPainterPath::MoveToElement:
            if (current.elementCount() > 1)
                list.append(current);
            current = ZPainterPath();
            current.moveTo(e);
            break;
        case ZPainterPath::LineToElement:
            current.lineTo(e);
            break;
        case ZPainterPath::CurveToElement:
            current.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        default:
            Z_ASSERT_X(false, "toSubpaths", "!\"toSubpaths(), bad element type\"");
            break;
        }
    }
    if (current.elementCount() > 1)
        list.append(current);
    return list;
}

} // namespace

ZPainterPath ZPathClipper::intersect(const ZPainterPath &path, const ZRectF &rect)
{
    const ZList<ZPainterPath> subpaths = toSubpaths(path);
    ZPainterPath result;
    result.setFillRule(path.fillRule());
    for (ZPainterPath s : subpaths) {
        ZRectF bounds = s.boundingRect();
        if (!bounds.intersects(rect))
            continue;
        if (bounds.left() < rect.left())
            s = clipToEdge<LeftEdge>(s, rect.left());
        if (bounds.right() > rect.right())
            s = clipToEdge<RightEdge>(s, rect.right());
        bounds = s.boundingRect();
        if (bounds.top() < rect.top())
            s = clipToEdge<TopEdge>(s, rect.top());
        if (bounds.bottom() > rect.bottom())
            s = clipToEdge<BottomEdge>(s, rect.bottom());
        if (s.elementCount() > 1)
            result.addPath(s);
    }
    return result;
}
