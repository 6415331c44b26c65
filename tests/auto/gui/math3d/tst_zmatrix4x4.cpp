#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zmatrix4x4_p.h"
#include "gui/math3d/zquaternion.h"
#include "gui/math3d/zvector2d.h"
#include "gui/math3d/zvector3d.h"
#include "gui/math3d/zvector4d.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/ztransform.h"
#include "math3dtestutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace math3dtest;

namespace {

typedef ZMatrix4x4Ops Ops;

RefMatrix ref(const ZMatrix4x4 &m)
{
    RefMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.a[row][col] = m(row, col);
    return r;
}

::testing::AssertionResult near(const ZMatrix4x4 &m, const RefMatrix &r, LD tol)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const LD scale = std::max(1.0L, std::fabs(r.a[row][col]));
            if (!(std::fabs(LD(m(row, col)) - r.a[row][col]) <= tol * scale))
                return ::testing::AssertionFailure()
                        << "element (" << row << ", " << col << ") is " << m(row, col)
                        << ", expected " << double(r.a[row][col]);
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(const ZMatrix4x4 &a, const ZMatrix4x4 &b, LD tol)
{
    return near(a, ref(b), tol);
}

// The same elements with every flag set, so that every operation takes its general path.
ZMatrix4x4 general(const ZMatrix4x4 &m)
{
    ZMatrix4x4 g = m;
    g.data();
    return g;
}

// A random matrix holding each kind of transformation that `kinds` names, built through
// the operations so that the flags are those the operations leave.
ZMatrix4x4 randomOfKinds(int kinds, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> u(-4.0f, 4.0f), s(0.25f, 3.0f), a(-179.0f, 179.0f);
    ZMatrix4x4 m;
    if (kinds & Ops::Scale)
        m.scale(s(rng) * (rng() % 2 ? 1.0f : -1.0f), s(rng), s(rng));
    if (kinds & Ops::Rotation2D)
        m.rotate(a(rng), 0, 0, 1);
    if (kinds & Ops::Rotation)
        m.rotate(a(rng), u(rng), u(rng) + 5.0f, u(rng));
    if (kinds & Ops::Translation)
        m.translate(u(rng), u(rng), u(rng));
    if (kinds & Ops::Perspective)
        m.frustum(-1.0f - s(rng), 1.0f, -1.0f, 1.0f + s(rng), 1.0f, 10.0f + s(rng));
    return m;
}

// Equal (infinities included) or within a relative tolerance.
::testing::AssertionResult close(double actual, double expected, double tol)
{
    if (actual == expected || std::fabs(actual - expected) <= tol * std::max(1.0, std::fabs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// The elements hold nothing that the flags deny; the flags are thresholds, so Rotation
// covers rotations about z as well.
::testing::AssertionResult flagsCover(const ZMatrix4x4 &m)
{
    const int f = Ops::flags(m);
    const float *e = m.constData();
    auto at = [e](int r, int c) { return e[4 * c + r]; };
    if (!(f & Ops::Perspective) && (at(3, 0) != 0 || at(3, 1) != 0 || at(3, 2) != 0 || at(3, 3) != 1))
        return ::testing::AssertionFailure() << "projective row under flags " << f;
    if (!(f & Ops::Translation) && (at(0, 3) != 0 || at(1, 3) != 0 || at(2, 3) != 0))
        return ::testing::AssertionFailure() << "translation under flags " << f;
    if (f < Ops::Rotation && (at(2, 0) != 0 || at(2, 1) != 0 || at(0, 2) != 0 || at(1, 2) != 0))
        return ::testing::AssertionFailure() << "rotation out of the plane under flags " << f;
    if (f < Ops::Rotation2D && (at(0, 1) != 0 || at(1, 0) != 0))
        return ::testing::AssertionFailure() << "rotation under flags " << f;
    if (f < Ops::Scale && (at(0, 0) != 1 || at(1, 1) != 1 || at(2, 2) != 1))
        return ::testing::AssertionFailure() << "scale under flags " << f;
    return ::testing::AssertionSuccess();
}

int expectedFlags(int kinds)
{
    return (kinds & Ops::Perspective) ? int(Ops::General) : kinds;
}

TEST(ZMatrix4x4, ConstructionAndElementLayout)
{
    const ZMatrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(Ops::flags(m), int(Ops::General));
    EXPECT_EQ(m(0, 1), 2.0f);
    EXPECT_EQ(m(1, 0), 5.0f);
    EXPECT_EQ(m.constData()[1], 5.0f); // column by column
    EXPECT_EQ(m.row(2), ZVector4D(9, 10, 11, 12));
    EXPECT_EQ(m.column(3), ZVector4D(4, 8, 12, 16));
    float rows[16];
    m.copyDataTo(rows);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rows[i], float(i + 1));
    EXPECT_EQ(ZMatrix4x4(rows), m);

    const float columns[6] = {1, 2, 3, 4, 5, 6}; // two columns of three rows
    const ZMatrix4x4 partial(columns, 2, 3);
    EXPECT_EQ(partial, ZMatrix4x4(1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 1, 0, 0, 0, 0, 1));

    ZMatrix4x4 e;
    EXPECT_EQ(Ops::flags(e), int(Ops::Identity));
    EXPECT_TRUE(e.isIdentity());
    e(3, 3) = 1.0f;
    EXPECT_EQ(Ops::flags(e), int(Ops::General));
    EXPECT_TRUE(e.isIdentity());
    e.setRow(0, ZVector4D(1, 0, 0, 2));
    EXPECT_FALSE(e.isIdentity());
    e.fill(3);
    EXPECT_EQ(e.column(1), ZVector4D(3, 3, 3, 3));
    e.setToIdentity();
    EXPECT_EQ(Ops::flags(e), int(Ops::Identity));
}

TEST(ZMatrix4x4, RightAnglesAreExact)
{
    ZMatrix4x4 rotated;
    rotated.rotate(90, 0, 0, 1);
    const ZMatrix4x4 &m = rotated;
    EXPECT_EQ(m(0, 0), 0.0f);
    EXPECT_EQ(m(1, 0), 1.0f);  // m[0][1]
    EXPECT_EQ(m(0, 1), -1.0f); // m[1][0]
    EXPECT_EQ(m(1, 1), 0.0f);
    EXPECT_EQ(Ops::flags(m), int(Ops::Rotation2D));

    struct Pair { float angleA, za, angleB, zb; };
    const Pair pairs[] = {{90, -1, -90, 1}, {270, 1, -90, 1}, {-270, 1, 90, 1}, {180, 1, -180, 1}};
    for (const Pair &p : pairs) {
        ZMatrix4x4 a, b;
        a.rotate(p.angleA, 0, 0, p.za);
        b.rotate(p.angleB, 0, 0, p.zb);
        EXPECT_EQ(a, b) << p.angleA;
    }
    ZMatrix4x4 half;
    half.rotate(180, 1, 0, 0);
    EXPECT_EQ(half, ZMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));

    // A zero axis scales by the cosine.
    ZMatrix4x4 zeroAxis;
    zeroAxis.rotate(30, 0, 0, 0);
    const ZMatrix4x4 &z = zeroAxis;
    const float c = std::cos(float(30.0 * 3.14159265358979323846 / 180.0));
    EXPECT_FLOAT_EQ(z(0, 0), c);
    EXPECT_FLOAT_EQ(z(1, 1), c);
    EXPECT_FLOAT_EQ(z(2, 2), c);
    EXPECT_EQ(z(0, 1), 0.0f);
    ZMatrix4x4 none;
    none.rotate(0, 1, 1, 1);
    EXPECT_EQ(Ops::flags(none), int(Ops::Identity));
}

TEST(ZMatrix4x4, RotationAgainstLongDouble)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> axis(-2.0f, 2.0f), angle(-400.0f, 400.0f);
    const float axes[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -3, 0}, {0, 0, -2}};
    for (int i = 0; i < 120; ++i) {
        float x, y, z;
        if (i < 6) {
            x = axes[i][0], y = axes[i][1], z = axes[i][2];
        } else {
            x = axis(rng), y = axis(rng), z = axis(rng);
        }
        const float deg = angle(rng);
        ZMatrix4x4 m;
        m.rotate(deg, ZVector3D(x, y, z));
        EXPECT_TRUE(near(m, refRotation(deg, x, y, z), 2e-6L)) << i;

        // The quaternion of the same rotation gives the same matrix.
        ZMatrix4x4 q;
        q.rotate(ZQuaternion::fromAxisAndAngle(x, y, z, deg));
        EXPECT_TRUE(near(q, refRotation(deg, x, y, z), 4e-6L)) << i;
        EXPECT_EQ(Ops::flags(q), int(Ops::Rotation));
    }
}

