#include "gui/image/zimage_conversions_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

typedef unsigned int uint;
typedef unsigned char uchar;
typedef ZFlags<Zo::ImageConversionFlag> Flags;

// Transposed 16 x 16 Bayer index matrix; the origin is 1 so that black is set everywhere.
struct OrderedMatrix
{
    uint m[16][16];
    constexpr OrderedMatrix() : m()
    {
        uint b[16][16] = {};
        for (int n = 1; n < 16; n *= 2) {
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const uint v = 4 * b[y][x];
                    b[y][x] = v;
                    b[y][x + n] = v + 2;
                    b[y + n][x] = v + 3;
                    b[y + n][x + n] = v + 1;
                }
            }
        }
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                m[i][j] = b[j][i];
        m[0][0] = 1;
    }
};

constexpr OrderedMatrix orderedMatrixData;

struct ColorHashSlot
{
    uchar index = 0;
    bool used = false;
    ZRgb rgb = 0;
};

enum { HashSize = 997 };

} // namespace

const unsigned int (&zo_orderedDitherMatrix)[16][16] = orderedMatrixData.m;

void zo_ditherTo1Bit(ZImageData *dest, const ZImageData *src, Flags flags, bool fromAlpha)
{
    Z_ASSERT(dest->width == src->width && dest->height == src->height);
    Z_ASSERT(dest->format == ZImage::Format_Mono || dest->format == ZImage::Format_MonoLSB);
    Z_ASSERT(src->depth == 8 || src->depth == 32);

    ZVector<ZRgb> table;
    table.append(0xffffffffu);
    table.append(0xff000000u);
    dest->colortable = table;

    enum Mode { Threshold, Ordered, Diffuse } mode;
    if (fromAlpha) {
        const int m = int(flags) & Zo::AlphaDither_Mask;
        mode = m == Zo::DiffuseAlphaDither ? Diffuse
               : m == Zo::OrderedAlphaDither ? Ordered : Threshold;
    } else {
        const int m = int(flags) & Zo::Dither_Mask;
        mode = m == Zo::ThresholdDither ? Threshold
               : m == Zo::OrderedDither ? Ordered : Diffuse;
    }

    // Indexes beyond the source's table read its padding: colour 0, that is grey 0 or, for
    // the opacity, fully transparent.
    int gray[256];
    if (src->depth == 8) {
        const int n = std::min(src->colortable.size(), 256);
        for (int i = 0; i < 256; ++i) {
            const ZRgb c = i < n ? src->colortable.at(i) : 0u;
            gray[i] = fromAlpha ? 255 - zAlpha(c) : zGray(c);
        }
    }
    auto value = [&](const uchar *line, int x) -> int {
        if (src->depth == 8)
            return gray[line[x]];
        uint w;
        std::memcpy(&w, line + std::ptrdiff_t(x) * 4, 4);
        return fromAlpha ? 255 - zAlpha(w) : zGray(w);
    };

    const int w = src->width;
    const int h = src->height;
    if (mode == Diffuse) {
        std::vector<int> lines(size_t(w) * 2);
        int *U = lines.data();
        int *V = lines.data() + w;
        auto load = [&](int *buf, int y) {
            const uchar *line = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
            for (int x = 0; x < w; ++x)
                buf[x] = value(line, x);
        };
        const size_t lineBytes = size_t(std::max(0, (w + 7) / 8));
        load(V, 0);
        for (int y = 0; y < h; ++y) {
            std::swap(U, V);
            const bool last = y == h - 1;
            if (!last)
                load(V, y + 1);
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            std::memset(d, 0, lineBytes);
            for (int x = 0; x < w; ++x) {
                const int v = U[x];
                int err;
                if (v < 128) {
                    d[x >> 3] |= uchar(0x80 >> (x & 7));
                    err = v;
                } else {
                    err = v - 255;
                }
                if (x + 1 < w)
                    U[x + 1] += (err * 7) >> 4;
                if (!last) {
                    V[x] += (err * 5) >> 4;
                    if (x > 0)
                        V[x - 1] += (err * 3) >> 4;
                    if (x + 1 < w)
                        V[x + 1] += err >> 4;
                }
            }
        }
    } else {
        std::memset(dest->data, 0, size_t(dest->nbytes));
        for (int y = 0; y < h; ++y) {
            const uchar *s = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            for (int x = 0; x < w; ++x) {
                const int t = mode == Ordered ? int(zo_orderedDitherMatrix[x & 15][y & 15]) : 128;
                bool set;
                if (src->depth == 32 && fromAlpha) {
                    uint px;
                    std::memcpy(&px, s + std::ptrdiff_t(x) * 4, 4);
                    set = zAlpha(px) >= t;
                } else {
                    set = value(s, x) < t;
                }
                if (set)
                    d[x >> 3] |= uchar(0x80 >> (x & 7));
            }
        }
    }

    if (dest->format == ZImage::Format_MonoLSB) {
        const int bytes = (w + 7) / 8;
        for (int y = 0; y < h; ++y) {
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            for (int i = 0; i < bytes; ++i)
                d[i] = zo_bitflip[d[i]];
        }
    }
}

