// Integer scan conversion of polygons into banded rectangle stores. The right and bottom
// boundaries are excluded: the polygon around (0,0)-(10,10) covers the pixels (0,0)..(9,9).

#include "corelib/io/zdebug.h"
#include "gui/painting/zregion_p.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

// Stepper terms are 64-bit: coordinates may span the whole int range.
struct EdgeRecord
{
    int lastRow = 0;
    zint64 x = 0;
    zint64 error = 0;
    zint64 step = 0;
    zint64 bigStep = 0;
    zint64 bigAdjust = 0;
    zint64 adjust = 0;
    EdgeRecord *next = nullptr;
    EdgeRecord *prev = nullptr;
    EdgeRecord *nextWinding = nullptr;
    bool downward = false;

    void init(zint64 dy, int x1, int x2)
    {
        x = x1;
        const zint64 dx = zint64(x2) - x1;
        step = dx / dy;
        if (dx < 0) {
            bigStep = step - 1;
            bigAdjust = -2 * dx + 2 * zint64(dy) * bigStep;
            adjust = -2 * dx + 2 * zint64(dy) * step;
            error = 2 * step * dy - 2 * dx - 2 * zint64(dy);
        } else {
            bigStep = step + 1;
            bigAdjust = 2 * dx - 2 * zint64(dy) * bigStep;
            adjust = 2 * dx - 2 * zint64(dy) * step;
            error = -2 * step * dy + 2 * dx;
        }
    }
    void stepRow()
    {
        const bool big = bigStep > 0 ? error > 0 : error >= 0;
        if (big) {
            x += bigStep;
            error += bigAdjust;
        } else {
            x += step;
            error += adjust;
        }
    }
};

// Buckets by row of the edges' upper ends, each list sorted by x.
typedef std::map<int, EdgeRecord *> EdgeBuckets;

void InsertEdge(EdgeBuckets &table, EdgeRecord *record, int row)
{
    EdgeRecord *&head = table[row];
    EdgeRecord **link = &head;
    while (*link && (*link)->x < record->x)
        link = &(*link)->next;
    record->next = *link;
    *link = record;
}

void LoadActiveEdges(EdgeRecord *head, EdgeRecord *edges)
{
    EdgeRecord *prev = head;
    EdgeRecord *active = head->next;
    while (edges) {
        while (active && active->x < edges->x) {
            prev = active;
            active = active->next;
        }
        EdgeRecord *incoming = edges;
        edges = edges->next;
        incoming->next = active;
        if (active)
            active->prev = incoming;
        incoming->prev = prev;
        prev->next = incoming;
        prev = incoming;
    }
}

bool SortActiveEdges(EdgeRecord *head)
{
    bool moved = false;
    EdgeRecord *e = head->next;
    while (e) {
        EdgeRecord *after = e->next;
        EdgeRecord *stop = e->prev;
        while (stop->x > e->x)
            stop = stop->prev;
        if (stop != e->prev) {
            e->prev->next = e->next;
            if (e->next)
                e->next->prev = e->prev;
            e->next = stop->next;
            e->prev = stop;
            stop->next->prev = e;
            stop->next = e;
            moved = true;
        }
        e = after;
    }
    return moved;
}

void MarkWindingEdges(EdgeRecord *head)
{
    EdgeRecord *tail = head;
    int winding = 0;
    bool expectingEntry = true;
    for (EdgeRecord *e = head->next; e; e = e->next) {
        winding += e->downward ? 1 : -1;
        if ((expectingEntry && winding != 0) || (!expectingEntry && winding == 0)) {
            tail->nextWinding = e;
            tail = e;
            expectingEntry = !expectingEntry;
        }
    }
    tail->nextWinding = nullptr;
}

void unlinkEdge(EdgeRecord *e)
{
    e->prev->next = e->next;
    if (e->next)
        e->next->prev = e->prev;
}

struct RowSpan
{
    int from;
    int to;
};

struct SpanAssembler
{
    ZRegionPrivate &store;
    int lastRowStart = 0;
    int extendTo = 0;
    bool needsExtend = false;

    void extendPrevious()
    {
        ZRect *r = store.rectVector.data();
        for (int i = lastRowStart; i < store.rectVector.size(); ++i)
            r[i].setBottom(extendTo);
    }

    void FlushSpanRow(const RowSpan *spans, int y, int n)
    {
        const ZVector<ZRect> &v = store.rectVector;
        const int prevCount = v.size() - lastRowStart;
        bool extend = prevCount == n && n > 0;
        if (extend) {
            const ZRect &first = v.at(lastRowStart);
            const zint64 ends = needsExtend ? zint64(extendTo) + 1 : zint64(first.bottom()) + 1;
            extend = ends == y;
        }
        for (int i = 0; extend && i < n; ++i) {
            const ZRect &r = v.at(lastRowStart + i);
            extend = r.left() == spans[i].from && zint64(r.right()) == zint64(spans[i].to) - 1;
        }
        if (extend) {
            extendTo = y;
            needsExtend = true;
            return;
        }
        if (needsExtend)
            extendPrevious();
        lastRowStart = v.size();
        for (int i = 0; i < n; ++i) {
            ZRect r; // by corners: the width of a span may not fit an int
            r.setCoords(spans[i].from, y, spans[i].to - 1, y);
            store.rectVector.append(r);
        }
        store.extents.setLeft(std::min(store.extents.left(), spans[0].from));
        store.extents.setRight(std::max(store.extents.right(), spans[n - 1].to - 1));
        needsExtend = false;
    }
};

