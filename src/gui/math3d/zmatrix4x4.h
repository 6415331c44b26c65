#ifndef ZMATRIX4X4_H
#define ZMATRIX4X4_H

#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/math3d/zgenericmatrix.h"
#include "gui/math3d/zvector3d.h"

class ZDataStream;
class ZDebug;
class ZMatrix;
class ZPoint;
class ZPointF;
class ZQuaternion;
class ZRect;
class ZRectF;
class ZTransform;
class ZVariant;
class ZVector4D;

// A single-precision 4x4 transformation, stored column by column, with type flags that say
// which kinds of transformation may be present. The flags may claim more than is present,
// never less; products, maps and inverses take short cuts by them. Every builder multiplies
// on the right, so the newest transformation applies first to mapped points.
class Z_GUI_EXPORT ZMatrix4x4
{
public:
    ZMatrix4x4() noexcept { setToIdentity(); }
    ZMatrix4x4(float m11, float m12, float m13, float m14,
               float m21, float m22, float m23, float m24,
               float m31, float m32, float m33, float m34,
               float m41, float m42, float m43, float m44) noexcept;
    // Sixteen values row by row.
    explicit ZMatrix4x4(const float *values) noexcept;
    // Values column by column; what they leave out stays identity.
    ZMatrix4x4(const float *values, int columns, int rows) noexcept;
    // The same map of the plane, z passing through unchanged.
    explicit ZMatrix4x4(const ZMatrix &matrix) noexcept;
    explicit ZMatrix4x4(const ZTransform &transform) noexcept;

    const float &operator()(int row, int column) const;
    float &operator()(int row, int column);

    ZVector4D column(int index) const;
    void setColumn(int index, const ZVector4D &value);
    ZVector4D row(int index) const;
    void setRow(int index, const ZVector4D &value);

    bool isIdentity() const noexcept;
    void setToIdentity() noexcept;
    void fill(float value) noexcept;

    double determinant() const noexcept;
    ZMatrix4x4 inverted(bool *invertible = nullptr) const noexcept;
    ZMatrix4x4 transposed() const noexcept;
    ZMatrix3x3 normalMatrix() const noexcept;

    ZMatrix4x4 &operator+=(const ZMatrix4x4 &other) noexcept;
    ZMatrix4x4 &operator-=(const ZMatrix4x4 &other) noexcept;
    ZMatrix4x4 &operator*=(const ZMatrix4x4 &other) noexcept;
    ZMatrix4x4 &operator*=(float factor) noexcept;
    ZMatrix4x4 &operator/=(float divisor) noexcept;

    // Exact comparison of the elements; the flags are not compared.
    bool operator==(const ZMatrix4x4 &other) const noexcept;
    bool operator!=(const ZMatrix4x4 &other) const noexcept { return !(*this == other); }

    void scale(const ZVector3D &vector) noexcept;
    void scale(float x, float y) noexcept;
    void scale(float x, float y, float z) noexcept;
    void scale(float factor) noexcept;
    void translate(const ZVector3D &vector) noexcept;
    void translate(float x, float y) noexcept;
    void translate(float x, float y, float z) noexcept;
    // Angles in degrees; right angles give exact sines and cosines.
    void rotate(float angle, const ZVector3D &vector) noexcept;
    void rotate(float angle, float x, float y, float z = 0.0f) noexcept;
    void rotate(const ZQuaternion &quaternion) noexcept;

    // The rectangle's extent, not its last pixel, with near -1 and far 1.
    void ortho(const ZRect &rect) noexcept;
    void ortho(const ZRectF &rect) noexcept;
    void ortho(float left, float right, float bottom, float top, float nearPlane,
               float farPlane) noexcept;
    void frustum(float left, float right, float bottom, float top, float nearPlane,
                 float farPlane) noexcept;
    void perspective(float verticalAngle, float aspectRatio, float nearPlane,
                     float farPlane) noexcept;
    void lookAt(const ZVector3D &eye, const ZVector3D &center, const ZVector3D &up) noexcept;
    void flipCoordinates() noexcept;

    // Writes the elements row by row.
    void copyDataTo(float *values) const noexcept;

