// Gradient span functions: the vertical fast path against the general path and the per-line
// formula, and whole gradients on 32-bit and 16-bit targets against pixman's composites.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "auto/gui/shared/pixmanfixture.h"

#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpainter.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

typedef unsigned short ushort;

struct Target
{
    Target(int fmt, int w, int h, int mode)
        : pixels(size_t(w) * h * (fmt == ZImage::Format_RGB565 ? 2 : 4) / 4 + 1)
    {
        rb.format = fmt;
        rb.compositionMode = mode;
        rb.drawHelper = &zo_drawHelpers[fmt];
        rb.width = w;
        rb.height = h;
        rb.bytesPerLine = w * (fmt == ZImage::Format_RGB565 ? 2 : 4);
        rb.buffer = reinterpret_cast<unsigned char *>(pixels.data());
    }
    void fillRandom(unsigned seed, bool opaque = false)
    {
        std::mt19937 rng(seed);
        for (unsigned int &p : pixels) {
            const unsigned v = rng();
            const unsigned a = opaque ? 255 : v >> 24;
            p = rb.format == ZImage::Format_RGB565
                        ? v
                        : (a << 24) | ((((v >> 16) & 0xff) * a / 255) << 16)
                                  | ((((v >> 8) & 0xff) * a / 255) << 8) | ((v & 0xff) * a / 255);
        }
    }
    unsigned int *line32(int y) { return reinterpret_cast<unsigned int *>(rb.scanLine(y)); }
    ushort *line16(int y) { return reinterpret_cast<ushort *>(rb.scanLine(y)); }

    std::vector<unsigned int> pixels;
    ZRasterBuffer rb;
};

// Opaque or translucent stops; the table holds entry i = colour at i / 1023, premultiplied.
struct Stops
{
    std::vector<double> pos;
    std::vector<unsigned int> argb; // not premultiplied

    std::vector<unsigned int> table() const
    {
        std::vector<unsigned int> t(GRADIENT_STOPTABLE_SIZE);
        for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
            const double v = i / 1023.0;
            size_t k = 0;
            while (k + 2 < pos.size() && pos[k + 1] < v)
                ++k;
            const double f = std::min(1.0, std::max(0.0, (v - pos[k]) / (pos[k + 1] - pos[k])));
            unsigned int ch[4];
            for (int c = 0; c < 4; ++c) {
                const double a = (argb[k] >> (8 * c)) & 0xff, b = (argb[k + 1] >> (8 * c)) & 0xff;
                ch[c] = unsigned(std::lround(a + (b - a) * f));
            }
            const unsigned al = ch[3];
            t[i] = (al << 24) | ((ch[2] * al + 127) / 255 << 16) | ((ch[1] * al + 127) / 255 << 8)
                   | ((ch[0] * al + 127) / 255);
        }
        return t;
    }
    std::vector<pixman_gradient_stop_t> pixman() const
    {
        std::vector<pixman_gradient_stop_t> out;
        for (size_t i = 0; i < pos.size(); ++i) {
            pixman_gradient_stop_t p;
            p.x = pixman_double_to_fixed(pos[i]);
            p.color.alpha = uint16_t((argb[i] >> 24) * 257);
            p.color.red = uint16_t(((argb[i] >> 16) & 0xff) * 257);
            p.color.green = uint16_t(((argb[i] >> 8) & 0xff) * 257);
            p.color.blue = uint16_t((argb[i] & 0xff) * 257);
            out.push_back(p);
        }
        return out;
    }
};

const Stops kOpaque = {{0, 0.4, 1}, {0xff1040e0, 0xffe0c020, 0xff20a060}};
const Stops kTranslucent = {{0, 1}, {0xff2080ff, 0x40ff4000}};

void setLinear(ZSpanData &d, const std::vector<unsigned int> &table, int spread, double x1,
               double y1, double x2, double y2, bool alpha)
{
    d.type = ZSpanData::LinearGradient;
    d.gradient.spread = spread;
    d.gradient.linear.origin = {x1, y1};
    d.gradient.linear.end = {x2, y2};
    d.gradient.colorTable = table.data();
    d.gradient.alphaColor = alpha;
}

