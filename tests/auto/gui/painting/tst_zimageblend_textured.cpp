// The image blend, scale and transform tables against the general textured path: the same image
// drawn through a table entry and through texture span data with source-over, the same opacity
// and spans over the same device pixels. 32-bit premultiplied arithmetic agrees bit for bit; the
// 16-bit destinations and the opaque-source fade round differently, and those differences are
// measured and bounded per case.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zimageblend_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

typedef unsigned short ushort;

bool is16(int fmt) { return fmt == ZImage::Format_RGB565; }
int pixelBytes(int fmt) { return is16(fmt) ? 2 : 4; }
bool hasAlphaChannel(int fmt)
{
    return fmt == ZImage::Format_ARGB32_Premultiplied
           || fmt == ZImage::Format_RGBA8888_Premultiplied;
}

// Pixels of one format with unpacked lines; premultiplied formats get every alpha from 0 to 255
// (0 and 255 often), the opaque formats alpha or X 255.
struct Image
{
    Image(int fmt, int w, int h, unsigned seed) : format(fmt), width(w), height(h)
    {
        bytesPerLine = w * pixelBytes(fmt) + 8;
        bits.assign(size_t(bytesPerLine) * h, 0);
        std::mt19937 rng(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned v = rng();
                if (is16(fmt)) {
                    line16(y)[x] = ushort(v);
                    continue;
                }
                unsigned a = 255;
                if (hasAlphaChannel(fmt)) {
                    const unsigned pick = rng() % 8;
                    a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xff;
                }
                const unsigned c0 = (v & 0xff) * a / 255, c1 = ((v >> 8) & 0xff) * a / 255,
                               c2 = ((v >> 16) & 0xff) * a / 255;
                line32(y)[x] = (a << 24) | (c2 << 16) | (c1 << 8) | c0;
            }
    }
    unsigned int *line32(int y) { return reinterpret_cast<unsigned int *>(&bits[size_t(y) * bytesPerLine]); }
    ushort *line16(int y) { return reinterpret_cast<ushort *>(&bits[size_t(y) * bytesPerLine]); }
    unsigned int pixel(int x, int y)
    {
        return is16(format) ? line16(y)[x] : line32(y)[x];
    }

    ZRasterBuffer rasterBuffer()
    {
        ZRasterBuffer rb;
        rb.compositionMode = ZPainter::CompositionMode_SourceOver;
        rb.format = format;
        rb.drawHelper = &zo_drawHelpers[format];
        rb.width = width;
        rb.height = height;
        rb.bytesPerLine = bytesPerLine;
        rb.buffer = bits.data();
        return rb;
    }
    void textureOf(ZSpanData &d, int constAlpha) const
    {
        d.type = ZSpanData::Texture;
        d.texture.imageData = bits.data();
        d.texture.width = width;
        d.texture.height = height;
        d.texture.x1 = 0;
        d.texture.y1 = 0;
        d.texture.x2 = width;
        d.texture.y2 = height;
        d.texture.bytesPerLine = bytesPerLine;
        d.texture.format = format;
        d.texture.colorTable = nullptr;
        d.texture.hasAlpha = hasAlphaChannel(format);
        d.texture.type = ZTextureData::Plain;
        d.texture.const_alpha = constAlpha;
    }

    int format, width, height, bytesPerLine;
    std::vector<unsigned char> bits;
};

void setInverse(ZSpanData &d, const ZTransform &deviceToSource)
{
    d.m11 = deviceToSource.m11();
    d.m12 = deviceToSource.m12();
    d.m13 = deviceToSource.m13();
    d.m21 = deviceToSource.m21();
    d.m22 = deviceToSource.m22();
    d.m23 = deviceToSource.m23();
    d.m33 = deviceToSource.m33();
    d.dx = deviceToSource.dx();
    d.dy = deviceToSource.dy();
    d.txop = int(deviceToSource.type());
    d.fastMatrix = deviceToSource.type() <= ZTransform::TxShear;
    d.bilinear = false;
}

// Draws through the general textured path: blendTexture over full-coverage spans.
void drawTextured(Image &dest, const Image &src, const ZTransform &deviceToSource, int constAlpha,
                  const std::vector<ZO_FT_Span> &spans)
{
    ZRasterBuffer rb = dest.rasterBuffer();
    ZSpanData d;
    d.rasterBuffer = &rb;
    src.textureOf(d, constAlpha);
    setInverse(d, deviceToSource);
    blendTexture(int(spans.size()), spans.data(), &d);
}