    ZMatrix toAffine() const;
    ZTransform toTransform() const;
    // Projects z back onto the plane at the given distance; 0 drops z as toTransform().
    ZTransform toTransform(float distanceToPlane) const;

    ZPoint map(const ZPoint &point) const noexcept;
    ZPointF map(const ZPointF &point) const noexcept;
    inline ZVector3D map(const ZVector3D &point) const noexcept;
    ZVector3D mapVector(const ZVector3D &vector) const noexcept;
    ZVector4D map(const ZVector4D &point) const noexcept;
    ZRect mapRect(const ZRect &rect) const noexcept;
    ZRectF mapRect(const ZRectF &rect) const noexcept;

    // The writable form gives up what the flags knew.
    float *data() noexcept;
    const float *data() const noexcept { return *m; }
    const float *constData() const noexcept { return *m; }

    // Recomputes the type flags from the elements.
    void optimize() noexcept;

    operator ZVariant() const;

    friend Z_GUI_EXPORT ZMatrix4x4 operator*(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept;

private:
    friend struct ZMatrix4x4Ops;

    // Leaves the elements unset, for results that are filled completely.
    explicit ZMatrix4x4(int) noexcept {}
    ZMatrix4x4 orthonormalInverse() const noexcept;
    void projectedRotate(float angle, float x, float y, float z) noexcept;
    void rotateColumns(int a, int b, float s, float c) noexcept;
    void scaleBy(float x, float y, float z, bool hasZ) noexcept;
    void translateBy(float x, float y, float z, bool hasZ) noexcept;

    float m[4][4]; // m[column][row]
    int flagBits;
};

// Inline so that loops over many points keep the flag test out of the loop.
inline ZVector3D ZMatrix4x4::map(const ZVector3D &point) const noexcept
{
    const float x = point.x(), y = point.y(), z = point.z();
    if (flagBits == 0x00) // Identity
        return point;
    if (flagBits < 0x04) // below Rotation2D
        return ZVector3D(x * m[0][0] + m[3][0], y * m[1][1] + m[3][1], z * m[2][2] + m[3][2]);
    if (flagBits < 0x08) // below Rotation
        return ZVector3D(x * m[0][0] + y * m[1][0] + m[3][0], x * m[0][1] + y * m[1][1] + m[3][1],
                         z * m[2][2] + m[3][2]);
    const float ox = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float oy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float oz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    if (w == 1.0f)
        return ZVector3D(ox, oy, oz);
    return ZVector3D(ox / w, oy / w, oz / w);
}

Z_DECLARE_TYPEINFO(ZMatrix4x4, Z_PLAIN_TYPE);
Z_GUI_DECLARE_BUILTIN_METATYPE(ZMatrix4x4, 81)

Z_GUI_EXPORT ZMatrix4x4 operator*(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator+(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator-(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator-(const ZMatrix4x4 &matrix) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator*(float factor, const ZMatrix4x4 &matrix) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator*(const ZMatrix4x4 &matrix, float factor) noexcept;
Z_GUI_EXPORT ZMatrix4x4 operator/(const ZMatrix4x4 &matrix, float divisor) noexcept;
Z_GUI_EXPORT ZPoint operator*(const ZMatrix4x4 &matrix, const ZPoint &point) noexcept;
Z_GUI_EXPORT ZPointF operator*(const ZMatrix4x4 &matrix, const ZPointF &point) noexcept;
Z_GUI_EXPORT ZVector3D operator*(const ZMatrix4x4 &matrix, const ZVector3D &vector) noexcept;
Z_GUI_EXPORT ZVector4D operator*(const ZMatrix4x4 &matrix, const ZVector4D &vector) noexcept;

// Element-wise fuzzy comparison in single precision.
Z_GUI_EXPORT bool zFuzzyCompare(const ZMatrix4x4 &a, const ZMatrix4x4 &b) noexcept;

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZMatrix4x4 &matrix);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZMatrix4x4 &matrix);
// Reads sixteen elements row by row, then recomputes the flags.
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZMatrix4x4 &matrix);

#endif // ZMATRIX4X4_H
