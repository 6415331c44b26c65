#include "corelib/kernel/zvariant.h"
#include "gui/math3d/zquaternion.h"
#include "gui/math3d/zvector4d.h"
#include "math3dtestutil.h"

#include <gtest/gtest.h>

using namespace math3dtest;

namespace {

// Scalar first, as the type stores it.
struct RefQ
{
    LD w, x, y, z;

    static RefQ fromAxisAndAngle(LD x, LD y, LD z, LD degrees)
    {
        const LD len = std::sqrt(x * x + y * y + z * z);
        const LD h = degrees * Pi / 360.0L;
        return {std::cos(h), x / len * std::sin(h), y / len * std::sin(h), z / len * std::sin(h)};
    }
    static RefQ of(const ZQuaternion &q) { return {q.scalar(), q.x(), q.y(), q.z()}; }

    RefQ operator*(const RefQ &o) const
    {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    RefQ scaled(LD f) const { return {w * f, x * f, y * f, z * f}; }
    RefQ plus(const RefQ &o) const { return {w + o.w, x + o.x, y + o.y, z + o.z}; }
    LD dot(const RefQ &o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    RefQ unit() const { return scaled(1.0L / std::sqrt(dot(*this))); }

    static RefQ slerp(const RefQ &a, RefQ b, LD t)
    {
        LD d = a.dot(b);
        if (d < 0) {
            b = b.scaled(-1);
            d = -d;
        }
        const LD angle = std::acos(std::min(d, 1.0L));
        if (std::sin(angle) < 1e-9L)
            return a.scaled(1 - t).plus(b.scaled(t));
        return a.scaled(std::sin((1 - t) * angle) / std::sin(angle))
                .plus(b.scaled(std::sin(t * angle) / std::sin(angle)));
    }
    static RefQ nlerp(const RefQ &a, RefQ b, LD t)
    {
        if (a.dot(b) < 0)
            b = b.scaled(-1);
        return a.scaled(1 - t).plus(b.scaled(t)).unit();
    }
};

void expectNear(const ZQuaternion &q, const RefQ &r, float tol = 2e-6f)
{
    EXPECT_NEAR(q.scalar(), float(r.w), tol);
    EXPECT_NEAR(q.x(), float(r.x), tol);
    EXPECT_NEAR(q.y(), float(r.y), tol);
    EXPECT_NEAR(q.z(), float(r.z), tol);
}

struct RandomRotation
{
    float x, y, z, angle;
};

std::vector<RandomRotation> randomRotations(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f), angle(-360.0f, 360.0f);
    std::vector<RandomRotation> out;
    while (int(out.size()) < count) {
        const RandomRotation r = {axis(rng), axis(rng), axis(rng), angle(rng)};
        if (r.x * r.x + r.y * r.y + r.z * r.z > 0.01f)
            out.push_back(r);
    }
    return out;
}

TEST(ZQuaternion, AxisAndAngleAgainstLongDouble)
{
    for (const RandomRotation &r : randomRotations(3, 200)) {
        const RefQ ref = RefQ::fromAxisAndAngle(r.x, r.y, r.z, r.angle);
        expectNear(ZQuaternion::fromAxisAndAngle(r.x, r.y, r.z, r.angle), ref);
        expectNear(ZQuaternion::fromAxisAndAngle(ZVector3D(r.x, r.y, r.z), r.angle), ref);
    }

    const ZQuaternion q = ZQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    EXPECT_FLOAT_EQ(q.scalar(), float(std::sqrt(0.5L)));
    EXPECT_FLOAT_EQ(q.z(), float(std::sqrt(0.5L)));
    EXPECT_EQ(q.x(), 0.0f);
    EXPECT_EQ(ZQuaternion::fromAxisAndAngle(0, 0, 2, 90), q);
    EXPECT_EQ(ZQuaternion::fromAxisAndAngle(ZVector3D(0, 0, 2), 90), q);
    // A zero axis leaves the cosine alone, normalised to the identity.
    EXPECT_EQ(ZQuaternion::fromAxisAndAngle(0, 0, 0, 75), ZQuaternion(1, 0, 0, 0));
    EXPECT_EQ(ZQuaternion::fromAxisAndAngle(ZVector3D(), -120), ZQuaternion(1, 0, 0, 0));
}

TEST(ZQuaternion, ProductAndRotatedVectorAgainstLongDouble)
{
    const std::vector<RandomRotation> rs = randomRotations(5, 100);
    for (size_t i = 0; i + 1 < rs.size(); ++i) {
        const ZQuaternion a = ZQuaternion::fromAxisAndAngle(rs[i].x, rs[i].y, rs[i].z, rs[i].angle);
        const ZQuaternion b = ZQuaternion(2.0f, 0.5f, -1.5f, 3.0f) * float(i % 3 + 1);
        expectNear(a * b, RefQ::of(a) * RefQ::of(b), 2e-5f);
        ZQuaternion c = a;
        c *= b;
        EXPECT_EQ(c, a * b);

        // v' = q (0, v) q* for the unit q.
        const ZVector3D v(rs[i + 1].x * 10, rs[i + 1].y * 10, rs[i + 1].z * 10);
        const RefQ r = RefQ::of(a) * RefQ{0, v.x(), v.y(), v.z()}
                * RefQ{LD(a.scalar()), -LD(a.x()), -LD(a.y()), -LD(a.z())};
        const ZVector3D rotated = a.rotatedVector(v);
        EXPECT_NEAR(rotated.x(), float(r.x), 2e-5f);
        EXPECT_NEAR(rotated.y(), float(r.y), 2e-5f);
        EXPECT_NEAR(rotated.z(), float(r.z), 2e-5f);
        expectNear(a * a.conjugate(), RefQ{1, 0, 0, 0});
    }
    const ZVector3D turned = ZQuaternion::fromAxisAndAngle(0, 0, 1, 90).rotatedVector(ZVector3D(1, 0, 0));
    EXPECT_NEAR(turned.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y(), 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z(), 0.0f, 1e-6f);
}

TEST(ZQuaternion, SlerpAndNlerpAgainstLongDouble)
{
    const std::vector<RandomRotation> rs = randomRotations(7, 120);
    const float ts[] = {0.1f, 0.25f, 0.5f, 0.8f, 0.99f};
    for (size_t i = 0; i + 1 < rs.size(); i += 2) {
        const ZQuaternion a = ZQuaternion::fromAxisAndAngle(rs[i].x, rs[i].y, rs[i].z, rs[i].angle);
        // Every other pair has a negative dot product, so the shorter arc needs -b.
        ZQuaternion b = ZQuaternion::fromAxisAndAngle(rs[i + 1].x, rs[i + 1].y, rs[i + 1].z,
                                                      rs[i + 1].angle);
        if (i % 4 == 0)
            b = -b;
        for (float t : ts) {
            expectNear(ZQuaternion::slerp(a, b, t), RefQ::slerp(RefQ::of(a), RefQ::of(b), t), 2e-4f);
            expectNear(ZQuaternion::nlerp(a, b, t), RefQ::nlerp(RefQ::of(a), RefQ::of(b), t), 2e-6f);
        }
        EXPECT_EQ(ZQuaternion::slerp(a, b, 0.0f), a);
        EXPECT_EQ(ZQuaternion::slerp(a, b, -1.0f), a);
        EXPECT_EQ(ZQuaternion::slerp(a, b, 1.0f), b);
        EXPECT_EQ(ZQuaternion::nlerp(a, b, 2.0f), b);
        EXPECT_EQ(ZQuaternion::nlerp(a, b, 0.0f), a);
    }

    const ZQuaternion half = ZQuaternion::slerp(ZQuaternion(), ZQuaternion::fromAxisAndAngle(0, 0, 1, 90), 0.5f);
    expectNear(half, RefQ::fromAxisAndAngle(0, 0, 1, 45));
}

TEST(ZQuaternion, InterpolationBetweenOppositeSignsStaysPut)
{
    const ZQuaternion q = ZQuaternion::fromAxisAndAngle(1, 2, 3, 50);
    for (float t : {0.2f, 0.5f, 0.9f}) {
        expectNear(ZQuaternion::slerp(q, -q, t), RefQ::of(q));
        expectNear(ZQuaternion::nlerp(q, -q, t), RefQ::of(q));
    }
    EXPECT_EQ(ZQuaternion::slerp(q, -q, 1.0f), -q);
    EXPECT_EQ(ZQuaternion::nlerp(q, -q, 1.0f), -q);

    // So close that 1 - dot is below 1e-7: the linear factors, not the sines.
    const ZQuaternion a(1, 0, 0, 0);
    const ZQuaternion b(0.99999994f, 0.0003f, 0, 0);
    const float t = 0.3f;
    EXPECT_EQ(ZQuaternion::slerp(a, b, t), a * (1.0f - t) + b * t);
}

TEST(ZQuaternion, NormalisationAndMeasures)
{
    EXPECT_EQ(ZQuaternion(0, 0, 0, 0).normalized(), ZQuaternion(0, 0, 0, 0));
    ZQuaternion zero(0, 0, 0, 0);
    zero.normalize();
    EXPECT_TRUE(zero.isNull());
    EXPECT_TRUE(ZQuaternion(-0.0f, 0, -0.0f, 0).isNull());
    EXPECT_FALSE(ZQuaternion().isNull());
    EXPECT_TRUE(ZQuaternion().isIdentity());
    EXPECT_FALSE(ZQuaternion(1, 0, 1e-30f, 0).isIdentity());

    const ZQuaternion q(1, 2, 2, 4); // length 5
    EXPECT_EQ(q.length(), 5.0f);
    EXPECT_EQ(q.lengthSquared(), 25.0f);
    EXPECT_EQ(q.normalized(), ZQuaternion(0.2f, 0.4f, 0.4f, 0.8f));
    ZQuaternion n = q;
    n.normalize();
    EXPECT_EQ(n, ZQuaternion(0.2f, 0.4f, 0.4f, 0.8f));
    EXPECT_EQ(q.conjugate(), ZQuaternion(1, -2, -2, -4));
    EXPECT_EQ(q.toVector4D(), ZVector4D(2, 2, 4, 1));
    EXPECT_EQ(ZQuaternion(ZVector4D(2, 2, 4, 1)), q);
    EXPECT_EQ(ZQuaternion(1, ZVector3D(2, 2, 4)), q);
    EXPECT_EQ(q.vector(), ZVector3D(2, 2, 4));
}

TEST(ZQuaternion, StreamDebugAndVariant)
{
    const ZQuaternion q(1.0f, -2.0f, 0.5f, 0.25f);
    EXPECT_EQ(streamHex(q, ZDataStream::SinglePrecision), "3f800000c00000003f0000003e800000");
    EXPECT_EQ(streamHex(q, ZDataStream::DoublePrecision).size(), 64u);
    EXPECT_EQ(streamBack(q, ZDataStream::SinglePrecision), q);
    EXPECT_EQ(streamBack(q, ZDataStream::DoublePrecision), q);

    EXPECT_EQ(debugText(q), "ZQuaternion(scalar:1, vector:(-2, 0.5, 0.25)) ");

    const ZVariant v = q;
    EXPECT_EQ(v.userType(), 85);
    EXPECT_EQ(v.value<ZQuaternion>(), q);
}

} // namespace
