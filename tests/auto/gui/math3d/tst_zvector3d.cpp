#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "gui/math3d/zvector2d.h"
#include "gui/math3d/zvector3d.h"
#include "gui/math3d/zvector4d.h"
#include "math3dtestutil.h"

#include <gtest/gtest.h>

using namespace math3dtest;

namespace {

// The three sizes share their rules; the typed tests run each rule on all of them.
template <typename V> struct Size;
template <> struct Size<ZVector2D> { static constexpr int n = 2; static constexpr int id = 82; };
template <> struct Size<ZVector3D> { static constexpr int n = 3; static constexpr int id = 83; };
template <> struct Size<ZVector4D> { static constexpr int n = 4; static constexpr int id = 84; };

template <typename V>
V make(const float *c)
{
    V v;
    for (int i = 0; i < Size<V>::n; ++i)
        v[i] = c[i];
    return v;
}

template <typename V>
class VectorTest : public ::testing::Test {};
typedef ::testing::Types<ZVector2D, ZVector3D, ZVector4D> VectorTypes;
TYPED_TEST_SUITE(VectorTest, VectorTypes);

TYPED_TEST(VectorTest, LengthAndNormalisationAgainstLongDouble)
{
    typedef TypeParam V;
    const int n = Size<V>::n;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
    for (int round = 0; round < 200; ++round) {
        float c[4];
        LD len2 = 0;
        for (int i = 0; i < n; ++i) {
            c[i] = dist(rng);
            len2 += LD(c[i]) * LD(c[i]);
        }
        const V v = make<V>(c);
        const LD len = std::sqrt(len2);
        EXPECT_FLOAT_EQ(v.length(), float(len));
        EXPECT_NEAR(v.lengthSquared(), float(len2), float(len2) * 1e-6f);
        const V unit = v.normalized();
        V inPlace = v;
        inPlace.normalize();
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(unit[i], float(LD(c[i]) / len)) << round << ' ' << i;
            EXPECT_EQ(inPlace[i], unit[i]);
        }
    }
}

