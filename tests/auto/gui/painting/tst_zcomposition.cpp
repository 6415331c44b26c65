// Composition through the span functions against pixman: each case composes one line per
// coverage into an image of the target format, and the expectation is pixman's operator on the
// same pixels, faded in by the coverage (our functions blend op(s, d) with d by the coverage).
#include "gui/image/zimage.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

namespace {

typedef unsigned int uint;

const int Width = 67; // odd, so 16-bit pair loops get a pixel alone at one end
const uint Coverages[] = {0, 1, 128, 255};
const int Lines = 4;

struct PixmanMode
{
    int mode;
    pixman_op_t op;
    const char *name;
};

const PixmanMode PixmanModes[] = {
    {ZPainter::CompositionMode_SourceOver, PIXMAN_OP_OVER, "SourceOver"},
    {ZPainter::CompositionMode_DestinationOver, PIXMAN_OP_OVER_REVERSE, "DestinationOver"},
    {ZPainter::CompositionMode_Clear, PIXMAN_OP_CLEAR, "Clear"},
    {ZPainter::CompositionMode_Source, PIXMAN_OP_SRC, "Source"},
    {ZPainter::CompositionMode_Destination, PIXMAN_OP_DST, "Destination"},
    {ZPainter::CompositionMode_SourceIn, PIXMAN_OP_IN, "SourceIn"},
    {ZPainter::CompositionMode_DestinationIn, PIXMAN_OP_IN_REVERSE, "DestinationIn"},
    {ZPainter::CompositionMode_SourceOut, PIXMAN_OP_OUT, "SourceOut"},
    {ZPainter::CompositionMode_DestinationOut, PIXMAN_OP_OUT_REVERSE, "DestinationOut"},
    {ZPainter::CompositionMode_SourceAtop, PIXMAN_OP_ATOP, "SourceAtop"},
    {ZPainter::CompositionMode_DestinationAtop, PIXMAN_OP_ATOP_REVERSE, "DestinationAtop"},
    {ZPainter::CompositionMode_Xor, PIXMAN_OP_XOR, "Xor"},
    {ZPainter::CompositionMode_Plus, PIXMAN_OP_ADD, "Plus"},
    {ZPainter::CompositionMode_Multiply, PIXMAN_OP_MULTIPLY, "Multiply"},
    {ZPainter::CompositionMode_Screen, PIXMAN_OP_SCREEN, "Screen"},
    {ZPainter::CompositionMode_Overlay, PIXMAN_OP_OVERLAY, "Overlay"},
    {ZPainter::CompositionMode_Darken, PIXMAN_OP_DARKEN, "Darken"},
    {ZPainter::CompositionMode_Lighten, PIXMAN_OP_LIGHTEN, "Lighten"},
    {ZPainter::CompositionMode_ColorDodge, PIXMAN_OP_COLOR_DODGE, "ColorDodge"},
    {ZPainter::CompositionMode_ColorBurn, PIXMAN_OP_COLOR_BURN, "ColorBurn"},
    {ZPainter::CompositionMode_HardLight, PIXMAN_OP_HARD_LIGHT, "HardLight"},
    {ZPainter::CompositionMode_SoftLight, PIXMAN_OP_SOFT_LIGHT, "SoftLight"},
    {ZPainter::CompositionMode_Difference, PIXMAN_OP_DIFFERENCE, "Difference"},
    {ZPainter::CompositionMode_Exclusion, PIXMAN_OP_EXCLUSION, "Exclusion"},
};

struct Target
{
    ZImage::Format format;
    const char *name;
    int tolerance; // in levels of the format's own channels
};

const Target Targets[] = {
    {ZImage::Format_ARGB32_Premultiplied, "ARGB32PM", 1},
    {ZImage::Format_RGB32, "RGB32", 1},
    {ZImage::Format_RGB565, "RGB565", 2},
    {ZImage::Format_RGB888, "RGB888", 1},
    {ZImage::Format_ARGB8565_Premultiplied, "ARGB8565", 1},
};

uint randomPremultiplied(std::mt19937 &rng, bool opaque)
{
    uint a = 255;
    if (!opaque) {
        const uint pick = rng() % 4;
        a = pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256;
    }
    uint p = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        p |= (a ? rng() % (a + 1) : 0) << shift;
    return p;
}

ZImage makeImage(const std::vector<uint> &pm, int width, int height, ZImage::Format format)
{
    ZImage pmImage(width, height, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        uint *line = reinterpret_cast<uint *>(pmImage.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = pm[size_t(y * width + x)];
    }
    return format == ZImage::Format_ARGB32_Premultiplied ? pmImage
                                                         : pmImage.convertToFormat(format);
}

std::vector<uint> premultipliedPixels(const ZImage &image)
{
    const ZImage pm = image.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
    std::vector<uint> out;
    for (int y = 0; y < pm.height(); ++y) {
        const uint *line = reinterpret_cast<const uint *>(pm.constScanLine(y));
        out.insert(out.end(), line, line + pm.width());
    }
    return out;
}

// op(src, dest) through pixman, on 8-bit premultiplied ARGB, no mask.
std::vector<uint> pixmanComposite(pixman_op_t op, std::vector<uint> src, std::vector<uint> dest,
                                  int width, int height)
{
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, src.data(),
                                                 width * 4);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dest.data(),
                                                 width * 4);
    pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
    pixman_image_unref(s);
    pixman_image_unref(d);
    return dest;
}

