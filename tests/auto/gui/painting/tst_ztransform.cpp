#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zvariant.h"
#include "gui/painting/ztransform.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(ZTransform, ClassificationIsLazyAndFuzzy)
{
    EXPECT_EQ(ZTransform(), ZTransform(1, 0, 0, 1, 0, 0));
    EXPECT_EQ(ZTransform(1, 0, 0, 1, 0, 0).type(), ZTransform::TxNone);
    ZTransform tiny;
    tiny.translate(1e-13, 0);
    EXPECT_EQ(tiny.type(), ZTransform::TxNone);
    EXPECT_NE(tiny, ZTransform());

    ZTransform r;
    r.rotate(90);
    EXPECT_EQ(r, ZTransform(0, 1, -1, 0, 0, 0));
    EXPECT_EQ(r.type(), ZTransform::TxRotate);
    ZTransform full;
    full.rotate(360);
    EXPECT_EQ(full.type(), ZTransform::TxNone);
    ZTransform radians;
    radians.rotateRadians(0);
    EXPECT_EQ(radians, ZTransform());
    EXPECT_EQ(radians.type(), ZTransform::TxNone);

    EXPECT_EQ(ZTransform(1, 0, 0, 1, 0, 0).type(), ZTransform::TxNone);
    EXPECT_EQ(ZTransform(2, 0, 0, 1, 5, 0).type(), ZTransform::TxScale);
    EXPECT_EQ(ZTransform(1, 1, 0, 1, 0, 0).type(), ZTransform::TxShear);
    EXPECT_EQ(ZTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1).type(), ZTransform::TxProject);
}

TEST(ZTransform, NaNArgumentsWarnAndChangeNothing)
{
    ZoTest::WarningCapture warnings;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ZTransform t;
    t.translate(nan, 0);
    t.scale(1, nan);
    t.shear(nan, nan);
    t.rotate(nan);
    t.rotateRadians(nan);
    EXPECT_EQ(ZTransform::fromTranslate(nan, 1), ZTransform());
    EXPECT_EQ(ZTransform::fromScale(nan, 1), ZTransform());
    EXPECT_EQ(t, ZTransform());
    EXPECT_TRUE(t.isIdentity());
    ASSERT_EQ(warnings.seen.size(), 7u);
    EXPECT_EQ(warnings.seen[0], "ZTransform::translate with NaN called");
    EXPECT_EQ(warnings.seen[4], "ZTransform::rotateRadians with NaN called");
    // Zero-effect calls return before the NaN test.
    t.translate(0, 0);
    t.scale(1, 1);
    t.shear(0, 0);
    EXPECT_EQ(warnings.seen.size(), 7u);
}

TEST(ZTransform, InversionUsesFuzzyTestsExceptForAffineShears)
{
    bool ok = true;
    EXPECT_EQ(ZTransform::fromScale(0, 2).inverted(&ok), ZTransform());
    EXPECT_FALSE(ok);
    ok = true;
    ZTransform s;
    s.scale(1e-13, 1);
    EXPECT_EQ(s.inverted(&ok), ZTransform());
    EXPECT_FALSE(ok);
    const ZTransform nearSingular(1, 1, 1, 1 + 1e-13, 0, 0);
    EXPECT_FALSE(nearSingular.isInvertible());
    nearSingular.inverted(&ok);
    EXPECT_TRUE(ok);

    const ZTransform p(1, 0.2, 0.001, -0.3, 2, 0.002, 5, 7, 1);
    const ZTransform back = p * p.inverted(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.type(), ZTransform::TxNone);
}

TEST(ZTransform, ProductsKeepTheLargerTypePending)
{
    const ZTransform a = ZTransform::fromTranslate(1, 2);
    const ZTransform b = ZTransform::fromTranslate(3, -2);
    const ZTransform ab = a * b;
    EXPECT_EQ(ab.type(), ZTransform::TxTranslate);
    EXPECT_EQ(ab.map(ZPointF(0, 0)), ZPointF(4, 0));

    ZTransform r1, r2;
    r1.rotate(30);
    r2.rotate(-30);
    EXPECT_EQ((r1 * r2).type(), ZTransform::TxNone);
    ZTransform inPlace = r1;
    inPlace *= r2;
    EXPECT_EQ(inPlace.type(), ZTransform::TxNone);

    ZTransform y;
    y.rotate(45, Zo::YAxis);
    EXPECT_DOUBLE_EQ(y.m11(), std::cos(M_PI / 4));
    EXPECT_DOUBLE_EQ(y.m13(), -std::sin(M_PI / 4) / 1024);
    EXPECT_EQ(y.type(), ZTransform::TxProject);
}

