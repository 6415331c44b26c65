#include "gui/image/zimage_conversions_p.h"
#include "gui/kernel/zguiapplication_p.h"
#include "auto/gui/shared/imagecompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

typedef ZFlags<Zo::ImageConversionFlag> Flags;

struct RecordDeleter
{
    void operator()(ZImageData *d) const { delete d; }
};
typedef std::unique_ptr<ZImageData, RecordDeleter> Record;

Record create(int w, int h, ZImage::Format f)
{
    Record r(ZImageData::create(ZSize(w, h), f, 0));
    EXPECT_TRUE(r) << "format " << f;
    return r;
}

unsigned char *line(ZImageData *d, int y) { return d->data + std::ptrdiff_t(y) * d->bytes_per_line; }
const unsigned char *line(const ZImageData *d, int y)
{
    return d->data + std::ptrdiff_t(y) * d->bytes_per_line;
}
unsigned int word(const ZImageData *d, int x, int y)
{
    return reinterpret_cast<const unsigned int *>(line(d, y))[x];
}

// Conversion as the entry points do it: the matrix cell, the generic converter between direct
// formats, otherwise through ARGB32.
Record convert(const ZImageData *src, ZImage::Format target, Flags flags = Flags())
{
    Record dest = create(src->width, src->height, target);
    if (ZImageConverter c = zo_imageConverters[src->format][target]) {
        c(dest.get(), src, flags);
    } else if (src->format > ZImage::Format_Indexed8 && target > ZImage::Format_Indexed8) {
        zo_convertThroughLayouts(dest.get(), src, flags);
    } else {
        Record tmp = convert(src, ZImage::Format_ARGB32, flags);
        return convert(tmp.get(), target, flags);
    }
    return dest;
}

// A gradient over every alpha: colour along x, alpha along y, stored unpremultiplied.
Record gradient(int w, int h)
{
    Record r = create(w, h, ZImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        unsigned int *p = reinterpret_cast<unsigned int *>(line(r.get(), y));
        for (int x = 0; x < w; ++x) {
            const int a = h > 1 ? 255 * y / (h - 1) : 255;
            p[x] = zRgba(255 * x / (w - 1), (x * 37 + y * 11) & 0xff, 255 - 255 * x / (w - 1), a);
        }
    }
    return r;
}

// Premultiplied colour of a direct-format pixel, through the layouts.
unsigned int premultipliedAt(const ZImageData *d, int x, int y)
{
    const ZPixelFormatLayout *l = &zo_pixelLayouts[d->format];
    unsigned int v = zo_fetchPixel[l->bpp](line(d, y), x);
    unsigned int buf;
    return l->toArgb32Pm(&buf, &v, 1, l, nullptr)[0];
}

int minColourWidth(int format)
{
    const ZPixelFormatLayout &l = zo_pixelLayouts[format];
    return std::min({int(l.redWidth), int(l.greenWidth), int(l.blueWidth)});
}

bool hasAlpha(int format) { return zo_pixelLayouts[format].alphaWidth > 0; }

} // namespace