uint fade(uint result, uint dest, uint coverage)
{
    uint out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double r = (result >> shift) & 0xff;
        const double d = (dest >> shift) & 0xff;
        const uint v = uint(std::lround((r * coverage + d * (255 - coverage)) / 255.0));
        out |= v << shift;
    }
    return out;
}

// The image's stored values and the expectation quantised the way the destination writer does,
// compared channel by channel in the format's own levels.
testing::AssertionResult sameInFormat(const ZImage &actual, const std::vector<uint> &expectedPm,
                                      const Target &target)
{
    const ZPixelFormatLayout &layout = zo_pixelLayouts[target.format];
    std::ostringstream failures;
    int bad = 0;
    for (int y = 0; y < actual.height(); ++y) {
        std::vector<uint> raw(size_t(actual.width()));
        const uint *exp = &expectedPm[size_t(y * actual.width())];
        const uint *q = layout.fromRgb32
                            ? layout.fromRgb32(raw.data(), exp, actual.width(), &layout, nullptr)
                            : layout.fromArgb32Pm(raw.data(), exp, actual.width(), &layout,
                                                  nullptr);
        for (int x = 0; x < actual.width(); ++x) {
            const uint got = zo_fetchPixel[layout.bpp](actual.constScanLine(y), x);
            const uint want = q[x];
            const int widths[4] = {layout.redWidth, layout.greenWidth, layout.blueWidth,
                                   layout.alphaWidth};
            const int shifts[4] = {layout.redShift, layout.greenShift, layout.blueShift,
                                   layout.alphaShift};
            for (int c = 0; c < 4; ++c) {
                if (!widths[c])
                    continue;
                const uint mask = (1u << widths[c]) - 1;
                const int g = int((got >> shifts[c]) & mask);
                const int w = int((want >> shifts[c]) & mask);
                if (std::abs(g - w) > target.tolerance) {
                    if (++bad <= 4)
                        failures << " (" << x << "," << y << ") got 0x" << std::hex << got
                                 << " want 0x" << want << std::dec;
                    break;
                }
            }
        }
    }
    if (bad)
        return testing::AssertionFailure() << bad << " pixels off:" << failures.str();
    return testing::AssertionSuccess();
}

struct Case
{
    std::vector<uint> dest; // premultiplied, Width x Lines
    std::vector<uint> src;
};

