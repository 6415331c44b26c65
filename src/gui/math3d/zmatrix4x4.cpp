// Construction, products, inverses and the transformation builders of ZMatrix4x4.
//
// 1. Elements live column by column: m[c][r] is row r, column c.
// 2. The flags are a superset of the transformations present; an operation that cannot
//    tell what it produced sets General.
// 3. Determinants and general inverses are computed on a double copy of the elements.

#include "gui/math3d/zmatrix4x4.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/ztextstream.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zmatrix4x4_p.h"
#include "gui/math3d/zquaternion.h"
#include "gui/math3d/zvector3d.h"
#include "gui/math3d/zvector4d.h"

#include <cmath>

namespace {

enum : int {
    Identity = ZMatrix4x4Ops::Identity,
    Translation = ZMatrix4x4Ops::Translation,
    Scale = ZMatrix4x4Ops::Scale,
    Rotation2D = ZMatrix4x4Ops::Rotation2D,
    Rotation = ZMatrix4x4Ops::Rotation,
    Perspective = ZMatrix4x4Ops::Perspective,
    General = ZMatrix4x4Ops::General
};

// Translation and rotations only: orthonormal when the rotations are.
constexpr int RigidMask = Translation | Rotation2D | Rotation;

typedef double Double4x4[4][4];

void toDouble(const float (&m)[4][4], Double4x4 &mm)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            mm[c][r] = double(m[c][r]);
}

inline double det2(const Double4x4 &mm, int c0, int c1, int r0, int r1)
{
    return mm[c0][r0] * mm[c1][r1] - mm[c0][r1] * mm[c1][r0];
}

inline double det3(const Double4x4 &mm, int c0, int c1, int c2, int r0, int r1, int r2)
{
    return mm[c0][r0] * det2(mm, c1, c2, r1, r2) - mm[c1][r0] * det2(mm, c0, c2, r1, r2)
            + mm[c2][r0] * det2(mm, c0, c1, r1, r2);
}

double det4(const Double4x4 &mm)
{
    return mm[0][0] * det3(mm, 1, 2, 3, 1, 2, 3) - mm[1][0] * det3(mm, 0, 2, 3, 1, 2, 3)
            + mm[2][0] * det3(mm, 0, 1, 3, 1, 2, 3) - mm[3][0] * det3(mm, 0, 1, 2, 1, 2, 3);
}

// The indices below `n` other than `skip`, in ascending order.
inline void others(int skip, int n, int *out)
{
    for (int i = 0, k = 0; i < n; ++i)
        if (i != skip)
            out[k++] = i;
}

void sineCosine(float angle, float *s, float *c)
{
    if (angle == 90.0f || angle == -270.0f) {
        *s = 1.0f;
        *c = 0.0f;
    } else if (angle == -90.0f || angle == 270.0f) {
        *s = -1.0f;
        *c = 0.0f;
    } else if (angle == 180.0f || angle == -180.0f) {
        *s = 0.0f;
        *c = -1.0f;
    } else {
        const float a = float(double(angle) * ZMath3D::Pi / 180.0);
        *s = std::sin(a);
        *c = std::cos(a);
    }
}

// Scales (x, y, z) to unit length unless it is already there or is nearly zero.
void normalizeAxis(float *x, float *y, float *z)
{
    const double len2 = double(*x) * double(*x) + double(*y) * double(*y)
            + double(*z) * double(*z);
    if (!zFuzzyCompare(len2, 1.0) && !ZMath3D::fuzzyIsNull(len2)) {
        const double len = std::sqrt(len2);
        *x = float(double(*x) / len);
        *y = float(double(*y) / len);
        *z = float(double(*z) / len);
    }
}

} // namespace

ZMatrix4x4::ZMatrix4x4(float m11, float m12, float m13, float m14,
                       float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34,
                       float m41, float m42, float m43, float m44) noexcept
    : m{{m11, m21, m31, m41}, {m12, m22, m32, m42}, {m13, m23, m33, m43}, {m14, m24, m34, m44}},
      flagBits(General)
{
}

ZMatrix4x4::ZMatrix4x4(const float *values) noexcept : flagBits(General)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[c][r] = values[4 * r + c];
}

ZMatrix4x4::ZMatrix4x4(const float *values, int columns, int rows) noexcept : flagBits(General)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = (c < columns && r < rows) ? values[c * rows + r] : (c == r ? 1.0f : 0.0f);
}