TEST(ZTransform, ScaleForTransformSeesTheCachedType)
{
    double scale = 0;
    ZTransform uniform;
    uniform.rotate(30).scale(2, 2);
    EXPECT_TRUE(zo_scaleForTransform(uniform, &scale));
    EXPECT_DOUBLE_EQ(scale, 2);

    ZTransform uneven;
    uneven.rotate(30);
    EXPECT_EQ(uneven.type(), ZTransform::TxRotate);
    uneven.scale(2, 3);
    EXPECT_EQ(uneven.type(), ZTransform::TxRotate);
    EXPECT_FALSE(zo_scaleForTransform(uneven, &scale));
    EXPECT_DOUBLE_EQ(scale, 3);
}

// Projective maps against the exact per-point formula in long double.
TEST(ZTransform, ProjectiveMapMatchesALongDoubleReference)
{
    ZTransform t(0.9, 0.1, 0.0004, -0.2, 1.1, 0.0003, 15, -4, 1);
    t.rotate(20).scale(1.5, 0.75).translate(3, 9);
    ASSERT_EQ(t.type(), ZTransform::TxProject);
    for (int i = -20; i <= 20; ++i) {
        for (int j = -20; j <= 20; ++j) {
            const long double x = i * 13.25L, y = j * 7.5L;
            const long double w = t.m13() * x + t.m23() * y + t.m33();
            const long double rx = (t.m11() * x + t.m21() * y + t.m31()) / w;
            const long double ry = (t.m12() * x + t.m22() * y + t.m32()) / w;
            const ZPointF p = t.map(ZPointF(double(x), double(y)));
            EXPECT_NEAR(p.x(), double(rx), 1e-9 * (1 + std::fabs(double(rx))));
            EXPECT_NEAR(p.y(), double(ry), 1e-9 * (1 + std::fabs(double(ry))));
        }
    }
}

TEST(ZTransform, PointsOnOrBehindTheHorizon)
{
    // w = 1 - x / 100: zero at x = 100, negative beyond.
    const ZTransform t(1, 0, -0.01, 0, 1, 0, 0, 0, 1);
    const ZPointF f = t.map(ZPointF(100, 5));
    EXPECT_FALSE(std::isfinite(f.x()));
    double x = 0, y = 0;
    t.map(100.0, 5.0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 100 * 1e6);
    EXPECT_DOUBLE_EQ(y, 5 * 1e6);

    // The integer forms clamp instead of converting a non-finite value.
    const ZPoint p = t.map(ZPoint(100, 5));
    EXPECT_EQ(p, ZPoint(INT_MAX, INT_MAX));
    EXPECT_EQ(t.map(ZPoint(100, -5)).y(), INT_MIN);
    EXPECT_EQ(t.map(ZPoint(100, 0)), ZPoint(INT_MAX, 0)); // 0 / 0 is NaN
    int ix = 0, iy = 0;
    t.map(3000, 1, &ix, &iy); // clamped w: 3e9 passes INT_MAX
    EXPECT_EQ(ix, INT_MAX);
    EXPECT_EQ(iy, 1000000);
}

TEST(ZTransform, StreamFormAndVariant)
{
    const ZTransform t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    ZByteArray bytes, single;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << t;
        ZDataStream outSingle(&single, ZIODevice::WriteOnly);
        outSingle.setFloatingPointPrecision(ZDataStream::SinglePrecision);
        outSingle << t;
    }
    ASSERT_EQ(bytes.size(), 72);
    EXPECT_EQ(single.size(), 36);
    EXPECT_EQ(bytes.left(16), ZByteArray::fromHex("3ff00000000000004000000000000000"));
    ZTransform back = ZTransform::fromScale(2, 2);
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back, t);

    const ZVariant v = ZVariant::fromValue(t);
    EXPECT_EQ(v.userType(), 80);
    EXPECT_EQ(v.value<ZTransform>(), t);
}

} // namespace