Case makeCase(const Target &target, unsigned seed)
{
    std::mt19937 rng(seed);
    const bool opaqueDest = zo_pixelLayouts[target.format].alphaWidth == 0;
    Case c;
    for (int i = 0; i < Width * Lines; ++i) {
        c.dest.push_back(randomPremultiplied(rng, opaqueDest));
        c.src.push_back(randomPremultiplied(rng, false));
    }
    return c;
}

std::vector<ZO_FT_Span> coverageLines()
{
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < Lines; ++y)
        spans.push_back({0, Width, short(y), (unsigned char)Coverages[y]});
    return spans;
}

bool separableBlend(int mode)
{
    return mode > ZPainter::CompositionMode_Plus && mode <= ZPainter::CompositionMode_Exclusion;
}

// Expected: op(x, d) faded in by each line's coverage, x the source run or the solid colour.
// The separable blend modes take the result's alpha as 255 - (255 - xa)(255 - da) / 256, a shift
// where pixman divides by 255, which can differ by 2: that channel follows our formula.
std::vector<uint> expectation(int mode, pixman_op_t op, const std::vector<uint> &src,
                              const std::vector<uint> &dest, const uint *lineCoverage)
{
    std::vector<uint> full = pixmanComposite(op, src, dest, Width, Lines);
    std::vector<uint> out(dest.size());
    for (int y = 0; y < Lines; ++y)
        for (int x = 0; x < Width; ++x) {
            const size_t i = size_t(y * Width + x);
            if (separableBlend(mode)) {
                const uint a = 255 - (((255 - (src[i] >> 24)) * (255 - (dest[i] >> 24))) >> 8);
                full[i] = (full[i] & 0x00ffffffu) | (a << 24);
            }
            out[i] = fade(full[i], dest[i], lineCoverage[y]);
        }
    return out;
}

// Modes whose arithmetic is fixed by our own integer formulas and which pixman rounds or
// computes differently by more than the tolerance: checked against a per-pixel reference below.
bool ownArithmetic(int mode)
{
    return mode == ZPainter::CompositionMode_Screen || mode == ZPainter::CompositionMode_Exclusion
           || mode == ZPainter::CompositionMode_ColorDodge
           || mode == ZPainter::CompositionMode_ColorBurn
           || mode == ZPainter::CompositionMode_SoftLight;
}

class CompositionAgainstPixman : public testing::TestWithParam<int>
{
};

TEST_P(CompositionAgainstPixman, SolidColourThroughTheFormatsSpanFunction)
{
    const Target &target = Targets[GetParam()];
    const uint colours[] = {0xff3366ccu, 0x80402010u, 0x1e0a140fu, 0x00000000u};
    for (const PixmanMode &m : PixmanModes) {
        if (ownArithmetic(m.mode))
            continue;
        for (uint colour : colours) {
            SCOPED_TRACE(std::string(m.name) + " on " + target.name + " colour "
                         + std::to_string(colour));
            const Case c = makeCase(target, 7 + colour);
            ZImage image = makeImage(c.dest, Width, Lines, target.format);
            const std::vector<uint> dest = premultipliedPixels(image);

            ZRasterBuffer rb;
            rb.prepare(&image);
            rb.compositionMode = m.mode;
            ZSpanData data;
            data.rasterBuffer = &rb;
            data.type = ZSpanData::Solid;
            data.solidColor = colour;
            const std::vector<ZO_FT_Span> spans = coverageLines();
            rb.drawHelper->blendSolid(int(spans.size()), spans.data(), &data);

            const std::vector<uint> src(dest.size(), colour);
            EXPECT_TRUE(sameInFormat(image, expectation(m.mode, m.op, src, dest, Coverages), target));
        }
    }
}