TYPED_TEST(VectorTest, NormalisationThresholds)
{
    typedef TypeParam V;
    const float small[4] = {1e-7f, -1e-7f, 1e-7f, 1e-7f};
    const V tiny = make<V>(small);
    EXPECT_TRUE(tiny.normalized().isNull());
    V same = tiny;
    same.normalize();
    EXPECT_EQ(same, tiny);

    const float exact[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(make<V>(exact).normalized(), make<V>(exact));

    const float threeFour[4] = {3.0f, 4.0f, 0.0f, 0.0f};
    const V v = make<V>(threeFour);
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.lengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(v.normalized()[0], 0.6f);
    EXPECT_FLOAT_EQ(v.normalized()[1], 0.8f);
}

TYPED_TEST(VectorTest, ArithmeticIsComponentWise)
{
    typedef TypeParam V;
    const float a[4] = {1.0f, -2.0f, 3.5f, 8.0f};
    const float b[4] = {0.5f, 4.0f, -1.0f, 2.0f};
    const V va = make<V>(a), vb = make<V>(b);
    float dot = 0;
    for (int i = 0; i < Size<V>::n; ++i) {
        EXPECT_EQ((va + vb)[i], a[i] + b[i]);
        EXPECT_EQ((va - vb)[i], a[i] - b[i]);
        EXPECT_EQ((va * vb)[i], a[i] * b[i]);
        EXPECT_EQ((va * 3.0f)[i], a[i] * 3.0f);
        EXPECT_EQ((3.0f * va)[i], a[i] * 3.0f);
        EXPECT_EQ((va / 2.0f)[i], a[i] / 2.0f);
        EXPECT_EQ((-va)[i], -a[i]);
        dot += a[i] * b[i];
    }
    EXPECT_EQ(V::dotProduct(va, vb), dot);
    EXPECT_FALSE(va.isNull());
    EXPECT_TRUE(V().isNull());
    const float negZero[4] = {-0.0f, -0.0f, -0.0f, -0.0f};
    EXPECT_TRUE(make<V>(negZero).isNull());
}

// Single precision writes 4 bytes a component, double precision (the default) 8.
TYPED_TEST(VectorTest, StreamFormIsTheComponentsInOrder)
{
    typedef TypeParam V;
    const float c[4] = {1.5f, -2.0f, 0.25f, 1.0f};
    const char *singles[4] = {"3fc00000", "c0000000", "3e800000", "3f800000"};
    const char *doubles[4] = {"3ff8000000000000", "c000000000000000", "3fd0000000000000",
                              "3ff0000000000000"};
    std::string single, dbl;
    for (int i = 0; i < Size<V>::n; ++i) {
        single += singles[i];
        dbl += doubles[i];
    }
    const V v = make<V>(c);
    EXPECT_EQ(streamHex(v, ZDataStream::SinglePrecision), single);
    EXPECT_EQ(streamHex(v, ZDataStream::DoublePrecision), dbl);
    EXPECT_EQ(streamBack(v, ZDataStream::SinglePrecision), v);
    EXPECT_EQ(streamBack(v, ZDataStream::DoublePrecision), v);
}

TYPED_TEST(VectorTest, VariantCarriesItsIdAndValue)
{
    typedef TypeParam V;
    const float c[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const V v = make<V>(c);
    const ZVariant var = v;
    EXPECT_EQ(var.userType(), Size<V>::id);
    EXPECT_EQ(var.value<V>(), v);
    EXPECT_TRUE(var == ZVariant::fromValue(v));
    EXPECT_FALSE(var == ZVariant::fromValue(V()));

    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << var;
    }
    ZVariant back;
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back.userType(), Size<V>::id);
    EXPECT_EQ(back.value<V>(), v);
}

TEST(ZVector3D, ConversionsFillMissingComponentsWithZero)
{
    EXPECT_EQ(ZVector3D(ZVector2D(1, 2)), ZVector3D(1, 2, 0));
    EXPECT_EQ(ZVector3D(ZVector2D(1, 2), 5), ZVector3D(1, 2, 5));
    EXPECT_EQ(ZVector3D(ZVector4D(1, 2, 3, 4)), ZVector3D(1, 2, 3));
    EXPECT_EQ(ZVector4D(ZVector3D(1, 2, 3)), ZVector4D(1, 2, 3, 0));
    EXPECT_EQ(ZVector4D(ZVector3D(1, 2, 3), 7), ZVector4D(1, 2, 3, 7));
    EXPECT_EQ(ZVector4D(ZVector2D(1, 2), 3, 4), ZVector4D(1, 2, 3, 4));
    EXPECT_EQ(ZVector2D(ZVector4D(1, 2, 3, 4)), ZVector2D(1, 2));
    EXPECT_EQ(ZVector3D(ZPoint(3, -4)), ZVector3D(3, -4, 0));
    EXPECT_EQ(ZVector4D(ZPointF(0.5, 1.5)), ZVector4D(0.5f, 1.5f, 0, 0));
    EXPECT_EQ(ZVector2D(1, 2).toVector4D(), ZVector4D(1, 2, 0, 0));
    EXPECT_EQ(ZVector4D(1, 2, 3, 4).toVector3D(), ZVector3D(1, 2, 3));

    // zRound: halves go up, also below zero.
    EXPECT_EQ(ZVector3D(2.5f, -2.5f, 9).toPoint(), ZPoint(3, -2));
    EXPECT_EQ(ZVector2D(-0.5f, 1.49f).toPoint(), ZPoint(0, 1));
    EXPECT_EQ(ZVector4D(0.25f, 0.75f, 0, 0).toPointF(), ZPointF(0.25, 0.75));
}

