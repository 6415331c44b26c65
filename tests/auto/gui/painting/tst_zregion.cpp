#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "tst_zregion_util.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <functional>
#include <random>
#include <vector>

namespace {

ZRect rc(int l, int t, int r, int b)
{
    return ZRect(ZPoint(l, t), ZPoint(r, b));
}

ZVector<ZRect> list(std::initializer_list<ZRect> rects)
{
    ZVector<ZRect> v;
    for (const ZRect &r : rects)
        v.append(r);
    return v;
}

ZRegion fromRects(std::initializer_list<ZRect> rects)
{
    ZRegion r;
    for (const ZRect &x : rects)
        r += x;
    return r;
}

// ---- pixman as the oracle ----

struct PixmanRegion
{
    pixman_region32_t r;
    PixmanRegion() { pixman_region32_init(&r); }
    ~PixmanRegion() { pixman_region32_fini(&r); }
    PixmanRegion(const PixmanRegion &) = delete;
    PixmanRegion &operator=(const PixmanRegion &) = delete;

    ZVector<ZRect> rects() const
    {
        int n = 0;
        const pixman_box32_t *b = pixman_region32_rectangles(const_cast<pixman_region32_t *>(&r), &n);
        ZVector<ZRect> v;
        for (int i = 0; i < n; ++i)
            v.append(rc(b[i].x1, b[i].y1, b[i].x2 - 1, b[i].y2 - 1));
        return v;
    }
};

enum Op { Unite, Intersect, Subtract, Xor };

void pixmanApply(Op op, PixmanRegion &out, PixmanRegion &a, PixmanRegion &b)
{
    switch (op) {
    case Unite:
        pixman_region32_union(&out.r, &a.r, &b.r);
        break;
    case Intersect:
        pixman_region32_intersect(&out.r, &a.r, &b.r);
        break;
    case Subtract:
        pixman_region32_subtract(&out.r, &a.r, &b.r);
        break;
    case Xor: {
        PixmanRegion ab, ba;
        pixman_region32_subtract(&ab.r, &a.r, &b.r);
        pixman_region32_subtract(&ba.r, &b.r, &a.r);
        pixman_region32_union(&out.r, &ab.r, &ba.r);
        break;
    }
    }
}

ZRegion apply(Op op, const ZRegion &a, const ZRegion &b)
{
    switch (op) {
    case Unite:
        return a.united(b);
    case Intersect:
        return a.intersected(b);
    case Subtract:
        return a.subtracted(b);
    case Xor:
        return a.xored(b);
    }
    return ZRegion();
}

PixelModel modelApply(Op op, const PixelModel &a, const PixelModel &b)
{
    PixelModel m;
    for (size_t i = 0; i < m.bits.size(); ++i) {
        const bool x = a.bits[i], y = b.bits[i];
        m.bits[i] = op == Unite ? (x || y) : op == Intersect ? (x && y) : op == Subtract ? (x && !y) : (x != y);
    }
    return m;
}

// Random operands built three ways: rectangle by rectangle (append, prepend and sweep
// paths), in band order (the append path) and from a scattered grid.
ZRegion randomRegion(std::mt19937 &rng, PixmanRegion &p, int style)
{
    std::uniform_int_distribution<int> pos(0, 100), size(1, 30), count(1, 12);
    ZRegion r;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        ZRect x;
        if (style == 1) // rows downwards, left to right: cheap merges only
            x = ZRect(pos(rng) / 2 + (i % 3) * 40, i * 8, size(rng) / 2 + 1, 8);
        else if (style == 2) // grid cells, often touching
            x = ZRect((pos(rng) / 10) * 10, (pos(rng) / 10) * 10, 10, 10);
        else
            x = ZRect(pos(rng), pos(rng), size(rng), size(rng));
        if (i % 2)
            r += x;
        else
            r = r.united(x);
        pixman_region32_union_rect(&p.r, &p.r, x.left(), x.top(), x.width(), x.height());
    }
    return r;
}

