// The fast image paths: which format pairs have one, the unscaled blends against a per-pixel
// reference written channel by channel, the scaled and transformed blits against sampling at
// each destination pixel's centre, and a few scaled cases against pixman's nearest filter.
#include "gui/image/zimage.h"
#include "gui/painting/zimageblend_p.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// ---- Reference arithmetic, one channel or field at a time ----

unsigned int mulChannel(unsigned int c, unsigned int a)
{
    const unsigned int t = c * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

unsigned int refByteMul(unsigned int x, unsigned int a)
{
    unsigned int r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= mulChannel((x >> shift) & 0xff, a) << shift;
    return r;
}

// Red and blue scale by ((a + 1) >> 2) / 64, green by (a + 1) / 256, each truncated.
unsigned int refMul565(unsigned int x, unsigned int a)
{
    const unsigned int b = a + 1;
    const unsigned int r = (((x >> 11) & 0x1f) * (b >> 2)) >> 6;
    const unsigned int g = (((x >> 5) & 0x3f) * b) >> 8;
    const unsigned int bl = ((x & 0x1f) * (b >> 2)) >> 6;
    return ((r & 0x1f) << 11) | ((g & 0x3f) << 5) | (bl & 0x1f);
}

unsigned int ref565(unsigned int c)
{
    return (((c >> 19) & 0x1f) << 11) | (((c >> 10) & 0x3f) << 5) | ((c >> 3) & 0x1f);
}

unsigned int refOver(unsigned int d, unsigned int s)
{
    return s + refByteMul(d, 255 - (s >> 24));
}

// The 5-6-5 source-over of the pixel writers.
unsigned int refOver565(unsigned int d, unsigned int s)
{
    const unsigned int alpha = s >> 24;
    if (alpha == 0)
        return d;
    unsigned int v = ref565(s);
    if (alpha < 255)
        v += refMul565(d, 255 - alpha);
    return v & 0xffff;
}

// The unscaled 5-6-5 source-over, which rounds each field with its own constant.
unsigned int refOver565Inline(unsigned int d, unsigned int s)
{
    const unsigned int alpha = s >> 24;
    if (alpha == 255)
        return ref565(s);
    if (alpha == 0)
        return d;
    const unsigned int ia = 255 - alpha;
    const unsigned int pr = (d & 0xf800) * ia, pg = (d & 0x07e0) * ia, pb = (d & 0x001f) * ia;
    const unsigned int rr = ((s >> 8) & 0xf800) + ((pr + (pr >> 8) + 0x8000) >> 8);
    const unsigned int rg = ((s >> 5) & 0x07e0) + ((pg + (pg >> 8) + 0x0400) >> 8);
    const unsigned int rb = ((s >> 3) & 0x001f) + ((pb + (pb >> 8) + 0x0010) >> 8);
    return ((rr & 0xf800) | (rg & 0x07e0) | rb) & 0xffff;
}

unsigned int factor(int constAlpha) { return (255u * unsigned(constAlpha)) >> 8; }

enum class Kind { Rgb565, Argb32PmOnto565, Rgb32Onto565, Argb32PmOntoArgb32Pm, Rgb32OntoRgb32 };

// What each fast path does to one pixel, from the formulas alone.
unsigned int refBlend(Kind kind, int ca, unsigned int d, unsigned int s)
{
    const unsigned int a = factor(ca);
    switch (kind) {
    case Kind::Rgb565:
        if (ca == 256)
            return s;
        if (ca == 0)
            return d;
        return (refMul565(s, a) + refMul565(d, 255 - a)) & 0xffff;
    case Kind::Rgb32Onto565:
        if (ca == 256)
            return ref565(s);
        [[fallthrough]]; // other opacities blend as premultiplied sources
    case Kind::Argb32PmOnto565: {
        if (ca == 256)
            return refOver565Inline(d, s);
        const unsigned int sa = refByteMul(s, a);
        return (ref565(sa) + refMul565(d, 255 - (sa >> 24))) & 0xffff;
    }
    case Kind::Rgb32OntoRgb32:
        if (ca == 256)
            return s;
        [[fallthrough]];
    case Kind::Argb32PmOntoArgb32Pm:
        if (ca == 256)
            return s >= 0xff000000u ? s : (s == 0 ? d : refOver(d, s));
        if (ca == 0)
            return d;
        return refOver(d, refByteMul(s, a));
    }
    return 0;
}

constexpr int RGB32 = ZImage::Format_RGB32;
constexpr int PM = ZImage::Format_ARGB32_Premultiplied;
constexpr int RGB16 = ZImage::Format_RGB565;
constexpr int RGBX = ZImage::Format_RGBX8888;
constexpr int RGBAPM = ZImage::Format_RGBA8888_Premultiplied;

struct Pair
{
    int dst;
    int src;
    Kind kind;
    bool scaled; // has scale and transform entries too
};

const Pair kPairs[] = {
    {RGB32, RGB32, Kind::Rgb32OntoRgb32, true},
    {RGB32, PM, Kind::Argb32PmOntoArgb32Pm, true},
    {PM, RGB32, Kind::Rgb32OntoRgb32, true},
    {PM, PM, Kind::Argb32PmOntoArgb32Pm, true},
    {RGB16, RGB32, Kind::Rgb32Onto565, false},
    {RGB16, PM, Kind::Argb32PmOnto565, true},
    {RGB16, RGB16, Kind::Rgb565, true},
    {RGBX, RGBX, Kind::Rgb32OntoRgb32, true},
    {RGBX, RGBAPM, Kind::Argb32PmOntoArgb32Pm, true},
    {RGBAPM, RGBX, Kind::Rgb32OntoRgb32, true},
    {RGBAPM, RGBAPM, Kind::Argb32PmOntoArgb32Pm, true},
};

int bytesPerPixel(int format) { return format == RGB16 ? 2 : 4; }
bool opaqueSource(int format) { return format == RGB32 || format == RGBX; }

// Pixel values that reach every branch: empty, opaque, nearly empty, half and random
// premultiplied pixels (colour never above alpha).
unsigned int randomPixel(std::mt19937 &rng, int format)
{
    if (format == RGB16)
        return rng() & 0xffff;
    if (opaqueSource(format))
        return 0xff000000u | (rng() & 0xffffff);
    const unsigned int pick = rng() % 8;
    const unsigned int alpha = pick == 0   ? 0
                               : pick == 1 ? 255
                               : pick == 2 ? 1
                               : pick == 3 ? 128
                                           : rng() % 256;
    unsigned int p = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
        p |= (alpha ? rng() % (alpha + 1) : 0) << shift;
    return p;
}

// An image as raw memory with padded lines, read and written as words of its pixel size.
struct Buffer
{
    Buffer(int format, int width, int height, int pad = 3)
        : format(format), width(width), height(height),
          bpl((width + pad) * bytesPerPixel(format)), bytes(size_t(bpl) * height)
    {
    }
    unsigned int pixel(int x, int y) const
    {
        const uchar *p = bytes.data() + size_t(y) * bpl + size_t(x) * bytesPerPixel(format);
        if (bytesPerPixel(format) == 2) {
            zuint16 v;
            std::memcpy(&v, p, 2);
            return v;
        }
        unsigned int v;
        std::memcpy(&v, p, 4);
        return v;
    }
    void setPixel(int x, int y, unsigned int v)
    {
        uchar *p = bytes.data() + size_t(y) * bpl + size_t(x) * bytesPerPixel(format);
        if (bytesPerPixel(format) == 2) {
            const zuint16 w = zuint16(v);
            std::memcpy(p, &w, 2);
        } else {
            std::memcpy(p, &v, 4);
        }
    }
    uchar *at(int x, int y)
    {
        return bytes.data() + size_t(y) * bpl + size_t(x) * bytesPerPixel(format);
    }
    void fillRandom(std::mt19937 &rng)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                setPixel(x, y, randomPixel(rng, format));
    }
    int format;
    int width;
    int height;
    int bpl;
    std::vector<uchar> bytes;
};

