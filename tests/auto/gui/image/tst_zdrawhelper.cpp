#include "gui/painting/zdrawhelper_p.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <vector>

namespace {

enum {
    Mono = 1, MonoLSB, Indexed8, RGB32, ARGB32, ARGB32PM, RGB565, ARGB8565PM, RGB666, ARGB6666PM,
    RGB555, ARGB8555PM, RGB888, RGB444, ARGB4444PM, RGBX8888, RGBA8888, RGBA8888PM
};

int bytesPerPixel(int format)
{
    switch (zo_pixelLayouts[format].bpp) {
    case Bpp8: return 1;
    case Bpp16: return 2;
    case Bpp24: return 3;
    case Bpp32: return 4;
    default: return 0;
    }
}

// One line of a raster target in a format, owning its bytes.
struct LineTarget
{
    std::vector<unsigned char> bytes;
    ZRasterBuffer rb;
    LineTarget(int format, int width, int height = 1)
        : bytes(size_t(std::max(1, bytesPerPixel(format)) * width * height + 8), 0)
    {
        rb.format = format;
        rb.width = width;
        rb.height = height;
        rb.bytesPerLine = bytesPerPixel(format) ? bytesPerPixel(format) * width : (width + 7) / 8;
        rb.buffer = bytes.data();
    }
};

// Premultiplied words covering every alpha with colours spread over their range.
std::vector<unsigned int> premultipliedSamples()
{
    std::vector<unsigned int> v;
    for (int a = 0; a < 256; a += 5) {
        for (int c = 0; c < 256; c += 17) {
            const ZRgb w = zRgba(c, 255 - c, (c * 7) & 0xff, a);
            v.push_back(zPremultiply(w));
        }
    }
    v.push_back(0xffffffffu);
    v.push_back(0u);
    return v;
}

// Reference expansion by bit replication, as a format's channel of width w becomes 8 bits.
unsigned int expand(unsigned int v, int w)
{
    unsigned int r = 0;
    for (int b = 7, src = w - 1; b >= 0; --b) {
        r |= ((v >> src) & 1u) << b;
        src = src == 0 ? w - 1 : src - 1;
    }
    return r;
}

} // namespace

TEST(ZDrawHelper, StoredPixelsReadAsPremultiplied)
{
    struct Case { int format; unsigned int stored; unsigned int argb32pm; };
    const Case cases[] = {
        {RGB565, 0xf800, 0xffff0000u},
        {RGB565, 0x001f, 0xff0000ffu},
        {RGB565, 0x07e0, 0xff00ff00u},
        {ARGB4444PM, 0xf888, 0xff888888u},
        {RGB555, 0x7fff, 0xffffffffu},
        {RGB444, 0x0f00, 0xffff0000u},
        // A premultiplied colour above its alpha is held to the alpha.
        {ARGB4444PM, 0x8f00, 0x88880000u},
        {ARGB8565PM, 0x0000ff, 0xff000000u | 0},
        {RGB666, 0x03f000, 0xffff0000u},
        {RGB888, 0x123456, 0xff123456u},
    };
    for (const Case &c : cases) {
        const ZPixelFormatLayout *l = &zo_pixelLayouts[c.format];
        unsigned int buf[1];
        const unsigned int *out = l->toArgb32Pm(buf, &c.stored, 1, l, nullptr);
        EXPECT_EQ(out[0], c.argb32pm) << "format " << c.format << " stored " << std::hex << c.stored;
    }
}