const float &ZMatrix4x4::operator()(int aRow, int aColumn) const
{
    Z_ASSERT(aRow >= 0 && aRow < 4 && aColumn >= 0 && aColumn < 4);
    return m[aColumn][aRow];
}

float &ZMatrix4x4::operator()(int aRow, int aColumn)
{
    Z_ASSERT(aRow >= 0 && aRow < 4 && aColumn >= 0 && aColumn < 4);
    flagBits = General;
    return m[aColumn][aRow];
}

ZVector4D ZMatrix4x4::column(int index) const
{
    Z_ASSERT(index >= 0 && index < 4);
    return ZVector4D(m[index][0], m[index][1], m[index][2], m[index][3]);
}

void ZMatrix4x4::setColumn(int index, const ZVector4D &value)
{
    Z_ASSERT(index >= 0 && index < 4);
    for (int r = 0; r < 4; ++r)
        m[index][r] = value[r];
    flagBits = General;
}

ZVector4D ZMatrix4x4::row(int index) const
{
    Z_ASSERT(index >= 0 && index < 4);
    return ZVector4D(m[0][index], m[1][index], m[2][index], m[3][index]);
}

void ZMatrix4x4::setRow(int index, const ZVector4D &value)
{
    Z_ASSERT(index >= 0 && index < 4);
    for (int c = 0; c < 4; ++c)
        m[c][index] = value[c];
    flagBits = General;
}

bool ZMatrix4x4::isIdentity() const noexcept
{
    if (flagBits == Identity)
        return true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m[c][r] != (c == r ? 1.0f : 0.0f))
                return false;
    return true;
}

void ZMatrix4x4::setToIdentity() noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = c == r ? 1.0f : 0.0f;
    flagBits = Identity;
}

void ZMatrix4x4::fill(float value) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = value;
    flagBits = General;
}

float *ZMatrix4x4::data() noexcept
{
    flagBits = General;
    return *m;
}

void ZMatrix4x4::copyDataTo(float *values) const noexcept
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values[4 * r + c] = m[c][r];
}

double ZMatrix4x4::determinant() const noexcept
{
    if ((flagBits & ~RigidMask) == 0)
        return 1.0;
    Double4x4 mm;
    toDouble(m, mm);
    if (flagBits < Rotation2D)
        return mm[0][0] * mm[1][1] * mm[2][2];
    if (flagBits < Perspective)
        return det3(mm, 0, 1, 2, 0, 1, 2);
    return det4(mm);
}

ZMatrix4x4 ZMatrix4x4::orthonormalInverse() const noexcept
{
    ZMatrix4x4 result(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.m[c][r] = m[r][c];
    for (int r = 0; r < 3; ++r)
        result.m[r][3] = 0.0f;
    result.m[3][3] = 1.0f;
    for (int r = 0; r < 3; ++r)
        result.m[3][r] = -(result.m[0][r] * m[3][0] + result.m[1][r] * m[3][1]
                           + result.m[2][r] * m[3][2]);
    result.flagBits = flagBits;
    return result;
}

ZMatrix4x4 ZMatrix4x4::inverted(bool *invertible) const noexcept
{
    bool ok = true;
    ZMatrix4x4 inv;
    if (flagBits == Identity) {
        // identity
    } else if (flagBits == Translation) {
        inv.m[3][0] = -m[3][0];
        inv.m[3][1] = -m[3][1];
        inv.m[3][2] = -m[3][2];
        inv.flagBits = Translation;
    } else if (flagBits < Rotation2D) {
        if (m[0][0] == 0.0f || m[1][1] == 0.0f || m[2][2] == 0.0f) {
            ok = false;
        } else {
            for (int i = 0; i < 3; ++i) {
                inv.m[i][i] = 1.0f / m[i][i];
                inv.m[3][i] = -m[3][i] * inv.m[i][i];
            }
            inv.flagBits = flagBits;
        }
    } else if ((flagBits & ~RigidMask) == 0) {
        inv = orthonormalInverse();
    } else if (flagBits < Perspective) {
        Double4x4 mm;
        toDouble(m, mm);
        const double det = det3(mm, 0, 1, 2, 0, 1, 2);
        if (det == 0.0) {
            ok = false;
        } else {
            const double rdet = 1.0 / det;
            double block[3][3];
            for (int c = 0; c < 3; ++c) {
                for (int r = 0; r < 3; ++r) {
                    int cols[2], rows[2];
                    others(r, 3, cols);
                    others(c, 3, rows);
                    const double sign = ((r + c) & 1) ? -1.0 : 1.0;
                    block[c][r] = sign * det2(mm, cols[0], cols[1], rows[0], rows[1]) * rdet;
                    inv.m[c][r] = float(block[c][r]);
                }
            }
            for (int r = 0; r < 3; ++r)
                inv.m[3][r] = float(-(block[0][r] * mm[3][0] + block[1][r] * mm[3][1]
                                      + block[2][r] * mm[3][2]));
            inv.flagBits = flagBits;
        }
    } else {
        Double4x4 mm;
        toDouble(m, mm);
        const double det = det4(mm);
        if (det == 0.0) {
            ok = false;
        } else {
            const double rdet = 1.0 / det;
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    int cols[3], rows[3];
                    others(r, 4, cols);
                    others(c, 4, rows);
                    const double sign = ((r + c) & 1) ? -1.0 : 1.0;
                    inv.m[c][r] = float(sign * det3(mm, cols[0], cols[1], cols[2], rows[0],
                                                    rows[1], rows[2]) * rdet);
                }
            }
            inv.flagBits = flagBits;
        }
    }
    if (!ok)
        inv.setToIdentity();
    if (invertible)
        *invertible = ok;
    return inv;
}

