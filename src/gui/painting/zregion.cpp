// The region handle: sharing, the set operations' shortcuts, tests and the stream form.

#include "gui/painting/zregion.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion_p.h"

#include <algorithm>

namespace {

const ZGuiVariant::Registrar<ZRegion> regionRow;

ZRegionPrivate emptyStore;

// The ellipse inscribed in r, flattened and rounded.
ZRegionPrivate *ellipseStore(const ZRect &r)
{
    ZPainterPath path;
    path.addEllipse(r.x(), r.y(), r.width(), r.height());
    const ZList<ZPolygonF> polygons = path.toSubpathPolygons(ZMatrix());
    if (polygons.isEmpty())
        return nullptr;
    const ZPolygon polygon = polygons.first().toPolygon();
    return polygon.size() < 3 ? nullptr : PolygonRegion(polygon.constData(), polygon.size(), 0);
}

} // namespace

// The static's own reference is never released, so the shared empty datum is never freed.
ZRegion::ZRegionData ZRegion::shared_empty = {ZAtomicInt(1), &emptyStore};

ZRegion::ZRegion() : d(&shared_empty)
{
    d->refCount.ref();
}

ZRegion::ZRegion(ZRegionPrivate *store) : d(new ZRegionData)
{
    d->refCount.store(1);
    d->store = store;
}

ZRegion::ZRegion(const ZRect &r, RegionType t)
{
    if (r.isEmpty()) {
        d = &shared_empty;
        d->refCount.ref();
        return;
    }
    // Types other than the ellipse are read as rectangles.
    ZRegionPrivate *store = t == Ellipse ? ellipseStore(r) : new ZRegionPrivate(r);
    if (!store) {
        d = &shared_empty;
        d->refCount.ref();
        return;
    }
    d = new ZRegionData;
    d->refCount.store(1);
    d->store = store;
}

ZRegion::ZRegion(int x, int y, int w, int h, RegionType t) : ZRegion(ZRect(x, y, w, h), t) {}

ZRegion::ZRegion(const ZPolygon &a, Zo::FillRule fillRule)
{
    ZRegionPrivate *store = a.size() < 3
        ? nullptr
        : PolygonRegion(a.constData(), a.size(), fillRule == Zo::WindingFill);
    if (!store) {
        d = &shared_empty;
        d->refCount.ref();
        return;
    }
    d = new ZRegionData;
    d->refCount.store(1);
    d->store = store;
}

ZRegion::ZRegion(const ZRegion &region) : d(region.d)
{
    d->refCount.ref();
}

ZRegion::~ZRegion()
{
    if (!d->refCount.deref())
        cleanUp(d);
}

ZRegion &ZRegion::operator=(const ZRegion &other)
{
    other.d->refCount.ref();
    if (!d->refCount.deref())
        cleanUp(d);
    d = other.d;
    return *this;
}

void ZRegion::cleanUp(ZRegionData *x)
{
    delete x->store;
    delete x;
}

ZRegion ZRegion::copy() const
{
    return ZRegion(d->store ? new ZRegionPrivate(*d->store) : new ZRegionPrivate);
}

void ZRegion::detach()
{
    if (d->refCount.load() != 1)
        *this = copy();
}

ZRegionPrivate *ZRegion::writableStore()
{
    detach();
    return d->store;
}

bool ZRegion::isEmpty() const
{
    return d == &shared_empty || isEmptyHelper(d->store);
}

int ZRegion::rectCount() const
{
    return d->store ? d->store->numRects : 0;
}

ZRect ZRegion::boundingRect() const
{
    return isEmpty() ? ZRect() : d->store->extents;
}

ZVector<ZRect> ZRegion::rects() const
{
    ZRegionPrivate *s = d->store;
    if (!s)
        return ZVector<ZRect>();
    s->materializeRects();
    if (s->rectVector.size() != s->numRects) {
        s->rectVector.reserve(s->numRects);
        s->rectVector.resize(s->numRects);
    }
    return s->rectVector;
}

void ZRegion::setRects(const ZRect *rects, int number)
{
    *this = ZRegion();
    if (!rects || number == 0 || (number == 1 && rects->isEmpty()))
        return;
    detach();
    ZRegionPrivate *s = d->store;
    s->numRects = number;
    if (number == 1) {
        s->extents = rects[0];
        s->largestRect = rects[0];
        s->largestArea = rectArea(rects[0]);
        return;
    }
    s->rectVector.resize(number);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < number; ++i) {
        const ZRect &r = rects[i];
        s->rectVector[i] = r;
        s->noteLargestRect(r);
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    s->extents.setCoords(left, top, right, bottom);
}