// The colour of line y by the per-line formula: int-truncated step and offset, 8 fraction bits.
unsigned int verticalColor(const ZSpanData &d, int y)
{
    ZLinearGradientSetup s;
    linearGradientSetup(&s, &d);
    const long long yinc = (long long)(s.dy * d.m22 * 1023 * 256);
    const long long off = (long long)(((d.m22 * 0.5 + d.dy) * s.dy + s.off) * 1023 * 256);
    long long pos = (yinc * y + off + 128) >> 8;
    const int spread = d.gradient.spread;
    if (spread == ZGradient::RepeatSpread) {
        pos = ((pos % 1024) + 1024) % 1024;
    } else if (spread == ZGradient::ReflectSpread) {
        pos = ((pos % 2048) + 2048) % 2048;
        if (pos > 1023)
            pos = 2047 - pos;
    } else {
        pos = std::max(0LL, std::min(1023LL, pos));
    }
    return d.gradient.colorTable[pos];
}

// Vertical gradients on 32-bit targets: each span gets its line's colour through the solid
// composition of the mode, without the SourceOver-to-Source substitution.
TEST(GradientSpansTest, VerticalGradientTakesOneColourPerLine)
{
    const std::vector<unsigned int> table = kTranslucent.table();
    struct Case
    {
        double y1, y2, m22, dy;
        int spread;
        int height;
    };
    const Case cases[] = {
        {0, 40, 1, 0, ZGradient::PadSpread, 60},     {10, 3, 1, 0, ZGradient::ReflectSpread, 60},
        {5, 12, 0.5, 3.25, ZGradient::RepeatSpread, 60},
        // a short gradient on a tall target: the position leaves int by line 8200
        {0, 1, 1, 0, ZGradient::RepeatSpread, 9000}, {0, 1, 1, 0, ZGradient::ReflectSpread, 9000},
        {0, 1, 1, 0, ZGradient::PadSpread, 9000},
    };
    for (const Case &c : cases)
        for (int mode : {int(ZPainter::CompositionMode_SourceOver),
                         int(ZPainter::CompositionMode_Screen)}) {
            ZSpanData d;
            setLinear(d, table, c.spread, 7, c.y1, 7, c.y2, true);
            d.m22 = c.m22;
            d.dy = c.dy;
            d.txop = c.m22 != 1 ? 2 : 0;
            Target t(ZImage::Format_ARGB32_Premultiplied, 4, c.height, mode);
            t.fillRandom(1);
            const std::vector<unsigned int> before = t.pixels;
            std::vector<ZO_FT_Span> spans;
            for (int y = 0; y < c.height; ++y)
                spans.push_back({1, 3, short(y), (unsigned char)(y * 37 % 256)});
            d.rasterBuffer = &t.rb;
            zo_drawHelpers[ZImage::Format_ARGB32_Premultiplied].blendGradient(
                    int(spans.size()), spans.data(), &d);
            for (int y = 0; y < c.height; ++y) {
                unsigned int want[3] = {before[size_t(y) * 4 + 1], before[size_t(y) * 4 + 2],
                                        before[size_t(y) * 4 + 3]};
                zo_compSolidFuncs[mode](want, 3, verticalColor(d, y), (y * 37) % 256);
                for (int i = 0; i < 3; ++i)
                    ASSERT_EQ(t.line32(y)[1 + i], want[i])
                            << "y1 " << c.y1 << " y2 " << c.y2 << " line " << y;
                ASSERT_EQ(t.line32(y)[0], before[size_t(y) * 4]);
            }
        }
}

// Where the fixed-point step is exact the fast path and the fetching path agree bit for bit, on
// 32-bit and on 16-bit targets.
TEST(GradientSpansTest, VerticalFastPathMatchesGeneralPath)
{
    // Translucent stops: SourceOver stays SourceOver on both paths.
    const std::vector<unsigned int> table = kTranslucent.table();
    for (int format : {int(ZImage::Format_ARGB32_Premultiplied), int(ZImage::Format_RGB32),
                       int(ZImage::Format_RGB565)})
        for (int spread : {0, 1, 2})
            for (double length : {1024.0 / 256, 1024.0 / 64}) {
                ZSpanData d;
                // step 1023 * 256 / length: whole for these lengths
                setLinear(d, table, spread, 3, -length / 2, 3, length / 2, true);
                Target a(format, 8, 70, ZPainter::CompositionMode_SourceOver);
                Target b(format, 8, 70, ZPainter::CompositionMode_SourceOver);
                a.fillRandom(4);
                b.fillRandom(4);
                std::vector<ZO_FT_Span> spans;
                for (int y = 0; y < 70; ++y)
                    spans.push_back({short(y % 3), 5, short(y), (unsigned char)(255 - y)});
                d.rasterBuffer = &a.rb;
                zo_drawHelpers[format].blendGradient(int(spans.size()), spans.data(), &d);
                d.rasterBuffer = &b.rb;
                blendSourceGeneric(int(spans.size()), spans.data(), &d);
                if (format == ZImage::Format_RGB565) {
                    // The 16-bit fill is the solid one of the line's colour, 5-bit pairs and all.
                    Target c(format, 8, 70, ZPainter::CompositionMode_SourceOver);
                    c.fillRandom(4);
                    for (const ZO_FT_Span &s : spans) {
                        ZSpanData solid;
                        solid.type = ZSpanData::Solid;
                        solid.solidColor = verticalColor(d, s.y);
                        solid.rasterBuffer = &c.rb;
                        blendSolidRgb565(1, &s, &solid);
                    }
                    for (size_t i = 0; i < a.pixels.size(); ++i)
                        ASSERT_EQ(a.pixels[i], c.pixels[i]) << "spread " << spread << " word " << i;
                    // and within three field steps of the 8-bit blend of the fetching path
                    for (int y = 0; y < 70; ++y)
                        for (int x = 0; x < 8; ++x)
                            ASSERT_LE(zo_diff565(a.line16(y)[x], b.line16(y)[x]), 3)
                                    << x << "," << y;
                    continue;
                }
                for (size_t i = 0; i < a.pixels.size(); ++i)
                    ASSERT_EQ(a.pixels[i], b.pixels[i]) << "format " << format << " spread "
                                                        << spread << " word " << i;
            }
}