ZMatrix3x3 ZMatrix4x4::normalMatrix() const noexcept
{
    ZMatrix3x3 inv;
    if (flagBits < Scale)
        return inv;
    if (flagBits < Rotation2D) {
        if (m[0][0] == 0.0f || m[1][1] == 0.0f || m[2][2] == 0.0f)
            return inv;
        for (int i = 0; i < 3; ++i)
            inv(i, i) = 1.0f / m[i][i];
        return inv;
    }
    if ((flagBits & ~RigidMask) == 0) {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                inv(r, c) = m[c][r];
        return inv;
    }
    Double4x4 mm;
    toDouble(m, mm);
    const double det = det3(mm, 0, 1, 2, 0, 1, 2);
    if (det == 0.0)
        return inv;
    const double rdet = 1.0 / det;
    // The cofactor of each position over the determinant: inverse and transpose at once.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            int cols[2], rows[2];
            others(c, 3, cols);
            others(r, 3, rows);
            const double sign = ((r + c) & 1) ? -1.0 : 1.0;
            inv(r, c) = float(sign * det2(mm, cols[0], cols[1], rows[0], rows[1]) * rdet);
        }
    }
    return inv;
}

ZMatrix4x4 ZMatrix4x4::transposed() const noexcept
{
    ZMatrix4x4 result(1);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m[r][c] = m[c][r];
    // A transposed translation is a projection.
    result.flagBits = (flagBits & Translation) ? int(General) : flagBits;
    return result;
}

ZMatrix4x4 &ZMatrix4x4::operator+=(const ZMatrix4x4 &other) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] += other.m[c][r];
    flagBits = General;
    return *this;
}

ZMatrix4x4 &ZMatrix4x4::operator-=(const ZMatrix4x4 &other) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] -= other.m[c][r];
    flagBits = General;
    return *this;
}

ZMatrix4x4 &ZMatrix4x4::operator*=(float factor) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] *= factor;
    flagBits = General;
    return *this;
}

ZMatrix4x4 &ZMatrix4x4::operator/=(float divisor) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] /= divisor;
    flagBits = General;
    return *this;
}

ZMatrix4x4 &ZMatrix4x4::operator*=(const ZMatrix4x4 &o) noexcept
{
    const int flags = flagBits | o.flagBits;
    flagBits = flags;
    if (flags < Rotation2D) {
        for (int i = 0; i < 3; ++i) {
            m[3][i] += m[i][i] * o.m[3][i];
            m[i][i] *= o.m[i][i];
        }
        return *this;
    }
    // Row by row, each row from its own old values.
    for (int r = 0; r < 4; ++r) {
        float row[4];
        for (int c = 0; c < 4; ++c)
            row[c] = m[0][r] * o.m[c][0] + m[1][r] * o.m[c][1] + m[2][r] * o.m[c][2]
                    + m[3][r] * o.m[c][3];
        for (int c = 0; c < 4; ++c)
            m[c][r] = row[c];
    }
    return *this;
}

