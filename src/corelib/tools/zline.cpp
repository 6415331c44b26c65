#include "corelib/tools/zline.h"

#include "corelib/global/zlogging.h"
#include "corelib/global/znumeric.h"

#include <cmath>

namespace {

const zreal fullTurn = 6.283185307179586;

zreal toRadians(zreal degrees) { return degrees * fullTurn / 360; }
zreal toDegrees(zreal radians) { return radians * 360 / fullTurn; }

// Folds an angle in degrees from (-360, 360) into [0, 360).
zreal wrapDegrees(zreal a)
{
    if (a < 0)
        a += 360;
    return zFuzzyCompare(a, 360) ? 0 : a;
}

} // namespace

ZLineF ZLineF::fromPolar(zreal length, zreal angle) noexcept
{
    const zreal r = toRadians(angle);
    return ZLineF(0, 0, std::cos(r) * length, -std::sin(r) * length);
}

zreal ZLineF::length() const noexcept
{
    const zreal x = dx();
    const zreal y = dy();
    return std::sqrt(x * x + y * y);
}

void ZLineF::setLength(zreal len) noexcept
{
    if (isNull())
        return;
    const ZLineF u = unitVector();
    pt2 = ZPointF(pt1.x() + u.dx() * len, pt1.y() + u.dy() * len);
}

zreal ZLineF::angle() const noexcept
{
    return wrapDegrees(toDegrees(std::atan2(-dy(), dx())));
}

void ZLineF::setAngle(zreal angle) noexcept
{
    const zreal r = toRadians(angle);
    const zreal l = length();
    pt2 = ZPointF(pt1.x() + std::cos(r) * l, pt1.y() - std::sin(r) * l);
}

zreal ZLineF::angleTo(const ZLineF &l) const noexcept
{
    if (isNull() || l.isNull())
        return 0;
    return wrapDegrees(l.angle() - angle());
}

zreal ZLineF::angle(const ZLineF &l) const noexcept
{
    if (isNull() || l.isNull())
        return 0;
    const zreal c = (dx() * l.dx() + dy() * l.dy()) / (length() * l.length());
    // Rounding can push the cosine of nearly parallel lines just outside [-1, 1].
    const zreal rad = (c >= -1.0 && c <= 1.0) ? std::acos(c) : 0;
    return toDegrees(rad);
}

ZLineF ZLineF::unitVector() const
{
    const zreal x = dx();
    const zreal y = dy();
    const zreal len = std::sqrt(x * x + y * y);
    const ZLineF f(pt1, ZPointF(pt1.x() + x / len, pt1.y() + y / len));
    // A null line gives NaN coordinates; the comparison is then false and nothing is said.
    if (zAbs(f.length() - 1) >= 0.001)
        ZMessageLogger("tools/zline", __LINE__, Z_FUNC_INFO).warning("ZLine::unitVector: New line does not have unit length");
    return f;
}

ZLineF::IntersectType ZLineF::intersect(const ZLineF &l, ZPointF *intersectionPoint) const noexcept
{
    const ZPointF a = pt2 - pt1;
    const ZPointF b = l.pt1 - l.pt2;
    const ZPointF c = pt1 - l.pt1;

    const zreal denominator = a.y() * b.x() - a.x() * b.y();
    if (denominator == 0 || !zIsFinite(denominator))
        return NoCrossing;

    const zreal reciprocal = 1 / denominator;
    const zreal na = (b.y() * c.x() - b.x() * c.y()) * reciprocal;
    if (intersectionPoint)
        *intersectionPoint = pt1 + a * na;

    if (na < 0 || na > 1)
        return LinesCross;

    const zreal nb = (a.x() * c.y() - a.y() * c.x()) * reciprocal;
    if (nb < 0 || nb > 1)
        return LinesCross;

    return SegmentsCross;
}