TEST(ZDrawHelper, ChannelExpansionReplicatesBitsForEveryWidth)
{
    // Every stored value of each 16-bit format against an independent bit replication.
    for (int format : {RGB565, RGB555, RGB444, ARGB4444PM, ARGB8565PM, RGB666, ARGB6666PM, ARGB8555PM}) {
        const ZPixelFormatLayout *l = &zo_pixelLayouts[format];
        const unsigned int end = l->bpp == Bpp16 ? 0x10000u : 0x1000000u;
        const unsigned int step = l->bpp == Bpp16 ? 1u : 5u;
        for (unsigned int v = 0; v < end; v += step) {
            unsigned int buf[1];
            const unsigned int got = l->toArgb32Pm(buf, &v, 1, l, nullptr)[0];
            const unsigned int a = l->alphaWidth ? expand((v >> l->alphaShift) & ((1u << l->alphaWidth) - 1), l->alphaWidth) : 255;
            unsigned int r = expand((v >> l->redShift) & ((1u << l->redWidth) - 1), l->redWidth);
            unsigned int g = expand((v >> l->greenShift) & ((1u << l->greenWidth) - 1), l->greenWidth);
            unsigned int b = expand((v >> l->blueShift) & ((1u << l->blueWidth) - 1), l->blueWidth);
            if (l->premultiplied) {
                r = std::min(r, a);
                g = std::min(g, a);
                b = std::min(b, a);
            }
            const unsigned int want = (a << 24) | (r << 16) | (g << 8) | b;
            ASSERT_EQ(got, want) << "format " << format << " value " << std::hex << v;
        }
    }
}

TEST(ZDrawHelper, StoresOfPremultipliedColours)
{
    {
        LineTarget t(ARGB32, 1);
        const unsigned int px = 0x80800000u;
        zo_destStorers[ARGB32](&t.rb, 0, 0, &px, 1);
        unsigned int stored;
        std::memcpy(&stored, t.bytes.data(), 4);
        EXPECT_EQ(stored, 0x80ff0000u);
    }
    {
        // Alpha-less formats keep the premultiplied colour, as if composed over black.
        LineTarget t(RGB888, 1);
        const unsigned int px = 0x80800000u;
        zo_destStorers[RGB888](&t.rb, 0, 0, &px, 1);
        EXPECT_EQ(t.bytes[0], 0x80);
        EXPECT_EQ(t.bytes[1], 0x00);
        EXPECT_EQ(t.bytes[2], 0x00);
    }
    {
        unsigned char line[3] = {};
        const unsigned int v = 0x123456;
        zo_storePixels[Bpp24](line, &v, 0, 1);
        EXPECT_EQ(line[0], 0x12);
        EXPECT_EQ(line[1], 0x34);
        EXPECT_EQ(line[2], 0x56);
        EXPECT_EQ(zo_fetchPixel[Bpp24](line, 0), 0x123456u);
    }
}

TEST(ZDrawHelper, RunReadersAndWritersKeepTheirWidthsAndNeighbours)
{
    // Values wider than the class keep their low bits; 1-bit writers set any non-zero value.
    const unsigned int values[] = {0x1ff, 0, 3, 0x12345678, 1, 0, 7, 2, 0xff};
    const int n = int(sizeof values / sizeof values[0]);
    for (int bpp = Bpp1Msb; bpp < BppCount; ++bpp) {
        std::vector<unsigned char> line(64, 0xa5);
        const std::vector<unsigned char> before = line;
        zo_storePixels[bpp](line.data(), values, 3, n);
        unsigned int buffer[16];
        const unsigned int *got = zo_fetchPixels[bpp](buffer, line.data(), 3, n);
        for (int i = 0; i < n; ++i) {
            unsigned int want = values[i];
            switch (bpp) {
            case Bpp1Msb: case Bpp1Lsb: want = want ? 1 : 0; break;
            case Bpp8: want &= 0xff; break;
            case Bpp16: want &= 0xffff; break;
            case Bpp24: want &= 0xffffff; break;
            default: break;
            }
            EXPECT_EQ(got[i], want) << "bpp " << bpp << " pixel " << i;
            EXPECT_EQ(zo_fetchPixel[bpp](line.data(), 3 + i), want);
        }
        // Pixels 0..2 and everything after the run are untouched.
        const int bits = bpp <= Bpp1Lsb ? 1 : 8 * (bpp == Bpp8 ? 1 : bpp == Bpp16 ? 2 : bpp == Bpp24 ? 3 : 4);
        for (int pixel : {0, 1, 2, 3 + n, 4 + n}) {
            const int bit = pixel * bits;
            if (bits == 1) {
                const int shift = bpp == Bpp1Msb ? 7 - (bit & 7) : (bit & 7);
                EXPECT_EQ((line[size_t(bit >> 3)] >> shift) & 1, (before[size_t(bit >> 3)] >> shift) & 1)
                    << "bpp " << bpp << " pixel " << pixel;
            } else {
                EXPECT_EQ(line[size_t(bit >> 3)], before[size_t(bit >> 3)]) << "bpp " << bpp << " pixel " << pixel;
            }
        }
    }
    // The 32-bit reader points into the line.
    unsigned int words[4] = {1, 2, 3, 4};
    unsigned int scratch[4];
    EXPECT_EQ(zo_fetchPixels[Bpp32](scratch, reinterpret_cast<unsigned char *>(words), 1, 2), words + 1);
}