bool ZMatrix4x4::operator==(const ZMatrix4x4 &other) const noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m[c][r] != other.m[c][r])
                return false;
    return true;
}

ZMatrix4x4 operator*(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept
{
    ZMatrix4x4 result = a;
    result *= b;
    return result;
}

ZMatrix4x4 operator+(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept
{
    ZMatrix4x4 result = a;
    return result += b;
}

ZMatrix4x4 operator-(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept
{
    ZMatrix4x4 result = a;
    return result -= b;
}

ZMatrix4x4 operator-(const ZMatrix4x4 &matrix) noexcept
{
    ZMatrix4x4 result = matrix;
    return result *= -1.0f;
}

ZMatrix4x4 operator*(float factor, const ZMatrix4x4 &matrix) noexcept
{
    ZMatrix4x4 result = matrix;
    return result *= factor;
}

ZMatrix4x4 operator*(const ZMatrix4x4 &matrix, float factor) noexcept
{
    ZMatrix4x4 result = matrix;
    return result *= factor;
}

ZMatrix4x4 operator/(const ZMatrix4x4 &matrix, float divisor) noexcept
{
    ZMatrix4x4 result = matrix;
    return result /= divisor;
}

void ZMatrix4x4::scale(const ZVector3D &vector) noexcept
{
    scale(vector.x(), vector.y(), vector.z());
}

// The two-argument forms leave the z column alone: hasZ false.
void ZMatrix4x4::scaleBy(float x, float y, float z, bool hasZ) noexcept
{
    if (flagBits < Scale) {
        m[0][0] = x;
        m[1][1] = y;
        if (hasZ)
            m[2][2] = z;
    } else if (flagBits < Rotation2D) {
        m[0][0] *= x;
        m[1][1] *= y;
        if (hasZ)
            m[2][2] *= z;
    } else if (flagBits < Rotation) {
        m[0][0] *= x;
        m[0][1] *= x;
        m[1][0] *= y;
        m[1][1] *= y;
        if (hasZ)
            m[2][2] *= z;
    } else {
        for (int r = 0; r < 4; ++r) {
            m[0][r] *= x;
            m[1][r] *= y;
            if (hasZ)
                m[2][r] *= z;
        }
    }
    flagBits |= Scale;
}

void ZMatrix4x4::scale(float x, float y) noexcept { scaleBy(x, y, 1.0f, false); }
void ZMatrix4x4::scale(float x, float y, float z) noexcept { scaleBy(x, y, z, true); }
void ZMatrix4x4::scale(float factor) noexcept { scale(factor, factor, factor); }

void ZMatrix4x4::translate(const ZVector3D &vector) noexcept
{
    translate(vector.x(), vector.y(), vector.z());
}

void ZMatrix4x4::translateBy(float x, float y, float z, bool hasZ) noexcept
{
    switch (flagBits) {
    case Identity:
        m[3][0] = x;
        m[3][1] = y;
        if (hasZ)
            m[3][2] = z;
        break;
    case Translation:
        m[3][0] += x;
        m[3][1] += y;
        if (hasZ)
            m[3][2] += z;
        break;
    case Scale:
        m[3][0] = m[0][0] * x;
        m[3][1] = m[1][1] * y;
        if (hasZ)
            m[3][2] = m[2][2] * z;
        break;
    case Translation | Scale:
        m[3][0] += m[0][0] * x;
        m[3][1] += m[1][1] * y;
        if (hasZ)
            m[3][2] += m[2][2] * z;
        break;
    default:
        if (flagBits < Rotation) {
            m[3][0] += m[0][0] * x + m[1][0] * y;
            m[3][1] += m[0][1] * x + m[1][1] * y;
            if (hasZ)
                m[3][2] += m[2][2] * z;
        } else {
            for (int r = 0; r < 4; ++r)
                m[3][r] += hasZ ? m[0][r] * x + m[1][r] * y + m[2][r] * z
                                : m[0][r] * x + m[1][r] * y;
        }
        break;
    }
    flagBits |= Translation;
}

void ZMatrix4x4::translate(float x, float y) noexcept { translateBy(x, y, 0.0f, false); }
void ZMatrix4x4::translate(float x, float y, float z) noexcept { translateBy(x, y, z, true); }

void ZMatrix4x4::rotate(float angle, const ZVector3D &vector) noexcept
{
    rotate(angle, vector.x(), vector.y(), vector.z());
}

// A rotation about a coordinate axis mixes two columns only; exact for right angles,
// where s and c are 0 and 1.
void ZMatrix4x4::rotateColumns(int a, int b, float s, float c) noexcept
{
    for (int r = 0; r < 4; ++r) {
        const float oldA = m[a][r];
        m[a][r] = oldA * c + m[b][r] * s;
        m[b][r] = m[b][r] * c - oldA * s;
    }
}

void ZMatrix4x4::rotate(float angle, float x, float y, float z) noexcept
{
    if (angle == 0.0f)
        return;
    float s, c;
    sineCosine(angle, &s, &c);
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        rotateColumns(0, 1, z < 0.0f ? -s : s, c);
        flagBits |= Rotation2D;
        return;
    }
    if (x == 0.0f && z == 0.0f && y != 0.0f) {
        rotateColumns(2, 0, y < 0.0f ? -s : s, c);
        flagBits |= Rotation;
        return;
    }
    if (y == 0.0f && z == 0.0f && x != 0.0f) {
        rotateColumns(1, 2, x < 0.0f ? -s : s, c);
        flagBits |= Rotation;
        return;
    }
    normalizeAxis(&x, &y, &z);
    const float ic = 1.0f - c;
    ZMatrix4x4 rot(1);
    rot.m[0][0] = x * x * ic + c;
    rot.m[0][1] = y * x * ic + z * s;
    rot.m[0][2] = x * z * ic - y * s;
    rot.m[0][3] = 0.0f;
    rot.m[1][0] = x * y * ic - z * s;
    rot.m[1][1] = y * y * ic + c;
    rot.m[1][2] = y * z * ic + x * s;
    rot.m[1][3] = 0.0f;
    rot.m[2][0] = x * z * ic + y * s;
    rot.m[2][1] = y * z * ic - x * s;
    rot.m[2][2] = z * z * ic + c;
    rot.m[2][3] = 0.0f;
    rot.m[3][0] = 0.0f;
    rot.m[3][1] = 0.0f;
    rot.m[3][2] = 0.0f;
    rot.m[3][3] = 1.0f;
    rot.flagBits = Rotation;
    *this *= rot;
}

void ZMatrix4x4::projectedRotate(float angle, float x, float y, float z) noexcept
{
    if (angle == 0.0f)
        return;
    float s, c;
    sineCosine(angle, &s, &c);
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        rotateColumns(0, 1, z < 0.0f ? -s : s, c);
        flagBits |= Rotation2D;
        return;
    }
    if (x == 0.0f && z == 0.0f && y != 0.0f) {
        if (y < 0.0f)
            s = -s;
        for (int r = 0; r < 4; ++r)
            m[0][r] = m[0][r] * c + m[3][r] * s / 1024.0f;
        flagBits = General;
        return;
    }
    if (y == 0.0f && z == 0.0f && x != 0.0f) {
        if (x < 0.0f)
            s = -s;
        for (int r = 0; r < 4; ++r)
            m[1][r] = m[1][r] * c - m[3][r] * s / 1024.0f;
        flagBits = General;
        return;
    }
    normalizeAxis(&x, &y, &z);
    const float ic = 1.0f - c;
    const float inv1024 = -1.0f / 1024.0f;
    ZMatrix4x4 rot; // columns 2 and 3 stay identity
    rot.m[0][0] = x * x * ic + c;
    rot.m[0][1] = y * x * ic + z * s;
    rot.m[0][2] = 0.0f;
    rot.m[0][3] = (x * z * ic - y * s) * inv1024;
    rot.m[1][0] = x * y * ic - z * s;
    rot.m[1][1] = y * y * ic + c;
    rot.m[1][2] = 0.0f;
    rot.m[1][3] = (y * z * ic + x * s) * inv1024;
    rot.flagBits = General;
    *this *= rot;
}

void ZMatrix4x4::rotate(const ZQuaternion &q) noexcept
{
    const float x = q.x(), y = q.y(), z = q.z(), w = q.scalar();
    const float xx = x * x, xy = x * y, xz = x * z, xw = x * w;
    const float yy = y * y, yz = y * z, yw = y * w;
    const float zz = z * z, zw = z * w;
    ZMatrix4x4 rot;
    rot.m[0][0] = 1.0f - 2.0f * (yy + zz);
    rot.m[0][1] = 2.0f * (xy + zw);
    rot.m[0][2] = 2.0f * (xz - yw);
    rot.m[1][0] = 2.0f * (xy - zw);
    rot.m[1][1] = 1.0f - 2.0f * (xx + zz);
    rot.m[1][2] = 2.0f * (yz + xw);
    rot.m[2][0] = 2.0f * (xz + yw);
    rot.m[2][1] = 2.0f * (yz - xw);
    rot.m[2][2] = 1.0f - 2.0f * (xx + yy);
    rot.flagBits = Rotation;
    *this *= rot;
}

void ZMatrix4x4::ortho(const ZRect &rect) noexcept
{
    ortho(float(rect.x()), float(rect.x() + rect.width()), float(rect.y() + rect.height()),
          float(rect.y()), -1.0f, 1.0f);
}

void ZMatrix4x4::ortho(const ZRectF &rect) noexcept
{
    ortho(float(rect.left()), float(rect.right()), float(rect.bottom()), float(rect.top()),
          -1.0f, 1.0f);
}

void ZMatrix4x4::ortho(float left, float right, float bottom, float top, float nearPlane,
                       float farPlane) noexcept
{
    if (left == right || bottom == top || nearPlane == farPlane)
        return;
    const float width = right - left;
    const float invheight = top - bottom;
    const float clip = farPlane - nearPlane;
    ZMatrix4x4 o;
    o.m[0][0] = 2.0f / width;
    o.m[1][1] = 2.0f / invheight;
    o.m[2][2] = -2.0f / clip;
    o.m[3][0] = -(left + right) / width;
    o.m[3][1] = -(top + bottom) / invheight;
    o.m[3][2] = -(nearPlane + farPlane) / clip;
    o.flagBits = Translation | Scale;
    *this *= o;
}

void ZMatrix4x4::frustum(float left, float right, float bottom, float top, float nearPlane,
                         float farPlane) noexcept
{
    if (left == right || bottom == top || nearPlane == farPlane)
        return;
    const float width = right - left;
    const float height = top - bottom;
    const float clip = farPlane - nearPlane;
    ZMatrix4x4 f(1);
    f.fill(0.0f);
    f.m[0][0] = 2.0f * nearPlane / width;
    f.m[1][1] = 2.0f * nearPlane / height;
    f.m[2][0] = (left + right) / width;
    f.m[2][1] = (top + bottom) / height;
    f.m[2][2] = -(nearPlane + farPlane) / clip;
    f.m[2][3] = -1.0f;
    f.m[3][2] = -2.0f * nearPlane * farPlane / clip;
    f.flagBits = General;
    *this *= f;
}

void ZMatrix4x4::perspective(float verticalAngle, float aspectRatio, float nearPlane,
                             float farPlane) noexcept
{
    if (nearPlane == farPlane || aspectRatio == 0.0f)
        return;
    const float radians = float(double(verticalAngle * 0.5f) * ZMath3D::Pi / 180.0);
    const float sine = std::sin(radians);
    if (sine == 0.0f)
        return;
    const float cotan = std::cos(radians) / sine;
    const float clip = farPlane - nearPlane;
    ZMatrix4x4 p(1);
    p.fill(0.0f);
    p.m[0][0] = cotan / aspectRatio;
    p.m[1][1] = cotan;
    p.m[2][2] = -(nearPlane + farPlane) / clip;
    p.m[2][3] = -1.0f;
    p.m[3][2] = -(2.0f * nearPlane * farPlane) / clip;
    p.flagBits = General;
    *this *= p;
}

void ZMatrix4x4::lookAt(const ZVector3D &eye, const ZVector3D &center, const ZVector3D &up) noexcept
{
    const ZVector3D forward = (center - eye).normalized();
    const ZVector3D side = ZVector3D::crossProduct(forward, up).normalized();
    const ZVector3D upVector = ZVector3D::crossProduct(side, forward);
    ZMatrix4x4 l;
    l.m[0][0] = side.x();
    l.m[1][0] = side.y();
    l.m[2][0] = side.z();
    l.m[0][1] = upVector.x();
    l.m[1][1] = upVector.y();
    l.m[2][1] = upVector.z();
    l.m[0][2] = -forward.x();
    l.m[1][2] = -forward.y();
    l.m[2][2] = -forward.z();
    l.flagBits = Rotation;
    *this *= l;
    translate(-eye);
}

void ZMatrix4x4::flipCoordinates() noexcept
{
    if (flagBits < Rotation2D) {
        m[1][1] = -m[1][1];
        m[2][2] = -m[2][2];
    } else {
        for (int r = 0; r < 4; ++r) {
            m[1][r] = -m[1][r];
            m[2][r] = -m[2][r];
        }
    }
    flagBits |= Scale;
}

void ZMatrix4x4::optimize() noexcept
{
    flagBits = General;
    if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f)
        return;
    flagBits &= ~Perspective;
    if (m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f)
        flagBits &= ~Translation;
    Double4x4 mm;
    toDouble(m, mm);
    if (m[0][2] == 0.0f && m[1][2] == 0.0f && m[2][0] == 0.0f && m[2][1] == 0.0f) {
        flagBits &= ~Rotation;
        if (m[0][1] == 0.0f && m[1][0] == 0.0f) {
            flagBits &= ~Rotation2D;
            if (m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f)
                flagBits &= ~Scale;
        } else {
            const double det = det2(mm, 0, 1, 0, 1);
            const double len0 = mm[0][0] * mm[0][0] + mm[0][1] * mm[0][1];
            const double len1 = mm[1][0] * mm[1][0] + mm[1][1] * mm[1][1];
            if (zFuzzyCompare(det, 1.0) && zFuzzyCompare(len0, 1.0)
                && zFuzzyCompare(len1, 1.0) && zFuzzyCompare(mm[2][2], 1.0))
                flagBits &= ~Scale;
        }
    } else {
        const double det = det3(mm, 0, 1, 2, 0, 1, 2);
        bool unit = zFuzzyCompare(det, 1.0);
        for (int c = 0; c < 3 && unit; ++c)
            unit = zFuzzyCompare(mm[c][0] * mm[c][0] + mm[c][1] * mm[c][1]
                                         + mm[c][2] * mm[c][2], 1.0);
        if (unit)
            flagBits &= ~Scale;
    }
}