void SpansToRegion(const ZVector<ZPoint> &points, ZRegionPrivate &store)
{
    store.extents.setLeft(INT_MAX);
    store.extents.setRight(INT_MIN);
    store.largestArea = -1;
    SpanAssembler out{store};
    std::vector<RowSpan> spans;
    spans.reserve(256);
    const ZPoint *p = points.constData();
    const int pairs = points.size() / 2;
    for (int i = 0; i < pairs; ++i) {
        const ZPoint &p0 = p[2 * i];
        const ZPoint &p1 = p[2 * i + 1];
        if (p1.x() != p0.x()) {
            if (!spans.empty() && spans[int(spans.size()) - 1].to == p0.x())
                spans[int(spans.size()) - 1].to = p1.x();
            else
                spans.push_back(RowSpan{p0.x(), p1.x()});
        }
        if (!spans.empty() && (i + 1 == pairs || p[2 * i + 2].y() != p0.y())) {
            out.FlushSpanRow(spans.data(), p0.y(), int(spans.size()));
            spans.clear();
        }
    }
    if (out.needsExtend)
        out.extendPrevious();
    store.numRects = store.rectVector.size();
    if (store.numRects) {
        const ZRect *r = store.rectVector.constData();
        store.extents.setTop(r[0].top());
        store.extents.setBottom(r[out.lastRowStart].bottom());
        for (int i = 0; i < store.numRects; ++i)
            store.noteLargestRect(r[i]);
    } else {
        store.extents.setCoords(0, 0, 0, 0);
    }
}

bool isRectangle(const ZPoint *p, int count)
{
    if (!(count == 4 || (count == 5 && p[4] == p[0])))
        return false;
    return (p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y()
            && p[3].x() == p[0].x())
        || (p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x()
            && p[3].y() == p[0].y());
}

ZRegionPrivate *scan(const ZPoint *points, int count, int winding,
                     std::unique_ptr<ZRegionPrivate> store)
{
    std::unique_ptr<EdgeRecord[]> records(new (std::nothrow) EdgeRecord[count]);
    if (!records)
        return nullptr;
    EdgeRecord head;
    head.x = zint64(INT_MIN) - 1; // stops every backward walk
    EdgeBuckets table;
    int maxRow = INT_MIN;
    int minRow = INT_MAX;
    int used = 0;
    ZPoint previous = points[count - 1];
    for (int i = 0; i < count; ++i) {
        const ZPoint &current = points[i];
        if (previous.y() != current.y()) {
            const bool downward = previous.y() <= current.y();
            const ZPoint &upper = downward ? previous : current;
            const ZPoint &lower = downward ? current : previous;
            EdgeRecord *e = &records[used++];
            e->downward = downward;
            e->lastRow = lower.y() - 1;
            e->init(zint64(lower.y()) - upper.y(), upper.x(), lower.x());
            InsertEdge(table, e, upper.y());
            maxRow = std::max(maxRow, previous.y());
            minRow = std::min(minRow, previous.y());
        }
        previous = current;
    }
    if (zint64(maxRow) - zint64(minRow) > 100000) {
        zWarning("ZRegion: creating region from big polygon failed...!");
        return nullptr;
    }

    ZVector<ZPoint> emitted;
    auto bucket = table.begin();
    bool stale = false;
    for (zint64 row64 = minRow; row64 < maxRow; ++row64) {
        const int row = int(row64);
        if (bucket != table.end() && bucket->first == row) {
            LoadActiveEdges(&head, bucket->second);
            if (winding)
                MarkWindingEdges(&head);
            ++bucket;
        }
        EdgeRecord *cursor = head.next;
        for (EdgeRecord *e = head.next; e;) {
            EdgeRecord *next = e->next;
            if (!winding || e == cursor) {
                emitted.append(ZPoint(int(e->x), row));
                if (winding)
                    cursor = e->nextWinding;
            }
            if (row == e->lastRow) {
                unlinkEdge(e);
                stale = true;
            } else {
                e->stepRow();
            }
            e = next;
        }
        const bool moved = SortActiveEdges(&head);
        if (winding && (moved || stale))
            MarkWindingEdges(&head);
        stale = false;
    }
    SpansToRegion(emitted, *store);
    return store.release();
}

} // namespace

ZRegionPrivate *PolygonRegion(const ZPoint *points, int count, int winding)
{
    std::unique_ptr<ZRegionPrivate> store(new (std::nothrow) ZRegionPrivate);
    if (!store)
        return nullptr;
    if (isRectangle(points, count)) {
        const zint64 left = std::min(points[0].x(), points[2].x());
        const zint64 top = std::min(points[0].y(), points[2].y());
        const zint64 right = zint64(std::max(points[0].x(), points[2].x())) - 1;
        const zint64 bottom = zint64(std::max(points[0].y(), points[2].y())) - 1;
        if (left <= right && top <= bottom) {
            store->extents.setCoords(int(left), int(top), int(right), int(bottom));
            store->numRects = 1;
            store->largestRect = store->extents;
            store->largestArea = rectArea(store->extents);
        }
        return store.release();
    }
    try {
        return scan(points, count, winding, std::move(store));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
