// Vector paths: hint queries, the rectangle test, control-point bounds, cache entries and the
// conversions to and from painter paths, including the form a painter path keeps of itself.
#include "gui/painting/zvectorpath_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/text/zstring.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpathsimplifier_p.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

typedef ZPainterPath::ElementType T;
const T M = ZPainterPath::MoveToElement;
const T L = ZPainterPath::LineToElement;
const T C = ZPainterPath::CurveToElement;
const T D = ZPainterPath::CurveToDataElement;

TEST(VectorPathTest, RectangleTest)
{
    struct Case
    {
        const char *name;
        std::vector<double> points;
        std::vector<T> types; // empty: none
        uint hints;
        bool rect;
    };
    const uint poly = ZVectorPath::ShapePolygon;
    const Case cases[] = {
        {"four points clockwise", {0, 0, 10, 0, 10, 5, 0, 5}, {}, poly, true},
        {"five points closed", {0, 0, 10, 0, 10, 5, 0, 5, 0, 0}, {}, poly, true},
        {"five points counter-clockwise", {0, 0, 0, 5, 10, 5, 10, 0, 0, 0}, {}, poly, false},
        {"fifth point not the first", {0, 0, 10, 0, 10, 5, 0, 5, 1, 0}, {}, poly, false},
        {"zero width", {0, 0, 0, 0, 0, 5, 0, 5}, {}, poly, false},
        {"zero height", {0, 0, 10, 0, 10, 0, 0, 0}, {}, poly, false},
        {"sheared", {0, 0, 10, 0, 11, 5, 0, 5}, {}, poly, false},
        {"three points", {0, 0, 10, 0, 10, 5}, {}, poly, false},
        {"six points", {0, 0, 10, 0, 10, 5, 0, 5, 0, 0, 0, 0}, {}, poly, false},
        {"typed move and lines", {0, 0, 10, 0, 10, 5, 0, 5}, {M, L, L, L}, poly, true},
        {"typed with a second move", {0, 0, 10, 0, 10, 5, 0, 5}, {M, L, M, L}, poly, false},
        {"typed curve", {0, 0, 10, 0, 10, 5, 0, 5}, {M, C, D, D}, poly, false},
        {"rectangle hint with any points", {0, 0, 3, 7, 1, 1}, {}, ZVectorPath::ShapeRectangle, true},
    };
    for (const Case &c : cases) {
        const ZVectorPath vp(c.points.data(), int(c.points.size() / 2),
                             c.types.empty() ? nullptr : c.types.data(), c.hints);
        EXPECT_EQ(vp.isRect(), c.rect) << c.name;
    }
}

TEST(VectorPathTest, HintQueriesAndPolygonFlags)
{
    struct Case
    {
        int mode;
        uint flags;
    };
    const Case modes[] = {{ZVectorPath::OddEvenMode, 0x5003}, {ZVectorPath::WindingMode, 0x6003},
                          {ZVectorPath::ConvexMode, 0x4001}, {ZVectorPath::PolylineMode, 0x0003},
                          {4, 0}, {-1, 0}};
    for (const Case &c : modes)
        EXPECT_EQ(ZVectorPath::polygonFlags(c.mode), c.flags) << c.mode;

    const double pts[] = {1, 2, 3, 4};
    const ZVectorPath polyline(pts, 2, nullptr, ZVectorPath::polygonFlags(ZVectorPath::PolylineMode));
    EXPECT_FALSE(polyline.hasImplicitClose());
    EXPECT_FALSE(polyline.hasWindingFill());
    EXPECT_FALSE(polyline.isConvex());
    const ZVectorPath convex(pts, 2, nullptr, ZVectorPath::polygonFlags(ZVectorPath::ConvexMode));
    EXPECT_TRUE(convex.isConvex());
    EXPECT_TRUE(convex.hasImplicitClose());
    const ZVectorPath arbitrary(pts, 2);
    EXPECT_EQ(arbitrary.hints(), uint(ZVectorPath::ShapeArbitrary));
    EXPECT_EQ(arbitrary.shape(), 7);
    EXPECT_TRUE(arbitrary.isCurved());
    EXPECT_FALSE(arbitrary.isEmpty());
    EXPECT_TRUE(ZVectorPath(nullptr, 0).isEmpty());
    // Only the five shape bits make the shape.
    const ZVectorPath withFlags(pts, 2, nullptr, 0x6000 | ZVectorPath::ShapeRectangle | 0x0400);
    EXPECT_EQ(withFlags.shape(), int(ZVectorPath::ShapeRectangle));
}