TEST(ZMatrix4x4, TranslateScaleAndMapPoints)
{
    ZMatrix4x4 m;
    m.translate(1, 2, 3);
    m.scale(2);
    EXPECT_EQ(m.map(ZVector3D(1, 1, 1)), ZVector3D(3, 4, 5));
    EXPECT_EQ(m * ZVector3D(1, 1, 1), ZVector3D(3, 4, 5));
    EXPECT_EQ(Ops::flags(m), Ops::Translation | Ops::Scale);
    EXPECT_EQ(m.map(ZPoint(1, 1)), ZPoint(3, 4));
    EXPECT_EQ(m.map(ZPointF(0.25, 0.5)), ZPointF(1.5, 3));
    EXPECT_EQ(m.mapVector(ZVector3D(1, 1, 1)), ZVector3D(2, 2, 2));
    EXPECT_EQ(m.map(ZVector4D(1, 1, 1, 0)), ZVector4D(2, 2, 2, 0));
    EXPECT_EQ(m * ZVector4D(1, 1, 1, 1), ZVector4D(3, 4, 5, 1));

    // Rounding of integer points: halves go up.
    ZMatrix4x4 half;
    half.scale(0.5f, 0.5f);
    EXPECT_EQ(half.map(ZPoint(5, -5)), ZPoint(3, -2));
    EXPECT_EQ(half * ZPoint(5, -5), ZPoint(3, -2));

    ZMatrix4x4 flip;
    flip.scale(-1, 1);
    EXPECT_EQ(flip.mapRect(ZRect(0, 0, 10, 10)), ZRect(-10, 0, 10, 10));
    EXPECT_EQ(flip.mapRect(ZRectF(0, 0, 10, 10)), ZRectF(-10, 0, 10, 10));
    ZMatrix4x4 moved;
    moved.translate(0.5f, -1.5f);
    EXPECT_EQ(moved.mapRect(ZRect(1, 1, 4, 4)), ZRect(2, -0, 4, 4));
    EXPECT_EQ(moved.mapRect(ZRectF(1, 1, 4, 4)), ZRectF(1.5, -0.5, 4, 4));
    ZMatrix4x4 turned;
    turned.rotate(90, 0, 0, 1);
    EXPECT_EQ(turned.mapRect(ZRect(0, 0, 10, 20)), ZRect(-20, 0, 20, 10));
    EXPECT_EQ(turned.mapRect(ZRectF(0, 0, 10, 20)), ZRectF(-20, 0, 20, 10));
}

