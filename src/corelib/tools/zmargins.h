#ifndef ZMARGINS_H
#define ZMARGINS_H

#include "corelib/global/zglobal.h"

// The widths of the four sides around a rectangle, in integers.
class Z_CORE_EXPORT ZMargins
{
public:
    constexpr ZMargins() noexcept : m_left(0), m_top(0), m_right(0), m_bottom(0) {}
    constexpr ZMargins(int left, int top, int right, int bottom) noexcept
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    constexpr bool isNull() const noexcept
    { return m_left == 0 && m_top == 0 && m_right == 0 && m_bottom == 0; }

    constexpr int left() const noexcept { return m_left; }
    constexpr int top() const noexcept { return m_top; }
    constexpr int right() const noexcept { return m_right; }
    constexpr int bottom() const noexcept { return m_bottom; }
    void setLeft(int left) noexcept { m_left = left; }
    void setTop(int top) noexcept { m_top = top; }
    void setRight(int right) noexcept { m_right = right; }
    void setBottom(int bottom) noexcept { m_bottom = bottom; }

    friend constexpr bool operator==(const ZMargins &m1, const ZMargins &m2) noexcept
    {
        return m1.m_left == m2.m_left && m1.m_top == m2.m_top
                && m1.m_right == m2.m_right && m1.m_bottom == m2.m_bottom;
    }
    friend constexpr bool operator!=(const ZMargins &m1, const ZMargins &m2) noexcept
    { return !(m1 == m2); }

private:
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
};
Z_DECLARE_TYPEINFO(ZMargins, Z_RELOCATABLE_TYPE);

// The widths of the four sides around a rectangle, in reals.
class Z_CORE_EXPORT ZMarginsF
{
public:
    constexpr ZMarginsF() noexcept : m_left(0), m_top(0), m_right(0), m_bottom(0) {}
    constexpr ZMarginsF(zreal left, zreal top, zreal right, zreal bottom) noexcept
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    constexpr ZMarginsF(const ZMargins &m) noexcept
        : m_left(m.left()), m_top(m.top()), m_right(m.right()), m_bottom(m.bottom()) {}

    bool isNull() const noexcept
    { return zFuzzyIsNull(m_left) && zFuzzyIsNull(m_top) && zFuzzyIsNull(m_right) && zFuzzyIsNull(m_bottom); }

    constexpr zreal left() const noexcept { return m_left; }
    constexpr zreal top() const noexcept { return m_top; }
    constexpr zreal right() const noexcept { return m_right; }
    constexpr zreal bottom() const noexcept { return m_bottom; }
    void setLeft(zreal left) noexcept { m_left = left; }
    void setTop(zreal top) noexcept { m_top = top; }
    void setRight(zreal right) noexcept { m_right = right; }
    void setBottom(zreal bottom) noexcept { m_bottom = bottom; }

    // Each side within zFuzzyCompare of the other's.
    friend inline bool operator==(const ZMarginsF &m1, const ZMarginsF &m2) noexcept
    {
        return zFuzzyCompare(m1.m_left, m2.m_left) && zFuzzyCompare(m1.m_top, m2.m_top)
                && zFuzzyCompare(m1.m_right, m2.m_right) && zFuzzyCompare(m1.m_bottom, m2.m_bottom);
    }
    friend inline bool operator!=(const ZMarginsF &m1, const ZMarginsF &m2) noexcept
    { return !(m1 == m2); }

private:
    zreal m_left;
    zreal m_top;
    zreal m_right;
    zreal m_bottom;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZMargins &value);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZMarginsF &value);

Z_DECLARE_TYPEINFO(ZMarginsF, Z_RELOCATABLE_TYPE);

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZMargins &m);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZMargins &m);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZMarginsF &m);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZMarginsF &m);

#endif // ZMARGINS_H