TEST(ZRegionOracle, SetOperationsMatchPixmanAndThePixelModel)
{
    int canonicalCompared = 0;
    const Op ops[] = {Unite, Intersect, Subtract, Xor};
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        for (Op op : ops) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " op " << int(op));
            PixmanRegion pa, pb, pr;
            const ZRegion a = randomRegion(rng, pa, int(seed % 3));
            ZRegion b = randomRegion(rng, pb, int((seed / 3) % 3));
            const int dx = int(rng() % 41) - 20, dy = int(rng() % 41) - 20;
            b.translate(dx, dy);
            pixman_region32_translate(&pb.r, dx, dy);
            ASSERT_TRUE(bandsHold(a));
            ASSERT_TRUE(bandsHold(b));

            const ZVector<ZRect> aBefore = a.rects(), bBefore = b.rects();
            const ZRegion r = apply(op, a, b);
            pixmanApply(op, pr, pa, pb);
            bool canonical = false;
            ASSERT_TRUE(bandsHold(r, &canonical));
            const PixelModel expected = modelApply(op, PixelModel::of(a), PixelModel::of(b));
            ASSERT_TRUE(PixelModel::of(r) == expected);
            if (canonical) {
                ++canonicalCompared;
                ASSERT_EQ(r.rects(), pr.rects());
            }
            // the operands are values: the operation left them as they were
            EXPECT_EQ(a.rects(), aBefore);
            EXPECT_EQ(b.rects(), bBefore);
        }
    }
    EXPECT_GT(canonicalCompared, 300);
}

TEST(ZRegionOracle, InPlaceFormsEqualTheirValueForms)
{
    const Op ops[] = {Unite, Intersect, Subtract, Xor};
    for (unsigned seed = 500; seed < 560; ++seed) {
        std::mt19937 rng(seed);
        PixmanRegion pa, pb;
        const ZRegion a = randomRegion(rng, pa, 0);
        const ZRegion b = randomRegion(rng, pb, int(seed % 3));
        const ZVector<ZRect> aRects = a.rects();
        for (Op op : ops) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " op " << int(op));
            ZRegion inPlace = a;
            switch (op) {
            case Unite: inPlace += b; break;
            case Intersect: inPlace &= b; break;
            case Subtract: inPlace -= b; break;
            case Xor: inPlace ^= b; break;
            }
            EXPECT_TRUE(bandsHold(inPlace));
            EXPECT_TRUE(PixelModel::of(inPlace) == PixelModel::of(apply(op, a, b)));
            EXPECT_EQ(inPlace.rects(), apply(op, a, b).rects());
            EXPECT_EQ(a.rects(), aRects) << "the shared original changed";
        }
        // a rectangle operand takes the same paths as a one-rectangle region
        const ZRect r(int(rng() % 80), int(rng() % 80), 1 + int(rng() % 40), 1 + int(rng() % 40));
        EXPECT_TRUE(PixelModel::of(a.united(r)) == PixelModel::of(a.united(ZRegion(r))));
        EXPECT_TRUE(PixelModel::of(a.intersected(r)) == PixelModel::of(a.intersected(ZRegion(r))));
        EXPECT_TRUE(bandsHold(a.intersected(r)));
    }
}

// Offset checkerboards: every slice of the sweep writes a band, so the results run to
// thousands of rectangles (the 160 x 160 boards to about 100k), far past what the operands
// suggest, and the in-place forms write over an operand while the sweep still reads it.
TEST(ZRegionOracle, LargeSweepsMatchPixman)
{
    const Op ops[] = {Unite, Intersect, Subtract, Xor};
    for (int cells : {3, 32, 160}) {
        auto board = [cells](int offset, PixmanRegion &p) {
            ZVector<ZRect> rects;
            for (int j = 0; j < cells; ++j)
                for (int i = 0; i < cells; ++i)
                    rects.append(ZRect(offset + i * 20 + (j % 2) * 7, offset + j * 13, 10, 10));
            ZRegion r;
            r.setRects(rects.constData(), rects.size());
            std::vector<pixman_box32_t> boxes;
            for (const ZRect &x : rects)
                boxes.push_back({x.left(), x.top(), x.right() + 1, x.bottom() + 1});
            pixman_region32_fini(&p.r);
            pixman_region32_init_rects(&p.r, boxes.data(), int(boxes.size()));
            return r;
        };
        PixmanRegion pa, pb;
        const ZRegion a = board(0, pa), b = board(5, pb);
        ASSERT_EQ(a.rects(), pa.rects());
        for (Op op : ops) {
            SCOPED_TRACE(testing::Message() << cells << " cells, op " << int(op));
            PixmanRegion pr;
            pixmanApply(op, pr, pa, pb);
            const ZRegion r = apply(op, a, b);
            bool canonical = false;
            ASSERT_TRUE(bandsHold(r, &canonical));
            EXPECT_TRUE(canonical);
            ASSERT_EQ(r.rects(), pr.rects());
            if (cells == 160 && op == Unite) {
                EXPECT_GT(r.rectCount(), 65536) << "the buffer given back after huge results";
            }

            ZRegion inPlace = a;
            switch (op) {
            case Unite: inPlace += b; break;
            case Intersect: inPlace &= b; break;
            case Subtract: inPlace -= b; break;
            case Xor: inPlace ^= b; break;
            }
            EXPECT_EQ(inPlace.rects(), r.rects());
            EXPECT_EQ(inPlace.boundingRect(), r.boundingRect());
        }
    }
}

