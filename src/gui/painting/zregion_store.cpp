// The rectangle store's cheap merges and tests, and the band sweep behind the set operations.

#include "gui/painting/zregion_p.h"

#include <algorithm>

namespace {

bool canAbsorbRight(const ZRect &left, const ZRect &right)
{
    return right.top() == left.top() && right.bottom() == left.bottom()
        && zint64(right.left()) <= zint64(left.right()) + 1;
}

// A neighbour sharing its rectangle's top means that rectangle sits in a wider band.
bool canAbsorbBelow(const ZRect &upper, const ZRect &lower, const ZRect *upperNeighbour,
                    const ZRect *lowerNeighbour)
{
    if (upperNeighbour && upperNeighbour->top() == upper.top())
        return false;
    if (lowerNeighbour && lowerNeighbour->top() == lower.top())
        return false;
    return zint64(upper.bottom()) >= zint64(lower.top()) - 1 && upper.left() == lower.left()
        && upper.right() == lower.right();
}

ZRect boundsOf(const ZRect &a, const ZRect &b)
{
    ZRect r;
    r.setCoords(std::min(a.left(), b.left()), std::min(a.top(), b.top()),
                std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom()));
    return r;
}

} // namespace

ZRect IntersectNormalized(const ZRect &a, const ZRect &b)
{
    ZRect r;
    r.setCoords(std::max(a.left(), b.left()), std::max(a.top(), b.top()),
                std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom()));
    return r;
}

void ZRegionPrivate::materializeRects()
{
    if (numRects == 1) {
        if (rectVector.isEmpty())
            rectVector.resize(1);
        rectVector[0] = extents;
    }
}

bool ZRegionPrivate::absorbRight(ZRect *left, const ZRect &right)
{
    if (!canAbsorbRight(*left, right))
        return false;
    if (left->right() < right.right())
        left->setRight(right.right());
    noteLargestRect(*left);
    return true;
}

bool ZRegionPrivate::absorbLeft(ZRect *right, const ZRect &left)
{
    if (!canAbsorbRight(left, *right))
        return false;
    if (right->left() > left.left())
        right->setLeft(left.left());
    noteLargestRect(*right);
    return true;
}

bool ZRegionPrivate::absorbBelow(ZRect *upper, const ZRect &lower, const ZRect *upperNeighbour,
                                 const ZRect *lowerNeighbour)
{
    if (!canAbsorbBelow(*upper, lower, upperNeighbour, lowerNeighbour))
        return false;
    upper->setBottom(lower.bottom());
    noteLargestRect(*upper);
    return true;
}

bool ZRegionPrivate::absorbAbove(ZRect *lower, const ZRect &upper, const ZRect *lowerNeighbour,
                                 const ZRect *upperNeighbour)
{
    if (!canAbsorbBelow(upper, *lower, upperNeighbour, lowerNeighbour))
        return false;
    lower->setTop(upper.top());
    noteLargestRect(*lower);
    return true;
}

bool ZRegionPrivate::canAppendRect(const ZRect &r) const
{
    Z_ASSERT(!r.isEmpty());
    const ZRect &tail = lastRect();
    if (r.top() > tail.bottom())
        return true;
    return r.top() == tail.top() && r.height() == tail.height() && r.left() > tail.right();
}

bool ZRegionPrivate::canPrependRect(const ZRect &r) const
{
    Z_ASSERT(!r.isEmpty());
    const ZRect &head = firstRect();
    if (r.bottom() < head.top())
        return true;
    return r.top() == head.top() && r.height() == head.height() && r.right() < head.left();
}

void ZRegionPrivate::appendRect(const ZRect &r)
{
    Z_ASSERT(!r.isEmpty());
    ZRect *tail = last();
    if (absorbRight(tail, r)) {
        if (numRects > 1) {
            ZRect *data = rectVector.data();
            const ZRect *upperNeighbour = numRects > 2 ? data + numRects - 3 : nullptr;
            if (absorbBelow(data + numRects - 2, *tail, upperNeighbour, nullptr))
                --numRects;
        }
    } else if (absorbBelow(tail, r, numRects > 1 ? tail - 1 : nullptr, nullptr)) {
        // the tail grew downwards
    } else {
        materializeRects();
        ++numRects;
        noteLargestRect(r);
        if (rectVector.size() < numRects)
            rectVector.resize(numRects);
        rectVector[numRects - 1] = r;
    }
    extents = boundsOf(extents, r);
}