TEST(VectorPathTest, ControlPointRect)
{
    const ZVectorPath empty(nullptr, 0);
    EXPECT_EQ(empty.hints() & ZVectorPath::HintControlRectKnown, 0u);
    EXPECT_EQ(empty.controlPointRect(), ZRectF(0, 0, 0, 0));
    EXPECT_NE(empty.hints() & ZVectorPath::HintControlRectKnown, 0u);

    // Curve control points count; extremes in any position, including the first.
    const double pts[] = {5, 5, -3, 9, 20, -4, 7, 1, 6, 30};
    const ZVectorPath vp(pts, 5);
    EXPECT_EQ(vp.controlPointRect(), ZRectF(ZPointF(-3, -4), ZPointF(20, 30)));
    const double first[] = {-9, -9, 0, 0, 4, 4};
    EXPECT_EQ(ZVectorPath(first, 3).controlPointRect(), ZRectF(ZPointF(-9, -9), ZPointF(4, 4)));
    // A decreasing run after an increase must still lower the minimum.
    const double down[] = {0, 0, 10, 10, -5, -5};
    EXPECT_EQ(ZVectorPath(down, 3).controlPointRect(), ZRectF(ZPointF(-5, -5), ZPointF(10, 10)));
}

struct FakeEngineLog
{
    std::vector<std::pair<ZPaintEngineEx *, void *>> cleaned;
};
FakeEngineLog *engineLog = nullptr;

void cleanup(ZPaintEngineEx *engine, void *data)
{
    engineLog->cleaned.emplace_back(engine, data);
}

TEST(VectorPathTest, CacheEntriesAreCleanedOnceWhenThePathDies)
{
    FakeEngineLog log;
    engineLog = &log;
    ZPaintEngineEx *e1 = reinterpret_cast<ZPaintEngineEx *>(0x1000);
    ZPaintEngineEx *e2 = reinterpret_cast<ZPaintEngineEx *>(0x2000);
    ZPaintEngineEx *e3 = reinterpret_cast<ZPaintEngineEx *>(0x3000);
    int d1 = 1, d2 = 2;
    {
        const double pts[] = {0, 0, 1, 1};
        const ZVectorPath vp(pts, 2);
        vp.makeCacheable();
        EXPECT_TRUE(vp.isCacheable());
        EXPECT_EQ(vp.lookupCacheData(e1), nullptr);
        ZVectorPath::CacheEntry *a = vp.addCacheData(e1, &d1, cleanup);
        EXPECT_NE(vp.hints() & ZVectorPath::HintCached, 0u);
        ZVectorPath::CacheEntry *b = vp.addCacheData(e2, &d2, cleanup);
        vp.addCacheData(e3, nullptr, cleanup); // no data: nothing to clean
        EXPECT_EQ(vp.lookupCacheData(e1), a);
        EXPECT_EQ(vp.lookupCacheData(e2), b);
        EXPECT_EQ(a->data, &d1);
        EXPECT_TRUE(log.cleaned.empty());
    }
    ASSERT_EQ(log.cleaned.size(), 2u);
    const std::vector<std::pair<ZPaintEngineEx *, void *>> expected = {{e2, &d2}, {e1, &d1}};
    EXPECT_EQ(log.cleaned, expected);
    engineLog = nullptr;
}

