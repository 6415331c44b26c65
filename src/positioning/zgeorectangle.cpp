#include "positioning/zgeorectangle.h"

#include "corelib/tools/zlist.h"
#include "positioning/zgeoshape_p.h"

#include <algorithm>
#include <cmath>

namespace {

double wrapLongitude(double lon)
{
    if (lon < -180.0)
        lon += 360.0;
    if (lon > 180.0)
        lon -= 360.0;
    return lon;
}

// Keeps a box from passing a pole by shrinking it about the centre latitude.
void applyPoleRules(double &top, double &bottom, double centerLat)
{
    if (top > 90.0) {
        bottom = 2 * centerLat - 90.0;
        top = 90.0;
    }
    if (top < -90.0) {
        bottom = -90.0;
        top = -90.0;
    }
    if (bottom > 90.0) {
        top = 90.0;
        bottom = 90.0;
    }
    if (bottom < -90.0) {
        top = 2 * centerLat + 90.0;
        bottom = -90.0;
    }
}

ZGeoRectanglePrivate *rect(const ZExplicitlySharedDataPointer<ZGeoShapePrivate> &d)
{
    return static_cast<ZGeoRectanglePrivate *>(d.data());
}

} // namespace

bool ZGeoRectanglePrivate::isValid() const
{
    return topLeft.isValid() && bottomRight.isValid() && topLeft.latitude() >= bottomRight.latitude();
}

bool ZGeoRectanglePrivate::isEmpty() const
{
    return !isValid() || topLeft.latitude() == bottomRight.latitude()
            || topLeft.longitude() == bottomRight.longitude();
}

bool ZGeoRectanglePrivate::contains(const ZGeoCoordinate &coordinate) const
{
    if (!isValid() || !coordinate.isValid())
        return false;
    const double lat = coordinate.latitude();
    const double lon = coordinate.longitude();
    const double top = topLeft.latitude(), bottom = bottomRight.latitude();
    const double left = topLeft.longitude(), right = bottomRight.longitude();
    if (lat > top || lat < bottom)
        return false;
    // A box touching a pole holds every longitude there.
    if ((lat == 90.0 && top == 90.0) || (lat == -90.0 && bottom == -90.0))
        return true;
    if (left <= right)
        return left <= lon && lon <= right;
    return lon >= left || lon <= right;
}

void ZGeoRectanglePrivate::extendShape(const ZGeoCoordinate &coordinate)
{
    if (!isValid() || !coordinate.isValid() || contains(coordinate))
        return;
    double top = std::max(topLeft.latitude(), coordinate.latitude());
    double bottom = std::min(bottomRight.latitude(), coordinate.latitude());
    double left = topLeft.longitude();
    double right = bottomRight.longitude();
    const double lon = coordinate.longitude();
    if (left > right) {
        if (right < lon && lon < left) {
            if (std::fabs(left - lon) < std::fabs(right - lon))
                left = lon;
            else
                right = lon;
        }
    } else if (lon < left) {
        if (360.0 - (right - lon) < left - lon)
            right = lon;
        else
            left = lon;
    } else if (lon > right) {
        if (360.0 - (lon - left) < lon - right)
            left = lon;
        else
            right = lon;
    }
    topLeft = ZGeoCoordinate(top, left);
    bottomRight = ZGeoCoordinate(bottom, right);
}

bool ZGeoRectanglePrivate::operator==(const ZGeoShapePrivate &other) const
{
    if (!ZGeoShapePrivate::operator==(other))
        return false;
    const ZGeoRectanglePrivate &o = static_cast<const ZGeoRectanglePrivate &>(other);
    return topLeft == o.topLeft && bottomRight == o.bottomRight;
}

ZGeoRectangle::ZGeoRectangle() : ZGeoShape(new ZGeoRectanglePrivate) {}

ZGeoRectangle::ZGeoRectangle(const ZGeoCoordinate &center, double degreesWidth, double degreesHeight)
    : ZGeoShape(new ZGeoRectanglePrivate(center, center))
{
    setWidth(degreesWidth);
    setHeight(degreesHeight);
}