void ZRegionPrivate::prependRect(const ZRect &r)
{
    Z_ASSERT(!r.isEmpty());
    ZRect *head = first();
    if (absorbLeft(head, r)) {
        if (numRects > 1) {
            ZRect *data = rectVector.data();
            const ZRect *lowerNeighbour = numRects > 2 ? data + 2 : nullptr;
            if (absorbAbove(data + 1, *head, lowerNeighbour, nullptr)) {
                --numRects;
                std::copy(data + 1, data + 1 + numRects, data);
            }
        }
    } else if (absorbAbove(head, r, numRects > 1 ? head + 1 : nullptr, nullptr)) {
        // the head grew upwards
    } else {
        materializeRects();
        ++numRects;
        noteLargestRect(r);
        rectVector.insert(0, r);
    }
    extents = boundsOf(extents, r);
}

// After a merge: the larger witness of the two, and bounds over both.
void ZRegionPrivate::mergeSummary(const ZRegionPrivate *r)
{
    if (largestArea < r->largestArea) {
        largestArea = r->largestArea;
        largestRect = r->largestRect;
    }
    extents = boundsOf(extents, r->extents);
}

void ZRegionPrivate::appendRegion(const ZRegionPrivate *r)
{
    Z_ASSERT(!isEmptyHelper(r));
    if (r->numRects == 1) {
        appendRect(r->extents);
        return;
    }
    materializeRects();
    const ZRect *src = r->rectVector.constData();
    int toAdd = r->numRects;
    int dest = numRects;
    ZRect *data = rectVector.data();
    ZRect *tail = data + numRects - 1;
    const ZRect *beforeTail = numRects > 1 ? tail - 1 : nullptr;
    if (absorbRight(tail, *src)) {
        ++src;
        --toAdd;
        if (absorbBelow(tail, *src, beforeTail, toAdd > 1 ? src + 1 : nullptr)) {
            ++src;
            --toAdd;
        }
        if (numRects > 1
            && absorbBelow(tail - 1, *tail, numRects > 2 ? tail - 2 : nullptr,
                           toAdd > 0 ? src : nullptr)) {
            --dest;
            --numRects;
        }
    } else if (absorbBelow(tail, *src, beforeTail, src + 1)) {
        ++src;
        --toAdd;
    }
    if (toAdd > 0) {
        if (rectVector.size() < numRects + toAdd)
            rectVector.resize(numRects + toAdd);
        std::copy(src, src + toAdd, rectVector.data() + dest);
        numRects += toAdd;
    }
    mergeSummary(r);
}

void ZRegionPrivate::prependRegion(const ZRegionPrivate *r)
{
    Z_ASSERT(!isEmptyHelper(r));
    if (r->numRects == 1) {
        prependRect(r->extents);
        return;
    }
    materializeRects();
    int toAdd = r->numRects;
    bool dropFirst = false;
    ZRect *data = rectVector.data();
    ZRect *head = data;
    const ZRect *afterHead = numRects > 1 ? data + 1 : nullptr;
    const ZRect *otherTail = r->rectVector.constData() + r->numRects - 1;
    const ZRect *beforeOtherTail = otherTail - 1;
    if (absorbLeft(head, *otherTail)) {
        --toAdd;
        --otherTail;
        beforeOtherTail = toAdd > 1 ? otherTail - 1 : nullptr;
        if (absorbAbove(head, *otherTail, afterHead, beforeOtherTail)) {
            --toAdd;
            --otherTail;
        }
        if (numRects > 1
            && absorbAbove(data + 1, *head, numRects > 2 ? data + 2 : nullptr,
                           toAdd > 0 ? otherTail : nullptr)) {
            --numRects;
            dropFirst = true;
        }
    } else if (absorbAbove(head, *otherTail, afterHead, beforeOtherTail)) {
        --toAdd;
    }
    if (toAdd > 0 || dropFirst) {
        if (rectVector.size() < numRects + toAdd)
            rectVector.resize(numRects + toAdd);
        data = rectVector.data();
        const int from = dropFirst ? 1 : 0;
        if (toAdd >= from)
            std::copy_backward(data + from, data + from + numRects, data + toAdd + numRects);
        else
            std::copy(data + from, data + from + numRects, data + toAdd);
        std::copy(r->rectVector.constData(), r->rectVector.constData() + toAdd, data);
        numRects += toAdd;
    }
    mergeSummary(r);
}