TEST(ZRegionOracle, TestsAgreeWithThePixelModel)
{
    for (unsigned seed = 900; seed < 960; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        PixmanRegion p;
        const ZRegion a = randomRegion(rng, p, int(seed % 3));
        const PixelModel m = PixelModel::of(a);
        for (int i = 0; i < 60; ++i) {
            const ZRect r(int(rng() % 140) - 20, int(rng() % 140) - 20, 1 + int(rng() % 25),
                          1 + int(rng() % 25));
            bool any = false, all = true;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    any = any || m.at(x, y);
                    all = all && m.at(x, y);
                }
            EXPECT_EQ(a.contains(r), any) << r.left() << "," << r.top();
            EXPECT_EQ(a.intersects(r), any);
            EXPECT_EQ(a.intersects(ZRegion(r)), any);
            if (zo_region_strictContains(a, r)) {
                EXPECT_TRUE(all) << "claims to contain an uncovered rectangle";
            }
            const ZPoint pt(r.left(), r.top());
            EXPECT_EQ(a.contains(pt), bool(m.at(pt.x(), pt.y())));
        }
    }
}

// ---- the sweep and the cheap merges on fixed cases ----

struct OpCase
{
    const char *name;
    Op op;
    ZRegion a, b;
    ZVector<ZRect> expected;
};

TEST(ZRegion, SweepResultsOnKnownShapes)
{
    const OpCase cases[] = {
        {"hole", Subtract, ZRegion(rc(0, 0, 9, 9)), ZRegion(rc(3, 3, 6, 6)),
         list({rc(0, 0, 9, 2), rc(0, 3, 2, 6), rc(7, 3, 9, 6), rc(0, 7, 9, 9)})},
        {"xor", Xor, ZRegion(rc(0, 0, 9, 9)), ZRegion(rc(5, 5, 14, 14)),
         list({rc(0, 0, 9, 4), rc(0, 5, 4, 9), rc(10, 5, 14, 9), rc(5, 10, 14, 14)})},
        {"overlapping union", Unite, ZRegion(rc(0, 0, 6, 9)), ZRegion(rc(4, 0, 9, 9)),
         list({rc(0, 0, 9, 9)})},
        {"coalescing union", Unite, fromRects({rc(0, 0, 4, 4), rc(10, 0, 14, 4)}),
         fromRects({rc(20, 0, 24, 2), rc(0, 5, 4, 9), rc(10, 5, 14, 9)}),
         list({rc(0, 0, 4, 2), rc(10, 0, 14, 2), rc(20, 0, 24, 2), rc(0, 3, 4, 9), rc(10, 3, 14, 9)})},
        // appending stitches only the seam: bands of two rectangles stay apart
        {"appended union", Unite, fromRects({rc(0, 0, 4, 4), rc(10, 0, 14, 4)}),
         fromRects({rc(0, 5, 4, 9), rc(10, 5, 14, 9)}),
         list({rc(0, 0, 4, 4), rc(10, 0, 14, 4), rc(0, 5, 4, 9), rc(10, 5, 14, 9)})},
        {"disjoint xor is union", Xor, ZRegion(rc(0, 0, 4, 4)), ZRegion(rc(20, 20, 24, 24)),
         list({rc(0, 0, 4, 4), rc(20, 20, 24, 24)})},
    };
    for (const OpCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ZRegion r = apply(c.op, c.a, c.b);
        EXPECT_EQ(r.rects(), c.expected);
        EXPECT_TRUE(bandsHold(r));
    }
    const ZRegion hole = ZRegion(rc(0, 0, 9, 9)).subtracted(ZRegion(rc(3, 3, 6, 6)));
    EXPECT_EQ(hole.boundingRect(), rc(0, 0, 9, 9));
    // the first band of area 30 stays the largest; the later equal one does not replace it
    EXPECT_TRUE(zo_region_strictContains(hole, rc(0, 0, 9, 2)));
    EXPECT_FALSE(zo_region_strictContains(hole, rc(0, 7, 9, 9)));
}