std::vector<ZO_FT_Span> rectSpans(int x, int y, int w, int h)
{
    std::vector<ZO_FT_Span> spans;
    for (int j = y; j < y + h; ++j)
        spans.push_back({short(x), ushort(w), short(j), 255});
    return spans;
}

// Largest difference of one colour field, in the field's own units (5, 6 or 8 bits).
int fieldDiff(int fmt, unsigned a, unsigned b)
{
    if (is16(fmt)) {
        const int dr = std::abs(int(a >> 11) - int(b >> 11));
        const int dg = std::abs(int((a >> 5) & 0x3f) - int((b >> 5) & 0x3f));
        const int db = std::abs(int(a & 0x1f) - int(b & 0x1f));
        return std::max({dr, dg, db});
    }
    int m = 0;
    for (int s = 0; s < 32; s += 8)
        m = std::max(m, std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)));
    return m;
}

struct Diff
{
    int pixels = 0;
    int differing = 0;
    int maxField = 0;
    double share() const { return pixels ? double(differing) / pixels : 0; }
};

Diff compare(Image &a, Image &b)
{
    Diff diff;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned pa = a.pixel(x, y), pb = b.pixel(x, y);
            ++diff.pixels;
            if (pa != pb) {
                ++diff.differing;
                diff.maxField = std::max(diff.maxField, fieldDiff(a.format, pa, pb));
            }
        }
    return diff;
}

struct Pair
{
    const char *name;
    int dst, src;
};

const Pair kPairs[] = {
    {"rgb32 <- rgb32", ZImage::Format_RGB32, ZImage::Format_RGB32},
    {"rgb32 <- argb32pm", ZImage::Format_RGB32, ZImage::Format_ARGB32_Premultiplied},
    {"argb32pm <- rgb32", ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB32},
    {"argb32pm <- argb32pm", ZImage::Format_ARGB32_Premultiplied,
     ZImage::Format_ARGB32_Premultiplied},
    {"rgb565 <- rgb32", ZImage::Format_RGB565, ZImage::Format_RGB32},
    {"rgb565 <- argb32pm", ZImage::Format_RGB565, ZImage::Format_ARGB32_Premultiplied},
    {"rgb565 <- rgb565", ZImage::Format_RGB565, ZImage::Format_RGB565},
    {"rgbx <- rgbx", ZImage::Format_RGBX8888, ZImage::Format_RGBX8888},
    {"rgbx <- rgba8888pm", ZImage::Format_RGBX8888, ZImage::Format_RGBA8888_Premultiplied},
    {"rgba8888pm <- rgbx", ZImage::Format_RGBA8888_Premultiplied, ZImage::Format_RGBX8888},
    {"rgba8888pm <- rgba8888pm", ZImage::Format_RGBA8888_Premultiplied,
     ZImage::Format_RGBA8888_Premultiplied},
};

const int kAlphas[] = {256, 255, 128, 1};

// What the two sides may differ by, measured per destination and source kind and opacity.
// 32-bit destinations with a premultiplied source compose with the same byteMul formula on both
// sides. An opaque source turns the general path into Source, whose fade rounds once where the
// table's premultiplied fade rounds twice; 16-bit destinations blend 5-6-5 fields with 8-bit
// factors in the tables and through 32-bit pixels or 5-bit factors in the general path.
struct Bound
{
    double share;
    int maxField;
};

Bound boundFor(const Pair &p, int constAlpha)
{
    if (constAlpha == 256 && (!is16(p.dst) || p.src == ZImage::Format_RGB565
                              || p.src == ZImage::Format_RGB32))
        return {0, 0};
    if (!is16(p.dst))
        return hasAlphaChannel(p.src) ? Bound{0, 0} : Bound{0.25, 1};
    return {0.4, 2};
}

void expectWithin(const Diff &diff, const Bound &bound, const std::string &what)
{
    EXPECT_GT(diff.pixels, 0) << what;
    if (bound.share == 0) {
        EXPECT_EQ(diff.differing, 0) << what << ": " << diff.differing << " pixels differ, up to "
                                     << diff.maxField;
        return;
    }
    EXPECT_LE(diff.share(), bound.share) << what;
    EXPECT_LE(diff.maxField, bound.maxField) << what;
}