TEST(VectorPathTest, ConversionsToPainterPaths)
{
    // Neither fill bit: winding through convertToPainterPath, odd-even the other way.
    const double pts[] = {0, 0, 10, 0, 10, 10, 0, 10};
    const ZVectorPath plain(pts, 4, nullptr, ZVectorPath::ShapePolygon);
    const ZPainterPath a = plain.convertToPainterPath();
    EXPECT_EQ(a.fillRule(), Zo::WindingFill);
    const ZPainterPath b = zo_painterPathFromVectorPath(plain);
    EXPECT_EQ(b.fillRule(), Zo::OddEvenFill);
    ASSERT_EQ(a.elementCount(), 4);
    ASSERT_EQ(b.elementCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.elementAt(i), b.elementAt(i)) << i;
        EXPECT_EQ(a.elementAt(i).type, i == 0 ? M : L) << i;
    }
    EXPECT_EQ(a.boundingRect(), ZRectF(0, 0, 10, 10));

    const ZVectorPath oddEven(pts, 4, nullptr, ZVectorPath::polygonFlags(ZVectorPath::OddEvenMode));
    EXPECT_EQ(oddEven.convertToPainterPath().fillRule(), Zo::OddEvenFill);
    const ZVectorPath winding(pts, 4, nullptr, ZVectorPath::polygonFlags(ZVectorPath::WindingMode));
    EXPECT_EQ(zo_painterPathFromVectorPath(winding).fillRule(), Zo::WindingFill);

    // Curves: copied element for element one way, rebuilt as cubics the other way.
    const double cpts[] = {0, 0, 5, -5, 10, 5, 15, 0, 20, 20, 30, 30, 40, 40};
    const T ctypes[] = {M, C, D, D, L, M, L};
    const ZVectorPath curved(cpts, 7, ctypes);
    const ZPainterPath c = curved.convertToPainterPath();
    const ZPainterPath d = zo_painterPathFromVectorPath(curved);
    ASSERT_EQ(c.elementCount(), 7);
    ASSERT_EQ(d.elementCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c.elementAt(i).type, ctypes[i]) << i;
        EXPECT_EQ(c.elementAt(i), d.elementAt(i)) << i;
        EXPECT_EQ(c.elementAt(i).x, cpts[2 * i]) << i;
    }
    // The converted path stays usable: adding to it continues its last subpath.
    ZPainterPath e = c;
    e.lineTo(50, 0);
    EXPECT_EQ(e.elementCount(), 8);
    EXPECT_EQ(e.boundingRect().right(), 50);
}

TEST(VectorPathTest, PainterPathKeepsItsOwnVectorForm)
{
    struct Case
    {
        const char *name;
        ZPainterPath path;
        uint hints;
    };
    ZPainterPath segments;
    segments.moveTo(0, 0);
    segments.lineTo(10, 0);
    segments.moveTo(0, 5);
    segments.lineTo(10, 5);
    ZPainterPath triangle; // lines closing back on the start: marked convex
    triangle.moveTo(0, 0);
    triangle.lineTo(10, 0);
    triangle.lineTo(5, 8);
    triangle.lineTo(0, 0);
    ZPainterPath concave;
    concave.setFillRule(Zo::WindingFill);
    concave.moveTo(0, 0);
    concave.lineTo(10, 0);
    concave.lineTo(5, 3);
    concave.lineTo(5, 8);
    concave.lineTo(0, 0);
    ZPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(5, 5, 10, 5, 15, 0);
    const Case cases[] = {
        {"two segments", segments, ZVectorPath::HintLines | ZVectorPath::HintOddEvenFill},
        {"convex triangle", triangle, ZVectorPath::HintArea | ZVectorPath::HintOddEvenFill},
        {"concave", concave, ZVectorPath::ShapePolygon | ZVectorPath::HintWindingFill},
        {"curve", curve, ZVectorPath::ShapeArbitrary | ZVectorPath::HintOddEvenFill},
    };
    for (const Case &c : cases) {
        const ZVectorPath &vp = zoVectorPathForPath(c.path);
        EXPECT_EQ(vp.hints(), c.hints) << c.name;
        ASSERT_EQ(vp.elementCount(), c.path.elementCount()) << c.name;
        for (int i = 0; i < vp.elementCount(); ++i) {
            EXPECT_EQ(vp.elements()[i], c.path.elementAt(i).type) << c.name;
            EXPECT_EQ(vp.points()[2 * i + 1], c.path.elementAt(i).y) << c.name;
        }
        // Kept between calls, rebuilt after a change.
        EXPECT_EQ(&zoVectorPathForPath(c.path), &vp) << c.name;
    }

    // More than 128 points leave the inline arrays.
    ZPainterPath big;
    big.moveTo(0, 0);
    for (int i = 1; i < 300; ++i)
        big.lineTo(i, i % 7);
    const ZVectorPath &vbig = zoVectorPathForPath(big);
    ASSERT_EQ(vbig.elementCount(), 300);
    EXPECT_EQ(vbig.points()[2 * 299], 299);
    EXPECT_EQ(vbig.points()[2 * 299 + 1], 299 % 7);

    ZPainterPath changing = triangle;
    const uint before = zoVectorPathForPath(changing).hints();
    changing.cubicTo(1, 1, 2, 2, 3, 3);
    const ZVectorPath &after = zoVectorPathForPath(changing);
    EXPECT_NE(after.hints(), before);
    EXPECT_TRUE(after.isCurved());
    EXPECT_EQ(after.elementCount(), changing.elementCount());
    // The copy that was not changed keeps its own form.
    EXPECT_EQ(zoVectorPathForPath(triangle).elementCount(), 4);
}