bool ZRegion::contains(const ZPoint &p) const
{
    return RegionContainsPoint(d->store, p.x(), p.y());
}

bool ZRegion::contains(const ZRect &r) const
{
    return RectOverlapsRegion(d->store, r.left(), r.top(), r.width(), r.height());
}

bool ZRegion::intersects(const ZRegion &other) const
{
    if (isEmpty() || other.isEmpty() || !EXTENTCHECK(d->store->extents, other.d->store->extents))
        return false;
    if (rectCount() == 1 && other.rectCount() == 1)
        return true;
    const ZVector<ZRect> mine = rects();
    const ZVector<ZRect> theirs = other.rects();
    for (const ZRect &a : mine) {
        for (const ZRect &b : theirs) {
            if (EXTENTCHECK(a, b))
                return true;
        }
    }
    return false;
}

bool ZRegion::intersects(const ZRect &r) const
{
    if (isEmpty() || r.isNull())
        return false;
    const ZRect n = r.normalized();
    if (!EXTENTCHECK(d->store->extents, n))
        return false;
    if (rectCount() == 1)
        return true;
    const ZVector<ZRect> mine = rects();
    for (const ZRect &a : mine) {
        if (EXTENTCHECK(a, n))
            return true;
    }
    return false;
}

bool ZRegion::operator==(const ZRegion &other) const
{
    if (!d->store)
        return other.isEmpty();
    if (!other.d->store)
        return isEmpty();
    if (d == other.d)
        return true;
    return EqualRegion(d->store, other.d->store);
}

bool zo_region_strictContains(const ZRegion &region, const ZRect &rect)
{
    if (region.isEmpty() || !rect.isValid())
        return false;
    const ZRect &l = region.d->store->largestRect;
    return rect.left() >= l.left() && rect.right() <= l.right() && rect.top() >= l.top()
        && rect.bottom() <= l.bottom();
}

void ZRegion::translate(int dx, int dy)
{
    if ((dx == 0 && dy == 0) || isEmpty())
        return;
    detach();
    TranslateRegion(*d->store, dx, dy);
}

ZRegion ZRegion::translated(int dx, int dy) const
{
    ZRegion r(*this);
    r.translate(dx, dy);
    return r;
}

ZRegion ZRegion::united(const ZRegion &r) const
{
    if (isEmpty())
        return r;
    if (r.isEmpty() || d == r.d)
        return *this;
    const ZRegionPrivate *mine = d->store;
    const ZRegionPrivate *theirs = r.d->store;
    if (mine->contains(*theirs))
        return *this;
    if (theirs->contains(*mine))
        return r;
    if (mine->canAppend(theirs)) {
        ZRegion result(*this);
        result.writableStore()->appendRegion(theirs);
        return result;
    }
    if (mine->canPrependRegion(theirs)) {
        ZRegion result(*this);
        result.writableStore()->prependRegion(theirs);
        return result;
    }
    if (EqualRegion(mine, theirs))
        return *this;
    ZRegion result;
    UniteRegions(mine, theirs, *result.writableStore());
    return result;
}

ZRegion ZRegion::united(const ZRect &r) const
{
    if (isEmpty())
        return ZRegion(r);
    if (r.isEmpty())
        return *this;
    const ZRegionPrivate *mine = d->store;
    if (mine->containsRect(r))
        return *this;
    if (mine->liesWithin(r))
        return ZRegion(r);
    if (mine->numRects == 1 && mine->extents == r)
        return *this;
    if (mine->canAppendRect(r)) {
        ZRegion result(*this);
        result.writableStore()->appendRect(r);
        return result;
    }
    if (mine->canPrependRect(r)) {
        ZRegion result(*this);
        result.writableStore()->prependRect(r);
        return result;
    }
    ZRegion result;
    const ZRegionPrivate single(r);
    UniteRegions(mine, &single, *result.writableStore());
    return result;
}

