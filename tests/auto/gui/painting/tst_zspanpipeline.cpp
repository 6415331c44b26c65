// The span pipeline around the composition functions: how batches become fetch passes, when the
// destination is read, the 16-bit pair loop, and raster buffers bound to images.
#include "corelib/global/zprocessordetection.h"
#include "gui/image/zimage.h"
#include "gui/painting/zdrawhelper_span_p.h"
#include "gui/painting/zpainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

typedef unsigned int uint;

ZVector<ZRgb> twoColours(ZRgb c0, ZRgb c1)
{
    ZVector<ZRgb> table;
    table.append(c0);
    table.append(c1);
    return table;
}

struct Call
{
    char kind; // 'f' fetch, 'p' process, 's' store
    int a, b, c;
    bool operator==(const Call &o) const
    {
        return kind == o.kind && a == o.a && b == o.b && c == o.c;
    }
};

std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << c.kind << "(" << c.a << "," << c.b << "," << c.c << ")";
}

// A solid colour painted onto an image through its raster buffer.
struct SolidPaint
{
    SolidPaint(ZImage &image, int mode, uint colour)
    {
        rb.prepare(&image);
        rb.compositionMode = mode;
        data.rasterBuffer = &rb;
        data.type = ZSpanData::Solid;
        data.solidColor = colour;
    }
    SolidPaint(const SolidPaint &) = delete;
    SolidPaint &operator=(const SolidPaint &) = delete;

    ZRasterBuffer rb;
    ZSpanData data;
};

// Records what processSourceSpans asks of its handler.
struct RecordingHandler
{
    std::vector<Call> calls;
    void fetch(int x, int y, int length) { calls.push_back({'f', x, y, length}); }
    void process(int offset, int length, uint coverage)
    {
        calls.push_back({'p', offset, length, int(coverage)});
    }
    void store(int x, int y, int length) { calls.push_back({'s', x, y, length}); }
};

struct PassCase
{
    const char *name;
    std::vector<ZO_FT_Span> spans;
    int constAlpha; // 256: not a texture
    std::vector<Call> expected;
};

TEST(SpanPipelineTest, SpansBecomeFetchPassesOfAtMostBufferSize)
{
    const PassCase cases[] = {
        {"adjacent spans are one run",
         {{10, 5, 0, 100}, {15, 5, 0, 200}},
         256,
         {{'f', 10, 0, 10}, {'p', 0, 5, 100}, {'p', 5, 5, 200}, {'s', 10, 0, 10}}},
        {"a gap starts a new run",
         {{10, 5, 0, 100}, {16, 5, 0, 200}},
         256,
         {{'f', 10, 0, 5}, {'p', 0, 5, 100}, {'s', 10, 0, 5},
          {'f', 16, 0, 5}, {'p', 0, 5, 200}, {'s', 16, 0, 5}}},
        {"the next line starts a new run",
         {{10, 5, 0, 100}, {15, 5, 1, 200}},
         256,
         {{'f', 10, 0, 5}, {'p', 0, 5, 100}, {'s', 10, 0, 5},
          {'f', 15, 1, 5}, {'p', 0, 5, 200}, {'s', 15, 1, 5}}},
        {"a long span takes two passes with one coverage",
         {{0, 3000, 2, 77}},
         256,
         {{'f', 0, 2, 2048}, {'p', 0, 2048, 77}, {'s', 0, 2, 2048},
          {'f', 2048, 2, 952}, {'p', 0, 952, 77}, {'s', 2048, 2, 952}}},
        {"a span straddling two passes keeps its coverage",
         {{0, 2000, 0, 10}, {2000, 1000, 0, 200}},
         256,
         {{'f', 0, 0, 2048}, {'p', 0, 2000, 10}, {'p', 2000, 48, 200}, {'s', 0, 0, 2048},
          {'f', 2048, 0, 952}, {'p', 0, 952, 200}, {'s', 2048, 0, 952}}},
        {"a texture's constant alpha scales the coverage",
         {{3, 4, 0, 255}, {7, 1, 0, 128}},
         128,
         {{'f', 3, 0, 5}, {'p', 0, 4, 127}, {'p', 4, 1, 64}, {'s', 3, 0, 5}}},
    };
    for (const PassCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZSpanData data;
        if (c.constAlpha != 256) {
            data.type = ZSpanData::Texture;
            data.texture.const_alpha = c.constAlpha;
        }
        RecordingHandler handler;
        processSourceSpans(int(c.spans.size()), c.spans.data(), &data, handler);
        EXPECT_EQ(handler.calls, c.expected);
    }
}