TEST_P(CompositionAgainstPixman, SourceRunsWithConstantAlphaThroughTheGenericPath)
{
    const Target &target = Targets[GetParam()];
    for (const PixmanMode &m : PixmanModes) {
        if (ownArithmetic(m.mode))
            continue;
        for (int constAlpha : {256, 128, 37}) {
            SCOPED_TRACE(std::string(m.name) + " on " + target.name + " constant alpha "
                         + std::to_string(constAlpha));
            const Case c = makeCase(target, 100 + unsigned(m.mode) * 3 + unsigned(constAlpha));
            ZImage image = makeImage(c.dest, Width, Lines, target.format);
            const std::vector<uint> dest = premultipliedPixels(image);
            ZImage texture = makeImage(c.src, Width, Lines, ZImage::Format_ARGB32_Premultiplied);

            ZRasterBuffer rb;
            rb.prepare(&image);
            rb.compositionMode = m.mode;
            ZSpanData data;
            data.rasterBuffer = &rb;
            data.type = ZSpanData::Texture;
            data.texture = ZTextureData{texture.constBits(), Width, Lines, 0, 0, Width, Lines,
                                        texture.bytesPerLine(), texture.format(), nullptr, true,
                                        ZTextureData::Plain, constAlpha};
            const std::vector<ZO_FT_Span> spans = coverageLines();
            blendSourceGeneric(int(spans.size()), spans.data(), &data);

            uint lineCoverage[Lines];
            for (int y = 0; y < Lines; ++y)
                lineCoverage[y] = (Coverages[y] * uint(constAlpha)) >> 8;
            EXPECT_TRUE(sameInFormat(image, expectation(m.mode, m.op, c.src, dest, lineCoverage), target));
        }
    }
}

// --- modes checked against our own formulas, exactly -----------------------------------------

long long d255(long long v) { return (v + (v >> 8) + 0x80) >> 8; }

// One colour channel of the blend modes pixman computes differently, as the formulas give it.
long long referenceChannel(int mode, bool solid, long long dc, long long xc, long long da,
                           long long xa)
{
    const long long t = xc * (255 - da) + dc * (255 - xa);
    switch (mode) {
    case ZPainter::CompositionMode_Screen:
        return 255 - (solid ? d255((255 - dc) * (255 - xc)) : ((255 - dc) * (255 - xc)) >> 8);
    case ZPainter::CompositionMode_Exclusion:
        return dc + xc - (solid ? d255(2 * xc * dc) : (dc * xc) >> 7);
    case ZPainter::CompositionMode_ColorDodge:
        if (dc * xa + xc * da >= xa * da)
            return d255(xa * da + t);
        return d255(255 * dc * xa / (255 - 255 * xc / xa) + t);
    case ZPainter::CompositionMode_ColorBurn:
        if (xc == 0 || xc * da + dc * xa <= xa * da)
            return d255(t);
        return d255(xa * (xc * da + dc * xa - xa * da) / xc + t);
    case ZPainter::CompositionMode_SoftLight: {
        const long long x2 = 2 * xc;
        const long long dnp = da ? 255 * dc / da : 0;
        const long long tt = t * 255;
        if (x2 < xa)
            return (dc * (xa * 255 + (x2 - xa) * (255 - dnp)) + tt) / 65025;
        if (4 * dc <= da)
            return (dc * xa * 255
                    + da * (x2 - xa) * ((((16 * dnp - 3060) * dnp + 195075) * dnp) / 65025) + tt)
                   / 65025;
        const long long root = (long long)std::sqrt(double(dnp * 255));
        return (dc * xa * 255 + da * (x2 - xa) * (root - dnp) + tt) / 65025;
    }
    }
    return -1;
}

