#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A closed path of lines and curves over two subpaths.
ZPainterPath mixedPath()
{
    ZPainterPath p;
    p.setFillRule(Zo::WindingFill);
    p.moveTo(10, 10);
    p.lineTo(60, 15);
    p.cubicTo(80, 30, 70, 60, 40, 70);
    p.lineTo(12, 50);
    p.closeSubpath();
    p.moveTo(100, 100);
    p.quadTo(130, 90, 140, 120);
    p.lineTo(100, 130);
    return p;
}

struct HPoint
{
    double x, y, w;
};

HPoint homogeneous(const ZTransform &t, double x, double y)
{
    return {t.m11() * x + t.m21() * y + t.m31(), t.m12() * x + t.m22() * y + t.m32(),
            t.m13() * x + t.m23() * y + t.m33()};
}

bool near(const ZPointF &a, const ZPointF &b, double tol)
{
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
}

} // namespace

// Affine maps rewrite each element in place: same kinds, same fill rule, every point the
// exact per-point image; the matrix and the transform agree.
TEST(ZTransformShapes, AffinePathsMapPointByPoint)
{
    std::mt19937 rng(40105);
    std::uniform_real_distribution<double> coef(-3, 3);
    const ZPainterPath path = mixedPath();
    const ZTransform cases[] = {
        ZTransform::fromTranslate(3.5, -2.25),
        ZTransform::fromScale(2, -0.5),
        ZTransform(0, 1, -1, 0, 7, 9),
        ZTransform(coef(rng), coef(rng), coef(rng), coef(rng), coef(rng) * 50, coef(rng) * 50),
        ZTransform(coef(rng), coef(rng), coef(rng), coef(rng), coef(rng) * 50, coef(rng) * 50),
    };
    for (const ZTransform &t : cases) {
        SCOPED_TRACE(testing::Message() << "type " << t.type());
        const ZPainterPath viaTransform = t.map(path);
        const ZPainterPath viaMatrix = t.toAffine().map(path);
        const ZPainterPath viaOperator = path * t.toAffine();
        ASSERT_EQ(viaTransform.elementCount(), path.elementCount());
        ASSERT_EQ(viaMatrix.elementCount(), path.elementCount());
        EXPECT_EQ(viaTransform.fillRule(), Zo::WindingFill);
        EXPECT_EQ(viaMatrix.fillRule(), Zo::WindingFill);
        for (int i = 0; i < path.elementCount(); ++i) {
            const ZPainterPath::Element in = path.elementAt(i);
            const ZPointF want(t.m11() * in.x + t.m21() * in.y + t.dx(),
                               t.m12() * in.x + t.m22() * in.y + t.dy());
            for (const ZPainterPath *out : {&viaTransform, &viaMatrix, &viaOperator}) {
                const ZPainterPath::Element e = out->elementAt(i);
                EXPECT_EQ(e.type, in.type) << i;
                EXPECT_TRUE(near(ZPointF(e.x, e.y), want, 1e-9)) << i;
            }
        }
    }
    // The source is shared, never written.
    EXPECT_TRUE(path == mixedPath());
}