TEST(VectorPathTest, DebugStream)
{
    const double pts[] = {1, 2, 3, 5};
    const ZVectorPath vp(pts, 2, nullptr, 0x2003);
    ZString out;
    ZDebug(&out) << vp;
    EXPECT_EQ(out.toStdString(), "ZVectorPath(size: 2  hints: 2003 ZRectF(1,2 2x3) ) ");
    // Decimal output is restored for what follows.
    ZString next;
    ZDebug(&next) << vp << 26;
    EXPECT_NE(next.toStdString().find(") 26"), std::string::npos) << next.toStdString();
}

TEST(VectorPathTest, SimplifierReadsVectorPathsLikeTheirPainterPaths)
{
    // A self-crossing bow tie with a curve, typed; and the same outline as a bare polygon.
    ZPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 60);
    path.cubicTo(120, 30, 120, 10, 100, 0);
    path.lineTo(0, 60);
    path.closeSubpath();
    const ZTransform matrix = ZTransform::fromScale(2, 1.5);

    ZDataBuffer<ZPoint> v1, v2;
    ZDataBuffer<zuint32> i1, i2;
    zSimplifyPathOutline(path, v1, i1, matrix);
    zSimplifyPathOutline(zoVectorPathForPath(path), v2, i2, matrix);
    ASSERT_GT(i1.size(), 0);
    ASSERT_EQ(i1.size(), i2.size());
    ASSERT_EQ(v1.size(), v2.size());
    for (int i = 0; i < i1.size(); ++i) {
        ASSERT_EQ(i1.at(i), i2.at(i)) << i;
        if (i1.at(i) != 0xFFFFFFFFu) {
            EXPECT_EQ(v1.at(int(i1.at(i))), v2.at(int(i2.at(i)))) << i;
        }
    }

    const double poly[] = {0, 0, 100, 60, 100, 0, 0, 60};
    ZPainterPath polyPath;
    polyPath.moveTo(0, 0);
    polyPath.lineTo(100, 60);
    polyPath.lineTo(100, 0);
    polyPath.lineTo(0, 60);
    polyPath.closeSubpath();
    ZDataBuffer<ZPoint> v3, v4;
    ZDataBuffer<zuint32> i3, i4;
    zSimplifyPathOutline(ZVectorPath(poly, 4, nullptr, ZVectorPath::polygonFlags(ZVectorPath::WindingMode)), v3, i3);
    zSimplifyPathOutline(polyPath, v4, i4);
    ASSERT_GT(i3.size(), 0);
    ASSERT_EQ(i3.size(), i4.size());
    // Vertices are numbered differently; the polygons' corners must be the same.
    auto corners = [](const ZDataBuffer<ZPoint> &v, const ZDataBuffer<zuint32> &idx) {
        std::vector<std::pair<int, int>> pts;
        for (int i = 0; i < idx.size(); ++i) {
            if (idx.at(i) != 0xFFFFFFFFu)
                pts.emplace_back(v.at(int(idx.at(i))).x(), v.at(int(idx.at(i))).y());
        }
        std::sort(pts.begin(), pts.end());
        return pts;
    };
    EXPECT_EQ(corners(v3, i3), corners(v4, i4));

    ZDataBuffer<ZPoint> v5;
    ZDataBuffer<zuint32> i5;
    zSimplifyPathOutline(ZVectorPath(nullptr, 0), v5, i5);
    EXPECT_EQ(i5.size(), 0);
}

} // namespace