// On a 16-bit target the vertical spans take the same table entries as on a 32-bit one; full
// coverage writes them exactly.
TEST(GradientSpansTest, VerticalGradientOn16BitTargetsTakesTheSameEntries)
{
    const std::vector<unsigned int> table = kOpaque.table();
    ZSpanData d;
    setLinear(d, table, ZGradient::RepeatSpread, 0, 2, 0, 9.5, false);
    Target t(ZImage::Format_RGB565, 5, 40, ZPainter::CompositionMode_SourceOver);
    t.fillRandom(5);
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < 40; ++y)
        spans.push_back({0, 5, short(y), 255});
    d.rasterBuffer = &t.rb;
    zo_drawHelpers[ZImage::Format_RGB565].blendGradient(int(spans.size()), spans.data(), &d);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(t.line16(y)[x], rgb32ToRgb565(verticalColor(d, y))) << y;
}

// Table colours are premultiplied; a non-premultiplied 32-bit target stores them converted.
TEST(GradientSpansTest, VerticalGradientOnNonPremultipliedTargetStoresStraightColours)
{
    std::vector<unsigned int> table(GRADIENT_STOPTABLE_SIZE, 0x80402010u);
    ZSpanData d;
    setLinear(d, table, ZGradient::PadSpread, 0, 0, 0, 10, true);
    Target t(ZImage::Format_ARGB32, 3, 2, ZPainter::CompositionMode_Source);
    std::fill(t.pixels.begin(), t.pixels.end(), 0u);
    const ZO_FT_Span span = {0, 3, 1, 255};
    d.rasterBuffer = &t.rb;
    zo_drawHelpers[ZImage::Format_ARGB32].blendGradient(1, &span, &d);
    for (int x = 0; x < 3; ++x)
        EXPECT_LE(zo_maxChannelDiff(t.line32(1)[x], 0x80804020u), 1) << std::hex << t.line32(1)[x];
}

enum { W = 64, H = 40 };

// pixman's OVER of the gradient through an a8 mask of each span's coverage.
std::vector<uint32_t> pixmanOver(pixman_image_t *src, int spread, const std::vector<ZO_FT_Span> &spans,
                                 pixman_format_code_t format, const std::vector<unsigned int> &dest)
{
    static const pixman_repeat_t repeat[3] = {PIXMAN_REPEAT_PAD, PIXMAN_REPEAT_REFLECT,
                                              PIXMAN_REPEAT_NORMAL};
    pixman_image_set_repeat(src, repeat[spread]);
    std::vector<uint8_t> maskBits(size_t(W) * H, 0);
    for (const ZO_FT_Span &s : spans)
        for (int i = 0; i < s.len; ++i)
            maskBits[size_t(s.y) * W + s.x + i] = s.coverage;
    pixman_image_t *mask = pixman_image_create_bits(PIXMAN_a8, W, H,
                                                    reinterpret_cast<uint32_t *>(maskBits.data()),
                                                    W);
    std::vector<uint32_t> out(dest.begin(), dest.end());
    const int stride = format == PIXMAN_r5g6b5 ? W * 2 : W * 4;
    pixman_image_t *dst = pixman_image_create_bits(format, W, H, out.data(), stride);
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, W, H);
    pixman_image_unref(dst);
    pixman_image_unref(mask);
    pixman_image_unref(src);
    return out;
}