TEST(ZDrawHelper, DitherMatrixIsTheBitReversedInterleaving)
{
    EXPECT_EQ(zo_ditherMatrix[0][0], 1);
    const int row0[] = {1, 192, 48, 240, 12, 204, 60, 252};
    const int row1[] = {128, 64, 176, 112};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(zo_ditherMatrix[0][x], row0[x]);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(zo_ditherMatrix[1][x], row1[x]);
    // Apart from the origin every threshold 0..255 occurs once.
    std::vector<int> seen(256, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ++seen[zo_ditherMatrix[y][x]];
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 2);
    for (int v = 2; v < 256; ++v)
        EXPECT_EQ(seen[size_t(v)], 1) << v;
}

TEST(ZDrawHelper, MonoTargetWithoutColourTableDithers)
{
    for (int format : {Mono, MonoLSB}) {
        const bool msb = format == Mono;
        LineTarget t(format, 16, 16);
        auto bitAt = [&](int x, int y) {
            const unsigned char byte = t.rb.scanLine(y)[x >> 3];
            return (byte >> (msb ? 7 - (x & 7) : (x & 7))) & 1;
        };
        std::vector<unsigned int> black(16, 0xff000000u), white(16, 0xffffffffu), grey(16, 0xff808080u);
        for (int y = 0; y < 16; ++y) {
            zo_destStorers[format](&t.rb, 0, y, black.data(), 16);
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(bitAt(x, y), 1) << x << "," << y;
            zo_destStorers[format](&t.rb, 0, y, white.data(), 16);
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(bitAt(x, y), 0) << x << "," << y;
            zo_destStorers[format](&t.rb, 0, y, grey.data(), 16);
        }
        EXPECT_EQ(bitAt(0, 1), 0); // threshold 128
        EXPECT_EQ(bitAt(1, 0), 1); // threshold 192
        // The reader gives the target's two colours back.
        t.rb.destColor0 = 0xffffffffu;
        t.rb.destColor1 = 0xff000000u;
        unsigned int buf[2];
        const unsigned int *px = zo_destFetchers[format](buf, &t.rb, 0, 1, 2);
        EXPECT_EQ(px[0], 0xffffffffu);
        EXPECT_EQ(px[1], zo_ditherMatrix[1][1] > 128 ? 0xff000000u : 0xffffffffu);
    }
}

TEST(ZDrawHelper, MonoTargetWithColourTableMatchesNearestColour)
{
    LineTarget t(Mono, 8);
    t.rb.monoDestinationWithClut = true;
    t.rb.destColor0 = 0xffffffffu;
    t.rb.destColor1 = 0xff000000u;
    const unsigned int px[] = {0xff202020u, 0xffffffffu, 0xff000000u, 0xffe0e0e0u,
                               0xff7f7f7fu, 0xff808080u};
    zo_destStorers[Mono](&t.rb, 0, 0, px, 6);
    // Dark grey nearer black sets; 127 is nearer black, 128 nearer white.
    EXPECT_EQ(t.bytes[0] & 0xfc, 0x80 | 0x20 | 0x08);
    // Equal distances give the colour of bit 1.
    LineTarget tie(Mono, 1);
    tie.rb.monoDestinationWithClut = true;
    tie.rb.destColor0 = 0xff000000u;
    tie.rb.destColor1 = 0xff020202u;
    const unsigned int mid = 0xff010101u;
    EXPECT_EQ(nearestMonoColor(mid, &tie.rb), 0xff020202u);
    zo_destStorers[Mono](&tie.rb, 0, 0, &mid, 1);
    EXPECT_EQ(tie.bytes[0] & 0x80, 0x80);
}