constexpr int kW = 96, kH = 64; // destination
constexpr int kSrcW = 40, kSrcH = 24;

TEST(ImageBlendTexturedTest, BlendTableMatchesTranslatedTexture)
{
    for (const Pair &p : kPairs) {
        const ImageBlendFunc fn = zo_image_blend_table[p.dst][p.src];
        ASSERT_TRUE(fn) << p.name;
        for (int constAlpha : kAlphas) {
            const std::string what = std::string(p.name) + " alpha " + std::to_string(constAlpha);
            const Image src(p.src, kSrcW, kSrcH, 11);
            Image viaTable(p.dst, kW, kH, 5), viaSpans(p.dst, kW, kH, 5);
            // The area (sx, sy) of the source lands at (dx, dy): one odd x for the 16-bit pairs.
            const int sx = 3, sy = 2, dx = 7, dy = 5, w = 33, h = 19;
            const int sb = pixelBytes(p.src), db = pixelBytes(p.dst);
            fn(viaTable.bits.data() + dy * viaTable.bytesPerLine + dx * db, viaTable.bytesPerLine,
               src.bits.data() + sy * src.bytesPerLine + sx * sb, src.bytesPerLine, w, h,
               constAlpha);
            drawTextured(viaSpans, src, ZTransform(1, 0, 0, 1, sx - dx, sy - dy), constAlpha,
                         rectSpans(dx, dy, w, h));
            const Diff diff = compare(viaTable, viaSpans);
            expectWithin(diff, boundFor(p, constAlpha), what);
        }
    }
}

// Target rectangles whose pixel centres never sample on a texel edge, so that the table's
// rounding of a centre that falls on an edge (towards the lower texel) does not come into play.
struct ScaleCase
{
    const char *name;
    ZRectF target;
    ZRectF source;
};

const ScaleCase kScales[] = {
    {"up 1.5", ZRectF(3.25, 2.25, 60, 36), ZRectF(0, 0, kSrcW, kSrcH)},
    {"down 0.75 of a part", ZRectF(5.3, 4.3, 27, 15), ZRectF(2, 1, 36, 20)},
    {"mirrored both ways", ZRectF(63.25, 38.25, -60, -36), ZRectF(0, 0, kSrcW, kSrcH)},
    {"x up, y down", ZRectF(1.25, 0.3, 90, 18), ZRectF(4, 0, 36, kSrcH)},
};

TEST(ImageBlendTexturedTest, ScaleTableMatchesNearestTexture)
{
    for (const Pair &p : kPairs) {
        const ImageScaleFunc fn = zo_image_scale_table[p.dst][p.src];
        if (p.dst == ZImage::Format_RGB565 && p.src == ZImage::Format_RGB32) {
            EXPECT_FALSE(fn) << p.name;
            continue;
        }
        ASSERT_TRUE(fn) << p.name;
        for (const ScaleCase &c : kScales) {
            for (int constAlpha : kAlphas) {
                const std::string what = std::string(p.name) + ", " + c.name + ", alpha "
                                         + std::to_string(constAlpha);
                const Image src(p.src, kSrcW, kSrcH, 12);
                Image viaTable(p.dst, kW, kH, 6), viaSpans(p.dst, kW, kH, 6);
                fn(viaTable.bits.data(), viaTable.bytesPerLine, src.bits.data(), src.bytesPerLine,
                   src.height, c.target, c.source, ZRect(0, 0, kW, kH), constAlpha);
                // Device to source: x -> S.left + (x - T.left) * S.width / T.width.
                const double m11 = c.source.width() / c.target.width();
                const double m22 = c.source.height() / c.target.height();
                const ZTransform inverse(m11, 0, 0, m22, c.source.left() - c.target.left() * m11,
                                         c.source.top() - c.target.top() * m22);
                const int x1 = zRound(std::min(c.target.left(), c.target.right()));
                const int x2 = zRound(std::max(c.target.left(), c.target.right()));
                const int y1 = zRound(std::min(c.target.top(), c.target.bottom()));
                const int y2 = zRound(std::max(c.target.top(), c.target.bottom()));
                drawTextured(viaSpans, src, inverse, constAlpha, rectSpans(x1, y1, x2 - x1, y2 - y1));
                const Diff diff = compare(viaTable, viaSpans);
                expectWithin(diff, boundFor(p, constAlpha), what);
            }
        }
    }
}

