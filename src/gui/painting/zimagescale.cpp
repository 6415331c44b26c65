#include "gui/painting/zimagescale_p.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage.h"

#include <cstdint>
#include <new>

namespace ZImageScale {

namespace {

// Positions are 16.16; 64-bit arithmetic keeps extents of 32768 pixels and more exact.
typedef std::int64_t Fixed;

int *calcXOffsets(int sw, int dw)
{
    int *p = new (std::nothrow) int[dw + 1];
    if (!p)
        return nullptr;
    if (dw >= sw) {
        const Fixed step = (Fixed(sw) << 16) / dw;
        Fixed val = Fixed(0x8000) * sw / dw - 0x8000;
        for (int i = 0; i < dw; ++i, val += step)
            p[i] = val < 0 ? 0 : int(val >> 16);
    } else {
        const Fixed step = (Fixed(sw) << 16) / dw;
        Fixed val = 0;
        for (int i = 0; i < dw; ++i, val += step)
            p[i] = int(val >> 16);
    }
    return p;
}

const zuint32 **calcRowPointers(const zuint32 *src, int sh, int sow, int dh)
{
    const zuint32 **p = new (std::nothrow) const zuint32 *[dh + 1];
    if (!p)
        return nullptr;
    const Fixed step = (Fixed(sh) << 16) / dh;
    Fixed val = dh >= sh ? Fixed(0x8000) * sh / dh - 0x8000 : 0;
    for (int i = 0; i < dh; ++i, val += step) {
        const Fixed row = val < 0 ? 0 : (val >> 16);
        p[i] = src + row * sow;
    }
    return p;
}

// One weight table entry per destination pixel along an axis of s source and d destination pixels.
int *calcWeights(int s, int d, bool up)
{
    int *p = new (std::nothrow) int[d + 1];
    if (!p)
        return nullptr;
    const Fixed step = (Fixed(s) << 16) / d;
    if (up) {
        Fixed val = Fixed(0x8000) * s / d - 0x8000;
        for (int i = 0; i < d; ++i, val += step) {
            const Fixed pos = val >> 16;
            p[i] = (pos < 0 || pos >= s - 1) ? 0 : int((val >> 8) & 0xff);
        }
    } else {
        const int cp = int((Fixed(d) << 14) / s) + 1;
        Fixed val = 0;
        for (int i = 0; i < d; ++i, val += step) {
            const int first = int(((256 - ((val >> 8) & 0xff)) * cp) >> 8);
            p[i] = first | (cp << 16);
        }
    }
    return p;
}

inline int channel(zuint32 p, int c)
{
    return int((p >> (8 * c)) & 0xff);
}

// Weighted sum of the pixels that one destination pixel covers along a reduced axis,
// `step` pixels apart: the first with its partial weight, the full ones, then the rest.
template <int Channels>
inline void coverSum(const zuint32 *p, std::ptrdiff_t step, int weights, int *sum)
{
    const int first = weights & 0xffff;
    const int whole = weights >> 16;
    for (int c = 0; c < Channels; ++c)
        sum[c] = channel(*p, c) * first;
    int left = 16384 - first;
    for (p += step; left > whole; p += step, left -= whole)
        for (int c = 0; c < Channels; ++c)
            sum[c] += channel(*p, c) * whole;
    if (left > 0)
        for (int c = 0; c < Channels; ++c)
            sum[c] += channel(*p, c) * left;
}

template <int Channels>
inline zuint32 pack(const int *v)
{
    zuint32 r = Channels == 3 ? 0xff000000u : 0u;
    for (int c = 0; c < Channels; ++c)
        r |= zuint32(v[c]) << (8 * c);
    return r;
}

template <int Channels>
void scaleAA(ZImageScaleInfo *isi, zuint32 *dest, int dxx, int dyy, int dx, int dy, int dw, int dh, int dow,
             int sow)
{
    const zuint32 **ypoints = isi->rowPointers;
    const int *xpoints = isi->xOffsets;
    const int *xapoints = isi->xWeights;
    const int *yapoints = isi->yWeights;
    const bool xup = isi->upFlags & 1;
    const bool yup = isi->upFlags & 2;
    const zuint32 opaque = Channels == 3 ? 0xff000000u : 0u;
    int v[4];

    for (int y = 0; y < dh; ++y) {
        zuint32 *dptr = dest + dx + std::ptrdiff_t(y + dy) * dow;
        const int yi = dyy + y;
        const int fy = yapoints[yi];
        for (int x = 0; x < dw; ++x) {
            const int xi = dxx + x;
            const int fx = xapoints[xi];
            const zuint32 *p = ypoints[yi] + xpoints[xi];
            if (xup && yup) {
                if (fx > 0 && fy > 0) {
                    for (int c = 0; c < Channels; ++c) {
                        const int top = channel(p[0], c) * (256 - fx) + channel(p[1], c) * fx;
                        const int bottom = channel(p[sow + 1], c) * fx + channel(p[sow], c) * (256 - fx);
                        v[c] = (bottom * fy + top * (256 - fy)) >> 16;
                    }
                } else if (fy > 0) {
                    for (int c = 0; c < Channels; ++c)
                        v[c] = (channel(p[0], c) * (256 - fy) + channel(p[sow], c) * fy) >> 8;
                } else if (fx > 0) {
                    for (int c = 0; c < Channels; ++c)
                        v[c] = (channel(p[0], c) * (256 - fx) + channel(p[1], c) * fx) >> 8;
                } else {
                    *dptr++ = *p | opaque;
                    continue;
                }
            } else if (xup) {
                int s0[4], s1[4];
                coverSum<Channels>(p, sow, fy, s0);
                if (fx > 0) {
                    coverSum<Channels>(p + 1, sow, fy, s1);
                    for (int c = 0; c < Channels; ++c)
                        v[c] = ((s0[c] * (256 - fx) + s1[c] * fx) >> 12) >> 10;
                } else {
                    for (int c = 0; c < Channels; ++c)
                        v[c] = (s0[c] >> 4) >> 10;
                }
            } else if (yup) {
                int s0[4], s1[4];
                coverSum<Channels>(p, 1, fx, s0);
                if (fy > 0) {
                    coverSum<Channels>(p + sow, 1, fx, s1);
                    for (int c = 0; c < Channels; ++c)
                        v[c] = ((s0[c] * (256 - fy) + s1[c] * fy) >> 12) >> 10;
                } else {
                    for (int c = 0; c < Channels; ++c)
                        v[c] = (s0[c] >> 4) >> 10;
                }
            } else {
                // Rows are summed across first (14-bit weights, scaled down by 5 bits so that
                // the vertical sum of up to 255 * 2^28 still fits an int), then down.
                const int first = fy & 0xffff;
                const int whole = fy >> 16;
                int row[4];
                coverSum<Channels>(p, 1, fx, row);
                for (int c = 0; c < Channels; ++c)
                    v[c] = (row[c] >> 5) * first;
                int left = 16384 - first;
                for (p += sow; left > whole; p += sow, left -= whole) {
                    coverSum<Channels>(p, 1, fx, row);
                    for (int c = 0; c < Channels; ++c)
                        v[c] += (row[c] >> 5) * whole;
                }
                if (left > 0) {
                    coverSum<Channels>(p, 1, fx, row);
                    for (int c = 0; c < Channels; ++c)
                        v[c] += (row[c] >> 5) * left;
                }
                for (int c = 0; c < Channels; ++c)
                    v[c] >>= 23;
            }
            *dptr++ = pack<Channels>(v);
        }
    }
}

} // namespace

ZImageScaleInfo *zCalcScaleInfo(const zuint32 *src, int sw, int sh, int sow, int dw, int dh)
{
    ZImageScaleInfo *isi = new (std::nothrow) ZImageScaleInfo;
    if (!isi)
        return nullptr;
    isi->upFlags = (dw >= sw ? 1 : 0) | (dh >= sh ? 2 : 0);
    isi->xOffsets = calcXOffsets(sw, dw);
    isi->rowPointers = isi->xOffsets ? calcRowPointers(src, sh, sow, dh) : nullptr;
    isi->xWeights = isi->rowPointers ? calcWeights(sw, dw, isi->upFlags & 1) : nullptr;
    isi->yWeights = isi->xWeights ? calcWeights(sh, dh, isi->upFlags & 2) : nullptr;
    if (!isi->yWeights) {
        zFreeScaleInfo(isi);
        return nullptr;
    }
    return isi;
}

void zFreeScaleInfo(ZImageScaleInfo *isi)
{
    if (!isi)
        return;
    delete[] isi->xOffsets;
    delete[] isi->rowPointers;
    delete[] isi->xWeights;
    delete[] isi->yWeights;
    delete isi;
}

ZSmoothScaleFunc zo_scaleAARgba = scaleAA<4>;
ZSmoothScaleFunc zo_scaleAARgb = scaleAA<3>;

bool zSmoothScaleBuffer(const zuint32 *src, int sw, int sh, int sow, zuint32 *dest, int dw, int dh, int dow,
                        bool withAlpha)
{
    ZImageScaleInfo *isi = zCalcScaleInfo(src, sw, sh, sow, dw, dh);
    if (!isi)
        return false;
    (withAlpha ? zo_scaleAARgba : zo_scaleAARgb)(isi, dest, 0, 0, 0, 0, dw, dh, dow, sow);
    zFreeScaleInfo(isi);
    return true;
}

} // namespace ZImageScale

ZImage zSmoothScaleImage(const ZImage &src, int dw, int dh)
{
    if (src.isNull() || dw < 1 || dh < 1)
        return ZImage();
    const zuint32 *pixels = reinterpret_cast<const zuint32 *>(src.constBits());
    const int sow = src.bytesPerLine() / 4;
    ZImageScale::ZImageScaleInfo *isi = ZImageScale::zCalcScaleInfo(pixels, src.width(), src.height(), sow, dw, dh);
    if (!isi)
        return ZImage();
    ZImage buffer(dw, dh, src.format());
    if (buffer.isNull()) {
        zWarning("ZImage: out of memory, returning null");
        ZImageScale::zFreeScaleInfo(isi);
        return ZImage();
    }
    const bool withAlpha = src.format() == ZImage::Format_ARGB32_Premultiplied ||
                           src.format() == ZImage::Format_RGBA8888_Premultiplied;
    (withAlpha ? ZImageScale::zo_scaleAARgba : ZImageScale::zo_scaleAARgb)(
        isi, reinterpret_cast<zuint32 *>(buffer.bits()), 0, 0, 0, 0, dw, dh, dw, sow);
    ZImageScale::zFreeScaleInfo(isi);
    return buffer;
}