TEST(ZDrawHelper, IndexedValuesBeyondTheTableReadTransparent)
{
    const ZRgb table[3] = {0xff112233u, 0x80ff0000u, 0xffffffffu};
    ZRgb padded[256];
    zo_padColorTable(padded, table, 3);
    const unsigned int values[] = {0, 1, 2, 3, 255};
    unsigned int buf[5];
    const ZPixelFormatLayout *l = &zo_pixelLayouts[Indexed8];
    const unsigned int *out = l->toArgb32Pm(buf, values, 5, l, padded);
    EXPECT_EQ(out[0], 0xff112233u);
    EXPECT_EQ(out[1], 0x80800000u);
    EXPECT_EQ(out[2], 0xffffffffu);
    EXPECT_EQ(out[3], 0u);
    EXPECT_EQ(out[4], 0u);
}

TEST(ZDrawHelper, GenericDestinationPassesLongRuns)
{
    // More than one pass of the stack buffer; each pixel lands at its own position.
    const int width = 2 * buffer_size + 37;
    for (int format : {ARGB32, RGB888, ARGB8565PM, RGB444, RGBA8888}) {
        LineTarget t(format, width);
        std::vector<unsigned int> px(static_cast<size_t>(width), 0u);
        for (int i = 0; i < width; ++i)
            px[size_t(i)] = zPremultiply(zRgba(i & 0xff, (i >> 3) & 0xff, 255 - (i & 0xff), 255 - (i >> 5 & 0x7f)));
        zo_destStorers[format](&t.rb, 0, 0, px.data(), width);
        const ZPixelFormatLayout *l = &zo_pixelLayouts[format];
        for (int i = 0; i < width; i += 97) {
            unsigned int one;
            const ZConvertFunc encode = l->fromRgb32 ? l->fromRgb32 : l->fromArgb32Pm;
            const unsigned int *enc = encode(&one, &px[size_t(i)], 1, l, nullptr);
            EXPECT_EQ(zo_fetchPixel[l->bpp](t.bytes.data(), i), enc[0] & (l->bpp == Bpp24 ? 0xffffffu : ~0u))
                << "format " << format << " pixel " << i;
        }
    }
}

TEST(ZDrawHelper, RectangleFills)
{
    std::vector<unsigned short> s(10 * 4, 0);
    zo_rectfill<unsigned short>(s.data(), 0xabcd, 2, 1, 3, 2, 20);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(s[size_t(y * 10 + x)], (x >= 2 && x < 5 && y >= 1 && y < 3) ? 0xabcd : 0) << x << "," << y;
    // Contiguous lines are filled as one block.
    std::vector<unsigned int> w(6 * 3, 0);
    zo_rectfill<unsigned int>(w.data(), 7u, 0, 0, 6, 3, 24);
    for (unsigned int v : w)
        EXPECT_EQ(v, 7u);
    std::vector<unsigned char> b(5 * 3 * 2, 0);
    zo_rectfill_24(b.data(), 0x010203, 1, 1, 3, 1, 15);
    const unsigned char want[] = {0, 0, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, 0};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(b[size_t(i)], 0);
        EXPECT_EQ(b[size_t(15 + i)], want[i]) << i;
    }
}