uint referenceBlend(int mode, bool solid, uint d, uint x, uint ca)
{
    const long long da = d >> 24, xa = x >> 24;
    uint r = uint(255 - (((255 - xa) * (255 - da)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        r |= uint(referenceChannel(mode, solid, (d >> shift) & 0xff, (x >> shift) & 0xff, da, xa)
                  & 0xff)
             << shift;
    return ca == 255 ? r : interpolatePixel255(r, ca, d, 255 - ca);
}

TEST(CompositionReferenceTest, BlendModesWithOwnArithmeticMatchTheirFormulasExactly)
{
    std::mt19937 rng(4242);
    const int n = 4096;
    std::vector<uint> dest(n), src(n);
    for (int i = 0; i < n; ++i) {
        dest[i] = randomPremultiplied(rng, false);
        src[i] = randomPremultiplied(rng, false);
    }
    for (const PixmanMode &m : PixmanModes) {
        if (!ownArithmetic(m.mode))
            continue;
        for (uint ca : {255u, 200u, 1u}) {
            SCOPED_TRACE(std::string(m.name) + " ca " + std::to_string(ca));
            std::vector<uint> runs = dest;
            zo_activeCompFuncs[m.mode](runs.data(), src.data(), n, ca);
            std::vector<uint> solid = dest;
            const uint colour = src[17];
            zo_activeCompSolidFuncs[m.mode](solid.data(), n, colour, ca);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(runs[i], referenceBlend(m.mode, false, dest[i], src[i], ca))
                    << std::hex << dest[i] << " " << src[i];
                ASSERT_EQ(solid[i], referenceBlend(m.mode, true, dest[i], colour, ca))
                    << std::hex << dest[i] << " " << colour;
            }
        }
    }
}

TEST(CompositionReferenceTest, ScreenAndExclusionDifferBetweenSolidAndRunForms)
{
    // The solid form divides by 255, the run form shifts: at the extremes of the products
    // one pixel of the same colour differs.
    const struct
    {
        int mode;
        uint pixel;
        uint solid, run;
    } cases[] = {
        {ZPainter::CompositionMode_Screen, 0xff000000u, 0xff000000u, 0xff010101u},
        {ZPainter::CompositionMode_Exclusion, 0xffffffffu, 0xff000000u, 0xff020202u},
    };
    for (const auto &c : cases) {
        uint solid = c.pixel, run = c.pixel;
        zo_compSolidFuncs[c.mode](&solid, 1, c.pixel, 255);
        zo_compFuncs[c.mode](&run, &c.pixel, 1, 255);
        EXPECT_EQ(solid, c.solid) << c.mode;
        EXPECT_EQ(run, c.run) << c.mode;
    }
}

struct RasterOp
{
    int mode;
    uint (*solid)(uint d, uint c);
    uint (*run)(uint d, uint s);
};

const uint A = 0xff000000u;
const RasterOp RasterOps[] = {
    {ZPainter::RasterOp_SourceOrDestination, [](uint d, uint c) { return d | c; },
     [](uint d, uint s) { return d | s; }},
    {ZPainter::RasterOp_SourceAndDestination, [](uint d, uint c) { return d & (c | A); },
     [](uint d, uint s) { return (s & d) | A; }},
    {ZPainter::RasterOp_SourceXorDestination, [](uint d, uint c) { return d ^ (c & 0xffffffu); },
     [](uint d, uint s) { return (s ^ d) | A; }},
    {ZPainter::RasterOp_NotSourceAndNotDestination, [](uint d, uint c) { return (~c & ~d) | A; },
     [](uint d, uint s) { return (~s & ~d) | A; }},
    {ZPainter::RasterOp_NotSourceOrNotDestination, [](uint d, uint c) { return ~c | ~d | A; },
     [](uint d, uint s) { return ~s | ~d | A; }},
    {ZPainter::RasterOp_NotSourceXorDestination,
     [](uint d, uint c) { return d ^ (~c & 0xffffffu); },
     [](uint d, uint s) { return (d ^ ~s) | A; }},
    {ZPainter::RasterOp_NotSource, [](uint, uint c) { return ~c | A; },
     [](uint, uint s) { return ~s | A; }},
    {ZPainter::RasterOp_NotSourceAndDestination, [](uint d, uint c) { return d & (~c | A); },
     [](uint d, uint s) { return (~s & d) | A; }},
    {ZPainter::RasterOp_SourceAndNotDestination, [](uint d, uint c) { return (c & ~d) | A; },
     [](uint d, uint s) { return (s & ~d) | A; }},
    {ZPainter::RasterOp_NotSourceOrDestination, [](uint d, uint c) { return d | ~c | A; },
     [](uint d, uint s) { return d | ~s | A; }},
    {ZPainter::RasterOp_SourceOrNotDestination, [](uint d, uint c) { return c | ~d | A; },
     [](uint d, uint s) { return s | ~d | A; }},
    {ZPainter::RasterOp_NotDestination, [](uint d, uint) { return d ^ 0xffffffu; },
     [](uint d, uint) { return d ^ 0xffffffu; }},
};

TEST(CompositionReferenceTest, RasterOperationsWorkOnRawBitsAndIgnoreConstantAlpha)
{
    std::mt19937 rng(99);
    const int n = 1024;
    std::vector<uint> dest(n), src(n);
    for (int i = 0; i < n; ++i) {
        dest[i] = rng();
        src[i] = rng();
    }
    for (const RasterOp &op : RasterOps) {
        for (uint ca : {255u, 128u, 0u}) {
            SCOPED_TRACE("mode " + std::to_string(op.mode) + " ca " + std::to_string(ca));
            std::vector<uint> runs = dest, solid = dest;
            zo_activeCompFuncs[op.mode](runs.data(), src.data(), n, ca);
            zo_activeCompSolidFuncs[op.mode](solid.data(), n, src[5], ca);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(runs[i], op.run(dest[i], src[i])) << std::hex << dest[i];
                ASSERT_EQ(solid[i], op.solid(dest[i], src[5])) << std::hex << dest[i];
            }
        }
    }
}

TEST(CompositionReferenceTest, ClearAndSetDestinationAreOpaqueSourceOverFadedByConstantAlpha)
{
    std::mt19937 rng(5);
    for (const auto &mc : {std::make_pair(int(ZPainter::RasterOp_ClearDestination), 0xff000000u),
                           std::make_pair(int(ZPainter::RasterOp_SetDestination), 0xffffffffu)}) {
        for (uint ca : {255u, 100u, 0u}) {
            const uint d0 = randomPremultiplied(rng, false);
            const uint expected = ca == 255 ? mc.second
                                            : byteMul(mc.second, ca)
                                                  + byteMul(d0, 255 - (byteMul(mc.second, ca) >> 24));
            uint solid = d0, run = d0;
            const uint ignored = 0x12345678u;
            zo_compSolidFuncs[mc.first](&solid, 1, ignored, ca);
            zo_compFuncs[mc.first](&run, &ignored, 1, ca);
            EXPECT_EQ(solid, expected) << mc.first << " " << ca;
            EXPECT_EQ(run, expected) << mc.first << " " << ca;
        }
    }
}

TEST(CompositionReferenceTest, SourceOverCopiesOpaqueAndSkipsEmptySourcePixelsBitForBit)
{
    // Whatever the destination holds, also bits that are not premultiplied.
    std::mt19937 rng(11);
    const int n = 512;
    std::vector<uint> dest(n), src(n);
    for (int i = 0; i < n; ++i) {
        dest[i] = rng();
        src[i] = i % 2 ? 0u : (0xff000000u | rng());
    }
    std::vector<uint> out = dest;
    zo_compFuncs[ZPainter::CompositionMode_SourceOver](out.data(), src.data(), n, 255);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(out[i], i % 2 ? dest[i] : src[i]) << i;
}

TEST(CompositionReferenceTest, EveryModeLeavesMemoryAloneForAnEmptyRun)
{
    for (int mode = 0; mode < 38; ++mode) {
        uint guard[2] = {0x11223344u, 0x55667788u};
        const uint src[2] = {0xffffffffu, 0xffffffffu};
        zo_activeCompSolidFuncs[mode](guard, 0, 0xff00ff00u, 255);
        zo_activeCompFuncs[mode](guard, src, 0, 128);
        EXPECT_EQ(guard[0], 0x11223344u) << mode;
        EXPECT_EQ(guard[1], 0x55667788u) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CompositionAgainstPixman,
                         testing::Range(0, int(sizeof(Targets) / sizeof(Targets[0]))),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(Targets[info.param].name);
                         });

} // namespace