ZRegion ZRegion::intersected(const ZRegion &r) const
{
    if (isEmpty() || r.isEmpty() || !EXTENTCHECK(d->store->extents, r.d->store->extents))
        return ZRegion();
    const ZRegionPrivate *mine = d->store;
    const ZRegionPrivate *theirs = r.d->store;
    if (theirs->contains(*mine))
        return *this;
    if (mine->contains(*theirs))
        return r;
    if (mine->numRects == 1 && theirs->numRects == 1)
        return ZRegion(IntersectNormalized(theirs->extents, mine->extents));
    if (theirs->numRects == 1) {
        ZRegion result(*this);
        result.writableStore()->intersectWithRect(theirs->extents);
        return result;
    }
    if (mine->numRects == 1) {
        ZRegion result(r);
        result.writableStore()->intersectWithRect(mine->extents);
        return result;
    }
    ZRegion result;
    IntersectRegions(mine, theirs, *result.writableStore());
    return result;
}

ZRegion ZRegion::intersected(const ZRect &r) const
{
    if (isEmpty() || r.isEmpty() || !EXTENTCHECK(d->store->extents, r))
        return ZRegion();
    const ZRegionPrivate *mine = d->store;
    if (mine->liesWithin(r))
        return *this;
    if (mine->containsRect(r))
        return ZRegion(r);
    if (mine->numRects == 1)
        return ZRegion(IntersectNormalized(mine->extents, r.normalized()));
    ZRegion result(*this);
    result.writableStore()->intersectWithRect(r);
    return result;
}

ZRegion ZRegion::subtracted(const ZRegion &r) const
{
    if (isEmpty() || r.isEmpty())
        return *this;
    const ZRegionPrivate *mine = d->store;
    const ZRegionPrivate *theirs = r.d->store;
    if (theirs->contains(*mine))
        return ZRegion();
    if (!EXTENTCHECK(mine->extents, theirs->extents))
        return *this;
    if (d == r.d || EqualRegion(mine, theirs))
        return ZRegion();
    ZRegion result;
    SubtractRegions(mine, theirs, *result.writableStore());
    return result;
}

ZRegion ZRegion::xored(const ZRegion &r) const
{
    if (isEmpty())
        return r;
    if (r.isEmpty())
        return *this;
    const ZRegionPrivate *mine = d->store;
    const ZRegionPrivate *theirs = r.d->store;
    if (!EXTENTCHECK(mine->extents, theirs->extents))
        return united(r);
    if (d == r.d || EqualRegion(mine, theirs))
        return ZRegion();
    ZRegion result;
    XorRegions(mine, theirs, *result.writableStore());
    return result;
}

ZRegion &ZRegion::operator+=(const ZRegion &r)
{
    if (isEmpty())
        return *this = r;
    if (r.isEmpty() || d == r.d)
        return *this;
    const ZRegionPrivate *theirs = r.d->store;
    if (d->store->contains(*theirs))
        return *this;
    if (theirs->contains(*d->store))
        return *this = r;
    if (d->store->canAppend(theirs)) {
        detach();
        d->store->appendRegion(theirs);
    } else if (d->store->canPrependRegion(theirs)) {
        detach();
        d->store->prependRegion(theirs);
    } else if (!EqualRegion(d->store, theirs)) {
        detach();
        UniteRegions(d->store, theirs, *d->store);
    }
    return *this;
}

ZRegion &ZRegion::operator+=(const ZRect &r)
{
    if (isEmpty())
        return *this = ZRegion(r);
    if (r.isEmpty() || d->store->containsRect(r))
        return *this;
    if (d->store->liesWithin(r))
        return *this = ZRegion(r);
    if (d->store->canAppendRect(r)) {
        detach();
        d->store->appendRect(r);
    } else if (d->store->canPrependRect(r)) {
        detach();
        d->store->prependRect(r);
    } else if (!(d->store->numRects == 1 && d->store->extents == r)) {
        detach();
        const ZRegionPrivate single(r);
        UniteRegions(d->store, &single, *d->store);
    }
    return *this;
}

ZRegion::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

ZDebug operator<<(ZDebug d, const ZRegion &r)
{
    const ZVector<ZRect> rects = r.rects();
    // The rectangle's own form puts spacing back on, so each piece asks for none again.
    d.nospace() << "ZRegion(size=" << rects.size() << "), " << "bounds = " << r.boundingRect();
    d.nospace() << '\n';
    for (int i = 0; i < rects.size(); ++i) {
        d.nospace() << "- " << i << rects.at(i);
        d.nospace() << '\n';
    }
    return d;
}
