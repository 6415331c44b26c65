// Cubic segments: flattening, length, parameter searches and offset curves.
//
// Flattening and offsetting work on fixed stacks of 10 segments, splitting in place (the
// second half into the split entry itself), so they neither recurse nor allocate.

#include "gui/painting/zbezier_p.h"

#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <cmath>

ZBezier ZBezier::mapBy(const ZTransform &transform) const
{
    return fromPoints(transform.map(pt1()), transform.map(pt2()), transform.map(pt3()), transform.map(pt4()));
}

ZBezier ZBezier::getSubRange(zreal t0, zreal t1) const
{
    ZBezier result;
    ZBezier temp;

    // The right part of the split at t1 is not needed.
    if (zFuzzyIsNull(t1 - zreal(1.))) {
        result = *this;
    } else {
        temp = *this;
        temp.parameterSplitLeft(t1, &result);
    }

    // [0, t1] rescaled: t0 sits at t0 / t1 of it.
    if (!zFuzzyIsNull(t0))
        result.parameterSplitLeft(t0 / t1, &temp);

    return result;
}

ZPolygonF ZBezier::toPolygon(zreal bezier_flattening_threshold) const
{
    ZPolygonF polygon;
    polygon.append(ZPointF(x1, y1));
    addToPolygon(&polygon, bezier_flattening_threshold);
    return polygon;
}

namespace {

// Shared by both flattening targets; Sink::add appends one point.
template <typename Sink>
void flattenInto(const ZBezier &curve, Sink &&add, zreal threshold)
{
    ZBezier beziers[10];
    int levels[10];
    beziers[0] = curve;
    levels[0] = 9;
    int top = 0;

    while (top >= 0) {
        ZBezier *b = &beziers[top];
        // Flatness: distance of the control points from the chord, scaled by its length.
        zreal y4y1 = b->y4 - b->y1;
        zreal x4x1 = b->x4 - b->x1;
        zreal l = zAbs(x4x1) + zAbs(y4y1);
        zreal d;
        if (l > 1.) {
            d = zAbs((x4x1) * (b->y1 - b->y2) - (y4y1) * (b->x1 - b->x2))
                + zAbs((x4x1) * (b->y1 - b->y3) - (y4y1) * (b->x1 - b->x3));
        } else {
            d = zAbs(b->x1 - b->x2) + zAbs(b->y1 - b->y2) + zAbs(b->x1 - b->x3) + zAbs(b->y1 - b->y3);
            l = 1.;
        }
        if (d < threshold * l || levels[top] == 0) {
            add(ZPointF(b->x4, b->y4));
            --top;
        } else {
            b->split(b + 1, b);
            levels[top + 1] = --levels[top];
            ++top;
        }
    }
}

} // namespace

void ZBezier::addToPolygon(ZPolygonF *polygon, zreal bezier_flattening_threshold) const
{
    flattenInto(*this, [polygon](const ZPointF &p) { polygon->append(p); }, bezier_flattening_threshold);
}

void ZBezier::addToPolygon(ZDataBuffer<ZPointF> &polygon, zreal bezier_flattening_threshold) const
{
    flattenInto(*this, [&polygon](const ZPointF &p) { polygon.add(p); }, bezier_flattening_threshold);
}

ZRectF ZBezier::bounds() const
{
    zreal xmin = x1;
    zreal xmax = x1;
    if (x2 < xmin)
        xmin = x2;
    else if (x2 > xmax)
        xmax = x2;
    if (x3 < xmin)
        xmin = x3;
    else if (x3 > xmax)
        xmax = x3;
    if (x4 < xmin)
        xmin = x4;
    else if (x4 > xmax)
        xmax = x4;

    zreal ymin = y1;
    zreal ymax = y1;
    if (y2 < ymin)
        ymin = y2;
    else if (y2 > ymax)
        ymax = y2;
    if (y3 < ymin)
        ymin = y3;
    else if (y3 > ymax)
        ymax = y3;
    if (y4 < ymin)
        ymin = y4;
    else if (y4 > ymax)
        ymax = y4;
    return ZRectF(xmin, ymin, xmax - xmin, ymax - ymin);
}