// ---- Tables ----

TEST(ImageBlendTablesTest, OnlyTheListedPairsHaveEntries)
{
    for (int d = 0; d < ZPixelFormatCount; ++d) {
        for (int s = 0; s < ZPixelFormatCount; ++s) {
            const Pair *pair = nullptr;
            for (const Pair &p : kPairs)
                if (p.dst == d && p.src == s)
                    pair = &p;
            EXPECT_EQ(zo_image_blend_table[d][s] != nullptr, pair != nullptr) << d << " " << s;
            const bool scaled = pair && pair->scaled;
            EXPECT_EQ(zo_image_scale_table[d][s] != nullptr, scaled) << d << " " << s;
            EXPECT_EQ(zo_image_transform_table[d][s] != nullptr, scaled) << d << " " << s;
        }
    }
    // The byte-order twins share the functions of the ARGB formats.
    EXPECT_EQ(zo_image_blend_table[RGBAPM][RGBAPM], &zo_blend_argb32pm_onto_argb32pm);
    EXPECT_EQ(zo_image_blend_table[RGBAPM][RGBX], &zo_blend_rgb32_onto_rgb32);
    EXPECT_EQ(zo_image_scale_table[RGBX][RGBAPM], &zo_scale_argb32pm_onto_argb32pm);
    EXPECT_EQ(zo_image_transform_table[RGB16][PM], &zo_transform_argb32pm_onto_rgb565);
    EXPECT_EQ(zo_image_blend_table[RGB32][ZImage::Format_ARGB32], nullptr);
}