void ZRegionPrivate::intersectWithRect(const ZRect &rect)
{
    Z_ASSERT(extents.intersects(rect));
    Z_ASSERT(numRects > 1);
    const ZRect r = rect.normalized();
    extents = ZRect();
    largestRect = ZRect();
    largestArea = -1;
    ZRect *data = rectVector.data();
    const int count = numRects;
    numRects = 0;
    int write = 0;
    for (int read = 0; read < count; ++read) {
        const ZRect piece = IntersectNormalized(data[read], r);
        data[write] = piece;
        if (piece.isEmpty())
            continue;
        if (numRects == 0) {
            extents = piece;
        } else {
            extents.setLeft(std::min(extents.left(), piece.left()));
            extents.setRight(std::max(extents.right(), piece.right()));
            extents.setBottom(std::max(extents.bottom(), piece.bottom()));
            ZRect *prev = data + write - 1;
            const bool endsBand = read + 1 == count || data[read + 1].top() != piece.top()
                || data[read + 1].left() > r.right();
            if (endsBand
                && canAbsorbBelow(*prev, piece, numRects > 1 ? prev - 1 : nullptr, nullptr)) {
                prev->setBottom(piece.bottom());
                noteLargestRect(*prev);
                continue;
            }
        }
        noteLargestRect(piece);
        ++write;
        ++numRects;
    }
}

bool EqualRegion(const ZRegionPrivate *s1, const ZRegionPrivate *s2)
{
    if (s1->numRects != s2->numRects)
        return false;
    if (s1->numRects == 0)
        return true;
    if (s1->extents != s2->extents)
        return false;
    if (s1->numRects == 1)
        return true;
    return std::equal(s1->begin(), s1->begin() + s1->numRects, s2->begin());
}

bool RegionContainsPoint(const ZRegionPrivate *s, int x, int y)
{
    if (isEmptyHelper(s) || !s->extents.contains(x, y))
        return false;
    if (s->numRects == 1)
        return true;
    if (s->largestRect.contains(x, y))
        return true;
    const ZRect *r = s->rectVector.constData();
    for (int i = 0; i < s->numRects; ++i) {
        if (r[i].contains(x, y))
            return true;
    }
    return false;
}

bool RectOverlapsRegion(const ZRegionPrivate *s, int x, int y, int w, int h)
{
    const ZRect rect(x, y, w, h);
    if (isEmptyHelper(s) || !EXTENTCHECK(s->extents, rect))
        return false;
    int row = rect.top();
    const ZRect *box = s->begin();
    const ZRect *end = box + s->numRects;
    for (; box != end; ++box) {
        if (box->bottom() < row)
            continue;
        if (box->top() > row) {
            if (box->top() > rect.bottom())
                return false;
            row = box->top();
        }
        if (box->right() < rect.left())
            continue;
        if (box->left() <= rect.right())
            return true;
        // This band reaches past the rectangle: go on below it.
        if (box->bottom() >= rect.bottom())
            return false;
        row = box->bottom() + 1;
    }
    return false;
}

void TranslateRegion(ZRegionPrivate &s, int dx, int dy)
{
    if (!s.rectVector.isEmpty()) {
        ZRect *r = s.rectVector.data();
        for (int i = 0; i < s.numRects && i < s.rectVector.size(); ++i)
            r[i].translate(dx, dy);
    }
    s.extents.translate(dx, dy);
    s.largestRect.translate(dx, dy);
}

// ---- the band sweep ----

namespace {

typedef void (*OverlapFunc)(ZRegionPrivate &dest, const ZRect *r1, const ZRect *end1,
                            const ZRect *r2, const ZRect *end2, int y1, int y2);
typedef void (*NonOverlapFunc)(ZRegionPrivate &dest, const ZRect *r, const ZRect *end, int y1,
                               int y2);

// Writes a band at the end of dest. The buffer is taken once per band (the first write
// detaches it) and doubles when a single free entry is left.
class BandWriter
{
public:
    explicit BandWriter(ZRegionPrivate &dest)
        : d(dest), rects(dest.rectVector.data()), size(dest.rectVector.size()) {}