void zo_quantizeToIndexed8(ZImageData *dest, const ZImageData *src, Flags flags)
{
    Z_ASSERT(src->format == ZImage::Format_RGB32 || src->format == ZImage::Format_ARGB32);
    Z_ASSERT(dest->format == ZImage::Format_Indexed8);
    Z_ASSERT(dest->width == src->width && dest->height == src->height);

    const int w = src->width;
    const int h = src->height;
    const int ditherMode = int(flags) & Zo::DitherMode_Mask;
    bool useCube = ditherMode == Zo::PreferDither || src->format == ZImage::Format_ARGB32;
    const uint mask = src->format == ZImage::Format_RGB32 ? 0xff000000u : 0u;

    ZVector<ZRgb> table;
    int n = 0;
    if (ditherMode != Zo::PreferDither) {
        table.resize(256);
        for (int i = 0; i < 256; ++i)
            table[i] = 0;
        ColorHashSlot hash[HashSize];
        bool overflow = false;
        for (int y = 0; y < h && !overflow; ++y) {
            const uint *s = reinterpret_cast<const uint *>(src->data + std::ptrdiff_t(y) * src->bytes_per_line);
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            for (int x = 0; x < w; ++x) {
                const uint c = s[x] | mask;
                int slot = int(c % HashSize);
                bool found = false;
                while (hash[slot].used) {
                    if (hash[slot].rgb == c) {
                        found = true;
                        break;
                    }
                    slot = slot + 1 == HashSize ? 0 : slot + 1;
                }
                if (!found) {
                    if (n == 256) {
                        useCube = true;
                        overflow = true;
                        break;
                    }
                    table[n] = c;
                    hash[slot].index = uchar(n);
                    hash[slot].used = true;
                    hash[slot].rgb = c;
                    ++n;
                }
                d[x] = hash[slot].index;
            }
        }
    }

    if (!useCube) {
        table.resize(n);
        dest->colortable = table;
        return;
    }
    if (table.size() != 256) {
        table.resize(256);
        for (int i = 0; i < 256; ++i)
            table[i] = 0;
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table[r * 36 + g * 6 + b] = zRgb(255 * r / 5, 255 * g / 5, 255 * b / 5);

    const int dither = int(flags) & Zo::Dither_Mask;
    if (dither == Zo::ThresholdDither || dither == Zo::OrderedDither) {
        for (int y = 0; y < h; ++y) {
            const uint *s = reinterpret_cast<const uint *>(src->data + std::ptrdiff_t(y) * src->bytes_per_line);
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            for (int x = 0; x < w; ++x) {
                const uint c = s[x];
                int level[3];
                const int ch[3] = {zRed(c), zGreen(c), zBlue(c)};
                if (dither == Zo::ThresholdDither) {
                    for (int i = 0; i < 3; ++i)
                        level[i] = (ch[i] * 5 + 127) / 255;
                } else {
                    const uint t = zo_orderedDitherMatrix[y & 15][x & 15] << 8;
                    for (int i = 0; i < 3; ++i)
                        level[i] = int(uchar((uint(ch[i]) * 1286 + t) >> 16));
                }
                d[x] = uchar(level[0] * 36 + level[1] * 6 + level[2]);
            }
        }
    } else {
        // Serpentine error diffusion per channel (blue, green, red).
        std::vector<int> buffers(size_t(w) * 9);
        int *P[3], *Q[3], *L[3];
        for (int c = 0; c < 3; ++c) {
            P[c] = buffers.data() + size_t(w) * (3 * c);
            Q[c] = P[c] + w;
            L[c] = Q[c] + w;
        }
        auto load = [&](int *buf, int y, int c) {
            const uchar *line = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
            for (int x = 0; x < w; ++x) {
                uint px;
                std::memcpy(&px, line + std::ptrdiff_t(x) * 4, 4);
                buf[x] = int((px >> (8 * c)) & 0xff);
            }
        };
        for (int y = 0; y < h; ++y) {
            for (int c = 0; c < 3; ++c) {
                int *b = (y & 1) ? Q[c] : P[c];
                int *nx = (y & 1) ? P[c] : Q[c];
                if (y == 0)
                    load(b, 0, c);
                if (y + 1 < h)
                    load(nx, y + 1, c);
                const bool rightToLeft = (y & 1) == 0;
                for (int i = 0; i < w; ++i) {
                    const int x = rightToLeft ? w - 1 - i : i;
                    const int level = std::max(0, std::min(5, (b[x] * 5 + 128) / 255));
                    const int err = b[x] - level * 51;
                    L[c][x] = level;
                    if (rightToLeft) {
                        if (x > 0) {
                            b[x - 1] += (err * 7) >> 4;
                            nx[x - 1] += err >> 4;
                        }
                        nx[x] += (err * 5) >> 4;
                        if (x + 1 < w)
                            nx[x + 1] += (err * 3) >> 4;
                    } else {
                        if (x + 1 < w) {
                            b[x + 1] += (err * 7) >> 4;
                            nx[x + 1] += err >> 4;
                        }
                        nx[x] += (err * 5) >> 4;
                        if (x > 0)
                            nx[x - 1] += (err * 3) >> 4;
                    }
                }
            }
            uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
            for (int x = 0; x < w; ++x)
                d[x] = uchar(L[2][x] * 36 + L[1][x] * 6 + L[0][x]);
        }
    }

    if (src->format == ZImage::Format_ARGB32) {
        table[216] = 0;
        ZImageData *maskImage = ZImageData::create(ZSize(w, h), ZImage::Format_Mono, 0);
        if (maskImage) {
            zo_ditherTo1Bit(maskImage, src, flags, true);
            for (int y = 0; y < h; ++y) {
                const uchar *m = maskImage->data + std::ptrdiff_t(y) * maskImage->bytes_per_line;
                uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
                for (int x = 0; x < w; ++x) {
                    if (!(m[x >> 3] & (0x80 >> (x & 7))))
                        d[x] = 216;
                }
            }
            delete maskImage;
        }
        dest->hasAlphaInColorTable = true;
    }
    dest->colortable = table;
}