// ---- Unscaled blends ----

TEST(ImageBlendTest, EveryEntryMatchesThePerPixelReference)
{
    // Widths around the 8-pixel unrolling and the 64-pixel block-copy threshold; a destination
    // starting one pixel in puts 16-bit rows on addresses that are not 4-byte aligned.
    const int widths[] = {1, 2, 7, 8, 9, 63, 64, 65, 130};
    const int alphas[] = {256, 255, 128, 1, 0};
    std::mt19937 rng(43);
    for (const Pair &pair : kPairs) {
        for (int w : widths) {
            for (int ca : alphas) {
                for (int offset : {0, 1}) {
                    const int h = 3;
                    Buffer src(pair.src, w + 2, h + 2);
                    Buffer dst(pair.dst, w + 4, h + 2);
                    src.fillRandom(rng);
                    dst.fillRandom(rng);
                    if (pair.dst == PM || pair.dst == RGBAPM)
                        for (int x = 0; x < 4; ++x)
                            dst.setPixel(x, 1, 0xffffffffu); // a white backdrop row
                    const Buffer before = dst;
                    zo_image_blend_table[pair.dst][pair.src](dst.at(offset, 1), dst.bpl,
                                                             src.at(1, 1), src.bpl, w, h, ca);
                    for (int y = 0; y < dst.height; ++y) {
                        for (int x = 0; x < dst.width; ++x) {
                            const bool inside = x >= offset && x < offset + w && y >= 1 && y <= h;
                            const unsigned int expected =
                                inside ? refBlend(pair.kind, ca, before.pixel(x, y),
                                                  src.pixel(x - offset + 1, y))
                                       : before.pixel(x, y);
                            ASSERT_EQ(dst.pixel(x, y), expected)
                                << "pair " << pair.dst << "/" << pair.src << " w " << w << " ca "
                                << ca << " offset " << offset << " at " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(ImageBlendTest, KnownPixels)
{
    struct Case
    {
        ImageBlendFunc func;
        unsigned int dst;
        unsigned int src;
        int ca;
        unsigned int expected;
    };
    const Case cases[] = {
        {zo_blend_argb32pm_onto_rgb565, 0x1234, 0xff102030u, 256, 0x1106},
        {zo_blend_argb32pm_onto_rgb565, 0x1234, 0x00000000u, 256, 0x1234},
        {zo_blend_argb32pm_onto_rgb565, 0x0842, 0x01000000u, 256, 0x0842},
        {zo_blend_argb32pm_onto_rgb565, 0xffff, 0x80404040u, 256, 0xbdf7},
        // Through the constant-alpha path every pixel is rewritten, an empty one with itself.
        {zo_blend_argb32pm_onto_rgb565, 0x1234, 0x00000000u, 0, 0x1234},
        {zo_blend_argb32pm_onto_argb32pm, 0xffffffffu, 0x80404040u, 256, 0xffbfbfbfu},
        {zo_blend_argb32pm_onto_argb32pm, 0x11223344u, 0x00000000u, 256, 0x11223344u},
        {zo_blend_argb32pm_onto_argb32pm, 0x11223344u, 0xff000000u, 256, 0xff000000u},
        {zo_blend_rgb32_onto_rgb32, 0x11223344u, 0x7f102030u, 256, 0x7f102030u},
        // a = 127 at constant alpha 128: 0xff204080 scaled to 0x7f102040 over opaque black.
        {zo_blend_rgb32_onto_rgb32, 0xff000000u, 0xff204080u, 128, 0xff102040u},
    };
    for (const Case &c : cases) {
        const bool wide =
            c.func == zo_blend_argb32pm_onto_argb32pm || c.func == zo_blend_rgb32_onto_rgb32;
        unsigned int d32 = c.dst;
        zuint16 d16 = zuint16(c.dst);
        uchar *d = wide ? reinterpret_cast<uchar *>(&d32) : reinterpret_cast<uchar *>(&d16);
        c.func(d, 4, reinterpret_cast<const uchar *>(&c.src), 4, 1, 1, c.ca);
        EXPECT_EQ(wide ? d32 : d16, c.expected) << std::hex << c.dst << " " << c.src << " " << c.ca;
    }
}

TEST(ImageBlendTest, FiveSixFiveWriterRoundsApartFromTheUnscaledPath)
{
    // The same pixels as in KnownPixels: the first rounds apart, the second agrees.
    zuint16 d = 0x0842;
    Argb32PmOntoRgb565Writer().writePixel(&d, 0x01000000u);
    EXPECT_EQ(d, 0x0021);
    d = 0xffff;
    Argb32PmOntoRgb565Writer().writePixel(&d, 0x80404040u);
    EXPECT_EQ(d, 0xbdf7);
}

// ---- Geometry of the scaled and transformed blits ----

// Source pixel (col, row) carries its own position, so a destination pixel tells which source
// pixel it was sampled from; destination pixels start at 0, which no source pixel has.
unsigned int code(int col, int row) { return 0xff000000u | unsigned(row) << 12 | unsigned(col); }

struct Sample
{
    int col = -1; // -1: not drawn
    int row = -1;
    bool operator==(const Sample &o) const { return col == o.col && row == o.row; }
};

using SampleMap = std::vector<Sample>; // one per destination pixel, row after row

Buffer codedSource(int width, int height, int pad = 3)
{
    Buffer src(RGB32, width, height, pad);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            src.setPixel(x, y, code(x, y));
    return src;
}

SampleMap decode(const Buffer &dst)
{
    SampleMap map(size_t(dst.width) * dst.height);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            const unsigned int v = dst.pixel(x, y);
            if (v)
                map[size_t(y) * dst.width + x] = {int(v & 0xfff), int((v >> 12) & 0xfff)};
        }
    return map;
}

int countDifferences(const SampleMap &a, const SampleMap &b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += !(a[i] == b[i]);
    return n;
}

// The largest difference of a source column or row between two maps, where both draw.
int maxIndexDistance(const SampleMap &a, const SampleMap &b)
{
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].col >= 0 && b[i].col >= 0)
            d = zMax(d, zMax(std::abs(a[i].col - b[i].col), std::abs(a[i].row - b[i].row)));
    return d;
}

int countDrawn(const SampleMap &m)
{
    int n = 0;
    for (const Sample &s : m)
        n += s.col >= 0;
    return n;
}

// The nearest source index of a position: a position exactly on a pixel edge belongs to the
// pixel before it in the direction of travel.
int nearestIndex(double p, bool forward)
{
    return forward ? int(std::ceil(p)) - 1 : int(std::floor(p));
}

// Sampling at the centre of each destination pixel of the rounded target rectangle.
SampleMap referenceScale(int dstW, int dstH, int srcW, int srcH, const ZRectF &t,
                         const ZRectF &s, const ZRect &clip)
{
    SampleMap map(size_t(dstW) * dstH);
    int x1 = zRound(t.left()), x2 = zRound(t.right());
    int y1 = zRound(t.top()), y2 = zRound(t.bottom());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const double fx = s.width() / t.width(), fy = s.height() / t.height();
    for (int y = zMax(y1, clip.top()); y < zMin(y2, clip.y() + clip.height()); ++y) {
        const int row = nearestIndex(s.top() + (y + 0.5 - t.top()) * fy, fy > 0);
        for (int x = zMax(x1, clip.left()); x < zMin(x2, clip.x() + clip.width()); ++x) {
            const int col = nearestIndex(s.left() + (x + 0.5 - t.left()) * fx, fx > 0);
            if (col >= 0 && col < srcW && row >= 0 && row < srcH)
                map[size_t(y) * dstW + x] = {col, row};
        }
    }
    return map;
}

SampleMap runScale(int dstW, int dstH, const Buffer &src, const ZRectF &t, const ZRectF &s,
                   const ZRect &clip)
{
    Buffer dst(RGB32, dstW, dstH, 0);
    zo_scale_rgb32_onto_rgb32(dst.at(0, 0), dst.bpl, src.bytes.data(), src.bpl, src.height, t, s,
                              clip, 256);
    return decode(dst);
}

struct ScaleCase
{
    const char *name;
    ZRectF target;
    ZRectF source;
    ZRect clip;
    int allowed; // destination pixels that may differ from centre sampling
};

// Scale factors whose 16.16 steps are exact (2, 1/2, 1.6, 4/5, 4) sample exactly at the
// centres; 1.5 and fractional rectangles step with a truncated increment and may drift by one
// source pixel at a few places.
const ScaleCase kScaleCases[] = {
    {"double", ZRectF(0, 0, 20, 20), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"half", ZRectF(0, 0, 5, 5), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"mirroredX", ZRectF(10, 0, -10, 10), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"mirroredY", ZRectF(3, 12, 20, -10), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"mirroredBoth", ZRectF(40, 33, -16, -16), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"fourFifths", ZRectF(3, 2, 8, 8), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"subRect", ZRectF(5, 5, 20, 16), ZRectF(2, 3, 5, 4), ZRect(0, 0, 100, 100), 0},
    {"clipEverySide", ZRectF(-5, -6, 40, 40), ZRectF(0, 0, 10, 10), ZRect(2, 3, 15, 12), 0},
    {"clipMirrored", ZRectF(35, 34, -40, -40), ZRectF(0, 0, 10, 10), ZRect(2, 3, 15, 12), 0},
    {"clipRightExclusive", ZRectF(0, 0, 15, 15), ZRectF(0, 0, 12, 12), ZRect(0, 0, 10, 10), 0},
    {"threeHalves", ZRectF(0, 0, 15, 15), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"fractional", ZRectF(2.3, 1.7, 12.5, 7.25), ZRectF(1, 2, 8, 5), ZRect(0, 0, 100, 100), 0},
    {"outsideClip", ZRectF(50, 50, 10, 10), ZRectF(0, 0, 10, 10), ZRect(0, 0, 40, 40), 0},
    {"thinnerThanAPixel", ZRectF(3.2, 0, 0.2, 10), ZRectF(0, 0, 10, 10), ZRect(0, 0, 100, 100), 0},
    {"fourTimes", ZRectF(1, 1, 48, 40), ZRectF(0, 0, 12, 10), ZRect(0, 0, 100, 100), 0},
};

TEST(ImageScaleTest, SamplesTheCentreOfEachDestinationPixel)
{
    const Buffer src = codedSource(12, 12);
    for (const ScaleCase &c : kScaleCases) {
        const SampleMap actual = runScale(64, 64, src, c.target, c.source, c.clip);
        const SampleMap expected = referenceScale(64, 64, 12, 12, c.target, c.source, c.clip);
        const int diff = countDifferences(actual, expected);
        EXPECT_LE(diff, c.allowed) << c.name << ": " << diff << " of " << countDrawn(expected);
    }
}

TEST(ImageScaleTest, StepsAndEdges)
{
    // Twice a 10-pixel-wide 16-bit source: every destination column is drawn and the last
    // one samples column 9.
    {
        Buffer src(RGB16, 10, 10, 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                src.setPixel(x, y, unsigned(y * 10 + x + 1));
        Buffer dst(RGB16, 30, 30, 0);
        zo_scale_rgb565_onto_rgb565(dst.at(0, 0), dst.bpl, src.bytes.data(), src.bpl, 10,
                                    ZRectF(0, 0, 20, 20), ZRectF(0, 0, 10, 10),
                                    ZRect(0, 0, 30, 30), 256);
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(dst.pixel(x, 19), unsigned(90 + x / 2 + 1)) << x;
        EXPECT_EQ(dst.pixel(20, 19), 0u);
        EXPECT_EQ(dst.pixel(19, 20), 0u);
    }
    // A source rectangle half a pixel taller (or wider) than the image: the last destination row
    // (column) would sample one past the end and is left out. The source has no padding, so a
    // read past its last row or column is caught by the address sanitizer.
    struct Guard
    {
        ZRectF source;
        int lastCol;
        int lastRow;
    };
    const Guard guards[] = {{ZRectF(0, 0, 10, 10.5), 19, 18}, {ZRectF(0, 0, 10.5, 10), 18, 19}};
    for (const Guard &g : guards) {
        const Buffer src = codedSource(10, 10, 0);
        const SampleMap m = runScale(24, 24, src, ZRectF(0, 0, 20, 20), g.source, ZRect(0, 0, 24, 24));
        int lastCol = -1, lastRow = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (m[size_t(y) * 24 + x].col >= 0) {
                    lastCol = zMax(lastCol, x);
                    lastRow = zMax(lastRow, y);
                }
        EXPECT_EQ(lastCol, g.lastCol);
        EXPECT_EQ(lastRow, g.lastRow);
        EXPECT_EQ(countDifferences(m, referenceScale(24, 24, 10, 10, ZRectF(0, 0, 20, 20),
                                                     g.source, ZRect(0, 0, 24, 24))),
                  0);
    }
}

// What one pixel writer does, from the formulas; kind and constant alpha select the writer.
unsigned int refWriter(Kind kind, int ca, unsigned int d, unsigned int s)
{
    const unsigned int a = factor(ca);
    switch (kind) {
    case Kind::Rgb565:
        return ca == 256 ? s : (refMul565(s, a) + refMul565(d, 255 - a)) & 0xffff;
    case Kind::Argb32PmOnto565:
    case Kind::Rgb32Onto565:
        return refOver565(d, ca == 256 ? s : refByteMul(s, a));
    case Kind::Rgb32OntoRgb32:
        return ca == 256 ? s : refByteMul(s, a) + refByteMul(d, 255 - a);
    case Kind::Argb32PmOntoArgb32Pm:
        return refOver(d, ca == 256 ? s : refByteMul(s, a));
    }
    return 0;
}

// Every scale and transform entry, at every constant alpha, writes refWriter of the pixel the
// geometry selects (found with a coded source through the copying entry) and nothing else.
template <typename Run>
void checkEntriesAgainstWriters(Run run, const char *what)
{
    std::mt19937 rng(7);
    const int W = 48, H = 40;
    const Buffer coded = codedSource(12, 12);
    Buffer probe(RGB32, W, H, 0);
    run(zo_image_transform_table[RGB32][RGB32], zo_image_scale_table[RGB32][RGB32], probe, coded,
        256);
    const SampleMap map = decode(probe);
    ASSERT_GT(countDrawn(map), 50) << what;
    for (const Pair &pair : kPairs) {
        if (!pair.scaled)
            continue;
        for (int ca : {256, 255, 128, 1, 0}) {
            Buffer src(pair.src, 12, 12);
            src.fillRandom(rng);
            Buffer dst(pair.dst, W, H, 0);
            dst.fillRandom(rng);
            const Buffer before = dst;
            run(zo_image_transform_table[pair.dst][pair.src], zo_image_scale_table[pair.dst][pair.src],
                dst, src, ca);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Sample &smp = map[size_t(y) * W + x];
                    const unsigned int d = before.pixel(x, y);
                    const unsigned int expected =
                        smp.col < 0 ? d : refWriter(pair.kind, ca, d, src.pixel(smp.col, smp.row));
                    ASSERT_EQ(dst.pixel(x, y), expected)
                        << what << " pair " << pair.dst << "/" << pair.src << " ca " << ca
                        << " at " << x << "," << y;
                }
        }
    }
}

TEST(ImageScaleTest, EveryEntryCombinesThroughItsWriter)
{
    // Mirrored in x and wider than 8 pixels, so the 16-bit loop runs unrolled and its tail.
    checkEntriesAgainstWriters(
        [](ImageTransformFunc, ImageScaleFunc scale, Buffer &dst, const Buffer &src, int ca) {
            scale(dst.at(0, 0), dst.bpl, src.bytes.data(), src.bpl, src.height,
                  ZRectF(40.5, 2, -37, 30), ZRectF(1, 0, 10, 12), ZRect(1, 1, 45, 38), ca);
        },
        "scale");
}

// pixman's nearest filter samples the same centres; for exact steps both pick the same pixels.
// The tie rules agree only when not mirrored: a mirrored centre exactly on a pixel edge takes
// the pixel before it in the direction of travel here and the lower one in pixman, so the
// mirrored cases use factors whose centres never land on an edge. RGB32 is compared exactly
// (a copy), ARGB32PM source-over within 1 per channel (pixman rounds its products differently).
TEST(ImageScaleTest, AgreesWithPixmanNearest)
{
    struct Case
    {
        int x, y;       // target position
        double sx, sy;  // scale, negative mirrors
        bool over;
    };
    const Case cases[] = {
        {3, 4, 2, 2, false},      {0, 0, 0.5, 0.5, false}, {5, 2, 1.6, 0.8, false},
        {1, 1, -2, 2, false},     {2, 3, 4, -2, false},  {3, 4, 2, 2, true},
        {7, 1, -1.6, 1.25, true},
    };
    const int SW = 20, SH = 20, DW = 96, DH = 96;
    std::mt19937 rng(11);
    for (const Case &c : cases) {
        const int format = c.over ? PM : RGB32;
        Buffer src(format, SW, SH, 0);
        src.fillRandom(rng);
        Buffer ours(format, DW, DH, 0);
        ours.fillRandom(rng);
        Buffer theirs = ours;
        const double tw = SW * c.sx, th = SH * c.sy;
        // A negative size puts the target's left (top) edge on its right (bottom).
        const ZRectF target(c.sx < 0 ? c.x - tw : c.x, c.sy < 0 ? c.y - th : c.y, tw, th);
        zo_image_scale_table[format][format](ours.at(0, 0), ours.bpl, src.bytes.data(), src.bpl,
                                             SH, target, ZRectF(0, 0, SW, SH),
                                             ZRect(0, 0, DW, DH), 256);

        const pixman_format_code_t pf = c.over ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
        pixman_image_t *ps = pixman_image_create_bits(
            pf, SW, SH, reinterpret_cast<uint32_t *>(src.bytes.data()), src.bpl);
        pixman_image_t *pd = pixman_image_create_bits(
            pf, DW, DH, reinterpret_cast<uint32_t *>(theirs.bytes.data()), theirs.bpl);
        // Destination-relative coordinates map back into the source.
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        m.matrix[0][0] = pixman_double_to_fixed(1 / c.sx);
        m.matrix[1][1] = pixman_double_to_fixed(1 / c.sy);
        m.matrix[0][2] = c.sx < 0 ? pixman_int_to_fixed(SW) : 0;
        m.matrix[1][2] = c.sy < 0 ? pixman_int_to_fixed(SH) : 0;
        pixman_image_set_transform(ps, &m);
        pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
        const int x1 = int(std::lround(zMin(target.left(), target.right())));
        const int y1 = int(std::lround(zMin(target.top(), target.bottom())));
        pixman_image_composite32(c.over ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0,
                                 0, 0, x1, y1, int(std::fabs(tw)), int(std::fabs(th)));
        pixman_image_unref(ps);
        pixman_image_unref(pd);

        int maxDiff = 0;
        for (int y = 0; y < DH; ++y)
            for (int x = 0; x < DW; ++x)
                for (int shift = 0; shift < 32; shift += 8) {
                    const int a = int((ours.pixel(x, y) >> shift) & 0xff);
                    const int b = int((theirs.pixel(x, y) >> shift) & 0xff);
                    maxDiff = zMax(maxDiff, std::abs(a - b));
                }
        EXPECT_LE(maxDiff, c.over ? 1 : 0) << c.x << "," << c.y << " scale " << c.sx << " x " << c.sy;
    }
}

// ---- Transformed blits ----

// Maps each destination pixel centre back through the transform into the source rectangle and
// samples the nearest pixel there; a centre outside the source rectangle is not drawn.
SampleMap referenceTransform(int dstW, int dstH, const ZRectF &t, const ZRectF &s,
                             const ZRect &clip, const ZTransform &m)
{
    SampleMap map(size_t(dstW) * dstH);
    bool invertible = false;
    const ZTransform inv = m.inverted(&invertible);
    EXPECT_TRUE(invertible);
    for (int y = zMax(0, clip.top()); y < zMin(dstH, clip.y() + clip.height()); ++y)
        for (int x = zMax(0, clip.left()); x < zMin(dstW, clip.x() + clip.width()); ++x) {
            double tx, ty;
            inv.map(x + 0.5, y + 0.5, &tx, &ty);
            const double u = s.left() + (tx - t.left()) * s.width() / t.width();
            const double v = s.top() + (ty - t.top()) * s.height() / t.height();
            if (u < s.left() || u >= s.right() || v < s.top() || v >= s.bottom())
                continue;
            map[size_t(y) * dstW + x] = {int(std::floor(u)), int(std::floor(v))};
        }
    return map;
}

SampleMap runTransform(int dstW, int dstH, const Buffer &src, const ZRectF &t, const ZRectF &s,
                       const ZRect &clip, const ZTransform &m)
{
    Buffer dst(RGB32, dstW, dstH, 0);
    zo_transform_rgb32_onto_rgb32(dst.at(0, 0), dst.bpl, src.bytes.data(), src.bpl, t, s, clip,
                                  m, 256);
    return decode(dst);
}

ZTransform rotationAbout(double degrees, double cx, double cy)
{
    ZTransform m;
    m.translate(cx, cy);
    m.rotate(degrees);
    m.translate(-cx, -cy);
    return m;
}

struct TransformCase
{
    const char *name;
    ZTransform transform;
    ZRectF target;
    ZRect clip;
    int allowed;     // destination pixels that may differ from centre sampling
    int maxDistance; // largest source index error where both draw
};

ZTransform projective()
{
    // x' = (x + 4) / w, y' = (y + 2) / w with w = 1 + x / 500 + y / 1000.
    return ZTransform(1, 0, 0.002, 0, 1, 0.001, 4, 2, 1);
}

ZTransform shearX()
{
    ZTransform m;
    m.translate(2, 6);
    m.shear(0.4, 0);
    return m;
}

// A 12 x 12 source stretched onto a 24 x 20 target, through transforms that leave it inside
// a 64 x 64 destination.
const ZRectF kTarget(20, 22, 24, 20);

const TransformCase kTransformCases[] = {
    {"translation", ZTransform::fromTranslate(3, 5), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate90", rotationAbout(90, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate180", rotationAbout(180, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate30", rotationAbout(30, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate120", rotationAbout(120, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate210", rotationAbout(210, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"rotate300", rotationAbout(300, 32, 32), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    {"shearTopTies", shearX(), kTarget, ZRect(0, 0, 64, 64), 0, 0},
    // The device-to-source map is fitted through three corners only, so a projective
    // transform is sampled through an affine approximation: 199 of 876 pixels (23 %) differ,
    // by at most one source pixel.
    {"projective", projective(), ZRectF(4, 6, 36, 30), ZRect(0, 0, 64, 64), 199, 1},
    {"rotate30Clipped", rotationAbout(30, 32, 32), kTarget, ZRect(24, 20, 14, 17), 0, 0},
    {"rotate120Clipped", rotationAbout(120, 32, 32), kTarget, ZRect(10, 30, 40, 9), 0, 0},
};

TEST(ImageTransformTest, WorkedTranslation)
{
    const Buffer src = codedSource(4, 4, 0);
    const SampleMap m = runTransform(8, 8, src, ZRectF(0, 0, 4, 4), ZRectF(0, 0, 4, 4),
                                     ZRect(0, 0, 8, 8), ZTransform::fromTranslate(1, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Sample &smp = m[size_t(y) * 8 + x];
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            EXPECT_EQ(smp.col, inside ? x - 1 : -1) << x << "," << y;
            EXPECT_EQ(smp.row, inside ? y - 1 : -1) << x << "," << y;
        }
}

TEST(ImageTransformTest, EdgePixelsOutsideTheSourceAreClamped)
{
    // Turned half way round about (2.25, 2.25): the device square spans 0.5 to 4.5, so the
    // centres of column 4 and row 4 lie exactly on the source's left and top edges. They
    // round to source index -1 and must be drawn with index 0, not read before the image
    // (which has no padding) or skipped.
    const Buffer src = codedSource(4, 4, 0);
    const SampleMap m = runTransform(8, 8, src, ZRectF(0, 0, 4, 4), ZRectF(0, 0, 4, 4),
                                     ZRect(0, 0, 8, 8), ZTransform(-1, 0, 0, -1, 4.5, 4.5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Sample &smp = m[size_t(y) * 8 + x];
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            EXPECT_EQ(smp.col, inside ? zMax(0, 3 - x) : -1) << x << "," << y;
            EXPECT_EQ(smp.row, inside ? zMax(0, 3 - y) : -1) << x << "," << y;
        }
}

TEST(ImageTransformTest, SamplesTheCentreOfEachDevicePixel)
{
    const Buffer src = codedSource(12, 12, 0);
    const ZRectF source(0, 0, 12, 12);
    for (const TransformCase &c : kTransformCases) {
        const SampleMap actual = runTransform(64, 64, src, c.target, source, c.clip, c.transform);
        const SampleMap expected = referenceTransform(64, 64, c.target, source, c.clip, c.transform);
        const int diff = countDifferences(actual, expected);
        EXPECT_GT(countDrawn(expected), 0) << c.name;
        EXPECT_LE(diff, c.allowed) << c.name << ": " << diff << " of " << countDrawn(expected);
        EXPECT_LE(maxIndexDistance(actual, expected), c.maxDistance) << c.name;
    }
}

TEST(ImageTransformTest, ClippingOnlyRemovesPixels)
{
    // The clipped blit draws exactly the unclipped one's pixels inside the clip, when the clip
    // cuts rows off the top, columns off either side, or everything.
    const Buffer src = codedSource(12, 12, 0);
    const ZRectF source(0, 0, 12, 12);
    const ZRect clips[] = {ZRect(0, 30, 64, 34), ZRect(30, 0, 5, 64), ZRect(0, 0, 28, 29),
                           ZRect(33, 35, 31, 29), ZRect(0, 0, 64, 1), ZRect(60, 60, 4, 4)};
    for (double degrees : {30.0, 135.0, 250.0}) {
        const ZTransform m = rotationAbout(degrees, 32, 32);
        const SampleMap whole = runTransform(64, 64, src, kTarget, source, ZRect(0, 0, 64, 64), m);
        for (const ZRect &clip : clips) {
            SampleMap expected = whole;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (!clip.contains(x, y))
                        expected[size_t(y) * 64 + x] = Sample();
            const SampleMap actual = runTransform(64, 64, src, kTarget, source, clip, m);
            EXPECT_EQ(countDifferences(actual, expected), 0)
                << degrees << " clip " << clip.x() << "," << clip.y() << " " << clip.width()
                << "x" << clip.height();
        }
    }
}

TEST(ImageTransformTest, SingularTransformDrawsNothing)
{
    const Buffer src = codedSource(12, 12, 0);
    ZTransform flat = rotationAbout(30, 32, 32);
    flat.scale(1, 0);
    const SampleMap m =
        runTransform(64, 64, src, kTarget, ZRectF(0, 0, 12, 12), ZRect(0, 0, 64, 64), flat);
    EXPECT_EQ(countDrawn(m), 0);
}

TEST(ImageTransformTest, EveryEntryCombinesThroughItsWriter)
{
    const ZTransform m = rotationAbout(30, 24, 20);
    checkEntriesAgainstWriters(
        [&m](ImageTransformFunc transform, ImageScaleFunc, Buffer &dst, const Buffer &src, int ca) {
            transform(dst.at(0, 0), dst.bpl, src.bytes.data(), src.bpl, ZRectF(6, 4, 36, 30),
                      ZRectF(0.5, 0, 11, 12), ZRect(1, 2, 44, 37), m, ca);
        },
        "transform");
}

} // namespace