// Every direct format to every other, checked per pixel against the source read through the
// layouts: premultiplied colour where the target has alpha, the unpremultiplied colour where
// it has none, within the target's channel step.
TEST(ZImageConversions, EveryPairOfDirectFormats)
{
    const int w = 64;
    const int h = 17;
    Record base = gradient(w, h);
    for (int s = ZImage::Format_RGB32; s < ZPixelFormatCount; ++s) {
        Record src = convert(base.get(), ZImage::Format(s));
        for (int t = ZImage::Format_RGB32; t < ZPixelFormatCount; ++t) {
            if (s == t)
                continue;
            Record dst = convert(src.get(), ZImage::Format(t));
            ASSERT_EQ(dst->format, t);
            const int tol = (1 << (8 - minColourWidth(t))) + 1;
            const int alphaTol = hasAlpha(t) ? (1 << (8 - zo_pixelLayouts[t].alphaWidth)) : 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const unsigned int sp = premultipliedAt(src.get(), x, y);
                    const unsigned int tp = premultipliedAt(dst.get(), x, y);
                    unsigned int want = sp;
                    unsigned int got = tp;
                    int channelTol = tol;
                    if (!hasAlpha(t)) {
                        const bool plain = hasAlpha(s) && !zo_pixelLayouts[s].premultiplied;
                        if (plain) {
                            // The colour of a transparent pixel is arbitrary; through the
                            // premultiplied words a low alpha costs precision.
                            if (zAlpha(sp) == 0)
                                continue;
                            unsigned int raw = reinterpret_cast<const unsigned int *>(line(src.get(), y))[x];
                            if (s == ZImage::Format_RGBA8888)
                                raw = zSwapRedBlue(raw);
                            want = raw | 0xff000000u;
                            channelTol += 128 / zAlpha(sp) + 1;
                        } else {
                            want = zAlpha(sp) ? (zUnpremultiply(sp) | 0xff000000u) : 0xff000000u;
                        }
                    } else {
                        ASSERT_LE(std::abs(zAlpha(got) - zAlpha(want)), alphaTol)
                            << s << "->" << t << " at " << x << "," << y;
                        // A coarser alpha scales the premultiplied colour with it.
                        channelTol += alphaTol;
                    }
                    ASSERT_LE(std::abs(zRed(got) - zRed(want)), channelTol)
                        << s << "->" << t << " at " << x << "," << y << std::hex << " " << sp << " " << tp;
                    ASSERT_LE(std::abs(zGreen(got) - zGreen(want)), channelTol)
                        << s << "->" << t << " at " << x << "," << y << std::hex << " " << sp << " " << tp;
                    ASSERT_LE(std::abs(zBlue(got) - zBlue(want)), channelTol)
                        << s << "->" << t << " at " << x << "," << y << std::hex << " " << sp << " " << tp;
                }
            }
        }
    }
}

// Through the premultiplied 32-bit formats nothing is lost for any direct format.
TEST(ZImageConversions, RoundTripsThroughPremultipliedAreExact)
{
    Record base = gradient(40, 9);
    for (int s = ZImage::Format_RGB32; s < ZPixelFormatCount; ++s) {
        if (s == ZImage::Format_ARGB32 || s == ZImage::Format_RGBA8888)
            continue; // unpremultiplied colours under low alpha are not kept by premultiplying
        Record src = convert(base.get(), ZImage::Format(s));
        for (ZImage::Format mid : {ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGBA8888_Premultiplied}) {
            if (mid == s)
                continue;
            Record back = convert(convert(src.get(), mid).get(), ZImage::Format(s));
            const int bytes = (40 * src->depth + 7) / 8;
            for (int y = 0; y < 9; ++y)
                ASSERT_EQ(std::memcmp(line(src.get(), y), line(back.get(), y), size_t(bytes)), 0)
                    << "format " << s << " through " << mid << " line " << y;
        }
    }
    // And the byte-order formats against the word formats of the same meaning.
    Record argb = gradient(40, 9);
    Record back = convert(convert(argb.get(), ZImage::Format_RGBA8888).get(), ZImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y)
        ASSERT_EQ(std::memcmp(line(argb.get(), y), line(back.get(), y), 160), 0) << y;
}

TEST(ZImageConversions, ByteOrderFormatsHoldRGBAInMemory)
{
    Record src = create(2, 1, ZImage::Format_ARGB32);
    reinterpret_cast<unsigned int *>(src->data)[0] = 0x80112233u;
    reinterpret_cast<unsigned int *>(src->data)[1] = 0xff445566u;
    struct Case { ZImage::Format f; unsigned char bytes[8]; };
    const Case cases[] = {
        {ZImage::Format_RGBA8888, {0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xff}},
        {ZImage::Format_RGBX8888, {0x11, 0x22, 0x33, 0xff, 0x44, 0x55, 0x66, 0xff}},
        {ZImage::Format_RGBA8888_Premultiplied, {0x09, 0x11, 0x1a, 0x80, 0x44, 0x55, 0x66, 0xff}},
    };
    for (const Case &c : cases) {
        Record d = convert(src.get(), c.f);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(d->data[i], c.bytes[i]) << "format " << c.f << " byte " << i;
    }
}

