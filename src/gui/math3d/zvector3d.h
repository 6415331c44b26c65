#ifndef ZVECTOR3D_H
#define ZVECTOR3D_H

#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;
class ZPoint;
class ZPointF;
class ZVariant;
class ZVector2D;
class ZVector4D;

// Three single-precision components; a plain value. Arithmetic stays in single precision,
// lengths and normalisation go through double.
class Z_GUI_EXPORT ZVector3D
{
public:
    constexpr ZVector3D() noexcept : v{0.0f, 0.0f, 0.0f} {}
    constexpr ZVector3D(float xpos, float ypos, float zpos) noexcept : v{xpos, ypos, zpos} {}
    explicit ZVector3D(const ZPoint &point) noexcept;
    explicit ZVector3D(const ZPointF &point) noexcept;
    explicit ZVector3D(const ZVector2D &vector) noexcept;
    ZVector3D(const ZVector2D &vector, float zpos) noexcept;
    explicit ZVector3D(const ZVector4D &vector) noexcept;

    bool isNull() const noexcept { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

    constexpr float x() const noexcept { return v[0]; }
    constexpr float y() const noexcept { return v[1]; }
    constexpr float z() const noexcept { return v[2]; }
    void setX(float x) noexcept { v[0] = x; }
    void setY(float y) noexcept { v[1] = y; }
    void setZ(float z) noexcept { v[2] = z; }

    float &operator[](int i);
    float operator[](int i) const;

    float length() const noexcept;
    float lengthSquared() const noexcept { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
    ZVector3D normalized() const noexcept;
    void normalize() noexcept;

    static float dotProduct(const ZVector3D &a, const ZVector3D &b) noexcept
    { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
    static ZVector3D crossProduct(const ZVector3D &a, const ZVector3D &b) noexcept;
    static ZVector3D normal(const ZVector3D &a, const ZVector3D &b) noexcept;
    static ZVector3D normal(const ZVector3D &a, const ZVector3D &b, const ZVector3D &c) noexcept;

    float distanceToPoint(const ZVector3D &point) const noexcept;
    // Signed; a true distance only when the normal has unit length.
    float distanceToPlane(const ZVector3D &plane, const ZVector3D &normal) const noexcept;
    float distanceToPlane(const ZVector3D &a, const ZVector3D &b,
                          const ZVector3D &c) const noexcept;
    // The direction is taken as a unit vector; a null direction measures to the point.
    float distanceToLine(const ZVector3D &point, const ZVector3D &direction) const noexcept;

    ZVector3D &operator+=(const ZVector3D &o) noexcept
    { v[0] += o.v[0]; v[1] += o.v[1]; v[2] += o.v[2]; return *this; }
    ZVector3D &operator-=(const ZVector3D &o) noexcept
    { v[0] -= o.v[0]; v[1] -= o.v[1]; v[2] -= o.v[2]; return *this; }
    ZVector3D &operator*=(float f) noexcept { v[0] *= f; v[1] *= f; v[2] *= f; return *this; }
    ZVector3D &operator*=(const ZVector3D &o) noexcept
    { v[0] *= o.v[0]; v[1] *= o.v[1]; v[2] *= o.v[2]; return *this; }
    ZVector3D &operator/=(float d) noexcept { v[0] /= d; v[1] /= d; v[2] /= d; return *this; }

    ZVector2D toVector2D() const noexcept;
    ZVector4D toVector4D() const noexcept;
    ZPoint toPoint() const noexcept;
    ZPointF toPointF() const noexcept;

    operator ZVariant() const;

    friend bool operator==(const ZVector3D &a, const ZVector3D &b) noexcept
    { return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2]; }
    friend bool operator!=(const ZVector3D &a, const ZVector3D &b) noexcept { return !(a == b); }
    friend ZVector3D operator+(ZVector3D a, const ZVector3D &b) noexcept { return a += b; }
    friend ZVector3D operator-(ZVector3D a, const ZVector3D &b) noexcept { return a -= b; }
    friend ZVector3D operator*(ZVector3D a, float f) noexcept { return a *= f; }
    friend ZVector3D operator*(float f, ZVector3D a) noexcept { return a *= f; }
    friend ZVector3D operator*(ZVector3D a, const ZVector3D &b) noexcept { return a *= b; }
    friend ZVector3D operator/(ZVector3D a, float d) noexcept { return a /= d; }
    friend ZVector3D operator-(const ZVector3D &a) noexcept
    { return ZVector3D(-a.v[0], -a.v[1], -a.v[2]); }

private:
    float v[3];
};

Z_DECLARE_TYPEINFO(ZVector3D, Z_PLAIN_TYPE);
Z_GUI_DECLARE_BUILTIN_METATYPE(ZVector3D, 83)

// Component-wise fuzzy comparison in single precision.
Z_GUI_EXPORT bool zFuzzyCompare(const ZVector3D &a, const ZVector3D &b) noexcept;

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZVector3D &vector);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZVector3D &vector);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZVector3D &vector);

#endif // ZVECTOR3D_H
