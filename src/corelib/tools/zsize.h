#ifndef ZSIZE_H
#define ZSIZE_H

#include "corelib/global/zglobal.h"

// A two-dimensional extent in integers. The default (-1, -1) is invalid; (0, 0) is null.
class Z_CORE_EXPORT ZSize
{
public:
    constexpr ZSize() noexcept : wd(-1), ht(-1) {}
    constexpr ZSize(int w, int h) noexcept : wd(w), ht(h) {}

    constexpr bool isNull() const noexcept { return wd == 0 && ht == 0; }
    constexpr bool isEmpty() const noexcept { return wd < 1 || ht < 1; }
    constexpr bool isValid() const noexcept { return wd >= 0 && ht >= 0; }

    constexpr int width() const noexcept { return wd; }
    constexpr int height() const noexcept { return ht; }
    void setWidth(int w) noexcept { wd = w; }
    void setHeight(int h) noexcept { ht = h; }
    int &rwidth() noexcept { return wd; }
    int &rheight() noexcept { return ht; }

    void transpose() noexcept { zSwap(wd, ht); }
    constexpr ZSize transposed() const noexcept { return ZSize(ht, wd); }

    void scale(int w, int h, Zo::AspectRatioMode mode) noexcept { *this = scaled(ZSize(w, h), mode); }
    void scale(const ZSize &s, Zo::AspectRatioMode mode) noexcept { *this = scaled(s, mode); }
    ZSize scaled(int w, int h, Zo::AspectRatioMode mode) const noexcept { return scaled(ZSize(w, h), mode); }
    ZSize scaled(const ZSize &s, Zo::AspectRatioMode mode) const noexcept;

    constexpr ZSize expandedTo(const ZSize &other) const noexcept
    { return ZSize(zMax(wd, other.wd), zMax(ht, other.ht)); }
    constexpr ZSize boundedTo(const ZSize &other) const noexcept
    { return ZSize(zMin(wd, other.wd), zMin(ht, other.ht)); }

    ZSize &operator+=(const ZSize &s) noexcept
    { wd = ZoPrivate::wrappingAdd(wd, s.wd); ht = ZoPrivate::wrappingAdd(ht, s.ht); return *this; }
    ZSize &operator-=(const ZSize &s) noexcept
    { wd = ZoPrivate::wrappingSub(wd, s.wd); ht = ZoPrivate::wrappingSub(ht, s.ht); return *this; }
    ZSize &operator*=(zreal c) noexcept { wd = zRound(wd * c); ht = zRound(ht * c); return *this; }
    // A divisor that zFuzzyIsNull finds zero is the caller's error.
    ZSize &operator/=(zreal c) noexcept
    {
        Z_ASSERT(!zFuzzyIsNull(c));
        wd = zRound(wd / c);
        ht = zRound(ht / c);
        return *this;
    }

    friend constexpr bool operator==(const ZSize &s1, const ZSize &s2) noexcept
    { return s1.wd == s2.wd && s1.ht == s2.ht; }
    friend constexpr bool operator!=(const ZSize &s1, const ZSize &s2) noexcept
    { return !(s1 == s2); }
    friend inline ZSize operator+(ZSize s1, const ZSize &s2) noexcept { return s1 += s2; }
    friend inline ZSize operator-(ZSize s1, const ZSize &s2) noexcept { return s1 -= s2; }
    friend inline ZSize operator*(ZSize s, zreal c) noexcept { return s *= c; }
    friend inline ZSize operator*(zreal c, ZSize s) noexcept { return s *= c; }
    friend inline ZSize operator/(ZSize s, zreal c) noexcept { return s /= c; }

private:
    int wd;
    int ht;
};
Z_DECLARE_TYPEINFO(ZSize, Z_RELOCATABLE_TYPE);

