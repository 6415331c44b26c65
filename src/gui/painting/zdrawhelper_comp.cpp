// Composition functions: one solid-colour and one source-run function per composition mode,
// all on premultiplied 0xAARRGGBB words.
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

typedef unsigned int uint;

namespace {

inline uint alphaOf(uint p) { return p >> 24; }
inline uint invAlpha(uint p) { return 255 - (p >> 24); }

// The solid colour (or source pixel) scaled by the constant alpha; unchanged when opaque.
inline uint scaled(uint c, uint ca) { return ca == 255 ? c : byteMul(c, ca); }

// --- Porter-Duff -----------------------------------------------------------------------------

void solidSourceOver(uint *dest, int length, uint color, uint ca)
{
    if (ca == 255 && alphaOf(color) == 255) {
        zo_fill32(dest, color, length);
        return;
    }
    const uint c = scaled(color, ca);
    const uint ia = invAlpha(c);
    for (int i = 0; i < length; ++i)
        dest[i] = c + byteMul(dest[i], ia);
}

void sourceOver(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        // Opaque and empty source pixels come out as s and d without a branch.
        for (int i = 0; i < length; ++i)
            dest[i] = src[i] + byteMul(dest[i], invAlpha(src[i]));
        return;
    }
    for (int i = 0; i < length; ++i) {
        const uint s = byteMul(src[i], ca);
        dest[i] = s + byteMul(dest[i], invAlpha(s));
    }
}

void solidDestinationOver(uint *dest, int length, uint color, uint ca)
{
    const uint c = scaled(color, ca);
    for (int i = 0; i < length; ++i)
        dest[i] = dest[i] + byteMul(c, invAlpha(dest[i]));
}

void destinationOver(uint *dest, const uint *src, int length, uint ca)
{
    for (int i = 0; i < length; ++i)
        dest[i] = dest[i] + byteMul(scaled(src[i], ca), invAlpha(dest[i]));
}

void solidClear(uint *dest, int length, uint, uint ca)
{
    if (ca == 255) {
        zo_fill32(dest, 0, length);
        return;
    }
    for (int i = 0; i < length; ++i)
        dest[i] = byteMul(dest[i], 255 - ca);
}

void clear(uint *dest, const uint *, int length, uint ca) { solidClear(dest, length, 0, ca); }

void solidSource(uint *dest, int length, uint color, uint ca)
{
    if (ca == 255) {
        zo_fill32(dest, color, length);
        return;
    }
    const uint c = byteMul(color, ca);
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = c + byteMul(dest[i], ica);
}

void source(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        if (length > 0 && dest != src)
            std::memmove(dest, src, size_t(length) * sizeof(uint));
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(src[i], ca, dest[i], ica);
}

void solidDestination(uint *, int, uint, uint) {}
void destination(uint *, const uint *, int, uint) {}

void solidSourceIn(uint *dest, int length, uint color, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(color, alphaOf(dest[i]));
        return;
    }
    const uint c = byteMul(color, ca);
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(c, alphaOf(dest[i]), dest[i], ica);
}

void sourceIn(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(src[i], alphaOf(dest[i]));
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(byteMul(src[i], ca), alphaOf(dest[i]), dest[i], ica);
}

void solidDestinationIn(uint *dest, int length, uint color, uint ca)
{
    uint a = alphaOf(color);
    if (ca != 255)
        a = div255(a * ca) + 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = byteMul(dest[i], a);
}

void destinationIn(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(dest[i], alphaOf(src[i]));
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = byteMul(dest[i], div255(alphaOf(src[i]) * ca) + ica);
}

void solidSourceOut(uint *dest, int length, uint color, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(color, invAlpha(dest[i]));
        return;
    }
    const uint c = byteMul(color, ca);
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(c, invAlpha(dest[i]), dest[i], ica);
}

void sourceOut(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(src[i], invAlpha(dest[i]));
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(byteMul(src[i], ca), invAlpha(dest[i]), dest[i], ica);
}

void solidDestinationOut(uint *dest, int length, uint color, uint ca)
{
    uint a = invAlpha(color);
    if (ca != 255)
        a = div255(a * ca) + 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = byteMul(dest[i], a);
}

void destinationOut(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = byteMul(dest[i], invAlpha(src[i]));
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = byteMul(dest[i], div255(invAlpha(src[i]) * ca) + ica);
}