struct OperatorCase
{
    const char *name;
    ZImage::Format format;
    int mode;
    uint colour;
    std::vector<unsigned char> coverages;
    int expectedMode;
    bool readsDestination;
};

TEST(SpanPipelineTest, BlendOperatorSkipsTheDestinationReadOnlyWhenEveryPixelIsReplaced)
{
    const int SourceOver = ZPainter::CompositionMode_SourceOver;
    const int Source = ZPainter::CompositionMode_Source;
    const int Multiply = ZPainter::CompositionMode_Multiply;
    const OperatorCase cases[] = {
        {"opaque SourceOver becomes Source, full coverage on RGB565", ZImage::Format_RGB565,
         SourceOver, 0xff102030u, {255, 255}, Source, false},
        {"one partial span keeps the read", ZImage::Format_RGB565, Source, 0x80102030u,
         {255, 128}, Source, true},
        {"translucent SourceOver stays", ZImage::Format_RGB888, SourceOver, 0x80102030u, {255},
         SourceOver, true},
        {"the 32-bit formats are read in place", ZImage::Format_ARGB32_Premultiplied, Source,
         0xff102030u, {255}, Source, true},
        {"other modes always read", ZImage::Format_ARGB8565_Premultiplied, Multiply,
         0xff102030u, {255}, Multiply, true},
    };
    for (const OperatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZImage image(8, 2, c.format);
        SolidPaint paint(image, c.mode, c.colour);
        std::vector<ZO_FT_Span> spans;
        for (size_t i = 0; i < c.coverages.size(); ++i)
            spans.push_back({0, 8, short(i), c.coverages[i]});
        const ZBlendOperator op =
                prepareBlendOperator(&paint.data, spans.data(), int(spans.size()));
        EXPECT_EQ(op.mode, c.expectedMode);
        EXPECT_EQ(op.destFetch != nullptr, c.readsDestination);
        EXPECT_EQ(op.destStore, zo_destStorers[c.format]);
        EXPECT_EQ(op.solidFunc, zo_compSolidFuncs[c.expectedMode]);
        EXPECT_EQ(op.func, zo_compFuncs[c.expectedMode]);
    }
}

TEST(SpanPipelineTest, TranslucentTextureKeepsTheDestinationReadInSource)
{
    ZImage image(4, 1, ZImage::Format_RGB565);
    ZImage texture(4, 1, ZImage::Format_ARGB32_Premultiplied);
    texture.fill(0xff0000ffu);
    ZRasterBuffer rb;
    rb.prepare(&image);
    rb.compositionMode = ZPainter::CompositionMode_Source;
    ZSpanData data;
    data.rasterBuffer = &rb;
    data.type = ZSpanData::Texture;
    data.texture = ZTextureData{texture.constBits(), 4, 1, 0, 0, 4, 1, texture.bytesPerLine(),
                                texture.format(), nullptr, false, ZTextureData::Plain, 128};
    const ZO_FT_Span span = {0, 4, 0, 255};
    const ZBlendOperator op = prepareBlendOperator(&data, &span, 1);
    EXPECT_NE(op.destFetch, nullptr);
    EXPECT_EQ(op.mode, int(ZPainter::CompositionMode_Source));
}

TEST(SpanPipelineTest, FullCoverageSourceOnRgb565OverwritesWhateverWasThere)
{
    // Garbage in the destination must not show through: the colour lands exactly, through the
    // 16-bit span function and through the generic one.
    for (ZImage::Format format : {ZImage::Format_RGB565, ZImage::Format_ARGB8565_Premultiplied}) {
        ZImage image(9, 2, format);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < image.bytesPerLine(); ++i)
                image.scanLine(y)[i] = (unsigned char)(0xa5 ^ (i * 37));
        SolidPaint paint(image, ZPainter::CompositionMode_Source, 0xff3366ccu);
        const ZO_FT_Span spans[] = {{0, 9, 0, 255}, {1, 7, 1, 255}};
        paint.rb.drawHelper->blendSolid(2, spans, &paint.data);
        const ZImage pm = image.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
        const uint want = rgb565ToRgb32(rgb32ToRgb565(0xff3366ccu));
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(pm.pixel(x, 0), want) << format << " " << x;
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(pm.pixel(x, 1), want) << format << " " << x;
    }
}