    void append(int left, int top, int right, int bottom)
    {
        if (d.numRects >= size - 1) {
            d.rectVector.resize(std::max(2 * size, 2));
            rects = d.rectVector.data();
            size = d.rectVector.size();
        }
        rects[d.numRects++].setCoords(left, top, right, bottom);
    }
    ZRect *last() { return d.numRects > 0 ? rects + d.numRects - 1 : nullptr; }
    ZRegionPrivate &d;

private:
    ZRect *rects;
    int size;
};

void CopyBand(ZRegionPrivate &dest, const ZRect *r, const ZRect *end, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    BandWriter out(dest);
    for (; r != end; ++r) {
        Z_ASSERT(r->left() <= r->right());
        out.append(r->left(), y1, r->right(), y2);
    }
}

void UniteBand(ZRegionPrivate &dest, const ZRect *r1, const ZRect *end1, const ZRect *r2,
               const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    BandWriter out(dest);
    auto take = [&](const ZRect &r) {
        if (ZRect *lastBox = out.last()) {
            if (lastBox->top() == y1 && lastBox->bottom() == y2
                && zint64(lastBox->right()) >= zint64(r.left()) - 1) {
                if (lastBox->right() < r.right())
                    lastBox->setRight(r.right());
                Z_ASSERT(lastBox->left() <= lastBox->right());
                dest.noteLargestRect(*lastBox);
                return;
            }
        }
        out.append(r.left(), y1, r.right(), y2);
        dest.noteLargestRect(*out.last());
    };
    while (r1 != end1 && r2 != end2) {
        if (r1->left() < r2->left())
            take(*r1++);
        else
            take(*r2++);
    }
    while (r1 != end1)
        take(*r1++);
    while (r2 != end2)
        take(*r2++);
}

void IntersectBand(ZRegionPrivate &dest, const ZRect *r1, const ZRect *end1, const ZRect *r2,
                   const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    BandWriter out(dest);
    while (r1 != end1 && r2 != end2) {
        const int x1 = std::max(r1->left(), r2->left());
        const int x2 = std::min(r1->right(), r2->right());
        if (x1 <= x2)
            out.append(x1, y1, x2, y2);
        const int right1 = r1->right();
        const int right2 = r2->right();
        if (right1 <= right2)
            ++r1;
        if (right2 <= right1)
            ++r2;
    }
}

void SubtractBand(ZRegionPrivate &dest, const ZRect *r1, const ZRect *end1, const ZRect *r2,
                  const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    BandWriter out(dest);
    // 64-bit: right + 1 of a rectangle at the coordinate limit must not wrap.
    zint64 x1 = r1->left();
    while (r1 != end1 && r2 != end2) {
        if (r2->right() < x1) {
            ++r2;
        } else if (r2->left() <= x1) {
            x1 = zint64(r2->right()) + 1;
            if (x1 > r1->right()) {
                if (++r1 != end1)
                    x1 = r1->left();
            } else {
                ++r2;
            }
        } else if (r2->left() <= r1->right()) {
            Z_ASSERT(x1 < r2->left());
            out.append(int(x1), y1, r2->left() - 1, y2);
            x1 = zint64(r2->right()) + 1;
            if (x1 > r1->right()) {
                if (++r1 != end1)
                    x1 = r1->left();
            } else {
                ++r2;
            }
        } else {
            if (r1->right() >= x1)
                out.append(int(x1), y1, r1->right(), y2);
            if (++r1 != end1)
                x1 = r1->left();
        }
    }
    while (r1 != end1) {
        Z_ASSERT(x1 <= r1->right());
        out.append(int(x1), y1, r1->right(), y2);
        if (++r1 != end1)
            x1 = r1->left();
    }
}

int CoalesceBands(ZRegionPrivate &dest, int previousStart, int currentStart)
{
    ZRect *data = dest.rectVector.data();
    const int regionEnd = dest.numRects;
    const int previousCount = currentStart - previousStart;
    const int bandStart = currentStart;
    int bandEnd = currentStart;
    while (bandEnd < regionEnd && data[bandEnd].top() == data[bandStart].top())
        ++bandEnd;
    const int currentCount = bandEnd - bandStart;
    if (bandEnd < regionEnd) {
        int j = regionEnd - 1;
        while (j > 0 && data[j - 1].top() == data[j].top())
            --j;
        currentStart = j;
    }
    if (currentCount == previousCount && currentCount != 0
        && zint64(data[previousStart].bottom()) == zint64(data[bandStart].top()) - 1) {
        for (int i = 0; i < currentCount; ++i) {
            const ZRect &a = data[previousStart + i];
            const ZRect &b = data[bandStart + i];
            if (a.left() != b.left() || a.right() != b.right())
                return currentStart;
        }
        dest.numRects -= currentCount;
        for (int i = 0; i < currentCount; ++i) {
            data[previousStart + i].setBottom(data[bandStart + i].bottom());
            dest.noteLargestRect(data[previousStart + i]);
        }
        if (bandEnd == regionEnd)
            currentStart = previousStart;
        else
            std::copy(data + bandEnd, data + regionEnd, data + bandStart);
    }
    return currentStart;
}

const ZRect *bandEndOf(const ZRect *r, const ZRect *end)
{
    const ZRect *e = r;
    while (e != end && e->top() == r->top())
        ++e;
    return e;
}

void BandOperation(ZRegionPrivate &dest, const ZRegionPrivate *reg1, const ZRegionPrivate *reg2,
                   OverlapFunc overlap, NonOverlapFunc nonOverlap1, NonOverlapFunc nonOverlap2)
{
    // Copies keep the operands' rectangles alive when the destination is one of them.
    const ZRect single1 = reg1->extents;
    const ZRect single2 = reg2->extents;
    const ZVector<ZRect> keep1 = reg1->rectVector;
    const ZVector<ZRect> keep2 = reg2->rectVector;
    const int n1 = reg1->numRects;
    const int n2 = reg2->numRects;
    const ZRect *r1 = n1 == 1 ? &single1 : keep1.constData();
    const ZRect *r2 = n2 == 1 ? &single2 : keep2.constData();
    const ZRect *end1 = r1 + n1;
    const ZRect *end2 = r2 + n2;

    dest.materializeRects();
    dest.numRects = 0;
    dest.rectVector.resize(2 * std::max(n1, n2));

    zint64 lastBottom = zint64(std::min(r1->top(), r2->top())) - 1;
    int previousStart = 0;
    int currentStart = 0;
    while (r1 != end1 && r2 != end2) {
        currentStart = dest.numRects;
        const ZRect *band1End = bandEndOf(r1, end1);
        const ZRect *band2End = bandEndOf(r2, end2);
        int overlapTop;
        if (r1->top() < r2->top()) {
            const zint64 top = std::max(zint64(r1->top()), lastBottom + 1);
            const zint64 bottom = std::min(zint64(r1->bottom()), zint64(r2->top()) - 1);
            if (nonOverlap1 && bottom >= top)
                nonOverlap1(dest, r1, band1End, int(top), int(bottom));
            overlapTop = r2->top();
        } else if (r2->top() < r1->top()) {
            const zint64 top = std::max(zint64(r2->top()), lastBottom + 1);
            const zint64 bottom = std::min(zint64(r2->bottom()), zint64(r1->top()) - 1);
            if (nonOverlap2 && bottom >= top)
                nonOverlap2(dest, r2, band2End, int(top), int(bottom));
            overlapTop = r1->top();
        } else {
            overlapTop = r1->top();
        }
        if (dest.numRects != currentStart)
            previousStart = CoalesceBands(dest, previousStart, currentStart);

        lastBottom = std::min(r1->bottom(), r2->bottom());
        currentStart = dest.numRects;
        if (lastBottom >= overlapTop)
            overlap(dest, r1, band1End, r2, band2End, overlapTop, int(lastBottom));
        if (dest.numRects != currentStart)
            previousStart = CoalesceBands(dest, previousStart, currentStart);

        const bool advance1 = r1->bottom() == lastBottom;
        const bool advance2 = r2->bottom() == lastBottom;
        if (advance1)
            r1 = band1End;
        if (advance2)
            r2 = band2End;
    }

    currentStart = dest.numRects;
    auto copyRest = [&](const ZRect *r, const ZRect *end, NonOverlapFunc fn) {
        while (r != end) {
            const ZRect *bandEnd = bandEndOf(r, end);
            const zint64 top = std::max(zint64(r->top()), lastBottom + 1);
            fn(dest, r, bandEnd, int(top), r->bottom());
            r = bandEnd;
        }
    };
    if (r1 != end1 && nonOverlap1)
        copyRest(r1, end1, nonOverlap1);
    else if (r1 == end1 && r2 != end2 && nonOverlap2)
        copyRest(r2, end2, nonOverlap2);
    if (dest.numRects != currentStart)
        CoalesceBands(dest, previousStart, currentStart);

    if (std::max(4, dest.numRects) < dest.rectVector.size() / 2)
        dest.rectVector.resize(dest.numRects);
}

} // namespace