// Every combination of kinds: the short cuts agree with the general paths.
TEST(ZMatrix4x4, FastPathsAgreeWithTheGeneralProduct)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(-5.0f, 5.0f);
    for (int kinds = 0; kinds < 32; ++kinds) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(::testing::Message() << "kinds " << kinds << " round " << round);
            const ZMatrix4x4 a = randomOfKinds(kinds, rng);
            ASSERT_EQ(Ops::flags(a), expectedFlags(kinds));
            const ZMatrix4x4 ga = general(a);
            const ZMatrix4x4 b = randomOfKinds(rng() % 32, rng);

            EXPECT_TRUE(near(a * b, ref(a) * ref(b), 2e-5L));
            EXPECT_TRUE(near(a * b, ga * general(b), 1e-5L));
            EXPECT_TRUE(near(b * a, general(b) * ga, 1e-5L));

            const float x = u(rng), y = u(rng), z = u(rng);
            const ZVector3D p(x, y, z);
            const ZVector3D mp = a.map(p), gp = ga.map(p);
            const ZVector3D mv = a.mapVector(p), gv = ga.mapVector(p);
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(close(mp[i], gp[i], 1e-4));
                EXPECT_TRUE(close(mv[i], gv[i], 1e-4));
            }
            const ZPointF pf = a.map(ZPointF(x, y)), gpf = ga.map(ZPointF(x, y));
            EXPECT_TRUE(close(pf.x(), gpf.x(), 1e-4));
            EXPECT_TRUE(close(pf.y(), gpf.y(), 1e-4));
            const ZRectF r(x, y, 3.0, 2.0);
            const ZRectF mr = a.mapRect(r), gr = ga.mapRect(r);
            if (!(kinds & Ops::Perspective)) {
                EXPECT_NEAR(mr.x(), gr.x(), 1e-4 * std::max(1.0, std::fabs(gr.x())));
                EXPECT_NEAR(mr.y(), gr.y(), 1e-4 * std::max(1.0, std::fabs(gr.y())));
                EXPECT_NEAR(mr.width(), gr.width(), 1e-4 * std::max(1.0, gr.width()));
                EXPECT_NEAR(mr.height(), gr.height(), 1e-4 * std::max(1.0, gr.height()));
            }

            ZMatrix4x4 t = a, gt = ga;
            t.translate(x, y, z);
            gt.translate(x, y, z);
            EXPECT_TRUE(near(t, gt, 1e-5L));
            t = a, gt = ga;
            t.translate(x, y);
            gt.translate(x, y);
            EXPECT_TRUE(near(t, gt, 1e-5L));
            t = a, gt = ga;
            t.scale(x, y, z);
            gt.scale(x, y, z);
            EXPECT_TRUE(near(t, gt, 1e-6L));
            t = a, gt = ga;
            t.scale(x, y);
            gt.scale(x, y);
            EXPECT_TRUE(near(t, gt, 1e-6L));
            t = a, gt = ga;
            t.rotate(x * 30, 0, 0, 1);
            gt.rotate(x * 30, 0, 0, 1);
            EXPECT_TRUE(near(t, gt, 1e-6L));
            t = a, gt = ga;
            t.flipCoordinates();
            gt.flipCoordinates();
            EXPECT_EQ(t, gt);

            EXPECT_NEAR(a.determinant(), ga.determinant(), 1e-4 * std::max(1.0, std::fabs(ga.determinant())));
            bool ok = false, gok = false;
            const ZMatrix4x4 inv = a.inverted(&ok), ginv = ga.inverted(&gok);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(gok);
            EXPECT_TRUE(near(inv, ginv, 5e-5L));
            const ZMatrix3x3 n = a.normalMatrix(), gn = ga.normalMatrix();
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(n.constData()[i], gn.constData()[i],
                            5e-5f * std::max(1.0f, std::fabs(gn.constData()[i])));

            // The flags never claim less than the elements hold.
            EXPECT_TRUE(flagsCover(a));
            EXPECT_TRUE(flagsCover(a * b));
            EXPECT_TRUE(flagsCover(inv));
            EXPECT_TRUE(flagsCover(a.transposed()));
            ZMatrix4x4 o = a;
            o.rotate(x * 40, 0, 1, 0);
            EXPECT_TRUE(flagsCover(o));
            o.rotate(y * 40, 1, 0, 0);
            o.scale(z);
            o.translate(x, y);
            EXPECT_TRUE(flagsCover(o));
        }
    }
}