void solidSourceAtop(uint *dest, int length, uint color, uint ca)
{
    const uint c = scaled(color, ca);
    const uint ic = invAlpha(c);
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(c, alphaOf(dest[i]), dest[i], ic);
}

void sourceAtop(uint *dest, const uint *src, int length, uint ca)
{
    for (int i = 0; i < length; ++i) {
        const uint s = scaled(src[i], ca);
        dest[i] = interpolatePixel255(s, alphaOf(dest[i]), dest[i], invAlpha(s));
    }
}

inline uint destinationAtopPixel(uint d, uint x, uint ca)
{
    if (ca == 255)
        return interpolatePixel255(d, alphaOf(x), x, invAlpha(d));
    const uint xs = byteMul(x, ca);
    return interpolatePixel255(d, alphaOf(xs) + 255 - ca, xs, invAlpha(d));
}

void solidDestinationAtop(uint *dest, int length, uint color, uint ca)
{
    for (int i = 0; i < length; ++i)
        dest[i] = destinationAtopPixel(dest[i], color, ca);
}

void destinationAtop(uint *dest, const uint *src, int length, uint ca)
{
    for (int i = 0; i < length; ++i)
        dest[i] = destinationAtopPixel(dest[i], src[i], ca);
}

void solidXor(uint *dest, int length, uint color, uint ca)
{
    const uint c = scaled(color, ca);
    const uint ic = invAlpha(c);
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(c, invAlpha(dest[i]), dest[i], ic);
}

void xorMode(uint *dest, const uint *src, int length, uint ca)
{
    for (int i = 0; i < length; ++i) {
        const uint s = scaled(src[i], ca);
        dest[i] = interpolatePixel255(s, invAlpha(dest[i]), dest[i], invAlpha(s));
    }
}

// --- separable blend modes -------------------------------------------------------------------
// Each op gives one colour channel from dc, xc, da, xa; the alpha of the result is mixAlpha.
// Solid is true for the solid-colour functions: Screen and Exclusion divide there by 255 but
// shift in the source-run loops, so the two forms differ slightly.

inline int idiv255(int v) { return (v + (v >> 8) + 0x80) >> 8; }

struct Multiply
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        return idiv255(xc * dc + xc * (255 - da) + dc * (255 - xa));
    }
};

struct Screen
{
    template <bool Solid>
    static int op(int dc, int xc, int, int)
    {
        const int p = (255 - dc) * (255 - xc);
        return 255 - (Solid ? idiv255(p) : (p >> 8));
    }
};

struct Overlay
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        const int t = xc * (255 - da) + dc * (255 - xa);
        if (2 * dc < da)
            return idiv255(t + 2 * xc * dc);
        return idiv255(t + xa * da - 2 * (da - dc) * (xa - xc));
    }
};

struct Darken
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        return idiv255(xc * (255 - da) + std::min(xc * da, dc * xa) + dc * (255 - xa));
    }
};

struct Lighten
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        return idiv255(xc * (255 - da) + std::max(xc * da, dc * xa) + dc * (255 - xa));
    }
};

struct ColorDodge
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        const int t = xc * (255 - da) + dc * (255 - xa);
        if (dc * xa + xc * da >= xa * da)
            return idiv255(xa * da + t);
        // Here xc < xa, so the divisor is at least 1.
        return idiv255(255 * dc * xa / (255 - 255 * xc / xa) + t);
    }
};

struct ColorBurn
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        const int t = xc * (255 - da) + dc * (255 - xa);
        if (xc == 0 || xc * da + dc * xa <= xa * da)
            return idiv255(t);
        return idiv255(xa * (xc * da + dc * xa - xa * da) / xc + t);
    }
};

struct HardLight
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        const int t = xc * (255 - da) + dc * (255 - xa);
        if (2 * xc < xa)
            return idiv255(t + 2 * xc * dc);
        return idiv255(t + xa * da - 2 * (da - dc) * (xa - xc));
    }
};

struct SoftLight
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        const long long x2 = 2 * xc;
        const long long dnp = da != 0 ? 255 * dc / da : 0;
        const long long t = (xc * (255 - da) + dc * (255 - xa)) * 255LL;
        long long r;
        if (x2 < xa) {
            r = (dc * (xa * 255LL + (x2 - xa) * (255 - dnp)) + t) / 65025;
        } else if (4 * dc <= da) {
            const long long cubic = (((16 * dnp - 3060) * dnp + 195075) * dnp) / 65025;
            r = (dc * xa * 255LL + da * (x2 - xa) * cubic + t) / 65025;
        } else {
            const long long root = (long long)std::sqrt(double(dnp * 255));
            r = (dc * xa * 255LL + da * (x2 - xa) * (root - dnp) + t) / 65025;
        }
        return int(r);
    }
};

