#ifndef ZVECTOR2D_H
#define ZVECTOR2D_H

#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;
class ZPoint;
class ZPointF;
class ZVariant;
class ZVector3D;
class ZVector4D;

// Two single-precision components; a plain value. Arithmetic stays in single precision,
// lengths and normalisation go through double.
class Z_GUI_EXPORT ZVector2D
{
public:
    constexpr ZVector2D() noexcept : v{0.0f, 0.0f} {}
    constexpr ZVector2D(float xpos, float ypos) noexcept : v{xpos, ypos} {}
    explicit ZVector2D(const ZPoint &point) noexcept;
    explicit ZVector2D(const ZPointF &point) noexcept;
    explicit ZVector2D(const ZVector3D &vector) noexcept;
    explicit ZVector2D(const ZVector4D &vector) noexcept;

    bool isNull() const noexcept { return v[0] == 0.0f && v[1] == 0.0f; }

    constexpr float x() const noexcept { return v[0]; }
    constexpr float y() const noexcept { return v[1]; }
    void setX(float x) noexcept { v[0] = x; }
    void setY(float y) noexcept { v[1] = y; }

    float &operator[](int i);
    float operator[](int i) const;

    float length() const noexcept;
    float lengthSquared() const noexcept { return v[0] * v[0] + v[1] * v[1]; }
    ZVector2D normalized() const noexcept;
    void normalize() noexcept;

    float distanceToPoint(const ZVector2D &point) const noexcept;
    // The direction is taken as a unit vector; a null direction measures to the point.
    float distanceToLine(const ZVector2D &point, const ZVector2D &direction) const noexcept;

    ZVector2D &operator+=(const ZVector2D &o) noexcept
    { v[0] += o.v[0]; v[1] += o.v[1]; return *this; }
    ZVector2D &operator-=(const ZVector2D &o) noexcept
    { v[0] -= o.v[0]; v[1] -= o.v[1]; return *this; }
    ZVector2D &operator*=(float f) noexcept { v[0] *= f; v[1] *= f; return *this; }
    ZVector2D &operator*=(const ZVector2D &o) noexcept
    { v[0] *= o.v[0]; v[1] *= o.v[1]; return *this; }
    ZVector2D &operator/=(float d) noexcept { v[0] /= d; v[1] /= d; return *this; }

    static float dotProduct(const ZVector2D &a, const ZVector2D &b) noexcept
    { return a.v[0] * b.v[0] + a.v[1] * b.v[1]; }

    ZVector3D toVector3D() const noexcept;
    ZVector4D toVector4D() const noexcept;
    ZPoint toPoint() const noexcept;
    ZPointF toPointF() const noexcept;

    operator ZVariant() const;

    friend bool operator==(const ZVector2D &a, const ZVector2D &b) noexcept
    { return a.v[0] == b.v[0] && a.v[1] == b.v[1]; }
    friend bool operator!=(const ZVector2D &a, const ZVector2D &b) noexcept { return !(a == b); }
    friend ZVector2D operator+(ZVector2D a, const ZVector2D &b) noexcept { return a += b; }
    friend ZVector2D operator-(ZVector2D a, const ZVector2D &b) noexcept { return a -= b; }
    friend ZVector2D operator*(ZVector2D a, float f) noexcept { return a *= f; }
    friend ZVector2D operator*(float f, ZVector2D a) noexcept { return a *= f; }
    friend ZVector2D operator*(ZVector2D a, const ZVector2D &b) noexcept { return a *= b; }
    friend ZVector2D operator/(ZVector2D a, float d) noexcept { return a /= d; }
    friend ZVector2D operator-(const ZVector2D &a) noexcept { return ZVector2D(-a.v[0], -a.v[1]); }

private:
    float v[2];
};

Z_DECLARE_TYPEINFO(ZVector2D, Z_PLAIN_TYPE);
Z_GUI_DECLARE_BUILTIN_METATYPE(ZVector2D, 82)

// Component-wise fuzzy comparison in single precision.
Z_GUI_EXPORT bool zFuzzyCompare(const ZVector2D &a, const ZVector2D &b) noexcept;

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZVector2D &vector);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZVector2D &vector);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZVector2D &vector);

#endif // ZVECTOR2D_H