// A two-dimensional extent in reals. The default (-1, -1) is invalid.
class Z_CORE_EXPORT ZSizeF
{
public:
    constexpr ZSizeF() noexcept : wd(-1.), ht(-1.) {}
    constexpr ZSizeF(const ZSize &sz) noexcept : wd(sz.width()), ht(sz.height()) {}
    constexpr ZSizeF(zreal w, zreal h) noexcept : wd(w), ht(h) {}

    bool isNull() const noexcept { return zIsNull(wd) && zIsNull(ht); }
    constexpr bool isEmpty() const noexcept { return wd <= 0. || ht <= 0.; }
    constexpr bool isValid() const noexcept { return wd >= 0. && ht >= 0.; }

    constexpr zreal width() const noexcept { return wd; }
    constexpr zreal height() const noexcept { return ht; }
    void setWidth(zreal w) noexcept { wd = w; }
    void setHeight(zreal h) noexcept { ht = h; }
    zreal &rwidth() noexcept { return wd; }
    zreal &rheight() noexcept { return ht; }

    void transpose() noexcept { zSwap(wd, ht); }
    constexpr ZSizeF transposed() const noexcept { return ZSizeF(ht, wd); }

    void scale(zreal w, zreal h, Zo::AspectRatioMode mode) noexcept { *this = scaled(ZSizeF(w, h), mode); }
    void scale(const ZSizeF &s, Zo::AspectRatioMode mode) noexcept { *this = scaled(s, mode); }
    ZSizeF scaled(zreal w, zreal h, Zo::AspectRatioMode mode) const noexcept { return scaled(ZSizeF(w, h), mode); }
    ZSizeF scaled(const ZSizeF &s, Zo::AspectRatioMode mode) const noexcept;

    constexpr ZSizeF expandedTo(const ZSizeF &other) const noexcept
    { return ZSizeF(zMax(wd, other.wd), zMax(ht, other.ht)); }
    constexpr ZSizeF boundedTo(const ZSizeF &other) const noexcept
    { return ZSizeF(zMin(wd, other.wd), zMin(ht, other.ht)); }

    ZSizeF &operator+=(const ZSizeF &s) noexcept { wd += s.wd; ht += s.ht; return *this; }
    ZSizeF &operator-=(const ZSizeF &s) noexcept { wd -= s.wd; ht -= s.ht; return *this; }
    ZSizeF &operator*=(zreal c) noexcept { wd *= c; ht *= c; return *this; }
    ZSizeF &operator/=(zreal c) noexcept
    {
        Z_ASSERT(!zFuzzyIsNull(c));
        wd /= c;
        ht /= c;
        return *this;
    }

    constexpr ZSize toSize() const noexcept { return ZSize(zRound(wd), zRound(ht)); }

    // Each extent within zFuzzyCompare of the other's.
    friend inline bool operator==(const ZSizeF &s1, const ZSizeF &s2) noexcept
    { return zFuzzyCompare(s1.wd, s2.wd) && zFuzzyCompare(s1.ht, s2.ht); }
    friend inline bool operator!=(const ZSizeF &s1, const ZSizeF &s2) noexcept
    { return !(s1 == s2); }
    friend inline ZSizeF operator+(ZSizeF s1, const ZSizeF &s2) noexcept { return s1 += s2; }
    friend inline ZSizeF operator-(ZSizeF s1, const ZSizeF &s2) noexcept { return s1 -= s2; }
    friend inline ZSizeF operator*(ZSizeF s, zreal c) noexcept { return s *= c; }
    friend inline ZSizeF operator*(zreal c, ZSizeF s) noexcept { return s *= c; }
    friend inline ZSizeF operator/(ZSizeF s, zreal c) noexcept { return s /= c; }

private:
    zreal wd;
    zreal ht;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZSize &value);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZSizeF &value);

Z_DECLARE_TYPEINFO(ZSizeF, Z_RELOCATABLE_TYPE);

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZSize &sz);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZSize &sz);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZSizeF &sz);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZSizeF &sz);

#endif // ZSIZE_H