ZGeoRectangle::ZGeoRectangle(const ZGeoCoordinate &topLeft, const ZGeoCoordinate &bottomRight)
    : ZGeoShape(new ZGeoRectanglePrivate(topLeft, bottomRight)) {}

ZGeoRectangle::ZGeoRectangle(const ZList<ZGeoCoordinate> &coordinates) : ZGeoShape(new ZGeoRectanglePrivate)
{
    if (coordinates.isEmpty())
        return;
    rect(d_ptr)->topLeft = coordinates.first();
    rect(d_ptr)->bottomRight = coordinates.first();
    for (const ZGeoCoordinate &c : coordinates)
        d_ptr->extendShape(c);
}

ZGeoRectangle::ZGeoRectangle(const ZGeoRectangle &other) = default;

ZGeoRectangle::ZGeoRectangle(const ZGeoShape &other)
    : ZGeoShape(other.type() == Rectangle ? other.d_ptr.data() : new ZGeoRectanglePrivate) {}

ZGeoRectangle::~ZGeoRectangle() = default;
ZGeoRectangle &ZGeoRectangle::operator=(const ZGeoRectangle &other) = default;

bool ZGeoRectangle::operator==(const ZGeoRectangle &other) const { return *d_ptr == *other.d_ptr; }

void ZGeoRectangle::setTopLeft(const ZGeoCoordinate &topLeft)
{
    detach();
    rect(d_ptr)->topLeft = topLeft;
}
ZGeoCoordinate ZGeoRectangle::topLeft() const { return rect(d_ptr)->topLeft; }

void ZGeoRectangle::setTopRight(const ZGeoCoordinate &topRight)
{
    detach();
    rect(d_ptr)->topLeft.setLatitude(topRight.latitude());
    rect(d_ptr)->bottomRight.setLongitude(topRight.longitude());
}

ZGeoCoordinate ZGeoRectangle::topRight() const
{
    if (!isValid())
        return ZGeoCoordinate();
    return ZGeoCoordinate(rect(d_ptr)->topLeft.latitude(), rect(d_ptr)->bottomRight.longitude());
}

void ZGeoRectangle::setBottomLeft(const ZGeoCoordinate &bottomLeft)
{
    detach();
    rect(d_ptr)->bottomRight.setLatitude(bottomLeft.latitude());
    rect(d_ptr)->topLeft.setLongitude(bottomLeft.longitude());
}

ZGeoCoordinate ZGeoRectangle::bottomLeft() const
{
    if (!isValid())
        return ZGeoCoordinate();
    return ZGeoCoordinate(rect(d_ptr)->bottomRight.latitude(), rect(d_ptr)->topLeft.longitude());
}

void ZGeoRectangle::setBottomRight(const ZGeoCoordinate &bottomRight)
{
    detach();
    rect(d_ptr)->bottomRight = bottomRight;
}
ZGeoCoordinate ZGeoRectangle::bottomRight() const { return rect(d_ptr)->bottomRight; }

ZGeoCoordinate ZGeoRectangle::center() const
{
    if (!isValid())
        return ZGeoCoordinate();
    const ZGeoRectanglePrivate *r = rect(d_ptr);
    const double left = r->topLeft.longitude(), right = r->bottomRight.longitude();
    const double lat = (r->topLeft.latitude() + r->bottomRight.latitude()) / 2.0;
    double lon = (left + right) / 2.0;
    if (left > right)
        lon -= 180.0;
    return ZGeoCoordinate(lat, wrapLongitude(lon));
}

void ZGeoRectangle::setCenter(const ZGeoCoordinate &center)
{
    detach();
    ZGeoRectanglePrivate *r = rect(d_ptr);
    if (!isValid()) {
        r->topLeft = center;
        r->bottomRight = center;
        return;
    }
    const double w = width();
    const double h = height();
    double top = center.latitude() + h / 2.0;
    double left = wrapLongitude(center.longitude() - w / 2.0);
    double bottom = center.latitude() - h / 2.0;
    double right = wrapLongitude(center.longitude() + w / 2.0);
    applyPoleRules(top, bottom, center.latitude());
    if (w == 360.0) {
        left = -180.0;
        right = 180.0;
    }
    r->topLeft = ZGeoCoordinate(top, left);
    r->bottomRight = ZGeoCoordinate(bottom, right);
}