TEST(SpanPipelineTest, SixteenBitSourceOverBlendsPairsWithTheFiveBitFactor)
{
    // An unaligned first pixel and an odd last one take the 8-bit factor, the words in between
    // the 5-bit one. The first colour makes the two factors disagree; the second, with
    // 255 - alpha = 135, tells (ia + 1) >> 3 from ia >> 3.
    const struct
    {
        uint colour;
        unsigned char coverage;
    } paints[] = {{0x80402010u, 200}, {0x78402010u, 255}};
    const unsigned short background = 0xfbdeu;
    struct Case
    {
        int x, len;
    } cases[] = {{1, 6}, {0, 4}, {2, 3}, {3, 1}, {1, 2}};
    bool factorsDiffer = false;
    for (const auto &paint : paints) {
        for (const Case &c : cases) {
            const uint colour = paint.colour;
            const unsigned char coverage = paint.coverage;
            ZImage image(12, 1, ZImage::Format_RGB565);
            unsigned short *line = reinterpret_cast<unsigned short *>(image.scanLine(0));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(line) & 3, 0u);
            for (int i = 0; i < 12; ++i)
                line[i] = background;
            SolidPaint paint(image, ZPainter::CompositionMode_SourceOver, colour);
            const ZO_FT_Span span = {short(c.x), (unsigned short)c.len, 0, coverage};
            blendSolidRgb565(1, &span, &paint.data);

            const uint cc = byteMul(colour, coverage);
            const uint ia = 255 - (cc >> 24);
            const unsigned short c16 = rgb32ToRgb565(cc);
            const unsigned short alone = (unsigned short)(c16 + byteMulRgb565(background, ia));
            const uint pairWord = ((uint(c16) << 16) | c16)
                                  + byteMulRgb565Pair((uint(background) << 16) | background,
                                                      (ia + 1) >> 3);
            const unsigned short paired = (unsigned short)pairWord;
            factorsDiffer = factorsDiffer || alone != paired;
            const bool leadAlone = c.x & 1;
            const int rest = c.len - (leadAlone ? 1 : 0);
            for (int i = 0; i < 12; ++i) {
                unsigned short want = background;
                if (i >= c.x && i < c.x + c.len) {
                    const bool first = i == c.x && leadAlone;
                    const bool last = (rest & 1) && i == c.x + c.len - 1;
                    want = first || last ? alone : paired;
                }
                EXPECT_EQ(line[i], want) << "span " << c.x << "+" << c.len << " pixel " << i;
            }
        }
    }
    EXPECT_TRUE(factorsDiffer);
}

TEST(SpanPipelineTest, Argb32SourceWithPartialCoverageMixesWithTheDestination)
{
    ZImage image(3, 1, ZImage::Format_ARGB32_Premultiplied);
    image.fill(0x80404040u);
    SolidPaint paint(image, ZPainter::CompositionMode_Source, 0xff2060a0u);
    const ZO_FT_Span spans[] = {{0, 1, 0, 255}, {1, 1, 0, 128}, {2, 1, 0, 0}};
    paint.rb.drawHelper->blendSolid(3, spans, &paint.data);
    EXPECT_EQ(image.pixel(0, 0), 0xff2060a0u);
    const uint *p = reinterpret_cast<const uint *>(image.constScanLine(0));
    EXPECT_EQ(p[1], byteMul(0xff2060a0u, 128) + byteMul(0x80404040u, 127));
    EXPECT_EQ(p[2], 0x80404040u);
}

TEST(SpanPipelineTest, GenericSolidSpanLongerThanOnePassBlendsEveryPixel)
{
    const int width = 3000;
    ZImage image(width, 1, ZImage::Format_RGB888);
    image.fill(0xff204060u);
    SolidPaint paint(image, ZPainter::CompositionMode_SourceOver, 0x80800000u);
    const ZO_FT_Span span = {0, (unsigned short)width, 0, 255};
    paint.rb.drawHelper->blendSolid(1, &span, &paint.data);
    const uint want = 0x80800000u + byteMul(0xff204060u, 127);
    for (int x : {0, 2047, 2048, width - 1})
        EXPECT_EQ(image.pixel(x, 0), want | 0xff000000u) << x;
}

