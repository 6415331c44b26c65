#ifndef ZVECTOR4D_H
#define ZVECTOR4D_H

#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;
class ZPoint;
class ZPointF;
class ZVariant;
class ZVector2D;
class ZVector3D;

// Four single-precision components; a plain value. Arithmetic stays in single precision,
// lengths and normalisation go through double.
class Z_GUI_EXPORT ZVector4D
{
public:
    constexpr ZVector4D() noexcept : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    constexpr ZVector4D(float xpos, float ypos, float zpos, float wpos) noexcept
        : v{xpos, ypos, zpos, wpos} {}
    explicit ZVector4D(const ZPoint &point) noexcept;
    explicit ZVector4D(const ZPointF &point) noexcept;
    explicit ZVector4D(const ZVector2D &vector) noexcept;
    ZVector4D(const ZVector2D &vector, float zpos, float wpos) noexcept;
    explicit ZVector4D(const ZVector3D &vector) noexcept;
    ZVector4D(const ZVector3D &vector, float wpos) noexcept;

    bool isNull() const noexcept
    { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f; }

    constexpr float x() const noexcept { return v[0]; }
    constexpr float y() const noexcept { return v[1]; }
    constexpr float z() const noexcept { return v[2]; }
    constexpr float w() const noexcept { return v[3]; }
    void setX(float x) noexcept { v[0] = x; }
    void setY(float y) noexcept { v[1] = y; }
    void setZ(float z) noexcept { v[2] = z; }
    void setW(float w) noexcept { v[3] = w; }

    float &operator[](int i);
    float operator[](int i) const;

    float length() const noexcept;
    float lengthSquared() const noexcept
    { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]; }
    ZVector4D normalized() const noexcept;
    void normalize() noexcept;

    static float dotProduct(const ZVector4D &a, const ZVector4D &b) noexcept
    { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3]; }

    ZVector4D &operator+=(const ZVector4D &o) noexcept
    { v[0] += o.v[0]; v[1] += o.v[1]; v[2] += o.v[2]; v[3] += o.v[3]; return *this; }
    ZVector4D &operator-=(const ZVector4D &o) noexcept
    { v[0] -= o.v[0]; v[1] -= o.v[1]; v[2] -= o.v[2]; v[3] -= o.v[3]; return *this; }
    ZVector4D &operator*=(float f) noexcept
    { v[0] *= f; v[1] *= f; v[2] *= f; v[3] *= f; return *this; }
    ZVector4D &operator*=(const ZVector4D &o) noexcept
    { v[0] *= o.v[0]; v[1] *= o.v[1]; v[2] *= o.v[2]; v[3] *= o.v[3]; return *this; }
    ZVector4D &operator/=(float d) noexcept
    { v[0] /= d; v[1] /= d; v[2] /= d; v[3] /= d; return *this; }

    ZVector2D toVector2D() const noexcept;
    // Divided by w; (0, 0) when w is zero of either sign.
    ZVector2D toVector2DAffine() const noexcept;
    ZVector3D toVector3D() const noexcept;
    ZVector3D toVector3DAffine() const noexcept;
    ZPoint toPoint() const noexcept;
    ZPointF toPointF() const noexcept;

    operator ZVariant() const;

    friend bool operator==(const ZVector4D &a, const ZVector4D &b) noexcept
    { return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2] && a.v[3] == b.v[3]; }
    friend bool operator!=(const ZVector4D &a, const ZVector4D &b) noexcept { return !(a == b); }
    friend ZVector4D operator+(ZVector4D a, const ZVector4D &b) noexcept { return a += b; }
    friend ZVector4D operator-(ZVector4D a, const ZVector4D &b) noexcept { return a -= b; }
    friend ZVector4D operator*(ZVector4D a, float f) noexcept { return a *= f; }
    friend ZVector4D operator*(float f, ZVector4D a) noexcept { return a *= f; }
    friend ZVector4D operator*(ZVector4D a, const ZVector4D &b) noexcept { return a *= b; }
    friend ZVector4D operator/(ZVector4D a, float d) noexcept { return a /= d; }
    friend ZVector4D operator-(const ZVector4D &a) noexcept
    { return ZVector4D(-a.v[0], -a.v[1], -a.v[2], -a.v[3]); }

private:
    float v[4];
};

Z_DECLARE_TYPEINFO(ZVector4D, Z_PLAIN_TYPE);
Z_GUI_DECLARE_BUILTIN_METATYPE(ZVector4D, 84)

// Component-wise fuzzy comparison in single precision.
Z_GUI_EXPORT bool zFuzzyCompare(const ZVector4D &a, const ZVector4D &b) noexcept;

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZVector4D &vector);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZVector4D &vector);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZVector4D &vector);

#endif // ZVECTOR4D_H