TEST(ZTransformShapes, MatrixPathShortcuts)
{
    EXPECT_EQ(ZMatrix(2, 0, 0, 2, 1, 1).map(ZPainterPath()).elementCount(), 0);
    const ZPainterPath path = mixedPath();
    EXPECT_TRUE(ZMatrix().map(path) == path);
    const ZPainterPath moved = ZMatrix(1, 0, 0, 1, 5, -4).map(path);
    ASSERT_EQ(moved.elementCount(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_EQ(moved.elementAt(i).x, path.elementAt(i).x + 5);
        EXPECT_EQ(moved.elementAt(i).y, path.elementAt(i).y - 4);
    }
}

// A projective map that keeps the whole path in front of the viewer gives the per-point
// images of the flattened outline: line ends exactly, curves within the flattening tolerance.
TEST(ZTransformShapes, ProjectivePathInFrontMapsPerPoint)
{
    ZTransform t(1.2, 0.1, 0.001, -0.2, 0.9, 0.0015, 5, 3, 1);
    ASSERT_EQ(t.type(), ZTransform::TxProject);
    ZPainterPath poly;
    poly.moveTo(0, 0);
    poly.lineTo(100, 0);
    poly.lineTo(100, 80);
    poly.lineTo(0, 80);
    const ZPainterPath mapped = t.map(poly);
    // Open outline: the closing edge adds no point.
    ASSERT_EQ(mapped.elementCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const ZPainterPath::Element in = poly.elementAt(i);
        EXPECT_TRUE(near(ZPointF(mapped.elementAt(i).x, mapped.elementAt(i).y),
                         t.map(ZPointF(in.x, in.y)), 1e-9)) << i;
        EXPECT_EQ(mapped.elementAt(i).type, i == 0 ? ZPainterPath::MoveToElement
                                                   : ZPainterPath::LineToElement);
    }

    ZPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(30, -40, 70, 40, 100, 0);
    const ZPainterPath flat = t.map(curve);
    ASSERT_GT(flat.elementCount(), 4);
    for (int i = 0; i < flat.elementCount(); ++i)
        EXPECT_NE(flat.elementAt(i).type, ZPainterPath::CurveToElement);
    const ZPainterPath::Element last = flat.elementAt(flat.elementCount() - 1);
    EXPECT_TRUE(near(ZPointF(last.x, last.y), t.map(ZPointF(100, 0)), 1e-9));
}

// Shapes that reach behind the viewer: every output point is finite and the image of a
// point with w at or above the near plane; vertices in front keep their exact images; a
// shape wholly behind vanishes.
TEST(ZTransformShapes, ProjectiveNearPlaneClipping)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-200, 200);
    std::uniform_real_distribution<double> persp(-0.02, 0.02);
    int clippedCases = 0;
    for (int round = 0; round < 60; ++round) {
        ZTransform t(1, 0.2, persp(rng), 0.1, 1, persp(rng), pos(rng), pos(rng), 1);
        ZPainterPath path;
        ZPolygonF verts;
        for (int k = 0; k < 6; ++k)
            verts << ZPointF(pos(rng), pos(rng));
        path.moveTo(verts.at(0));
        for (int k = 1; k < 6; ++k)
            path.lineTo(verts.at(k));
        path.closeSubpath();
        bool anyBehind = false;
        bool anyInFront = false;
        for (const ZPointF &v : verts) {
            const double w = homogeneous(t, v.x(), v.y()).w;
            anyBehind |= w < 1e-6;
            anyInFront |= w > 1e-6;
        }
        clippedCases += anyBehind && anyInFront;

        const ZPainterPath mapped = t.map(path);
        if (!anyInFront) {
            EXPECT_TRUE(mapped.isEmpty()) << round;
            continue;
        }
        ZTransform inv = t.inverted();
        for (int i = 0; i < mapped.elementCount(); ++i) {
            const ZPainterPath::Element e = mapped.elementAt(i);
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y)) << round << " " << i;
            // Back through the inverse, the source point lies in front of the plane.
            const HPoint back = homogeneous(inv, e.x, e.y);
            const HPoint src = homogeneous(t, back.x / back.w, back.y / back.w);
            EXPECT_GT(src.w, 0.) << round << " " << i;
        }
        for (const ZPointF &v : verts) {
            if (homogeneous(t, v.x(), v.y()).w < 1e-3)
                continue;
            const ZPointF want = t.map(v);
            bool found = false;
            for (int i = 0; i < mapped.elementCount() && !found; ++i)
                found = near(ZPointF(mapped.elementAt(i).x, mapped.elementAt(i).y), want,
                             1e-6 * (1 + std::fabs(want.x()) + std::fabs(want.y())));
            EXPECT_TRUE(found) << round;
        }
    }
    EXPECT_GT(clippedCases, 5);

    // A rectangle wholly behind: w = 1 - x/10 is negative for x > 10.
    const ZTransform behind(1, 0, -0.1, 0, 1, 0, 0, 0, 1);
    ZPainterPath far;
    far.addRect(ZRectF(20, 0, 30, 30));
    EXPECT_TRUE(behind.map(far).isEmpty());
    // Half behind: the clipped outline ends at the near plane, so x grows huge but finite,
    // and the part in front keeps its exact corners.
    ZPainterPath half;
    half.addRect(ZRectF(0, 0, 20, 10));
    const ZPainterPath cut = behind.map(half);
    ASSERT_GT(cut.elementCount(), 0);
    const ZRectF b = cut.boundingRect();
    EXPECT_TRUE(std::isfinite(b.right()));
    EXPECT_GT(b.right(), 1e6);
    EXPECT_EQ(b.left(), 0.);
    EXPECT_EQ(b.top(), 0.);
}

TEST(ZTransformShapes, RegionMapping)
{
    ZRegion one(ZRect(1, 2, 3, 4));
    ZRegion two = ZRegion(ZRect(0, 0, 2, 2)).united(ZRegion(ZRect(4, 0, 2, 2)));

    EXPECT_EQ(ZTransform().map(two), two);
    EXPECT_EQ(ZTransform::fromTranslate(2.5, -1.4).map(two), two.translated(3, -1));
    EXPECT_EQ(ZMatrix(1, 0, 0, 1, 2.5, -1.4).map(two), two.translated(3, -1));
    EXPECT_EQ(ZMatrix().map(two), two);

    // Scale: one rectangle stays one rectangle, several go through an outline.
    const ZTransform s = ZTransform::fromScale(2, 3);
    const ZRegion oneMapped = s.map(one);
    EXPECT_EQ(oneMapped.rectCount(), 1);
    EXPECT_EQ(oneMapped.boundingRect(), ZRect(2, 6, 6, 12));
    const ZRegion expectTwo =
        ZRegion(ZRect(0, 0, 4, 6)).united(ZRegion(ZRect(8, 0, 4, 6)));
    EXPECT_EQ(s.map(two), expectTwo);
    EXPECT_EQ(s.toAffine().map(two), expectTwo);

    // A quarter turn of an L-shaped region: each pixel (x, y) goes to (-y - 1, x).
    ZRegion ell = ZRegion(ZRect(0, 0, 4, 1)).united(ZRegion(ZRect(0, 1, 1, 3)));
    const ZTransform quarter(0, 1, -1, 0, 0, 0);
    ZRegion want;
    for (const ZRect &r : ell.rects())
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                want = want.united(ZRegion(ZRect(-y - 1, x, 1, 1)));
    EXPECT_EQ(quarter.map(ell), want);
    EXPECT_EQ(quarter.toAffine().map(ell), want);
}