double ZGeoRectangle::width() const
{
    if (!isValid())
        return std::nan("");
    double w = rect(d_ptr)->bottomRight.longitude() - rect(d_ptr)->topLeft.longitude();
    if (w < 0.0)
        w += 360.0;
    if (w > 360.0)
        w -= 360.0;
    return w;
}

void ZGeoRectangle::setWidth(double degreesWidth)
{
    if (!isValid() || degreesWidth < 0.0)
        return;
    detach();
    ZGeoRectanglePrivate *r = rect(d_ptr);
    if (degreesWidth >= 360.0) {
        r->topLeft.setLongitude(-180.0);
        r->bottomRight.setLongitude(180.0);
        return;
    }
    const double lonCenter = center().longitude();
    const double left = wrapLongitude(lonCenter - degreesWidth / 2.0);
    const double right = wrapLongitude(lonCenter + degreesWidth / 2.0);
    r->topLeft = ZGeoCoordinate(r->topLeft.latitude(), left);
    r->bottomRight = ZGeoCoordinate(r->bottomRight.latitude(), right);
}

double ZGeoRectangle::height() const
{
    if (!isValid())
        return std::nan("");
    const double h = rect(d_ptr)->topLeft.latitude() - rect(d_ptr)->bottomRight.latitude();
    return h < 0.0 ? std::nan("") : h;
}

void ZGeoRectangle::setHeight(double degreesHeight)
{
    if (!isValid() || degreesHeight < 0.0)
        return;
    degreesHeight = std::min(degreesHeight, 180.0);
    detach();
    ZGeoRectanglePrivate *r = rect(d_ptr);
    const double latCenter = center().latitude();
    double top = latCenter + degreesHeight / 2.0;
    double bottom = latCenter - degreesHeight / 2.0;
    applyPoleRules(top, bottom, latCenter);
    r->topLeft = ZGeoCoordinate(top, r->topLeft.longitude());
    r->bottomRight = ZGeoCoordinate(bottom, r->bottomRight.longitude());
}

bool ZGeoRectangle::contains(const ZGeoRectangle &rectangle) const
{
    return d_ptr->contains(rectangle.topLeft()) && d_ptr->contains(rectangle.topRight())
            && d_ptr->contains(rectangle.bottomLeft()) && d_ptr->contains(rectangle.bottomRight());
}

bool ZGeoRectangle::intersects(const ZGeoRectangle &rectangle) const
{
    const ZGeoRectanglePrivate *a = rect(d_ptr);
    const ZGeoRectanglePrivate *b = rect(rectangle.d_ptr);
    const double aTop = a->topLeft.latitude(), aBottom = a->bottomRight.latitude();
    const double aLeft = a->topLeft.longitude(), aRight = a->bottomRight.longitude();
    const double bTop = b->topLeft.latitude(), bBottom = b->bottomRight.latitude();
    const double bLeft = b->topLeft.longitude(), bRight = b->bottomRight.longitude();
    if (aTop < bBottom || aBottom > bTop)
        return false;
    if ((aTop == 90.0 && aTop == bTop) || (aBottom == -90.0 && aBottom == bBottom))
        return true;
    if (aLeft < aRight) {
        if (bLeft < bRight)
            return !(aLeft > bRight || aRight < bLeft);
        return !(aLeft > bRight && aRight < bLeft);
    }
    return !(bLeft < bRight && bLeft > aRight && bRight < aLeft);
}

void ZGeoRectangle::translate(double degreesLatitude, double degreesLongitude)
{
    detach();
    ZGeoRectanglePrivate *r = rect(d_ptr);
    double top = r->topLeft.latitude(), bottom = r->bottomRight.latitude();
    double left = r->topLeft.longitude(), right = r->bottomRight.longitude();
    if (!(top == 90.0 && bottom == -90.0)) {
        top += degreesLatitude;
        bottom += degreesLatitude;
    }
    if (!(left == -180.0 && right == 180.0)) {
        left += degreesLongitude;
        right += degreesLongitude;
    }
    left = wrapLongitude(left);
    right = wrapLongitude(right);
    top = std::max(-90.0, std::min(90.0, top));
    bottom = std::max(-90.0, std::min(90.0, bottom));
    r->topLeft = ZGeoCoordinate(top, left);
    r->bottomRight = ZGeoCoordinate(bottom, right);
}