TEST(ZVector4D, AffineFormsDivideByWUnlessItIsZero)
{
    EXPECT_EQ(ZVector4D(2, 4, 6, 2).toVector3DAffine(), ZVector3D(1, 2, 3));
    EXPECT_EQ(ZVector4D(2, 4, 6, 2).toVector2DAffine(), ZVector2D(1, 2));
    EXPECT_EQ(ZVector4D(2, 4, 6, -0.0f).toVector3DAffine(), ZVector3D(0, 0, 0));
    EXPECT_EQ(ZVector4D(2, 4, 6, 0.0f).toVector2DAffine(), ZVector2D(0, 0));
}

TEST(ZVector3D, ProductsNormalsAndDistances)
{
    EXPECT_EQ(ZVector3D::crossProduct(ZVector3D(1, 0, 0), ZVector3D(0, 1, 0)), ZVector3D(0, 0, 1));
    EXPECT_EQ(ZVector3D::crossProduct(ZVector3D(2, 3, 4), ZVector3D(5, 6, 7)),
              ZVector3D(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
    EXPECT_EQ(ZVector3D::normal(ZVector3D(0, 0, 0), ZVector3D(1, 0, 0), ZVector3D(0, 1, 0)),
              ZVector3D(0, 0, 1));
    EXPECT_EQ(ZVector3D::normal(ZVector3D(3, 0, 0), ZVector3D(0, 2, 0)), ZVector3D(0, 0, 1));

    const ZVector3D p(0, 0, 5);
    EXPECT_EQ(p.distanceToPlane(ZVector3D(), ZVector3D(0, 0, 1)), 5.0f);
    EXPECT_EQ(p.distanceToPlane(ZVector3D(), ZVector3D(0, 0, -1)), -5.0f);
    EXPECT_EQ(p.distanceToPlane(ZVector3D(0, 0, 1), ZVector3D(2, 0, 1), ZVector3D(0, 3, 1)), 4.0f);

    struct LineCase { ZVector3D point, linePoint, direction; float expected; };
    const LineCase lines[] = {
        {{0, 5, 0}, {0, 0, 0}, {1, 0, 0}, 5.0f},
        {{7, 5, 0}, {-3, 0, 0}, {1, 0, 0}, 5.0f},
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0f},   // null direction: the distance to the point
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 1}, 0.0f},
    };
    for (const LineCase &c : lines) {
        EXPECT_FLOAT_EQ(c.point.distanceToLine(c.linePoint, c.direction), c.expected);
        EXPECT_FLOAT_EQ(c.point.toVector2D().distanceToLine(c.linePoint.toVector2D(),
                                                            c.direction.toVector2D()),
                        c.expected);
    }
    EXPECT_EQ(ZVector3D(3, 4, 12).distanceToPoint(ZVector3D()), 13.0f);
    EXPECT_EQ(ZVector2D(4, 6).distanceToPoint(ZVector2D(1, 2)), 5.0f);
}

TEST(ZVector3D, DebugForms)
{
    EXPECT_EQ(debugText(ZVector2D(1, 2.5f)), "ZVector2D(1, 2.5) ");
    EXPECT_EQ(debugText(ZVector3D(1, 2, -3)), "ZVector3D(1, 2, -3) ");
    EXPECT_EQ(debugText(ZVector4D(1, 2, 3, 4)), "ZVector4D(1, 2, 3, 4) ");
}

TEST(ZVector3D, FuzzyComparisonToleratesRoundingOnly)
{
    EXPECT_TRUE(zFuzzyCompare(ZVector3D(1, 2, 3), ZVector3D(1.000001f, 2, 3)));
    EXPECT_FALSE(zFuzzyCompare(ZVector3D(1, 2, 3), ZVector3D(1.001f, 2, 3)));
    EXPECT_TRUE(ZVector3D(1, 2, 3) != ZVector3D(1.000001f, 2, 3));
}

} // namespace