ZMatrix4x4::operator ZVariant() const
{
    return ZVariant(ZMetaTypeId2<ZMatrix4x4>::MetaType, this);
}

bool zFuzzyCompare(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!ZMath3D::fuzzyCompare(a(r, c), b(r, c))
                && !(ZMath3D::fuzzyIsNull(a(r, c)) && ZMath3D::fuzzyIsNull(b(r, c))))
                return false;
    return true;
}

ZDebug operator<<(ZDebug dbg, const ZMatrix4x4 &matrix)
{
    const int flags = ZMatrix4x4Ops::flags(matrix);
    ZByteArray bits;
    if (flags == Identity) {
        bits = "Identity";
    } else if (flags == General) {
        bits = "General";
    } else {
        static const struct { int flag; const char *name; } names[] = {
            {Translation, "Translation,"}, {Scale, "Scale,"}, {Rotation2D, "Rotation2D,"},
            {Rotation, "Rotation,"}, {Perspective, "Perspective,"}};
        for (const auto &n : names)
            if (flags & n.flag)
                bits += n.name;
        bits.chop(1);
    }
    dbg.nospace() << "ZMatrix4x4(type:" << bits.constData() << '\n';
    dbg << ZTextStreamManipulator(&ZTextStream::setFieldWidth, 10);
    for (int r = 0; r < 4; ++r)
        dbg << matrix(r, 0) << matrix(r, 1) << matrix(r, 2) << matrix(r, 3) << '\n';
    dbg << ZTextStreamManipulator(&ZTextStream::setFieldWidth, 0) << ')';
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZMatrix4x4 &matrix)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            stream << matrix(r, c);
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZMatrix4x4 &matrix)
{
    float values[16];
    for (float &v : values)
        stream >> v;
    matrix = ZMatrix4x4(values);
    matrix.optimize();
    return stream;
}

static const ZGuiVariant::Registrar<ZMatrix4x4> registrar;
