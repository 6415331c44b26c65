#ifndef ZPOINT_H
#define ZPOINT_H

#include "corelib/global/zglobal.h"

// A point in the integer plane. Integer results of real arithmetic go through zRound;
// sums and products wrap on overflow.
class Z_CORE_EXPORT ZPoint
{
public:
    constexpr ZPoint() noexcept : xp(0), yp(0) {}
    constexpr ZPoint(int xpos, int ypos) noexcept : xp(xpos), yp(ypos) {}

    constexpr bool isNull() const noexcept { return xp == 0 && yp == 0; }

    constexpr int x() const noexcept { return xp; }
    constexpr int y() const noexcept { return yp; }
    void setX(int x) noexcept { xp = x; }
    void setY(int y) noexcept { yp = y; }
    int &rx() noexcept { return xp; }
    int &ry() noexcept { return yp; }

    constexpr int manhattanLength() const noexcept
    { return ZoPrivate::wrappingAdd(zAbs(xp), zAbs(yp)); }

    static constexpr int dotProduct(const ZPoint &p1, const ZPoint &p2) noexcept
    {
        return ZoPrivate::wrappingAdd(ZoPrivate::wrappingMul(p1.xp, p2.xp),
                                      ZoPrivate::wrappingMul(p1.yp, p2.yp));
    }

    ZPoint &operator+=(const ZPoint &p) noexcept
    { xp = ZoPrivate::wrappingAdd(xp, p.xp); yp = ZoPrivate::wrappingAdd(yp, p.yp); return *this; }
    ZPoint &operator-=(const ZPoint &p) noexcept
    { xp = ZoPrivate::wrappingSub(xp, p.xp); yp = ZoPrivate::wrappingSub(yp, p.yp); return *this; }
    ZPoint &operator*=(int factor) noexcept
    { xp = ZoPrivate::wrappingMul(xp, factor); yp = ZoPrivate::wrappingMul(yp, factor); return *this; }
    ZPoint &operator*=(float factor) noexcept
    { xp = zRound(float(xp) * factor); yp = zRound(float(yp) * factor); return *this; }
    ZPoint &operator*=(double factor) noexcept
    { xp = zRound(xp * factor); yp = zRound(yp * factor); return *this; }
    // The divisor is not checked.
    ZPoint &operator/=(zreal divisor) noexcept
    { xp = zRound(xp / divisor); yp = zRound(yp / divisor); return *this; }

    friend constexpr bool operator==(const ZPoint &p1, const ZPoint &p2) noexcept
    { return p1.xp == p2.xp && p1.yp == p2.yp; }
    friend constexpr bool operator!=(const ZPoint &p1, const ZPoint &p2) noexcept
    { return !(p1 == p2); }
    friend inline ZPoint operator+(ZPoint p1, const ZPoint &p2) noexcept { return p1 += p2; }
    friend inline ZPoint operator-(ZPoint p1, const ZPoint &p2) noexcept { return p1 -= p2; }
    friend inline ZPoint operator*(ZPoint p, int factor) noexcept { return p *= factor; }
    friend inline ZPoint operator*(int factor, ZPoint p) noexcept { return p *= factor; }
    friend inline ZPoint operator*(ZPoint p, float factor) noexcept { return p *= factor; }
    friend inline ZPoint operator*(float factor, ZPoint p) noexcept { return p *= factor; }
    friend inline ZPoint operator*(ZPoint p, double factor) noexcept { return p *= factor; }
    friend inline ZPoint operator*(double factor, ZPoint p) noexcept { return p *= factor; }
    friend inline ZPoint operator/(ZPoint p, zreal divisor) noexcept { return p /= divisor; }
    friend constexpr ZPoint operator+(const ZPoint &p) noexcept { return p; }
    friend constexpr ZPoint operator-(const ZPoint &p) noexcept
    { return ZPoint(ZoPrivate::wrappingSub(0, p.xp), ZoPrivate::wrappingSub(0, p.yp)); }

private:
    int xp;
    int yp;
};
Z_DECLARE_TYPEINFO(ZPoint, Z_RELOCATABLE_TYPE);

// A point in the real plane. Equality is fuzzy: each coordinate difference must be
// within zFuzzyIsNull.
class Z_CORE_EXPORT ZPointF
{
public:
    constexpr ZPointF() noexcept : xp(0), yp(0) {}
    constexpr ZPointF(const ZPoint &p) noexcept : xp(p.x()), yp(p.y()) {}
    constexpr ZPointF(zreal xpos, zreal ypos) noexcept : xp(xpos), yp(ypos) {}

    // True for +0.0 and -0.0 only.
    bool isNull() const noexcept { return zIsNull(xp) && zIsNull(yp); }

    constexpr zreal x() const noexcept { return xp; }
    constexpr zreal y() const noexcept { return yp; }
    void setX(zreal x) noexcept { xp = x; }
    void setY(zreal y) noexcept { yp = y; }
    zreal &rx() noexcept { return xp; }
    zreal &ry() noexcept { return yp; }

    constexpr zreal manhattanLength() const noexcept { return zAbs(xp) + zAbs(yp); }
    static constexpr zreal dotProduct(const ZPointF &p1, const ZPointF &p2) noexcept
    { return p1.xp * p2.xp + p1.yp * p2.yp; }

    ZPointF &operator+=(const ZPointF &p) noexcept { xp += p.xp; yp += p.yp; return *this; }
    ZPointF &operator-=(const ZPointF &p) noexcept { xp -= p.xp; yp -= p.yp; return *this; }
    ZPointF &operator*=(zreal c) noexcept { xp *= c; yp *= c; return *this; }
    ZPointF &operator/=(zreal c) noexcept { xp /= c; yp /= c; return *this; }

    // Halves round upwards on both axes.
    constexpr ZPoint toPoint() const noexcept { return ZPoint(zRound(xp), zRound(yp)); }

    friend inline bool operator==(const ZPointF &p1, const ZPointF &p2) noexcept
    { return zFuzzyIsNull(p1.xp - p2.xp) && zFuzzyIsNull(p1.yp - p2.yp); }
    friend inline bool operator!=(const ZPointF &p1, const ZPointF &p2) noexcept
    { return !(p1 == p2); }
    friend constexpr ZPointF operator+(const ZPointF &p1, const ZPointF &p2) noexcept
    { return ZPointF(p1.xp + p2.xp, p1.yp + p2.yp); }
    friend constexpr ZPointF operator-(const ZPointF &p1, const ZPointF &p2) noexcept
    { return ZPointF(p1.xp - p2.xp, p1.yp - p2.yp); }
    friend constexpr ZPointF operator*(const ZPointF &p, zreal c) noexcept
    { return ZPointF(p.xp * c, p.yp * c); }
    friend constexpr ZPointF operator*(zreal c, const ZPointF &p) noexcept
    { return ZPointF(p.xp * c, p.yp * c); }
    friend constexpr ZPointF operator/(const ZPointF &p, zreal c) noexcept
    { return ZPointF(p.xp / c, p.yp / c); }
    friend constexpr ZPointF operator+(const ZPointF &p) noexcept { return p; }
    friend constexpr ZPointF operator-(const ZPointF &p) noexcept { return ZPointF(-p.xp, -p.yp); }

private:
    zreal xp;
    zreal yp;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZPoint &value);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZPointF &value);

Z_DECLARE_TYPEINFO(ZPointF, Z_RELOCATABLE_TYPE);

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPoint &p);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPoint &p);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPointF &p);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPointF &p);

#endif // ZPOINT_H