TEST(ZMatrix4x4, InverseAndNormalMatrixAgainstLongDouble)
{
    std::mt19937 rng(29);
    for (int kinds = 0; kinds < 32; ++kinds) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(::testing::Message() << "kinds " << kinds << " round " << round);
            const ZMatrix4x4 a = randomOfKinds(kinds, rng);
            RefMatrix expected;
            ASSERT_TRUE(ref(a).inverse(&expected));
            bool ok = false;
            const ZMatrix4x4 inv = a.inverted(&ok);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(near(inv, expected, 5e-5L));
            EXPECT_EQ(Ops::flags(inv), Ops::flags(a));

            // The inverse transpose of the upper 3x3 block.
            RefMatrix block = RefMatrix::identity(), blockInv;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    block.a[r][c] = a(r, c);
            ASSERT_TRUE(block.inverse(&blockInv));
            const ZMatrix3x3 n = a.normalMatrix();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(n(r, c), float(blockInv.a[c][r]),
                                5e-5f * std::max(1.0f, std::fabs(float(blockInv.a[c][r]))));

            // Affine matrices: the determinant is that of the upper 3x3 block.
            const RefMatrix ra = ref(a);
            const LD det = ra.a[0][0] * (ra.a[1][1] * ra.a[2][2] - ra.a[1][2] * ra.a[2][1])
                    - ra.a[0][1] * (ra.a[1][0] * ra.a[2][2] - ra.a[1][2] * ra.a[2][0])
                    + ra.a[0][2] * (ra.a[1][0] * ra.a[2][1] - ra.a[1][1] * ra.a[2][0]);
            if (!(kinds & Ops::Perspective)) {
                EXPECT_NEAR(a.determinant(), double(det), 1e-5 * double(std::max(1.0L, std::fabs(det))));
            }
        }
    }
}