TEST(ZRegion, AppendMergesOnlyAtTheSeam)
{
    struct Case
    {
        const char *name;
        ZRect added;
        ZVector<ZRect> expected;
    } cases[] = {
        {"touching columns widen", rc(10, 0, 19, 9), list({rc(0, 0, 19, 9)})},
        {"next rows lengthen", rc(0, 10, 9, 19), list({rc(0, 0, 9, 19)})},
        {"gap adds a rectangle", rc(11, 0, 19, 9), list({rc(0, 0, 9, 9), rc(11, 0, 19, 9)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZRegion r(rc(0, 0, 9, 9));
        r += c.added;
        EXPECT_EQ(r.rects(), c.expected);
        EXPECT_EQ(r.rectCount(), c.expected.size());
    }
}

TEST(ZRegion, PrependThatWidensLengthensAndJoinsLeavesNoStaleRectangle)
{
    ZRegion own;
    const ZRect ownRects[] = {rc(0, 10, 10, 19), rc(-5, 20, 10, 29), rc(100, 40, 110, 49)};
    own.setRects(ownRects, 3);
    ZRegion other;
    const ZRect otherRects[] = {rc(-5, 0, 10, 9), rc(-5, 10, -1, 19)};
    other.setRects(otherRects, 2);
    const ZRegion r = own.united(other);
    EXPECT_EQ(r.rects(), list({rc(-5, 0, 10, 29), rc(100, 40, 110, 49)}));
    EXPECT_EQ(r.boundingRect(), rc(-5, 0, 110, 49));
    ZRegion inPlace = own;
    inPlace += other;
    EXPECT_EQ(inPlace.rects(), r.rects());
    EXPECT_EQ(own.rectCount(), 3); // the operand kept its rectangles
}

TEST(ZRegion, ClippingToAHoleLeavesAnEmptyRegion)
{
    const ZRegion ring = ZRegion(rc(0, 0, 9, 9)).subtracted(ZRegion(rc(3, 3, 6, 6)));
    const ZRegion clipped = ring.intersected(rc(4, 4, 5, 5));
    EXPECT_TRUE(clipped.isEmpty());
    EXPECT_EQ(clipped.rectCount(), 0);
    EXPECT_EQ(clipped.boundingRect(), ZRect());
    EXPECT_EQ(clipped, ZRegion());
    const ZRegion inner = ring.intersected(rc(2, 2, 7, 7));
    EXPECT_EQ(inner.rects(), list({rc(2, 2, 7, 2), rc(2, 3, 2, 6), rc(7, 3, 7, 6), rc(2, 7, 7, 7)}));
}

TEST(ZRegion, PointsOnTheRightAndBottomEdgesAreInside)
{
    const ZRegion l = fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)});
    EXPECT_TRUE(l.contains(ZPoint(9, 4)));
    EXPECT_TRUE(l.contains(ZPoint(4, 9)));
    EXPECT_FALSE(l.contains(ZPoint(10, 4)));
    EXPECT_FALSE(l.contains(ZPoint(5, 5)));
    EXPECT_FALSE(l.contains(ZPoint(4, 10)));
    EXPECT_TRUE(l.contains(rc(8, 3, 20, 20))); // a partial overlap counts
    EXPECT_TRUE(zo_region_strictContains(l, rc(1, 1, 8, 3)));
    EXPECT_FALSE(zo_region_strictContains(l, rc(0, 3, 2, 6))); // covered, but by two rectangles
    EXPECT_FALSE(zo_region_strictContains(l, ZRect()));
}

