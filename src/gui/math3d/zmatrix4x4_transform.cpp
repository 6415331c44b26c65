// Conversions between ZMatrix4x4 and the 2D transform types.

#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zmatrix4x4_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/ztransform.h"

ZMatrix4x4::ZMatrix4x4(const ZMatrix &matrix) noexcept
    : m{{float(matrix.m11()), float(matrix.m12()), 0.0f, 0.0f},
        {float(matrix.m21()), float(matrix.m22()), 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {float(matrix.dx()), float(matrix.dy()), 0.0f, 1.0f}},
      flagBits(ZMatrix4x4Ops::Translation | ZMatrix4x4Ops::Scale | ZMatrix4x4Ops::Rotation2D)
{
}

ZMatrix4x4::ZMatrix4x4(const ZTransform &transform) noexcept
    : m{{float(transform.m11()), float(transform.m12()), 0.0f, float(transform.m13())},
        {float(transform.m21()), float(transform.m22()), 0.0f, float(transform.m23())},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {float(transform.dx()), float(transform.dy()), 0.0f, float(transform.m33())}},
      flagBits(ZMatrix4x4Ops::General)
{
}

ZMatrix ZMatrix4x4::toAffine() const
{
    return ZMatrix(m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]);
}

ZTransform ZMatrix4x4::toTransform() const
{
    return ZTransform(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[3][0], m[3][1],
                      m[3][3]);
}

ZTransform ZMatrix4x4::toTransform(float distanceToPlane) const
{
    if (distanceToPlane == 0.0f)
        return toTransform();
    // The common 1024 as a constant, so that its reciprocal is exact.
    const float inv = distanceToPlane == 1024.0f ? 0.0009765625f : 1.0f / distanceToPlane;
    return ZTransform(m[0][0], m[0][1], m[0][3] - m[0][2] * inv, m[1][0], m[1][1],
                      m[1][3] - m[1][2] * inv, m[3][0], m[3][1], m[3][3] - m[3][2] * inv);
}