TEST(SpanPipelineTest, EmptyBatchesAndFillsTouchNothing)
{
    ZImage image(4, 1, ZImage::Format_ARGB32_Premultiplied);
    image.fill(0x11223344u);
    ZRasterBuffer rb;
    rb.prepare(&image);
    ZSpanData data;
    data.rasterBuffer = &rb;
    data.type = ZSpanData::Solid;
    data.solidColor = 0xffffffffu;
    for (ZSpanFunc f : {blendSolidGeneric, blendSolidArgb32, blendSolidRgb565})
        f(0, nullptr, &data);
    EXPECT_EQ(image.pixel(0, 0), 0x11223344u);

    uint words[2] = {1, 2};
    unsigned short halves[2] = {3, 4};
    zo_fill32(words, 9, 0);
    zo_fill16(halves, 9, 0);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(halves[0], 3u);
    zo_fill32(words, 9, 1);
    zo_fill16(halves, 9, 1);
    EXPECT_EQ(words[0], 9u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(halves[0], 9u);
    EXPECT_EQ(halves[1], 4u);
}

TEST(SpanPipelineTest, RasterBufferTakesFormatGeometryAndDrawHelperOfTheImage)
{
    for (int f = 1; f < ZPixelFormatCount; ++f) {
        const ZImage::Format format = ZImage::Format(f);
        ZImage image(13, 5, format);
        ZRasterBuffer rb;
        rb.prepare(&image);
        EXPECT_EQ(rb.format, f);
        EXPECT_EQ(rb.drawHelper, &zo_drawHelpers[f]);
        EXPECT_EQ(rb.width, 13);
        EXPECT_EQ(rb.height, 5);
        EXPECT_EQ(rb.bytesPerLine, image.bytesPerLine());
        EXPECT_EQ(rb.buffer, image.bits());
        EXPECT_EQ(rb.scanLine(4), image.scanLine(4));
        if (image.depth() != 1) {
            EXPECT_FALSE(rb.monoDestinationWithClut) << f;
        }
    }
}

TEST(SpanPipelineTest, MonoImageWithTwoColoursGivesThemPremultiplied)
{
    for (ZImage::Format format : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
        ZImage image(9, 2, format);
        image.setColorTable(twoColours(0x80ff0000u, 0xff00ff00u));
        ZRasterBuffer rb;
        rb.prepare(&image);
        EXPECT_TRUE(rb.monoDestinationWithClut);
        EXPECT_EQ(rb.destColor0, 0x80800000u);
        EXPECT_EQ(rb.destColor1, 0xff00ff00u);
    }
    // An indexed image with two colours is not a mono target.
    ZImage indexed(4, 1, ZImage::Format_Indexed8);
    indexed.setColorTable(twoColours(0xff000000u, 0xffffffffu));
    ZRasterBuffer rb;
    rb.prepare(&indexed);
    EXPECT_FALSE(rb.monoDestinationWithClut);
}

TEST(SpanPipelineTest, DrawHelperTableGivesEachFormatItsSolidAndSourceFunctions)
{
    for (int f = 0; f < ZPixelFormatCount; ++f) {
        const ZDrawHelperEntry &e = zo_drawHelpers[f];
        ZSpanFunc solid = blendSolidGeneric;
        if (f == ZImage::Format_RGB32 || f == ZImage::Format_ARGB32_Premultiplied)
            solid = blendSolidArgb32;
        else if (f == ZImage::Format_RGB565)
            solid = blendSolidRgb565;
        else if (f == ZImage::Format_Invalid)
            solid = nullptr;
        EXPECT_EQ(e.blendSolid, solid) << f;
        const bool ownGradient = f >= ZImage::Format_RGB32 && f <= ZImage::Format_RGB565;
        EXPECT_EQ(e.blendGradient == blendSourceGeneric, f != 0 && !ownGradient) << f;
        const bool blits = ownGradient || f >= ZImage::Format_RGBX8888;
        EXPECT_EQ(e.bitmapBlit != nullptr, blits) << f;
        EXPECT_EQ(e.fillRect != nullptr, blits) << f;
        EXPECT_EQ(e.alphaRgbBlit != nullptr, ownGradient && f != ZImage::Format_RGB565) << f;
    }
}

TEST(SpanPipelineTest, InitialisingKeepsThePortableTablesAndDetectsTheProcessor)
{
    zo_initDrawHelpers();
    EXPECT_NE(zo_cpu_features.load(), 0u);
    EXPECT_EQ(zo_activeCompSolidFuncs, zo_compSolidFuncs);
    EXPECT_EQ(zo_activeCompFuncs, zo_compFuncs);
}

} // namespace