// The transformed blit covers the pixels whose centres lie in the mapped quadrilateral; the
// general path gets exactly those pixels as spans, taken from a copy blit of the same geometry.
std::vector<ZO_FT_Span> coveredSpans(const ZRectF &target, const ZRectF &source,
                                     const ZTransform &t)
{
    Image mask(ZImage::Format_RGB32, kW, kH, 0);
    std::fill(mask.bits.begin(), mask.bits.end(), 0);
    std::vector<unsigned char> white(size_t(kSrcW) * 4 * kSrcH, 0xff);
    zo_transform_rgb32_onto_rgb32(mask.bits.data(), mask.bytesPerLine, white.data(), kSrcW * 4,
                                  target, source, ZRect(0, 0, kW, kH), t, 256);
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW;) {
            if (!mask.line32(y)[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e < kW && mask.line32(y)[e])
                ++e;
            spans.push_back({short(x), ushort(e - x), short(y), 255});
            x = e;
        }
    return spans;
}

struct TransformCase
{
    const char *name;
    ZTransform transform;
    bool exact; // every coefficient and sample position exact in 16.16
};

TEST(ImageBlendTexturedTest, TransformTableMatchesNearestTexture)
{
    // Dyadic coefficients with determinant 1 and a 1/32 offset: both sides see the same 16.16
    // positions and no centre falls on a texel edge. The rotation is sampled from rounded
    // doubles on both sides; there only a centre within a hair of an edge may pick the neighbour.
    const TransformCase cases[] = {
        {"shear", ZTransform(1, 0.25, 0.5, 1.125, 20 + 1.0 / 32, 6 + 1.0 / 32), true},
        {"rotated 30", ZTransform().translate(40.3, 3.7).rotate(30), false},
        {"rotated -100, mirrored", ZTransform().translate(60.6, 40.2).rotate(-100).scale(-1, 1.2),
         false},
    };
    const ZRectF source(0, 0, kSrcW, kSrcH);
    const ZRectF target(0, 0, kSrcW, kSrcH);
    for (const TransformCase &c : cases) {
        const std::vector<ZO_FT_Span> spans = coveredSpans(target, source, c.transform);
        ASSERT_GT(spans.size(), size_t(kSrcH) / 2) << c.name;
        const ZTransform inverse = c.transform.inverted();
        for (const Pair &p : kPairs) {
            const ImageTransformFunc fn = zo_image_transform_table[p.dst][p.src];
            if (p.dst == ZImage::Format_RGB565 && p.src == ZImage::Format_RGB32) {
                EXPECT_FALSE(fn) << p.name;
                continue;
            }
            ASSERT_TRUE(fn) << p.name;
            for (int constAlpha : kAlphas) {
                const std::string what = std::string(p.name) + ", " + c.name + ", alpha "
                                         + std::to_string(constAlpha);
                const Image src(p.src, kSrcW, kSrcH, 13);
                Image viaTable(p.dst, kW, kH, 7), viaSpans(p.dst, kW, kH, 7);
                fn(viaTable.bits.data(), viaTable.bytesPerLine, src.bits.data(), src.bytesPerLine,
                   target, source, ZRect(0, 0, kW, kH), c.transform, constAlpha);
                drawTextured(viaSpans, src, inverse, constAlpha, spans);
                const Bound bound = boundFor(p, constAlpha);
                if (c.exact || bound.share != 0) {
                    expectWithin(compare(viaTable, viaSpans), bound, what);
                    continue;
                }
                // Where the composition agrees, a differing pixel must sample a centre that lies
                // within 1/256 of a texel edge.
                int differing = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        if (viaTable.pixel(x, y) == viaSpans.pixel(x, y))
                            continue;
                        ++differing;
                        double u, v;
                        inverse.map(x + 0.5, y + 0.5, &u, &v);
                        const double du = std::abs(u - std::round(u));
                        const double dv = std::abs(v - std::round(v));
                        EXPECT_LT(std::min(du, dv), 1.0 / 256)
                            << what << " at " << x << "," << y << " samples " << u << "," << v;
                    }
                EXPECT_LE(differing, int(spans.size())) << what;
            }
        }
    }
}

} // namespace