// pixman reads and writes these formats with the same bit layouts, premultiplied, expanding by
// bit replication and reducing by truncation: the results must match exactly.
TEST(ZDrawHelper, MatchesPixmanBothWays)
{
    struct Case { int format; pixman_format_code_t peer; int peerBytes; };
    const Case cases[] = {
        {RGB565, PIXMAN_r5g6b5, 2},       {RGB555, PIXMAN_x1r5g5b5, 2},
        {RGB444, PIXMAN_x4r4g4b4, 2},     {ARGB4444PM, PIXMAN_a4r4g4b4, 2},
        {RGB888, PIXMAN_b8g8r8, 3},       {RGB666, PIXMAN_x14r6g6b6, 4},
        {RGBX8888, PIXMAN_x8b8g8r8, 4},   {RGBA8888PM, PIXMAN_a8b8g8r8, 4},
        {ARGB32PM, PIXMAN_a8r8g8b8, 4},
    };
    const std::vector<unsigned int> src = premultipliedSamples();
    const int n = int(src.size());
    for (const Case &c : cases) {
        // Store: ours through the destination writer, pixman by a SRC composite.
        std::vector<unsigned int> srcCopy = src;
        pixman_image_t *from = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, srcCopy.data(), n * 4);
        std::vector<uint32_t> peerBits(size_t((n * c.peerBytes + 3) / 4 + 1), 0);
        pixman_image_t *to = pixman_image_create_bits(c.peer, n, 1, peerBits.data(), int(peerBits.size() * 4));
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, n, 1);
        LineTarget ours(c.format, n);
        if (zo_destStorers[c.format]) {
            zo_destStorers[c.format](&ours.rb, 0, 0, src.data(), n);
        } else {
            const ZPixelFormatLayout *l = &zo_pixelLayouts[c.format];
            unsigned int buf[buffer_size];
            const unsigned int *v = l->fromRgb32 ? l->fromRgb32(buf, src.data(), n, l, nullptr)
                                                 : l->fromArgb32Pm(buf, src.data(), n, l, nullptr);
            zo_storePixels[l->bpp](ours.bytes.data(), v, 0, n);
        }
        const unsigned char *peer = reinterpret_cast<const unsigned char *>(peerBits.data());
        const unsigned int mask = c.format == RGB666 ? 0x3ffffu : c.format == RGBX8888 ? 0xffffffu : ~0u;
        for (int i = 0; i < n; ++i) {
            unsigned int p = 0;
            std::memcpy(&p, peer + i * c.peerBytes, size_t(c.peerBytes));
            const unsigned int o = c.format == RGB888
                                       ? (unsigned(ours.bytes[size_t(i * 3)]) | unsigned(ours.bytes[size_t(i * 3 + 1)]) << 8 | unsigned(ours.bytes[size_t(i * 3 + 2)]) << 16)
                                       : zo_fetchPixel[zo_pixelLayouts[c.format].bpp](ours.bytes.data(), i);
            // Formats without alpha leave the padding to the writer.
            ASSERT_EQ(o & mask, p & mask) << "format " << c.format << " pixel " << std::hex << src[size_t(i)];
        }
        // Read back: pixman's expansion to a8r8g8b8 against ours.
        std::vector<unsigned int> back(size_t(n), 0);
        pixman_image_t *out = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, back.data(), n * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, to, nullptr, out, 0, 0, 0, 0, 0, 0, n, 1);
        const ZPixelFormatLayout *l = &zo_pixelLayouts[c.format];
        unsigned int buf[buffer_size];
        const unsigned int *vals = zo_fetchPixels[l->bpp](buf, ours.bytes.data(), 0, n);
        const unsigned int *pm = l->toArgb32Pm(buf, vals, n, l, nullptr);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(pm[i], back[size_t(i)]) << "format " << c.format << " pixel " << i;
        pixman_image_unref(out);
        pixman_image_unref(from);
        pixman_image_unref(to);
    }
}

TEST(ZDrawHelper, PremultiplyRoundTrips)
{
    // Unpremultiplying then premultiplying a premultiplied word gives it back, for every alpha
    // and channel value; words of alpha 255 pass both unchanged.
    for (unsigned int a = 0; a < 256; ++a) {
        for (unsigned int c = 0; c <= a; ++c) {
            const ZRgb pm = (a << 24) | (c << 16) | ((a - c) << 8) | (c / 2);
            ASSERT_EQ(zPremultiply(zUnpremultiply(pm)), a ? pm : 0u) << std::hex << pm;
        }
    }
    EXPECT_EQ(zUnpremultiply(0x80804020u), 0x80ff8040u);
    EXPECT_EQ(zPremultiply(0x80ff8040u), 0x80804020u);
    EXPECT_EQ(zUnpremultiply(0x00ffffffu), 0u);
    EXPECT_EQ(zo_inv_premul_factor[0x80], 0x1fe01u);
}

TEST(ZDrawHelper, BranchlessUnpremultiplyMatchesTheReference)
{
    // Every alpha against every channel value, including channels above alpha that only a
    // broken premultiplied word holds: the unguarded factors of alpha 0 and 255 must agree too.
    for (unsigned int a = 0; a < 256; ++a) {
        for (unsigned int c = 0; c < 256; ++c) {
            const ZRgb w = (a << 24) | (c << 16) | ((255 - c) << 8) | (c ^ 0x5a);
            ASSERT_EQ(zo_unpremultiplyWord(w), zUnpremultiply(w)) << std::hex << w;
        }
    }
}