namespace {

enum ShiftResult {
    OffsetAccepted = 0,
    OffsetDegenerate = 1,
    OffsetNeedsSplit = 2,
    OffsetSemicircle = 3
};

ZPointF unitNormal(const ZPointF &from, const ZPointF &to)
{
    ZLineF edge(ZPointF(0, 0), to - from);
    ZLineF n = edge.normalVector().unitVector();
    return ZPointF(n.dx(), n.dy());
}

zreal dot(const ZPointF &a, const ZPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

ShiftResult isOffsetAcceptable(const ZBezier *b1, const ZBezier *b2, zreal offset, zreal threshold)
{
    const zreal o2 = offset * offset;
    const zreal max_dist_line = threshold * offset * offset;
    const zreal max_dist_normal = threshold * offset;
    const zreal spacing = zreal(0.25);
    for (zreal i = spacing; i < zreal(0.99); i += spacing) {
        ZPointF p1 = b1->pointAt(i);
        ZPointF p2 = b2->pointAt(i);
        zreal d = (p1.x() - p2.x()) * (p1.x() - p2.x()) + (p1.y() - p2.y()) * (p1.y() - p2.y());
        if (zAbs(d - o2) > max_dist_line)
            return OffsetNeedsSplit;

        ZPointF normalPoint = b1->normalVector(i);
        zreal l = zAbs(normalPoint.x()) + zAbs(normalPoint.y());
        if (l != zreal(0.)) {
            d = zAbs(normalPoint.x() * (p1.y() - p2.y()) - normalPoint.y() * (p1.x() - p2.x())) / l;
            if (d > max_dist_normal)
                return OffsetNeedsSplit;
        }
    }
    return OffsetAccepted;
}

ShiftResult offsetSegment(const ZBezier *orig, ZBezier *shifted, zreal offset, zreal threshold)
{
    int map[4];
    bool p1_p2_equal = orig->x1 == orig->x2 && orig->y1 == orig->y2;
    bool p2_p3_equal = orig->x2 == orig->x3 && orig->y2 == orig->y3;
    bool p3_p4_equal = orig->x3 == orig->x4 && orig->y3 == orig->y4;

    ZPointF points[4];
    int np = 0;
    points[np] = ZPointF(orig->x1, orig->y1);
    map[0] = 0;
    ++np;
    if (!p1_p2_equal) {
        points[np] = ZPointF(orig->x2, orig->y2);
        ++np;
    }
    map[1] = np - 1;
    if (!p2_p3_equal) {
        points[np] = ZPointF(orig->x3, orig->y3);
        ++np;
    }
    map[2] = np - 1;
    if (!p3_p4_equal) {
        points[np] = ZPointF(orig->x4, orig->y4);
        ++np;
    }
    map[3] = np - 1;
    if (np == 1)
        return OffsetDegenerate;

    // A turn tighter than the offset: the offset curve is close to a half circle.
    if (np == 4) {
        ZRectF b = orig->bounds();
        if (b.width() < zreal(.1) * offset && b.height() < zreal(.1) * offset) {
            zreal l = (orig->x1 - orig->x2) * (orig->x1 - orig->x2)
                      + (orig->y1 - orig->y2) * (orig->y1 - orig->y2) * (orig->x3 - orig->x4) * (orig->x3 - orig->x4)
                      + (orig->y3 - orig->y4) * (orig->y3 - orig->y4);
            zreal d = (orig->x1 - orig->x2) * (orig->x3 - orig->x4) + (orig->y1 - orig->y2) * (orig->y3 - orig->y4);
            if (d < 0 && d * d < zreal(0.8) * l)
                return OffsetSemicircle;
        }
    }

    ZPointF points_shifted[4];

    ZPointF prev = unitNormal(points[0], points[1]);
    points_shifted[0] = points[0] + offset * prev;

    for (int i = 1; i < np - 1; ++i) {
        ZPointF next = unitNormal(points[i], points[i + 1]);
        zreal r = 1 + dot(prev, next);
        if (zFuzzyIsNull(r)) {
            points_shifted[i] = points[i] + offset * prev;
        } else {
            zreal k = offset / r;
            points_shifted[i] = points[i] + k * (prev + next);
        }
        prev = next;
    }

    points_shifted[np - 1] = points[np - 1] + offset * prev;

    *shifted = ZBezier::fromPoints(points_shifted[map[0]], points_shifted[map[1]],
                                   points_shifted[map[2]], points_shifted[map[3]]);

    return isOffsetAcceptable(orig, shifted, offset, threshold);
}

ZPointF normalized(const ZPointF &p, bool *ok)
{
    zreal len = std::sqrt(p.x() * p.x() + p.y() * p.y());
    *ok = !zFuzzyIsNull(len);
    return *ok ? p / len : p;
}

bool addSemicircle(const ZBezier *b, zreal offset, ZBezier *out)
{
    ZPointF normals[3];

    bool ok0, ok2;
    normals[0] = normalized(ZPointF(b->y2 - b->y1, b->x1 - b->x2), &ok0);
    normals[2] = normalized(ZPointF(b->y4 - b->y3, b->x3 - b->x4), &ok2);
    if (!ok0 || !ok2)
        return false;

    zreal dx = b->x1 - b->x2 - b->x3 + b->x4;
    zreal dy = b->y1 - b->y2 - b->y3 + b->y4;
    normals[1] = ZPointF(dx, dy) / -std::sqrt(dx * dx + dy * dy);

    zreal angles[2];
    zreal sign = 1.;
    for (int i = 0; i < 2; ++i) {
        zreal cosAngle = dot(normals[i], normals[i + 1]);
        if (cosAngle > 1.)
            cosAngle = 1.;
        if (cosAngle < -1.)
            cosAngle = -1;
        angles[i] = std::acos(cosAngle) / M_PI;
    }

    if (angles[0] + angles[1] > 1.) {
        // More than a half circle: go round the other way.
        normals[1] = -normals[1];
        angles[0] = 1. - angles[0];
        angles[1] = 1. - angles[1];
        sign = -1.;
    }

    ZPointF circle[3];
    circle[0] = ZPointF(b->x1, b->y1) + normals[0] * offset;
    circle[1] = ZPointF(zreal(0.5) * (b->x1 + b->x4), zreal(0.5) * (b->y1 + b->y4)) + normals[1] * offset;
    circle[2] = ZPointF(b->x4, b->y4) + normals[2] * offset;

    for (int i = 0; i < 2; ++i) {
        zreal kappa = zreal(1.1045694996) * sign * offset * angles[i];

        out->x1 = circle[i].x();
        out->y1 = circle[i].y();
        out->x2 = circle[i].x() - normals[i].y() * kappa;
        out->y2 = circle[i].y() + normals[i].x() * kappa;
        out->x3 = circle[i + 1].x() + normals[i + 1].y() * kappa;
        out->y3 = circle[i + 1].y() - normals[i + 1].x() * kappa;
        out->x4 = circle[i + 1].x();
        out->y4 = circle[i + 1].y();

        ++out;
    }
    return true;
}

} // namespace

int ZBezier::shifted(ZBezier *curveSegments, int maxSegments, zreal offset, float threshold) const
{
    Z_ASSERT(curveSegments);
    Z_ASSERT(maxSegments > 0);

    if (x1 == x2 && x1 == x3 && x1 == x4 && y1 == y2 && y1 == y3 && y1 == y4)
        return 0;

    --maxSegments;
    ZBezier beziers[10];
redo:
    beziers[0] = *this;
    ZBezier *b = beziers;
    ZBezier *o = curveSegments;

    while (b >= beziers) {
        int stack_segments = int(b - beziers) + 1;
        if (stack_segments == 10 || o - curveSegments == maxSegments - stack_segments) {
            threshold *= 1.5f;
            if (threshold > 2.f)
                goto give_up;
            goto redo;
        }
        ShiftResult res = offsetSegment(b, o, offset, threshold);
        if (res == OffsetDegenerate) {
            --b;
            continue;
        } else if (res == OffsetAccepted) {
            ++o;
            --b;
            continue;
        } else if (res == OffsetSemicircle && !(maxSegments - (o - curveSegments) < 2)) {
            if (addSemicircle(b, offset, o))
                o += 2;
            --b;
            continue;
        }

        b->split(b + 1, b);
        ++b;
    }

give_up:
    while (b >= beziers) {
        ShiftResult res = offsetSegment(b, o, offset, threshold);

        // Accept what we have; a half-circle case is left out.
        if (res == OffsetAccepted || res == OffsetNeedsSplit)
            ++o;
        --b;
    }

    Z_ASSERT(o - curveSegments <= maxSegments);
    return int(o - curveSegments);
}

zreal ZBezier::length(zreal error) const
{
    zreal length = zreal(0.0);
    addIfClose(&length, error);
    return length;
}

void ZBezier::addIfClose(zreal *length, zreal error) const
{
    ZBezier left, right;

    zreal len = zreal(0.0);
    zreal chord = ZLineF(x1, y1, x4, y4).length();

    len = len + ZLineF(x1, y1, x2, y2).length();
    len = len + ZLineF(x2, y2, x3, y3).length();
    len = len + ZLineF(x3, y3, x4, y4).length();

    if ((len - chord) > error) {
        split(&left, &right);
        left.addIfClose(length, error);
        right.addIfClose(length, error);
        return;
    }

    *length = *length + len;
}

zreal ZBezier::tForY(zreal t0, zreal t1, zreal y) const
{
    zreal py0 = pointAt(t0).y();
    zreal py1 = pointAt(t1).y();

    if (py0 > py1) {
        std::swap(py0, py1);
        std::swap(t0, t1);
    }

    Z_ASSERT(py0 <= py1);

    if (py0 >= y)
        return t0;
    else if (py1 <= y)
        return t1;

    Z_ASSERT(py0 < y && y < py1);

    zreal lt = t0;
    zreal dt;
    do {
        zreal t = zreal(0.5) * (t0 + t1);

        zreal a, b, c, d;
        ZBezier::coefficients(t, a, b, c, d);
        zreal yt = a * y1 + b * y2 + c * y3 + d * y4;

        if (yt < y) {
            t0 = t;
            py0 = yt;
        } else {
            t1 = t;
            py1 = yt;
        }
        dt = lt - t;
        lt = t;
    } while (zAbs(dt) > zreal(1e-7));

    return t0;
}

int ZBezier::stationaryYPoints(zreal &t0, zreal &t1) const
{
    // dy/dt / 3 = a t^2 + b t + c
    const zreal a = -y1 + 3 * y2 - 3 * y3 + y4;
    const zreal b = 2 * y1 - 4 * y2 + 2 * y3;
    const zreal c = -y1 + y2;

    if (zFuzzyIsNull(a)) {
        if (zFuzzyIsNull(b))
            return 0;

        t0 = -c / b;
        return t0 > 0 && t0 < 1;
    }

    zreal reciprocal = b * b - 4 * a * c;

    if (zFuzzyIsNull(reciprocal)) {
        t0 = -b / (2 * a);
        return t0 > 0 && t0 < 1;
    } else if (reciprocal > 0) {
        zreal temp = std::sqrt(reciprocal);

        t0 = (-b - temp) / (2 * a);
        t1 = (-b + temp) / (2 * a);

        if (t1 < t0)
            std::swap(t0, t1);

        int count = 0;
        zreal t[2] = { 0, 1 };

        if (t0 > 0 && t0 < 1)
            t[count++] = t0;
        if (t1 > 0 && t1 < 1)
            t[count++] = t1;

        t0 = t[0];
        t1 = t[1];

        return count;
    }

    return 0;
}

zreal ZBezier::tAtLength(zreal l) const
{
    zreal len = length();
    zreal t = zreal(1.0);
    const zreal error = zreal(0.01);
    if (l > len || zFuzzyCompare(l, len))
        return t;

    t *= zreal(0.5);

    zreal lastBigger = zreal(1.0);
    while (true) {
        ZBezier right = *this;
        ZBezier left;
        right.parameterSplitLeft(t, &left);
        zreal lLen = left.length();
        if (zAbs(lLen - l) < error)
            break;

        if (lLen < l) {
            t += (lastBigger - t) * zreal(0.5);
        } else {
            lastBigger = t;
            t -= t * zreal(0.5);
        }
    }
    return t;
}

ZBezier ZBezier::bezierOnInterval(zreal t0, zreal t1) const
{
    if (t0 == 0 && t1 == 1)
        return *this;

    ZBezier bezier = *this;

    ZBezier result;
    bezier.parameterSplitLeft(t0, &result);
    zreal trueT = (t1 - t0) / (1 - t0);
    bezier.parameterSplitLeft(trueT, &result);

    return result;
}

ZLineF ZBezier::midTangent() const
{
    ZPointF mid = midPoint();
    ZLineF dir(ZLineF(x1, y1, x2, y2).pointAt(0.5), ZLineF(x3, y3, x4, y4).pointAt(0.5));
    return ZLineF(mid.x() - dir.dx(), mid.y() - dir.dy(),
                  mid.x() + dir.dx(), mid.y() + dir.dy());
}

ZLineF ZBezier::startTangent() const
{
    ZLineF tangent(pt1(), pt2());
    if (tangent.isNull())
        tangent = ZLineF(pt1(), pt3());
    if (tangent.isNull())
        tangent = ZLineF(pt1(), pt4());
    return tangent;
}

ZLineF ZBezier::endTangent() const
{
    ZLineF tangent(pt4(), pt3());
    if (tangent.isNull())
        tangent = ZLineF(pt4(), pt2());
    if (tangent.isNull())
        tangent = ZLineF(pt4(), pt1());
    return tangent;
}
