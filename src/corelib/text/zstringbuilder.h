#ifndef ZSTRINGBUILDER_H
#define ZSTRINGBUILDER_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstddef>
#include <cstring>

// Lazy concatenation: `a % b % c` builds nested ZStringBuilder temporaries that only
// hold references to their operands. Converting the outermost one sums the operands'
// sizes, allocates the result once and writes every operand in place. A builder lives
// for one expression; do not keep it (for example in an `auto` variable).

// The untyped half of the 8-bit operands, compiled once.
struct Z_CORE_EXPORT ZAbstractConcatenable
{
    // UTF-8 text (len -1: up to its zero byte) written at `out`, which advances.
    static void convertFromAscii(const char *a, int len, ZChar *&out);
    // One Latin-1 byte.
    static inline void convertFromAscii(char a, ZChar *&out) noexcept { *out++ = ZChar(ZLatin1Char(a)); }
    // Widens len bytes; `out` does not advance.
    static void appendLatin1To(const char *a, int len, ZChar *out) noexcept;
};

template <typename T> struct ZConcatenable {};

template <typename A, typename B> class ZStringBuilder;

namespace ZoPrivate {
// The result is a byte array only when every operand is byte-oriented.
template <typename A, typename B> struct ZConcatenationResult { typedef ZString type; };
template <> struct ZConcatenationResult<ZByteArray, ZByteArray> { typedef ZByteArray type; };
} // namespace ZoPrivate

template <typename A, typename B>
class ZStringBuilder
{
public:
    typedef typename ZoPrivate::ZConcatenationResult<typename ZConcatenable<A>::ConvertTo,
                                                     typename ZConcatenable<B>::ConvertTo>::type ConvertTo;

    ZStringBuilder(const A &a_, const B &b_) : a(a_), b(b_) {}
    ZStringBuilder &operator=(const ZStringBuilder &) = delete;

    operator ConvertTo() const { return convertTo(); }
    int size() const { return ZConcatenable<ZStringBuilder>::size(*this); }

    const A &a;
    const B &b;

private:
    ConvertTo convertTo() const
    {
        typedef ZConcatenable<ZStringBuilder> Concatenable;
        const int len = Concatenable::size(*this);
        ConvertTo s(len, Zo::Uninitialized);
        auto *out = s.data();
        auto *const start = out;
        Concatenable::appendTo(*this, out);
        // UTF-8 operands may decode to fewer units than their bytes.
        if (!Concatenable::ExactSize && int(out - start) != len)
            s.resize(int(out - start));
        return s;
    }
};

template <> struct ZConcatenable<ZString>
{
    typedef ZString type;
    typedef ZString ConvertTo;
    enum { ExactSize = true };
    static int size(const ZString &a) { return a.size(); }
    static inline void appendTo(const ZString &a, ZChar *&out)
    {
        const int n = a.size();
        if (n)
            std::memcpy(out, a.constData(), sizeof(ZChar) * size_t(n));
        out += n;
    }
};

template <> struct ZConcatenable<ZLatin1String>
{
    typedef ZLatin1String type;
    typedef ZString ConvertTo;
    enum { ExactSize = true };
    static int size(ZLatin1String a) { return a.size(); }
    static inline void appendTo(ZLatin1String a, ZChar *&out)
    {
        ZAbstractConcatenable::appendLatin1To(a.latin1(), a.size(), out);
        out += a.size();
    }
};

template <> struct ZConcatenable<ZLatin1Char>
{
    typedef ZLatin1Char type;
    typedef ZString ConvertTo;
    enum { ExactSize = true };
    static int size(ZLatin1Char) { return 1; }
    static inline void appendTo(ZLatin1Char c, ZChar *&out) { *out++ = ZChar(c); }
};

template <> struct ZConcatenable<ZChar>
{
    typedef ZChar type;
    typedef ZString ConvertTo;
    enum { ExactSize = true };
    static int size(ZChar) { return 1; }
    static inline void appendTo(ZChar c, ZChar *&out) { *out++ = c; }
};

template <> struct ZConcatenable<char>
{
    typedef char type;
    typedef ZByteArray ConvertTo;
    enum { ExactSize = true };
    static int size(char) { return 1; }
    static inline void appendTo(char c, ZChar *&out) { ZAbstractConcatenable::convertFromAscii(c, out); }
    static inline void appendTo(char c, char *&out) { *out++ = c; }
};

template <> struct ZConcatenable<const char *>
{
    typedef const char *type;
    typedef ZByteArray ConvertTo;
    enum { ExactSize = false };
    static int size(const char *a) { return a ? int(std::strlen(a)) : 0; }
    static inline void appendTo(const char *a, ZChar *&out) { ZAbstractConcatenable::convertFromAscii(a, -1, out); }
    static inline void appendTo(const char *a, char *&out)
    {
        if (!a)
            return;
        while (*a)
            *out++ = *a++;
    }
};

template <> struct ZConcatenable<char *> : ZConcatenable<const char *>
{
    typedef char *type;
};

template <std::size_t N> struct ZConcatenable<char[N]> : ZConcatenable<const char *>
{
    typedef char type[N];
};

template <std::size_t N> struct ZConcatenable<const char[N]> : ZConcatenable<const char *>
{
    typedef const char type[N];
};

template <> struct ZConcatenable<ZByteArray>
{
    typedef ZByteArray type;
    typedef ZByteArray ConvertTo;
    enum { ExactSize = false };
    static int size(const ZByteArray &ba) { return ba.size(); }
    static inline void appendTo(const ZByteArray &ba, ZChar *&out)
    {
        ZAbstractConcatenable::convertFromAscii(ba.constData(), ba.size(), out);
    }
    static inline void appendTo(const ZByteArray &ba, char *&out)
    {
        const int n = ba.size();
        if (n)
            std::memcpy(out, ba.constData(), size_t(n));
        out += n;
    }
};

template <typename A, typename B> struct ZConcatenable<ZStringBuilder<A, B>>
{
    typedef ZStringBuilder<A, B> type;
    typedef typename type::ConvertTo ConvertTo;
    enum { ExactSize = ZConcatenable<A>::ExactSize && ZConcatenable<B>::ExactSize };
    static int size(const type &p) { return ZConcatenable<A>::size(p.a) + ZConcatenable<B>::size(p.b); }
    template <typename T> static inline void appendTo(const type &p, T *&out)
    {
        ZConcatenable<A>::appendTo(p.a, out);
        ZConcatenable<B>::appendTo(p.b, out);
    }
};

template <typename A, typename B>
inline ZStringBuilder<typename ZConcatenable<A>::type, typename ZConcatenable<B>::type>
operator%(const A &a, const B &b)
{
    return ZStringBuilder<typename ZConcatenable<A>::type, typename ZConcatenable<B>::type>(a, b);
}

#endif // ZSTRINGBUILDER_H