ZGeoRectangle ZGeoRectangle::translated(double degreesLatitude, double degreesLongitude) const
{
    ZGeoRectangle result(*this);
    result.translate(degreesLatitude, degreesLongitude);
    return result;
}

ZGeoRectangle ZGeoRectangle::united(const ZGeoRectangle &rectangle) const
{
    ZGeoRectangle result(*this);
    result |= rectangle;
    return result;
}

namespace {

double eastLength(double left, double right)
{
    if (left == -180.0 && right == 180.0)
        return 360.0;
    return left <= right ? right - left : 360.0 - (left - right);
}

double positiveModulo(double x)
{
    const double m = std::fmod(x, 360.0);
    return m < 0 ? m + 360.0 : m;
}

// The smallest arc, going east from *left to *right, that covers both arcs: the gaps they leave
// uncovered are what the two gaps have in common; with two such pieces the larger one stays
// outside (equal ones: the whole circle). Min/max of the edges, as the edges alone would
// suggest, loses one of the arcs when either crosses the date line.
void uniteLongitudes(double aLeft, double aRight, double bLeft, double bRight, double *left, double *right)
{
    const double aLength = eastLength(aLeft, aRight);
    const double bLength = eastLength(bLeft, bRight);
    *left = -180.0;
    *right = 180.0;
    if (aLength >= 360.0 || bLength >= 360.0)
        return;
    // Gap of a: (0, gapA) after moving its start to 0; gap of b from there.
    const double gapAStart = aLeft + aLength;
    const double gapA = 360.0 - aLength;
    const double gapBStart = positiveModulo(bLeft + bLength - gapAStart);
    const double gapB = 360.0 - bLength;
    struct Piece { double start, length; };
    Piece pieces[2];
    int count = 0;
    for (const double start : { gapBStart, gapBStart - 360.0 }) {
        const double from = std::max(0.0, start);
        const double to = std::min(gapA, start + gapB);
        if (to > from)
            pieces[count++] = { from, to - from };
    }
    if (count == 0)
        return;
    int outside = 0;
    if (count == 2) {
        if (pieces[0].length == pieces[1].length)
            return;
        outside = pieces[1].length > pieces[0].length ? 1 : 0;
    }
    const double gapStart = gapAStart + pieces[outside].start;
    double l = positiveModulo(gapStart + pieces[outside].length + 180.0) - 180.0;
    double r = 180.0 - positiveModulo(180.0 - gapStart);
    *left = l;
    *right = r;
}

} // namespace

ZGeoRectangle &ZGeoRectangle::operator|=(const ZGeoRectangle &rectangle)
{
    // Read both before detaching: the argument may be this very rectangle.
    const ZGeoRectanglePrivate *b = rect(rectangle.d_ptr);
    const double aTop = topLeft().latitude(), aBottom = bottomRight().latitude();
    const double aLeft = topLeft().longitude(), aRight = bottomRight().longitude();
    const double bTop = b->topLeft.latitude(), bBottom = b->bottomRight.latitude();
    const double bLeft = b->topLeft.longitude(), bRight = b->bottomRight.longitude();

    const double top = std::max(aTop, bTop);
    const double bottom = std::min(aBottom, bBottom);
    double left, right;
    uniteLongitudes(aLeft, aRight, bLeft, bRight, &left, &right);
    if ((aLeft == -180.0 && aRight == 180.0) || (bLeft == -180.0 && bRight == 180.0)) {
        left = -180.0;
        right = 180.0;
    }
    detach();
    rect(d_ptr)->topLeft = ZGeoCoordinate(top, left);
    rect(d_ptr)->bottomRight = ZGeoCoordinate(bottom, right);
    return *this;
}