struct Difference
{
    template <bool>
    static int op(int dc, int xc, int da, int xa)
    {
        return dc + xc - idiv255(2 * std::min(xc * da, dc * xa));
    }
};

struct Exclusion
{
    template <bool Solid>
    static int op(int dc, int xc, int, int)
    {
        return Solid ? dc + xc - idiv255(2 * xc * dc) : dc + xc - ((dc * xc) >> 7);
    }
};

template <typename Op, bool Solid>
inline uint blendPixel(uint d, uint x)
{
    const int da = int(d >> 24);
    const int xa = int(x >> 24);
    const uint r = uint(Op::template op<Solid>(int((d >> 16) & 0xff), int((x >> 16) & 0xff), da,
                                               xa));
    const uint g = uint(Op::template op<Solid>(int((d >> 8) & 0xff), int((x >> 8) & 0xff), da,
                                               xa));
    const uint b = uint(Op::template op<Solid>(int(d & 0xff), int(x & 0xff), da, xa));
    return (mixAlpha(uint(da), uint(xa)) << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8)
           | (b & 0xff);
}

inline uint plusPixel(uint d, uint x)
{
    uint r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint v = std::min<uint>(((d >> shift) & 0xff) + ((x >> shift) & 0xff), 255);
        r |= v << shift;
    }
    return r;
}

struct Plus
{
};

template <typename Op, bool Solid>
inline uint blendResult(uint d, uint x)
{
    return blendPixel<Op, Solid>(d, x);
}

template <>
inline uint blendResult<Plus, true>(uint d, uint x)
{
    return plusPixel(d, x);
}

template <>
inline uint blendResult<Plus, false>(uint d, uint x)
{
    return plusPixel(d, x);
}

template <typename Op>
void solidBlend(uint *dest, int length, uint color, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = blendResult<Op, true>(dest[i], color);
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(blendResult<Op, true>(dest[i], color), ca, dest[i], ica);
}

template <typename Op>
void sourceBlend(uint *dest, const uint *src, int length, uint ca)
{
    if (ca == 255) {
        for (int i = 0; i < length; ++i)
            dest[i] = blendResult<Op, false>(dest[i], src[i]);
        return;
    }
    const uint ica = 255 - ca;
    for (int i = 0; i < length; ++i)
        dest[i] = interpolatePixel255(blendResult<Op, false>(dest[i], src[i]), ca, dest[i], ica);
}

// --- raster operations: raw bits, the constant alpha ignored --------------------------------

template <typename F>
inline void solidRop(uint *dest, int length, F f)
{
    for (int i = 0; i < length; ++i)
        dest[i] = f(dest[i]);
}

template <typename F>
inline void sourceRop(uint *dest, const uint *src, int length, F f)
{
    for (int i = 0; i < length; ++i)
        dest[i] = f(dest[i], src[i]);
}

void solidSourceOrDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d | c; });
}
void sourceOrDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return d | s; });
}
void solidSourceAndDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d & (c | 0xff000000u); });
}
void sourceAndDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (s & d) | 0xff000000u; });
}
void solidSourceXorDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d ^ (c & 0x00ffffffu); });
}
void sourceXorDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (s ^ d) | 0xff000000u; });
}
void solidNotSourceAndNotDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return (~c & ~d) | 0xff000000u; });
}
void notSourceAndNotDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (~s & ~d) | 0xff000000u; });
}
void solidNotSourceOrNotDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return ~c | ~d | 0xff000000u; });
}
void notSourceOrNotDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return ~s | ~d | 0xff000000u; });
}
void solidNotSourceXorDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d ^ (~c & 0x00ffffffu); });
}
void notSourceXorDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (d ^ ~s) | 0xff000000u; });
}
void solidNotSource(uint *dest, int length, uint c, uint)
{
    zo_fill32(dest, ~c | 0xff000000u, length);
}
void notSource(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint, uint s) { return ~s | 0xff000000u; });
}
void solidNotSourceAndDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d & (~c | 0xff000000u); });
}
void notSourceAndDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (~s & d) | 0xff000000u; });
}
void solidSourceAndNotDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return (c & ~d) | 0xff000000u; });
}
void sourceAndNotDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return (s & ~d) | 0xff000000u; });
}
void solidNotSourceOrDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return d | ~c | 0xff000000u; });
}
void notSourceOrDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return d | ~s | 0xff000000u; });
}
void solidSourceOrNotDestination(uint *dest, int length, uint c, uint)
{
    solidRop(dest, length, [c](uint d) { return c | ~d | 0xff000000u; });
}
void sourceOrNotDestination(uint *dest, const uint *src, int length, uint)
{
    sourceRop(dest, src, length, [](uint d, uint s) { return s | ~d | 0xff000000u; });
}
// Clearing and setting the destination are solid SourceOver with opaque black or white, so the
// constant alpha still fades them in.
void solidClearDestination(uint *dest, int length, uint, uint ca)
{
    solidSourceOver(dest, length, 0xff000000u, ca);
}
void clearDestination(uint *dest, const uint *, int length, uint ca)
{
    solidSourceOver(dest, length, 0xff000000u, ca);
}
void solidSetDestination(uint *dest, int length, uint, uint ca)
{
    solidSourceOver(dest, length, 0xffffffffu, ca);
}
void setDestination(uint *dest, const uint *, int length, uint ca)
{
    solidSourceOver(dest, length, 0xffffffffu, ca);
}
void solidNotDestination(uint *dest, int length, uint, uint)
{
    solidRop(dest, length, [](uint d) { return d ^ 0x00ffffffu; });
}
void notDestination(uint *dest, const uint *, int length, uint)
{
    solidRop(dest, length, [](uint d) { return d ^ 0x00ffffffu; });
}

} // namespace

const ZCompSolidFunc zo_compSolidFuncs[38] = {
    solidSourceOver,
    solidDestinationOver,
    solidClear,
    solidSource,
    solidDestination,
    solidSourceIn,
    solidDestinationIn,
    solidSourceOut,
    solidDestinationOut,
    solidSourceAtop,
    solidDestinationAtop,
    solidXor,
    solidBlend<Plus>,
    solidBlend<Multiply>,
    solidBlend<Screen>,
    solidBlend<Overlay>,
    solidBlend<Darken>,
    solidBlend<Lighten>,
    solidBlend<ColorDodge>,
    solidBlend<ColorBurn>,
    solidBlend<HardLight>,
    solidBlend<SoftLight>,
    solidBlend<Difference>,
    solidBlend<Exclusion>,
    solidSourceOrDestination,
    solidSourceAndDestination,
    solidSourceXorDestination,
    solidNotSourceAndNotDestination,
    solidNotSourceOrNotDestination,
    solidNotSourceXorDestination,
    solidNotSource,
    solidNotSourceAndDestination,
    solidSourceAndNotDestination,
    solidNotSourceOrDestination,
    solidSourceOrNotDestination,
    solidClearDestination,
    solidSetDestination,
    solidNotDestination,
};

const ZCompFunc zo_compFuncs[38] = {
    sourceOver,
    destinationOver,
    clear,
    source,
    destination,
    sourceIn,
    destinationIn,
    sourceOut,
    destinationOut,
    sourceAtop,
    destinationAtop,
    xorMode,
    sourceBlend<Plus>,
    sourceBlend<Multiply>,
    sourceBlend<Screen>,
    sourceBlend<Overlay>,
    sourceBlend<Darken>,
    sourceBlend<Lighten>,
    sourceBlend<ColorDodge>,
    sourceBlend<ColorBurn>,
    sourceBlend<HardLight>,
    sourceBlend<SoftLight>,
    sourceBlend<Difference>,
    sourceBlend<Exclusion>,
    sourceOrDestination,
    sourceAndDestination,
    sourceXorDestination,
    notSourceAndNotDestination,
    notSourceOrNotDestination,
    notSourceXorDestination,
    notSource,
    notSourceAndDestination,
    sourceAndNotDestination,
    notSourceOrDestination,
    sourceOrNotDestination,
    clearDestination,
    setDestination,
    notDestination,
};

static_assert(ZPainter::RasterOp_NotDestination == 37, "one table entry per composition mode");

const ZCompSolidFunc *zo_activeCompSolidFuncs = zo_compSolidFuncs;
const ZCompFunc *zo_activeCompFuncs = zo_compFuncs;

void zo_fill32(uint *dest, uint value, int count)
{
    if (count > 0)
        std::fill_n(dest, count, value);
}

void zo_fill16(unsigned short *dest, unsigned short value, int count)
{
    if (count > 0)
        std::fill_n(dest, count, value);
}
