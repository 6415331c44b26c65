// A region's outline as a painter path: rectangles of vertically touching bands are stitched
// into shared rings, so only the outline's corners become path points.

#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"
#include "gui/painting/zregion.h"

#include <algorithm>
#include <vector>

namespace {

struct OutlineVertex
{
    bool horizontal = false;
    bool added = false;
    ZPoint point;
    OutlineVertex *prev = nullptr;
    OutlineVertex *next = nullptr;

    void linkTo(OutlineVertex *other)
    {
        next = other;
        other->prev = this;
        horizontal = point.y() == other->point.y();
    }
    int left() const { return std::min(point.x(), next->point.x()); }
    int right() const { return std::max(point.x(), next->point.x()); }
    bool overlaps(const OutlineVertex &other) const
    {
        return left() < other.right() && other.left() < right();
    }

    // this runs along an upper rectangle's bottom edge, other along a lower one's top edge
    // on the same row: cross the two rings there so they become one.
    void spliceWith(OutlineVertex &other)
    {
        if (right() <= other.right()) {
            std::swap(point, other.point);
            OutlineVertex *otherPrev = other.prev;
            other.prev = prev;
            prev->next = &other;
            prev = otherPrev;
            otherPrev->next = this;
        } else {
            OutlineVertex *mine = next;
            next = other.next;
            next->prev = this;
            other.next = mine;
            mine->prev = &other;
        }
    }
};

void LinkRows(OutlineVertex *a, int na, OutlineVertex *b, int nb)
{
    int i = 0, j = 0;
    while (i < na && j < nb) {
        const int ra = a[i].right();
        const int rb = b[j].right();
        if (a[i].overlaps(b[j]))
            a[i].spliceWith(b[j]);
        if (rb >= ra)
            ++i;
        if (ra >= rb)
            ++j;
    }
}

void TraceOutline(OutlineVertex *start, ZPainterPath &path)
{
    path.moveTo(ZPointF(start->point));
    start->added = true;
    const OutlineVertex *last = start;
    for (OutlineVertex *v = start->next; v != start; v = v->next) {
        if (v->horizontal != last->horizontal)
            path.lineTo(ZPointF(v->point));
        v->added = true;
        last = v;
    }
}

} // namespace

// One closed rectangle subpath per region rectangle: the elements of a rectangle outline
// (a move and four lines back to the start), after which a line starts a new subpath.
void ZPainterPath::addRegion(const ZRegion &region)
{
    ensureData();
    detach();
    const ZVector<ZRect> rects = region.rects();
    d_ptr->elements.reserve(d_ptr->elements.size() + 5 * rects.size());
    for (const ZRect &r : rects)
        addRect(ZRectF(r.x(), r.y(), r.width(), r.height()));
}

ZPainterPath zo_regionToPath(const ZRegion &region)
{
    ZPainterPath path;
    if (region.rectCount() == 1) {
        path.addRegion(region); // the outer boundary of its pixels
        return path;
    }
    const ZVector<ZRect> rects = region.rects();
    const int n = rects.size();
    if (n == 0)
        return path;
    std::vector<OutlineVertex> vertices(4 * size_t(n));
    int base = 0;
    int previousBase = -1;
    int previousCount = 0;
    zint64 previousEnd = 0;
    for (int start = 0; start < n;) {
        const int y = rects.at(start).top();
        int c = 1;
        while (start + c < n && rects.at(start + c).top() == y)
            ++c;
        OutlineVertex *v = vertices.data() + base;
        for (int i = 0; i < c; ++i) {
            const ZRect &r = rects.at(start + i);
            v[i].point = ZPoint(r.left(), r.top());
            v[c + i].point = ZPoint(r.right() + 1, r.top());
            v[2 * c + i].point = ZPoint(r.right() + 1, r.bottom() + 1);
            v[3 * c + i].point = ZPoint(r.left(), r.bottom() + 1);
        }
        for (int i = 0; i < c; ++i)
            for (int k = 0; k < 4; ++k)
                v[k * c + i].linkTo(&v[((k + 1) % 4) * c + i]);
        if (previousBase >= 0 && previousEnd == y)
            LinkRows(vertices.data() + previousBase + 2 * previousCount, previousCount, v, c);
        previousBase = base;
        previousCount = c;
        base += 4 * c;
        previousEnd = zint64(y) + rects.at(start).height();
        start += c;
    }
    for (OutlineVertex &v : vertices) {
        if (!v.added)
            TraceOutline(&v, path);
    }
    return path;
}