TEST(ZRegion, EmptyAndSharedCases)
{
    EXPECT_TRUE(ZRegion(ZRect(0, 0, 0, 5)).isEmpty());
    EXPECT_TRUE(ZRegion().isNull());
    // a region of several rectangles hands out its store's own buffer: equal addresses
    // mean a shared datum
    const ZRegion a = fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)});
    EXPECT_EQ(a.united(ZRegion()).rects().constData(), a.rects().constData());
    EXPECT_EQ(ZRegion().united(a).rects().constData(), a.rects().constData());
    EXPECT_TRUE(a.subtracted(a).isEmpty());
    EXPECT_TRUE(a.xored(fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)})).isEmpty());
    ZRegion moved = a;
    moved.translate(0, 0);
    EXPECT_EQ(moved.rects().constData(), a.rects().constData());
    moved.translate(5, -3);
    EXPECT_EQ(moved.rects(), list({rc(5, -3, 14, 1), rc(5, 2, 9, 6)}));
    EXPECT_EQ(a.boundingRect(), rc(0, 0, 9, 9)); // the copy detached before moving
    ZRegion empty;
    empty.translate(4, 4);
    EXPECT_TRUE(empty.isEmpty());
    ZRegion r(rc(0, 0, 9, 9));
    const ZRect e = ZRect(3, 3, 0, 0);
    r.setRects(&e, 1);
    EXPECT_TRUE(r.isEmpty());
    r.setRects(nullptr, 4);
    EXPECT_TRUE(r.isEmpty());
    // region types past the ellipse are read as rectangles
    EXPECT_EQ(ZRegion(rc(2, 2, 9, 9), ZRegion::RegionType(7)).rects(), list({rc(2, 2, 9, 9)}));
}

TEST(ZRegion, VariantAndDebugForms)
{
    const ZRegion l = fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)});
    const ZVariant v = l;
    EXPECT_EQ(v.userType(), 72);
    EXPECT_EQ(v.value<ZRegion>(), l);
    EXPECT_EQ(v, ZVariant(ZRegion(l)));
    EXPECT_NE(v, ZVariant(ZRegion()));
    ZString text;
    ZDebug(&text) << l;
    // the rectangle's own debug form ends in a space
    EXPECT_EQ(text.toStdString(), "ZRegion(size=2), bounds = ZRect(0,0 10x10) \n"
                                  "- 0ZRect(0,0 10x5) \n- 1ZRect(0,5 5x5) \n");
}

// ---- the stream form ----

ZByteArray streamed(const ZRegion &r, int version, ZDataStream::ByteOrder order)
{
    ZByteArray bytes;
    ZDataStream s(&bytes, ZIODevice::WriteOnly);
    s.setVersion(version);
    s.setByteOrder(order);
    s << r;
    return bytes;
}

ZRegion read(const ZByteArray &bytes, int version, ZDataStream::ByteOrder order)
{
    ZDataStream s(bytes);
    s.setVersion(version);
    s.setByteOrder(order);
    ZRegion r(rc(-1, -1, -1, -1)); // overwritten
    s >> r;
    return r;
}

TEST(ZRegionStream, RoundTripsWithThePromisedSizes)
{
    const ZRegion shapes[] = {
        ZRegion(), ZRegion(rc(0, 0, 9, 9)), fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)}),
        fromRects({rc(0, 0, 4, 4), rc(10, 0, 14, 4), rc(-300, 200, 400, 210)})};
    const ZDataStream::ByteOrder orders[] = {ZDataStream::BigEndian, ZDataStream::LittleEndian};
    for (const ZRegion &r : shapes) {
        const int n = r.rectCount();
        for (ZDataStream::ByteOrder order : orders) {
            for (int version : {1, 6, int(ZDataStream::CurrentVersion)}) {
                SCOPED_TRACE(testing::Message() << n << " rects, version " << version << ", order " << int(order));
                const ZByteArray bytes = streamed(r, version, order);
                const int size = n == 0 ? 4 : version == 1 ? 24 * n - 8 : 16 * n + 12;
                EXPECT_EQ(bytes.size(), size);
                ZoTest::WarningCapture capture;
                const ZRegion back = read(bytes, version, order);
                EXPECT_EQ(back, r);
                EXPECT_EQ(back.rects(), r.rects());
                EXPECT_TRUE(bandsHold(back));
                EXPECT_EQ(int(capture.seen.size()), 0) << "a nested union is one record per block";
            }
        }
    }
    EXPECT_EQ(streamed(fromRects({rc(0, 0, 4, 4), rc(10, 0, 14, 4), rc(0, 10, 4, 14)}), 1,
                       ZDataStream::BigEndian).size(), 64);
}

