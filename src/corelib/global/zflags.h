#ifndef ZFLAGS_H
#define ZFLAGS_H

#include <initializer_list>

// A set of flags of one enumeration, held as one signed 32-bit integer.
class ZFlag
{
    int i;
public:
    constexpr inline ZFlag(int value) noexcept : i(value) {}
    constexpr inline operator int() const noexcept { return i; }
};

template <typename Enum>
class ZFlags
{
    static_assert(sizeof(Enum) <= sizeof(int), "ZFlags uses an int as storage");
    int i;
public:
    typedef Enum enum_type;
    typedef int Int;

    constexpr inline ZFlags() noexcept : i(0) {}
    constexpr inline ZFlags(Enum f) noexcept : i(Int(f)) {}
    constexpr inline ZFlags(ZFlag f) noexcept : i(f) {}
    constexpr inline ZFlags(std::initializer_list<Enum> flags) noexcept : i(0)
    { for (Enum f : flags) i |= Int(f); }

    constexpr inline ZFlags &operator&=(int mask) noexcept { i &= mask; return *this; }
    constexpr inline ZFlags &operator&=(unsigned int mask) noexcept { i &= mask; return *this; }
    constexpr inline ZFlags &operator&=(Enum mask) noexcept { i &= Int(mask); return *this; }
    constexpr inline ZFlags &operator|=(ZFlags f) noexcept { i |= f.i; return *this; }
    constexpr inline ZFlags &operator|=(Enum f) noexcept { i |= Int(f); return *this; }
    constexpr inline ZFlags &operator^=(ZFlags f) noexcept { i ^= f.i; return *this; }
    constexpr inline ZFlags &operator^=(Enum f) noexcept { i ^= Int(f); return *this; }

    constexpr inline operator Int() const noexcept { return i; }

    constexpr inline ZFlags operator|(ZFlags f) const noexcept { return ZFlags(ZFlag(i | f.i)); }
    constexpr inline ZFlags operator|(Enum f) const noexcept { return ZFlags(ZFlag(i | Int(f))); }
    constexpr inline ZFlags operator^(ZFlags f) const noexcept { return ZFlags(ZFlag(i ^ f.i)); }
    constexpr inline ZFlags operator^(Enum f) const noexcept { return ZFlags(ZFlag(i ^ Int(f))); }
    constexpr inline ZFlags operator&(int mask) const noexcept { return ZFlags(ZFlag(i & mask)); }
    constexpr inline ZFlags operator&(unsigned int mask) const noexcept { return ZFlags(ZFlag(i & mask)); }
    constexpr inline ZFlags operator&(Enum f) const noexcept { return ZFlags(ZFlag(i & Int(f))); }
    constexpr inline ZFlags operator&(ZFlags f) const noexcept { return ZFlags(ZFlag(i & f.i)); }
    constexpr inline ZFlags operator~() const noexcept { return ZFlags(ZFlag(~i)); }
    constexpr inline bool operator!() const noexcept { return !i; }

    // A zero flag tests true only on an empty set.
    constexpr inline bool testFlag(Enum f) const noexcept
    { return (i & Int(f)) == Int(f) && (Int(f) != 0 || i == Int(f)); }
    constexpr inline ZFlags &setFlag(Enum f, bool on = true) noexcept
    { return on ? (*this |= f) : (*this &= ~Int(f)); }
};

#define Z_DECLARE_FLAGS(Flags, Enum) typedef ZFlags<Enum> Flags;

#define Z_DECLARE_OPERATORS_FOR_FLAGS(Flags) \
    constexpr inline ZFlags<Flags::enum_type> operator|(Flags::enum_type f1, Flags::enum_type f2) noexcept \
    { return ZFlags<Flags::enum_type>(f1) | f2; } \
    constexpr inline ZFlags<Flags::enum_type> operator|(Flags::enum_type f1, ZFlags<Flags::enum_type> f2) noexcept \
    { return f2 | f1; }

#endif // ZFLAGS_H