TEST(ZMatrix4x4, SingularMatricesReportItAndGiveTheIdentity)
{
    ZMatrix4x4 flat;
    flat.scale(2, 0, 3);
    ZMatrix4x4 affine;
    affine.rotate(30, 1, 1, 0);
    affine.scale(1, 0, 1);
    const ZMatrix4x4 projective(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    for (const ZMatrix4x4 &m : {flat, affine, projective}) {
        bool ok = true;
        const ZMatrix4x4 inv = m.inverted(&ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(inv.isIdentity());
        EXPECT_EQ(Ops::flags(inv), int(Ops::Identity));
        EXPECT_TRUE(m.normalMatrix().isIdentity());
    }
    // The flag is optional.
    EXPECT_TRUE(flat.inverted().isIdentity());
}

TEST(ZMatrix4x4, ProjectionsAgainstLongDouble)
{
    struct Box { float l, r, b, t, n, f; };
    const Box boxes[] = {{-1, 1, -1, 1, 1, 100}, {0, 640, 480, 0, -1, 1}, {-3, 5, -2, 7, 0.5f, 20}};
    for (const Box &x : boxes) {
        RefMatrix o = RefMatrix::identity();
        o.a[0][0] = 2 / (LD(x.r) - x.l);
        o.a[1][1] = 2 / (LD(x.t) - x.b);
        o.a[2][2] = -2 / (LD(x.f) - x.n);
        o.a[0][3] = -(LD(x.r) + x.l) / (LD(x.r) - x.l);
        o.a[1][3] = -(LD(x.t) + x.b) / (LD(x.t) - x.b);
        o.a[2][3] = -(LD(x.f) + x.n) / (LD(x.f) - x.n);
        ZMatrix4x4 m;
        m.ortho(x.l, x.r, x.b, x.t, x.n, x.f);
        EXPECT_TRUE(near(m, o, 1e-6L));
        EXPECT_EQ(Ops::flags(m), Ops::Translation | Ops::Scale);

        RefMatrix f = RefMatrix::identity();
        f.a[0][0] = 2 * LD(x.n) / (LD(x.r) - x.l);
        f.a[1][1] = 2 * LD(x.n) / (LD(x.t) - x.b);
        f.a[0][2] = (LD(x.r) + x.l) / (LD(x.r) - x.l);
        f.a[1][2] = (LD(x.t) + x.b) / (LD(x.t) - x.b);
        f.a[2][2] = -(LD(x.f) + x.n) / (LD(x.f) - x.n);
        f.a[2][3] = -2 * LD(x.n) * x.f / (LD(x.f) - x.n);
        f.a[3][2] = -1;
        f.a[3][3] = 0;
        ZMatrix4x4 fm;
        fm.frustum(x.l, x.r, x.b, x.t, x.n, x.f);
        EXPECT_TRUE(near(fm, f, 1e-6L));
    }

    // The rectangle's extent, not its last pixel.
    ZMatrix4x4 pixels, extent;
    pixels.ortho(ZRect(0, 0, 640, 480));
    extent.ortho(0, 640, 480, 0, -1, 1);
    EXPECT_EQ(pixels, extent);
    ZMatrix4x4 real;
    real.ortho(ZRectF(0, 0, 640, 480));
    EXPECT_EQ(real, extent);

    struct Persp { float angle, aspect, n, f; };
    const Persp ps[] = {{60, 4.0f / 3, 0.1f, 100}, {90, 1, 1, 10}, {30, 0.5f, 2, 3}};
    for (const Persp &p : ps) {
        const LD cot = 1 / std::tan(LD(p.angle) * Pi / 360);
        RefMatrix e = RefMatrix::identity();
        e.a[0][0] = cot / p.aspect;
        e.a[1][1] = cot;
        e.a[2][2] = -(LD(p.n) + p.f) / (LD(p.f) - p.n);
        e.a[2][3] = -2 * LD(p.n) * p.f / (LD(p.f) - p.n);
        e.a[3][2] = -1;
        e.a[3][3] = 0;
        ZMatrix4x4 m;
        m.perspective(p.angle, p.aspect, p.n, p.f);
        EXPECT_TRUE(near(m, e, 1e-6L));
        EXPECT_EQ(Ops::flags(m), int(Ops::General));
    }

    // Degenerate volumes leave the matrix as it was.
    ZMatrix4x4 base;
    base.translate(1, 2, 3);
    const ZMatrix4x4 before = base;
    base.ortho(1, 1, 0, 1, 0, 1);
    base.ortho(0, 1, 2, 2, 0, 1);
    base.frustum(0, 1, 0, 1, 5, 5);
    base.perspective(0, 1, 1, 10);
    base.perspective(60, 0, 1, 10);
    base.perspective(60, 1, 4, 4);
    EXPECT_EQ(base, before);
    EXPECT_EQ(Ops::flags(base), int(Ops::Translation));
}

TEST(ZMatrix4x4, LookAtAgainstLongDouble)
{
    struct Case { ZVector3D eye, center, up; };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {{3, -2, 7}, {1, 1, 1}, {0, 0, 1}},
        {{-4, 6, 1}, {2, 0, -3}, {1, 1, 0}},
    };
    for (const Case &c : cases) {
        LD f[3] = {LD(c.center.x()) - c.eye.x(), LD(c.center.y()) - c.eye.y(),
                   LD(c.center.z()) - c.eye.z()};
        const LD fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (LD &v : f)
            v /= fl;
        const LD up[3] = {c.up.x(), c.up.y(), c.up.z()};
        LD s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
        const LD sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        for (LD &v : s)
            v /= sl;
        const LD u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
        RefMatrix view = RefMatrix::identity(), move = RefMatrix::identity();
        for (int i = 0; i < 3; ++i) {
            view.a[0][i] = s[i];
            view.a[1][i] = u[i];
            view.a[2][i] = -f[i];
        }
        move.a[0][3] = -c.eye.x();
        move.a[1][3] = -c.eye.y();
        move.a[2][3] = -c.eye.z();
        ZMatrix4x4 m;
        m.lookAt(c.eye, c.center, c.up);
        EXPECT_TRUE(near(m, view * move, 2e-6L));
        // The eye lands on the origin, the centre straight ahead on -z.
        const ZVector3D eye = m.map(c.eye);
        EXPECT_NEAR(eye.length(), 0.0f, 1e-5f);
        const ZVector3D ahead = m.map(c.center);
        EXPECT_NEAR(ahead.x(), 0.0f, 1e-5f);
        EXPECT_NEAR(ahead.y(), 0.0f, 1e-5f);
        EXPECT_NEAR(ahead.z(), -float(fl), 1e-5f);
    }
}

TEST(ZMatrix4x4, FlagsAfterTransposeFlipAndOptimize)
{
    ZMatrix4x4 t;
    t.translate(1, 2, 3);
    EXPECT_EQ(Ops::flags(t.transposed()), int(Ops::General));
    EXPECT_EQ(t.transposed()(3, 0), 1.0f);
    ZMatrix4x4 r;
    r.rotate(30, 1, 2, 3);
    EXPECT_EQ(Ops::flags(r.transposed()), int(Ops::Rotation));
    EXPECT_TRUE(near(r.transposed(), r.inverted(), 1e-6L));

    ZMatrix4x4 f = t;
    f.flipCoordinates();
    EXPECT_EQ(f.map(ZVector3D(1, 1, 1)), ZVector3D(2, 1, 2));
    EXPECT_EQ(Ops::flags(f), Ops::Translation | Ops::Scale);

    struct Case { ZMatrix4x4 m; int flags; };
    ZMatrix4x4 rot2d = general(ZMatrix4x4(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ZMatrix4x4 scaled2d = general(ZMatrix4x4(0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ZMatrix4x4 rot3d, quarterX;
    rot3d.rotate(40, 1, 1, 1);
    quarterX.rotate(90, 1, 0, 0);
    ZMatrix4x4 persp(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1);
    const Case cases[] = {
        {ZMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), Ops::Identity},
        {ZMatrix4x4(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), Ops::Translation},
        {ZMatrix4x4(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), Ops::Scale},
        {rot2d, Ops::Rotation2D},
        {scaled2d, Ops::Rotation2D | Ops::Scale},
        // Rotation keeps the Rotation2D bit; Scale goes only when the columns are unit
        // within 1e-12, which a single-precision rotation by 40 degrees is not.
        {general(quarterX), Ops::Rotation2D | Ops::Rotation},
        {general(rot3d), Ops::Scale | Ops::Rotation2D | Ops::Rotation},
        {persp, Ops::General},
    };
    for (Case c : cases) {
        c.m.optimize();
        EXPECT_EQ(Ops::flags(c.m), c.flags) << c.flags;
    }
}

TEST(ZMatrix4x4, StreamFormIsRowByRowAndRecomputesFlags)
{
    const ZMatrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    std::string expected;
    const char *hex[16] = {"3f800000", "40000000", "40400000", "40800000", "40a00000", "40c00000",
                           "40e00000", "41000000", "41100000", "41200000", "41300000", "41400000",
                           "41500000", "41600000", "41700000", "41800000"};
    for (const char *h : hex)
        expected += h;
    EXPECT_EQ(streamHex(m, ZDataStream::SinglePrecision), expected);
    EXPECT_EQ(streamHex(m, ZDataStream::DoublePrecision).substr(0, 32),
              "3ff00000000000004000000000000000");
    EXPECT_EQ(streamHex(m, ZDataStream::DoublePrecision).size(), 256u);
    EXPECT_EQ(streamBack(m, ZDataStream::SinglePrecision), m);

    ZMatrix4x4 t;
    t.translate(4, 5, 6);
    const ZMatrix4x4 back = streamBack(general(t), ZDataStream::DoublePrecision);
    EXPECT_EQ(back, t);
    EXPECT_EQ(Ops::flags(back), int(Ops::Translation));
}

TEST(ZMatrix4x4, DebugFormNamesTheFlags)
{
    ZMatrix4x4 m;
    EXPECT_EQ(debugText(m).rfind("ZMatrix4x4(type:Identity\n", 0), 0u);
    m.translate(1, 2);
    m.scale(2);
    const std::string text = debugText(m);
    EXPECT_EQ(text.rfind("ZMatrix4x4(type:Translation,Scale\n", 0), 0u) << text;
    EXPECT_NE(text.find("         2         0         0         1"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), ") ");
    m(0, 0) = 1;
    EXPECT_EQ(debugText(m).rfind("ZMatrix4x4(type:General\n", 0), 0u);
}

TEST(ZMatrix4x4, ArithmeticAndVariant)
{
    ZMatrix4x4 a;
    a.translate(1, 2, 3);
    const ZMatrix4x4 sum = a + a;
    EXPECT_EQ(Ops::flags(sum), int(Ops::General));
    EXPECT_EQ(sum(0, 3), 2.0f);
    EXPECT_EQ(sum(0, 0), 2.0f);
    EXPECT_EQ(sum - a, a);
    EXPECT_EQ(a * 2.0f, sum);
    EXPECT_EQ(2.0f * a, sum);
    EXPECT_EQ(sum / 2.0f, a);
    EXPECT_EQ((-a)(1, 3), -2.0f);

    const ZVariant v = a;
    EXPECT_EQ(v.userType(), 81);
    EXPECT_EQ(v.value<ZMatrix4x4>(), a);
    EXPECT_TRUE(v == ZVariant::fromValue(a));
    EXPECT_FALSE(v == ZVariant::fromValue(ZMatrix4x4()));
}

TEST(ZMatrix4x4, ProjectedRotateProjectsOntoThePlane)
{
    // About z it is the plain rotation.
    ZMatrix4x4 z, plain;
    Ops::projectedRotate(z, 90, 0, 0, 1);
    plain.rotate(90, 0, 0, 1);
    EXPECT_EQ(z, plain);

    // About y the x column picks up the perspective term s / 1024.
    for (float angle : {30.0f, -45.0f}) {
        ZMatrix4x4 rotated;
        Ops::projectedRotate(rotated, angle, 0, 1, 0);
        const ZMatrix4x4 &y = rotated;
        const float a = float(double(angle) * 3.14159265358979323846 / 180.0);
        EXPECT_FLOAT_EQ(y(0, 0), std::cos(a));
        EXPECT_FLOAT_EQ(y(3, 0), std::sin(a) / 1024.0f);
        EXPECT_EQ(Ops::flags(y), int(Ops::General));
        ZMatrix4x4 rotatedX;
        Ops::projectedRotate(rotatedX, angle, 1, 0, 0);
        const ZMatrix4x4 &x = rotatedX;
        EXPECT_FLOAT_EQ(x(1, 1), std::cos(a));
        EXPECT_FLOAT_EQ(x(3, 1), -std::sin(a) / 1024.0f);
    }

    // A general axis: the rotation's x and y rows with the z row folded into w.
    const float ax = 1, ay = 2, az = 2; // length 3
    ZMatrix4x4 projected;
    Ops::projectedRotate(projected, 50, ax, ay, az);
    const ZMatrix4x4 &g = projected;
    const RefMatrix r = refRotation(50, ax, ay, az);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(g(0, c), float(r.a[0][c]), 1e-6f);
        EXPECT_NEAR(g(1, c), float(r.a[1][c]), 1e-6f);
        EXPECT_EQ(g(2, c), 0.0f);
        EXPECT_NEAR(g(3, c), float(-r.a[2][c] / 1024), 1e-9f);
    }
    EXPECT_EQ(g.column(2), ZVector4D(0, 0, 1, 0));
}

// At the horizon a projective map divides by zero: integer results clamp, NaN gives 0.
TEST(ZMatrix4x4, IntegerMapsClampAtTheHorizon)
{
    const ZMatrix4x4 horizon(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0); // w = x
    EXPECT_EQ(horizon.map(ZPoint(0, 5)), ZPoint(0, INT_MAX));
    EXPECT_EQ(horizon.map(ZPoint(0, -5)), ZPoint(0, INT_MIN));
    EXPECT_EQ(horizon.map(ZPoint(2, 6)), ZPoint(1, 3));
    const ZRect across = horizon.mapRect(ZRect(0, 0, 4, 4));
    EXPECT_EQ(across.x(), 0);
    EXPECT_EQ(across.y(), 0);

    ZMatrix4x4 huge;
    huge.scale(1e30f, -1e30f);
    EXPECT_EQ(huge.map(ZPoint(1, 1)), ZPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(huge.mapRect(ZRect(1, 1, 2, 2)).topLeft(), ZPoint(INT_MAX, INT_MIN));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ZVector2D(inf, -inf).toPoint(), ZPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(ZVector3D(nan, 3e9f, 0).toPoint(), ZPoint(0, INT_MAX));
    EXPECT_EQ(ZVector4D(-3e9f, nan, 0, 0).toPoint(), ZPoint(INT_MIN, 0));
}

TEST(ZMatrix4x4, ConvertsToAndFromThe2DTransforms)
{
    const ZMatrix affine(0.5, 2, -1, 3, 10, -20);
    const ZMatrix4x4 fromAffine(affine);
    EXPECT_EQ(Ops::flags(fromAffine), Ops::Translation | Ops::Scale | Ops::Rotation2D);
    EXPECT_EQ(fromAffine, ZMatrix4x4(0.5f, -1, 0, 10, 2, 3, 0, -20, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(fromAffine.toAffine(), affine);
    const ZPointF p(3, -7);
    EXPECT_EQ(fromAffine.map(p), affine.map(p));

    // A projective transform: the w of the plane lands in the last row.
    const ZTransform projective(1, 0.5, 0.0009765625, -0.25, 2, 0.001953125, 5, 6, 1.5);
    const ZMatrix4x4 fromProjective(projective);
    EXPECT_EQ(Ops::flags(fromProjective), int(Ops::General));
    EXPECT_EQ(fromProjective.row(3), ZVector4D(0.0009765625f, 0.001953125f, 0, 1.5f));
    EXPECT_EQ(fromProjective.column(2), ZVector4D(0, 0, 1, 0));
    EXPECT_EQ(fromProjective.toTransform(), projective);
    const ZPointF mapped = fromProjective.map(p), expected = projective.map(p);
    EXPECT_NEAR(mapped.x(), expected.x(), 1e-5 * std::fabs(expected.x()));
    EXPECT_NEAR(mapped.y(), expected.y(), 1e-5 * std::fabs(expected.y()));

    // Projected onto the plane at a distance, z's column folds into the third column.
    ZMatrix4x4 tilted;
    tilted.rotate(30, 0, 1, 0);
    tilted.translate(4, 5, 6);
    const ZTransform flat = tilted.toTransform(0), near1024 = tilted.toTransform(1024);
    EXPECT_EQ(flat, tilted.toTransform());
    EXPECT_EQ(near1024.m11(), flat.m11());
    EXPECT_EQ(near1024.m12(), flat.m12());
    EXPECT_EQ(near1024.m21(), flat.m21());
    EXPECT_EQ(near1024.m22(), flat.m22());
    EXPECT_EQ(near1024.m31(), flat.m31());
    EXPECT_EQ(near1024.m32(), flat.m32());
    const ZMatrix4x4 &t = tilted;
    EXPECT_FLOAT_EQ(float(near1024.m13()), t(3, 0) - t(2, 0) / 1024.0f);
    EXPECT_FLOAT_EQ(float(near1024.m23()), t(3, 1) - t(2, 1) / 1024.0f);
    EXPECT_FLOAT_EQ(float(near1024.m33()), t(3, 3) - t(2, 3) / 1024.0f);
    EXPECT_NE(near1024.m13(), flat.m13());
    const ZTransform at500 = tilted.toTransform(500);
    EXPECT_FLOAT_EQ(float(at500.m13()), t(3, 0) - t(2, 0) / 500.0f);
}

} // namespace