TEST(ZRegionStream, DeeplyNestedVersionOneStreamReadsBack)
{
    // One union record per rectangle, nested 200k deep: decoded without native recursion.
    const int n = 200000;
    ZVector<ZRect> rects;
    rects.reserve(n);
    for (int i = 0; i < n; ++i)
        rects.append(ZRect(2 * (i % 1000), 2 * (i / 1000), 1, 1));
    ZRegion r;
    r.setRects(rects.constData(), n);
    const ZByteArray bytes = streamed(r, 1, ZDataStream::LittleEndian);
    EXPECT_EQ(bytes.size(), 24 * n - 8);
    const ZRegion back = read(bytes, 1, ZDataStream::LittleEndian);
    EXPECT_EQ(back.rectCount(), n);
    EXPECT_EQ(back, r);
}

ZByteArray program(const std::function<void(ZDataStream &)> &body, int version = 15)
{
    ZByteArray inner;
    {
        ZDataStream s(&inner, ZIODevice::WriteOnly);
        s.setVersion(version);
        body(s);
    }
    ZByteArray outer;
    ZDataStream s(&outer, ZIODevice::WriteOnly);
    s.setVersion(version);
    s << inner;
    return outer;
}

TEST(ZRegionStream, ProgramRecords)
{
    ZoTest::WarningCapture capture;
    // two shapes: each record after the first warns, the last one wins
    const ZRegion twice = read(program([](ZDataStream &s) {
        s << zint32(1) << rc(0, 0, 4, 4) << zint32(1) << rc(10, 10, 14, 14);
    }), 15, ZDataStream::BigEndian);
    EXPECT_EQ(twice.rects(), list({rc(10, 10, 14, 14)}));
    EXPECT_EQ(int(capture.seen.size()), 1);
    EXPECT_EQ(capture.last(), "ZRegion::exec: Internal error");

    // a translation record is expected after the shape; unknown codes are skipped
    capture.seen.clear();
    const ZRegion moved = read(program([](ZDataStream &s) {
        s << zint32(1) << rc(0, 0, 4, 4) << zint32(5) << ZPoint(3, -2);
    }), 15, ZDataStream::BigEndian);
    EXPECT_EQ(moved.rects(), list({rc(3, -2, 7, 2)}));
    EXPECT_EQ(int(capture.seen.size()), 0);

    // polygon records under each rule, and nested set operations
    ZPolygon star;
    star << ZPoint(10, 0) << ZPoint(16, 20) << ZPoint(0, 7) << ZPoint(20, 7) << ZPoint(4, 20);
    for (int code : {3, 4}) {
        const ZRegion p = read(program([&](ZDataStream &s) { s << zint32(code) << star; }), 15,
                               ZDataStream::BigEndian);
        EXPECT_EQ(p, ZRegion(star, code == 4 ? Zo::WindingFill : Zo::OddEvenFill));
    }
    auto block = [](const ZRegion &r) {
        ZByteArray b;
        ZDataStream s(&b, ZIODevice::WriteOnly);
        s << r;
        return b.mid(4);
    };
    const ZRegion a(rc(0, 0, 9, 9)), b(rc(5, 5, 14, 14));
    const struct { int code; ZRegion expected; } ops[] = {
        {6, a.united(b)}, {7, a.intersected(b)}, {8, a.subtracted(b)}, {9, a.xored(b)}};
    for (const auto &op : ops) {
        const ZRegion r = read(program([&](ZDataStream &s) {
            s << zint32(op.code) << block(a) << block(b);
        }), 15, ZDataStream::BigEndian);
        EXPECT_EQ(r, op.expected) << op.code;
    }
}

TEST(ZRegionStream, DamagedStreamsDecodeWhatIsReadable)
{
    const ZRegion l = fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9), rc(20, 20, 30, 30)});
    for (int version : {1, 15}) {
        const ZByteArray whole = streamed(l, version, ZDataStream::BigEndian);
        for (int cut = 0; cut < whole.size(); cut += 3) {
            ZDataStream s(whole.left(cut));
            s.setVersion(version);
            ZRegion r;
            s >> r;
            EXPECT_NE(s.status(), ZDataStream::Ok) << cut;
            EXPECT_TRUE(bandsHold(r));
        }
        // a block length that overruns its outer block
        ZByteArray bad = whole;
        if (version == 1)
            bad[11] = char(0x7f);
        ZDataStream s(bad);
        s.setVersion(version);
        ZRegion r;
        ZoTest::WarningCapture capture;
        s >> r;
        EXPECT_TRUE(bandsHold(r));
    }
}

// ---- the outline path ----