TEST(ZImageConversions, MonoExpansionUsesTheColourTable)
{
    struct Case { std::vector<ZRgb> table; ZImage::Format target; ZRgb zero; ZRgb one; };
    const Case cases[] = {
        {{}, ZImage::Format_ARGB32, 0xff000000u, 0xffffffffu},
        {{0xff112233u}, ZImage::Format_ARGB32, 0xff112233u, 0xffffffffu},
        {{0x80ff0000u, 0xff00ff00u}, ZImage::Format_RGB32, 0xffff0000u, 0xff00ff00u},
        {{0x80ff0000u, 0xff00ff00u}, ZImage::Format_ARGB32_Premultiplied, 0x80800000u, 0xff00ff00u},
    };
    for (ZImage::Format mono : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
        for (const Case &c : cases) {
            Record src = create(10, 2, mono);
            ZVector<ZRgb> t;
            for (ZRgb v : c.table)
                t.append(v);
            src->colortable = t;
            std::memset(src->data, 0, size_t(src->nbytes));
            // Pixels 1 and 9 of line 0 set.
            const bool msb = mono == ZImage::Format_Mono;
            src->data[0] = msb ? 0x40 : 0x02;
            src->data[1] = msb ? 0x40 : 0x02;
            Record d = convert(src.get(), c.target);
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(word(d.get(), x, 0), (x == 1 || x == 9) ? c.one : c.zero) << x;
            EXPECT_EQ(word(d.get(), 1, 1), c.zero);
        }
    }
}

TEST(ZImageConversions, MonoToIndexedAndBitOrder)
{
    Record src = create(12, 3, ZImage::Format_Mono);
    for (int i = 0; i < src->nbytes; ++i)
        src->data[i] = (unsigned char)(i * 37 + 5);
    ZVector<ZRgb> t;
    t << 0xff0000ffu << 0x00ffffffu << 0xff00ff00u;
    src->colortable = t;
    src->hasAlphaInColorTable = true;
    Record idx = convert(src.get(), ZImage::Format_Indexed8);
    ASSERT_EQ(idx->colortable.size(), 2);
    EXPECT_EQ(idx->colortable.at(1), 0x00ffffffu);
    EXPECT_TRUE(idx->hasAlphaInColorTable);
    Record lsb = convert(src.get(), ZImage::Format_MonoLSB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
            const int bit = (line(src.get(), y)[x >> 3] >> (7 - (x & 7))) & 1;
            EXPECT_EQ(line(idx.get(), y)[x], bit);
            EXPECT_EQ((line(lsb.get(), y)[x >> 3] >> (x & 7)) & 1, bit);
        }
    // Padding bytes are flipped too: all nbytes.
    for (int i = 0; i < src->nbytes; ++i)
        EXPECT_EQ(lsb->data[i], zo_bitflip[src->data[i]]);
    EXPECT_EQ(zo_bitflip[0x01], 0x80);
    EXPECT_EQ(zo_bitflip[0x35], 0xac);
}