void RecomputeExtents(ZRegionPrivate &s)
{
    s.largestRect = ZRect();
    s.largestArea = -1;
    if (s.numRects == 0) {
        s.extents.setCoords(0, 0, -1, -1);
        return;
    }
    const ZRect *r = s.rectVector.isEmpty() ? &s.extents : s.rectVector.constData();
    const int n = s.rectVector.isEmpty() ? 1 : s.numRects;
    ZRect e;
    e.setCoords(r[0].left(), r[0].top(), r[n - 1].right(), r[n - 1].bottom());
    Z_ASSERT(e.top() <= e.bottom());
    for (int i = 0; i < n; ++i) {
        if (r[i].left() < e.left())
            e.setLeft(r[i].left());
        if (r[i].right() > e.right())
            e.setRight(r[i].right());
        s.noteLargestRect(r[i]);
    }
    Z_ASSERT(e.left() <= e.right());
    s.extents = e;
}

void UniteRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(reg1) && !isEmptyHelper(reg2));
    Z_ASSERT(!reg1->contains(*reg2));
    Z_ASSERT(!reg2->contains(*reg1));
    Z_ASSERT(!EqualRegion(reg1, reg2));
    Z_ASSERT(!reg1->canAppend(reg2));
    Z_ASSERT(!reg2->canAppend(reg1));
    const ZRect bounds = boundsOf(reg1->extents, reg2->extents);
    if (reg2->largestArea < reg1->largestArea) {
        dest.largestArea = reg1->largestArea;
        dest.largestRect = reg1->largestRect;
    } else {
        dest.largestArea = reg2->largestArea;
        dest.largestRect = reg2->largestRect;
    }
    BandOperation(dest, reg1, reg2, UniteBand, CopyBand, CopyBand);
    dest.extents = bounds;
}

void IntersectRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2,
                      ZRegionPrivate &dest)
{
    BandOperation(dest, reg1, reg2, IntersectBand, nullptr, nullptr);
    RecomputeExtents(dest);
}

void SubtractRegions(const ZRegionPrivate *regM, const ZRegionPrivate *regS, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(regM));
    Z_ASSERT(!isEmptyHelper(regS));
    Z_ASSERT(EXTENTCHECK(regM->extents, regS->extents));
    Z_ASSERT(!regS->contains(*regM));
    Z_ASSERT(!EqualRegion(regM, regS));
    BandOperation(dest, regM, regS, SubtractBand, CopyBand, nullptr);
    RecomputeExtents(dest);
}

void XorRegions(const ZRegionPrivate *sra, const ZRegionPrivate *srb, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(sra) && !isEmptyHelper(srb));
    Z_ASSERT(EXTENTCHECK(sra->extents, srb->extents));
    Z_ASSERT(!EqualRegion(sra, srb));
    ZRegionPrivate tra;
    ZRegionPrivate trb;
    if (!srb->contains(*sra))
        SubtractRegions(sra, srb, tra);
    if (!sra->contains(*srb))
        SubtractRegions(srb, sra, trb);
    Z_ASSERT(isEmptyHelper(&trb) || !tra.contains(trb));
    Z_ASSERT(isEmptyHelper(&tra) || !trb.contains(tra));
    if (isEmptyHelper(&tra)) {
        dest = trb;
    } else if (isEmptyHelper(&trb)) {
        dest = tra;
    } else if (tra.canAppend(&trb)) {
        dest = tra;
        dest.appendRegion(&trb);
    } else if (trb.canAppend(&tra)) {
        dest = trb;
        dest.appendRegion(&tra);
    } else {
        UniteRegions(&tra, &trb, dest);
    }
}

void AddRectToRegion(const ZRect &r, const ZRegionPrivate *source, ZRegionPrivate &dest)
{
    if (r.isEmpty())
        return;
    Z_ASSERT(EqualRegion(source, &dest));
    if (dest.numRects == 0) {
        dest = ZRegionPrivate(r);
    } else if (dest.canAppendRect(r)) {
        dest.appendRect(r);
    } else {
        const ZRegionPrivate single(r);
        UniteRegions(&single, source, dest);
    }
}