// Linear (vertical and oblique) and radial gradients through the format's gradient span
// function onto 32-bit and 16-bit targets, against pixman.
TEST(GradientSpansTest, GradientsMatchPixman)
{
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < H; ++y) {
        spans.push_back({0, 20, short(y), 255});
        spans.push_back({20, 30, short(y), 100});
        spans.push_back({51, 13, short(y), (unsigned char)(y * 6)});
    }
    enum Kind { Vertical, Oblique, Radial };
    for (const Stops *stops : {&kOpaque, &kTranslucent})
        for (int format : {int(ZImage::Format_ARGB32_Premultiplied), int(ZImage::Format_RGB565)})
            for (Kind kind : {Vertical, Oblique, Radial})
                for (int spread : {0, 1, 2}) {
                    const std::vector<unsigned int> table = stops->table();
                    const bool alpha = stops == &kTranslucent;
                    ZSpanData d;
                    pixman_image_t *src;
                    const auto ps = stops->pixman();
                    if (kind == Radial) {
                        d.type = ZSpanData::RadialGradient;
                        d.gradient.spread = spread;
                        d.gradient.radial.center = {30, 18};
                        d.gradient.radial.cradius = 15;
                        d.gradient.radial.focal = {30, 18};
                        d.gradient.radial.fradius = 0;
                        d.gradient.colorTable = table.data();
                        d.gradient.alphaColor = alpha;
                        const pixman_point_fixed_t c = {pixman_double_to_fixed(30),
                                                        pixman_double_to_fixed(18)};
                        src = pixman_image_create_radial_gradient(
                                &c, &c, 0, pixman_double_to_fixed(15), ps.data(), int(ps.size()));
                    } else {
                        const double x2 = kind == Vertical ? 8 : 40;
                        setLinear(d, table, spread, 8, 6, x2, 22, alpha);
                        const pixman_point_fixed_t p1 = {pixman_double_to_fixed(8),
                                                         pixman_double_to_fixed(6)};
                        const pixman_point_fixed_t p2 = {pixman_double_to_fixed(x2),
                                                         pixman_double_to_fixed(22)};
                        src = pixman_image_create_linear_gradient(&p1, &p2, ps.data(),
                                                                  int(ps.size()));
                    }
                    Target t(format, W, H, ZPainter::CompositionMode_SourceOver);
                    t.fillRandom(6, format == ZImage::Format_ARGB32_Premultiplied && !alpha);
                    const std::vector<uint32_t> expected = pixmanOver(
                            src, spread, spans,
                            format == ZImage::Format_RGB565 ? PIXMAN_r5g6b5 : PIXMAN_a8r8g8b8,
                            t.pixels);
                    d.rasterBuffer = &t.rb;
                    zo_drawHelpers[format].blendGradient(int(spans.size()), spans.data(), &d);
                    Target e(format, W, H, 0);
                    e.pixels = expected;
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            // Repeated gradients jump at the seam; the table's half-entry
                            // rounding moves it by a pixel.
                            if (spread == 2 && kind != Radial) {
                                const double tt = (kind == Vertical)
                                                          ? (y + 0.5 - 6) / 16
                                                          : ((x + 0.5 - 8) * 32 + (y + 0.5 - 6) * 16)
                                                                    / (32.0 * 32 + 16 * 16);
                                if (std::fabs(tt - std::round(tt)) < 0.08)
                                    continue;
                            }
                            if (spread == 2 && kind == Radial) {
                                const double r = std::hypot(x + 0.5 - 30, y + 0.5 - 18) / 15;
                                if (std::fabs(r - std::round(r)) < 0.08)
                                    continue;
                            }
                            unsigned int got, want;
                            if (format == ZImage::Format_RGB565) {
                                // compared in 5-6-5 field units
                                got = t.line16(y)[x];
                                want = e.line16(y)[x];
                                ASSERT_LE(zo_diff565(got, want), 3)
                                        << "kind " << kind << " spread " << spread << " at "
                                        << x << "," << y << std::hex << " got " << got
                                        << " pixman " << want;
                                continue;
                            } else {
                                got = t.line32(y)[x];
                                want = e.line32(y)[x];
                            }
                            ASSERT_LE(zo_maxChannelDiff(got, want), 2)
                                    << "format " << format << " kind " << kind << " spread "
                                    << spread << (alpha ? " translucent" : " opaque") << " at "
                                    << x << "," << y << std::hex << " got " << got << " pixman "
                                    << want;
                        }
                }
}

} // namespace