TEST(ZImageConversions, IndexExpansion)
{
    Record src = create(4, 1, ZImage::Format_Indexed8);
    ZVector<ZRgb> t;
    for (int i = 0; i < 10; ++i)
        t.append(zRgba(i * 20, 0, 0, i == 0 ? 0x80 : 255));
    t[0] = 0x80ff0000u;
    src->colortable = t;
    const unsigned char idx[4] = {0, 9, 200, 5};
    std::memcpy(src->data, idx, 4);
    Record rgb = convert(src.get(), ZImage::Format_RGB32);
    EXPECT_EQ(word(rgb.get(), 0, 0), 0xffff0000u);
    Record argb = convert(src.get(), ZImage::Format_ARGB32);
    EXPECT_EQ(word(argb.get(), 0, 0), 0x80ff0000u);
    EXPECT_EQ(word(argb.get(), 2, 0), t.at(9));
    Record pm = convert(src.get(), ZImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(word(pm.get(), 0, 0), 0x80800000u);
    // No table: greys.
    src->colortable = ZVector<ZRgb>();
    Record grey = convert(src.get(), ZImage::Format_RGB32);
    EXPECT_EQ(word(grey.get(), 2, 0), zRgb(200, 200, 200));
}

TEST(ZImageConversions, PremultipliedToMonoMatchesUnpremultipliedSource)
{
    Record argb = gradient(33, 20);
    Record pm = convert(argb.get(), ZImage::Format_ARGB32_Premultiplied);
    for (int dither : {Zo::DiffuseDither, Zo::OrderedDither, Zo::ThresholdDither}) {
        // What the ditherer sees is the unpremultiplied copy, which may differ from the
        // original by rounding; compare with that.
        Record unpm = convert(pm.get(), ZImage::Format_ARGB32);
        for (ZImage::Format f : {ZImage::Format_Mono, ZImage::Format_Indexed8}) {
            Record a = convert(pm.get(), f, Flags(Zo::ImageConversionFlag(dither)));
            Record b = convert(unpm.get(), f, Flags(Zo::ImageConversionFlag(dither)));
            ASSERT_EQ(a->nbytes, b->nbytes);
            for (int y = 0; y < 20; ++y)
                EXPECT_EQ(std::memcmp(line(a.get(), y), line(b.get(), y), size_t(f == ZImage::Format_Mono ? 5 : 33)), 0)
                    << "dither " << dither << " format " << f << " line " << y;
            EXPECT_EQ(a->colortable, b->colortable);
        }
    }
}

TEST(ZImageConversions, GenericConversionOfLongLines)
{
    const int w = buffer_size * 2 + 11;
    Record src = create(w, 2, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<unsigned int *>(line(src.get(), y))[x] = zPremultiply(zRgba(x & 0xff, (x >> 4) & 0xff, y * 100, (x * 3) & 0xff));
    for (ZImage::Format f : {ZImage::Format_RGB888, ZImage::Format_ARGB8565_Premultiplied, ZImage::Format_RGB444}) {
        Record d = convert(src.get(), f);
        const ZPixelFormatLayout *l = &zo_pixelLayouts[f];
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; x += 13) {
                unsigned int b;
                const unsigned int want = l->fromArgb32Pm(&b, reinterpret_cast<const unsigned int *>(line(src.get(), y)) + x, 1, l, nullptr)[0];
                ASSERT_EQ(zo_fetchPixel[l->bpp](line(d.get(), y), x), want) << f << " " << x << "," << y;
            }
    }
}

// 32-bit sources into RGB565 and RGB888 take straight loops that skip opaque blocks; they must
// write what the run path (fetch, to premultiplied, from premultiplied) gives, on lines that mix
// opaque blocks, translucent pixels and a short tail, and for RGB32 words whose alpha byte was
// left below 255.
TEST(ZImageConversions, StraightLoopsMatchTheRunPath)
{
    const int w = 150;
    const int h = 3;
    for (ZImage::Format s : {ZImage::Format_RGB32, ZImage::Format_ARGB32,
                             ZImage::Format_ARGB32_Premultiplied}) {
        Record src = create(w, h, s);
        for (int y = 0; y < h; ++y) {
            unsigned int *p = reinterpret_cast<unsigned int *>(line(src.get(), y));
            for (int x = 0; x < w; ++x) {
                // Line 0 fully opaque, line 1 translucent from x 64 on, line 2 every alpha.
                const int a = y == 0 ? 255 : y == 1 ? (x < 64 ? 255 : (x * 5) & 0xff) : (x * 37 + 3) & 0xff;
                const ZRgb c = zRgba((x * 13) & 0xff, (x * 7 + y) & 0xff, 255 - x, a);
                p[x] = s == ZImage::Format_ARGB32_Premultiplied ? zPremultiply(c) : c;
            }
        }
        for (ZImage::Format t : {ZImage::Format_RGB565, ZImage::Format_RGB888}) {
            ASSERT_EQ(zo_imageConverters[s][t], nullptr);
            Record d = create(w, h, t);
            zo_convertThroughLayouts(d.get(), src.get(), Flags());
            const ZPixelFormatLayout *sl = &zo_pixelLayouts[s];
            const ZPixelFormatLayout *tl = &zo_pixelLayouts[t];
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    unsigned int b;
                    const unsigned int *v = reinterpret_cast<const unsigned int *>(line(src.get(), y)) + x;
                    v = sl->toArgb32Pm(&b, v, 1, sl, nullptr);
                    const unsigned int want = tl->fromArgb32Pm(&b, v, 1, tl, nullptr)[0];
                    ASSERT_EQ(zo_fetchPixel[tl->bpp](line(d.get(), y), x), want)
                        << s << "->" << t << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(ZImageConversions, InPlaceConvertersMatchCopies)
{
    struct Case { ZImage::Format from; ZImage::Format to; };
    const Case cases[] = {
        {ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied},
        {ZImage::Format_ARGB32, ZImage::Format_RGBA8888},
        {ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGBA8888_Premultiplied},
        {ZImage::Format_RGBX8888, ZImage::Format_RGB32},
        {ZImage::Format_RGBA8888, ZImage::Format_ARGB32},
        {ZImage::Format_RGBA8888_Premultiplied, ZImage::Format_ARGB32_Premultiplied},
        {ZImage::Format_RGBA8888, ZImage::Format_ARGB32_Premultiplied},
        {ZImage::Format_RGB32, ZImage::Format_RGB565},
        {ZImage::Format_Indexed8, ZImage::Format_ARGB32_Premultiplied},
        {ZImage::Format_Indexed8, ZImage::Format_RGB565},
        // The generic path between formats of one depth.
        {ZImage::Format_RGB444, ZImage::Format_ARGB4444_Premultiplied},
        {ZImage::Format_RGB888, ZImage::Format_ARGB8565_Premultiplied},
        {ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB32},
    };
    Record base = gradient(7, 5);
    for (const Case &c : cases) {
        Record src = convert(base.get(), c.from);
        if (c.from == ZImage::Format_Indexed8) {
            // A short table with alpha, padded by its last entry.
            ZVector<ZRgb> t;
            t << 0x80ff0000u << 0xff00ff00u << 0x400000ffu;
            src->colortable = t;
            for (int i = 0; i < 5; ++i)
                for (int x = 0; x < 7; ++x)
                    line(src.get(), i)[x] = (unsigned char)((x + i) % 4 == 3 ? 250 : (x + i) % 3);
        }
        Record copy = convert(src.get(), c.to);
        Record own = create(7, 5, c.from); // a copy to rewrite
        own->colortable = src->colortable;
        std::memcpy(own->data, src->data, size_t(src->nbytes));
        ZInPlaceImageConverter f = zo_imageInPlaceConverters[c.from][c.to];
        const bool done = f ? f(own.get(), Flags()) : zo_convertThroughLayoutsInPlace(own.get(), c.to, Flags());
        ASSERT_TRUE(done) << c.from << "->" << c.to;
        EXPECT_EQ(own->format, c.to);
        EXPECT_EQ(own->bytes_per_line, copy->bytes_per_line);
        EXPECT_EQ(own->nbytes, copy->nbytes);
        EXPECT_EQ(own->depth, copy->depth);
        const int bytes = 7 * copy->depth / 8;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < bytes; ++x) {
                ASSERT_EQ(line(own.get(), y)[x], line(copy.get(), y)[x]) << c.from << "->" << c.to << " line " << y << " byte " << x;
            }
    }
    // Across depths the generic in-place converter refuses and leaves the record alone.
    Record rgb = convert(base.get(), ZImage::Format_RGB32);
    EXPECT_FALSE(zo_convertThroughLayoutsInPlace(rgb.get(), ZImage::Format_RGB888, Flags()));
    EXPECT_EQ(rgb->format, ZImage::Format_RGB32);
    // Three pixels of 16 bits take two words a line.
    Record three = create(3, 4, ZImage::Format_RGB32);
    std::memset(three->data, 0x7f, size_t(three->nbytes));
    ASSERT_TRUE(zo_imageInPlaceConverters[ZImage::Format_RGB32][ZImage::Format_RGB565](three.get(), Flags()));
    EXPECT_EQ(three->bytes_per_line, 8);
    EXPECT_EQ(three->nbytes, 32);
}

TEST(ZImageConversions, AdaptColorTable)
{
    ZVector<ZRgb> t;
    t << 0x80ff0000u << 0xff00ff00u;
    const ZVector<ZRgb> rgb = zo_adaptColorTable(t, ZImage::Format_RGB32);
    EXPECT_EQ(rgb.at(0), 0xffff0000u);
    const ZVector<ZRgb> pm = zo_adaptColorTable(t, ZImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pm.at(0), 0x80800000u);
    EXPECT_EQ(zo_adaptColorTable(t, ZImage::Format_ARGB32), t);
}

TEST(ZImageConversions, GammaCorrection)
{
    ZImage img(3, 1, ZImage::Format_ARGB32);
    unsigned int *p = reinterpret_cast<unsigned int *>(img.scanLine(0));
    p[0] = 0x80408000u;
    p[1] = 0x00ffffffu;
    p[2] = 0xff000000u;
    // Without an application the image is left alone.
    ASSERT_EQ(ZGuiApplicationPrivate::instance(), nullptr);
    zGamma_correct_back_to_linear_cs(&img);
    EXPECT_EQ(reinterpret_cast<const unsigned int *>(img.constScanLine(0))[0], 0x80408000u);
    {
        ZGuiApplicationPrivate app;
        EXPECT_EQ(app.gamma(), 1.0);
        ASSERT_TRUE(app.setGamma(2.0));
        const ZDrawHelperGammaTables *t = app.gammaTables();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(app.gammaTables(), t);
        EXPECT_FALSE(app.setGamma(3.0));
        for (int c = 0; c < 256; c += 51)
            EXPECT_EQ(t->gamma[c], (int)std::lround(255 * std::pow(c / 255.0, 2.0))) << c;
        EXPECT_EQ(t->toLinear[255], 2047);
        EXPECT_EQ(t->fromLinear[2047], 255);
        EXPECT_EQ(t->inverseGamma[64], (int)std::lround(255 * std::sqrt(64 / 255.0)));
        zGamma_correct_back_to_linear_cs(&img);
        const unsigned int *q = reinterpret_cast<const unsigned int *>(img.constScanLine(0));
        EXPECT_EQ(q[0], zRgb(t->gamma[0x40], t->gamma[0x80], 0));
        EXPECT_EQ(q[1], 0xffffffffu);
        EXPECT_EQ(q[2], 0xff000000u);
    }
    EXPECT_EQ(ZGuiApplicationPrivate::instance(), nullptr);
}

TEST(ZImageConversions, GammaTablesAreBuiltOnceAcrossThreads)
{
    ZGuiApplicationPrivate app;
    ASSERT_TRUE(app.setGamma(1.8));
    std::vector<const ZDrawHelperGammaTables *> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&app, &seen, i] { seen[i] = app.gammaTables(); });
    for (std::thread &t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const ZDrawHelperGammaTables *t : seen)
        EXPECT_EQ(t, seen[0]);
    EXPECT_EQ(seen[0]->gamma[128], (int)std::lround(255 * std::pow(128 / 255.0, 1.8)));
}

// Through the public entry points: an opaque gradient to each direct format and back loses no
// more than the format's channel step.
TEST(ZImageConversions, PublicRoundTripsWithinChannelStep)
{
    ZImage src(97, 23, ZImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        unsigned int *p = reinterpret_cast<unsigned int *>(src.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            p[x] = zRgb(x * 255 / 96, y * 11, (x * 5 + y * 3) & 0xff);
    }
    for (int f = ZImage::Format_RGB32; f < ZPixelFormatCount; ++f) {
        const ZImage there = src.convertToFormat(ZImage::Format(f));
        ASSERT_EQ(there.format(), f);
        const ZImage back = there.convertToFormat(ZImage::Format_ARGB32);
        const int step = (1 << (8 - minColourWidth(f))) - 1;
        EXPECT_TRUE(zo_compareImages(back, src, ZoImageTolerance(step, 0, "format" + std::to_string(f))));
    }
}