struct PathPoint
{
    int type;
    double x, y;
    bool operator==(const PathPoint &o) const { return type == o.type && x == o.x && y == o.y; }
};

std::vector<PathPoint> elementsOf(const ZPainterPath &path)
{
    std::vector<PathPoint> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        out.push_back(PathPoint{int(e.type), e.x, e.y});
    }
    return out;
}

PixelModel cairoFillPath(const ZPainterPath &path)
{
    return cairoModel([&](cairo_t *cr) {
        cairo_set_fill_rule(cr, path.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                    : CAIRO_FILL_RULE_EVEN_ODD);
        for (const PathPoint &p : elementsOf(path)) {
            if (p.type == ZPainterPath::MoveToElement)
                cairo_move_to(cr, p.x, p.y);
            else
                cairo_line_to(cr, p.x, p.y);
        }
        cairo_fill(cr);
    });
}

TEST(ZRegionPath, OutlinesOfKnownRegions)
{
    const int M = ZPainterPath::MoveToElement, L = ZPainterPath::LineToElement;
    const struct
    {
        const char *name;
        ZRegion region;
        std::vector<PathPoint> expected;
    } cases[] = {
        {"empty", ZRegion(), {}},
        {"one rectangle", ZRegion(rc(0, 0, 9, 9)),
         {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0}}},
        {"two in a band", fromRects({rc(0, 0, 4, 9), rc(10, 0, 14, 9)}),
         {{M, 0, 0}, {L, 5, 0}, {L, 5, 10}, {L, 0, 10}, {M, 10, 0}, {L, 15, 0}, {L, 15, 10}, {L, 10, 10}}},
        // the seam point (0,5) comes twice; the path keeps one, as lineTo drops a repeat
        {"L shape", fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)}),
         {{M, 0, 0}, {L, 10, 0}, {L, 10, 5}, {L, 5, 5}, {L, 5, 10}, {L, 0, 10}, {L, 0, 5}}},
        {"bands apart", fromRects({rc(0, 0, 4, 4), rc(0, 6, 4, 9)}),
         {{M, 0, 0}, {L, 5, 0}, {L, 5, 5}, {L, 0, 5}, {M, 0, 6}, {L, 5, 6}, {L, 5, 10}, {L, 0, 10}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(elementsOf(zo_regionToPath(c.region)) == c.expected);
    }
}

TEST(ZRegionPath, AddRegionAddsOneClosedRectanglePerRectangle)
{
    const int M = ZPainterPath::MoveToElement, L = ZPainterPath::LineToElement;
    ZPainterPath empty;
    empty.addRegion(ZRegion());
    EXPECT_EQ(empty.elementCount(), 1); // the payload exists, holding only its first move
    EXPECT_TRUE(empty.isEmpty());

    ZPainterPath path;
    path.addRegion(fromRects({rc(0, 0, 9, 4), rc(0, 5, 4, 9)}));
    const std::vector<PathPoint> expected = {
        {M, 0, 0}, {L, 10, 0}, {L, 10, 5}, {L, 0, 5}, {L, 0, 0},
        {M, 0, 5}, {L, 5, 5}, {L, 5, 10}, {L, 0, 10}, {L, 0, 5}};
    EXPECT_TRUE(elementsOf(path) == expected);
    // a line after the rectangles opens a new subpath at the last point
    path.lineTo(20, 20);
    ASSERT_EQ(path.elementCount(), 12);
    EXPECT_EQ(int(path.elementAt(10).type), M);

    const ZRegion apart = fromRects({rc(0, 0, 9, 4), rc(20, 5, 24, 9)});
    ZPainterPath filled;
    filled.addRegion(apart);
    EXPECT_TRUE(cairoFillPath(filled) == PixelModel::of(apart));
}

TEST(ZRegionPath, CairoFillOfTheOutlineGivesBackTheRegion)
{
    const Op ops[] = {Unite, Intersect, Subtract, Xor};
    for (unsigned seed = 2000; seed < 2080; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        PixmanRegion pa, pb;
        const ZRegion a = randomRegion(rng, pa, int(seed % 3));
        const ZRegion b = randomRegion(rng, pb, int((seed / 3) % 3));
        const ZRegion r = apply(ops[seed % 4], a, b);
        ASSERT_TRUE(cairoFillPath(zo_regionToPath(r)) == PixelModel::of(r));
    }
}

} // namespace
