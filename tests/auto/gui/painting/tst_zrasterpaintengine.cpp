// The raster engine under a painter: scenes against cairo, clips, the retry warning and the
// image's own engine.

#include "gui/image/zimage.h"
#include "gui/painting/zpaintengine_raster_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zregion.h"
#include "corelib/global/zlogging.h"

#include "auto/gui/shared/painterscenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

ZImage renderOurs(const ZoPainterScene &scene)
{
    ZImage img(scene.width, scene.height, ZImage::Format_ARGB32_Premultiplied);
    img.fill(0u);
    ZPainter p(&img);
    p.setRenderHint(ZPainter::Antialiasing, scene.antialiased);
    scene.ours(p);
    p.end();
    return img;
}

class Scenes : public testing::TestWithParam<ZoPainterScene>
{
};

TEST_P(Scenes, MatchCairo)
{
    const ZoPainterScene &scene = GetParam();
    const ZImage ours = renderOurs(scene);
    const ZImage oracle = zo_renderOracle(scene);
    zo_writeScenePngs(std::string(ZO_TEST_ARTEFACT_DIR) + "/painter", scene, ours, oracle);
    const ZoSceneDifference d = zo_sceneDifference(ours, oracle);
    RecordProperty("mean", std::to_string(d.meanDifference));
    RecordProperty("over", std::to_string(d.overShare));
    if (scene.antialiased) {
        EXPECT_LE(d.meanDifference, scene.meanLimit) << scene.name;
        EXPECT_LE(d.overShare, scene.overLimit) << scene.name << " max " << d.maxDifference;
    } else {
        EXPECT_EQ(d.maxDifference, 0) << scene.name;
    }
}

INSTANTIATE_TEST_SUITE_P(RasterEngine, Scenes, testing::ValuesIn(zo_painterScenes()),
                         [](const testing::TestParamInfo<ZoPainterScene> &info) { return info.param.name; });

// Region clips run through the clipping span function: every pixel is either inside one of
// the region's rectangles and painted, or outside and untouched.
TEST(RasterEngineClip, RegionClipAdmitsExactlyItsPixels)
{
    for (bool aa : {false, true}) {
        ZImage img(40, 30, ZImage::Format_ARGB32_Premultiplied);
        img.fill(0u);
        const ZRegion region = ZRegion(ZRect(2, 3, 10, 8)) | ZRegion(ZRect(20, 5, 7, 20))
                               | ZRegion(ZRect(5, 22, 30, 3));
        ZPainter p(&img);
        p.setRenderHint(ZPainter::Antialiasing, aa);
        p.setClipRegion(region);
        p.setPen(ZPen(ZBrush(ZColor(255, 0, 0)), 3));
        p.setBrush(ZColor(0, 0, 255));
        p.drawEllipse(ZRectF(-10, -10, 60, 50));
        p.drawLine(ZLineF(0, 0, 40, 30));
        p.end();
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const bool inside = region.contains(ZPoint(x, y));
                const unsigned px = img.pixel(x, y);
                if (inside)
                    ASSERT_EQ(px >> 24, 0xffu) << x << "," << y << " aa " << aa;
                else
                    ASSERT_EQ(px, 0u) << x << "," << y << " aa " << aa;
            }
        }
    }
}

// Saved clips come back on restore, and turning the clip off lets drawing through everywhere.
TEST(RasterEngineClip, RestoreAndDisable)
{
    ZImage img(20, 20, ZImage::Format_ARGB32_Premultiplied);
    img.fill(0u);
    ZPainter p(&img);
    p.setClipRect(ZRect(0, 0, 10, 10));
    p.save();
    p.setClipRect(ZRect(5, 5, 10, 10), Zo::IntersectClip);
    p.fillRect(ZRectF(0, 0, 20, 20), ZColor(255, 0, 0));
    p.restore();
    p.fillRect(ZRectF(0, 10, 20, 10), ZColor(0, 255, 0)); // outside the restored clip
    p.fillRect(ZRectF(0, 0, 4, 4), ZColor(0, 0, 255));
    p.setClipping(false);
    p.fillRect(ZRectF(18, 18, 2, 2), ZColor(255, 255, 255));
    p.end();
    EXPECT_EQ(img.pixel(7, 7), 0xffff0000u);
    EXPECT_EQ(img.pixel(4, 4), 0u);
    EXPECT_EQ(img.pixel(12, 12), 0u);
    EXPECT_EQ(img.pixel(5, 15), 0u);
    EXPECT_EQ(img.pixel(1, 1), 0xff0000ffu);
    EXPECT_EQ(img.pixel(19, 19), 0xffffffffu);
}

std::vector<std::string> g_warnings;
void captureWarnings(ZoMsgType type, const ZMessageLogContext &, const ZString &msg)
{
    if (type == ZtWarningMsg)
        g_warnings.push_back(msg.toStdString());
}

// A shape the filler's pool cannot hold is reported once and the painter carries on.
TEST(RasterEngineFill, PoolExhaustionWarnsAndLaterShapesDraw)
{
    ZImage img(256, 256, ZImage::Format_ARGB32_Premultiplied);
    img.fill(0u);
    ZPainter p(&img);
    p.setRenderHint(ZPainter::Antialiasing);
    auto *engine = static_cast<ZRasterPaintEngine *>(p.paintEngine());
    ASSERT_EQ(engine->type(), ZPaintEngine::Raster);
    engine->privateForTest()->filler.setAllocationLimit(ZOutlineFiller::InitialPoolSize);
    ZPolygonF zigzag;
    for (int i = 0; i < 400; ++i)
        zigzag << ZPointF(i % 2 ? 250.3 : 3.7, 2 + i * 0.6);
    g_warnings.clear();
    const ZtMessageHandler previous = zInstallMessageHandler(captureWarnings);
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(0, 0, 0));
    p.drawPolygon(zigzag);
    zInstallMessageHandler(previous);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0], "ZPainter: Rasterization of primitive failed");

    engine->privateForTest()->filler.setAllocationLimit(-1);
    p.fillRect(ZRectF(0, 0, 256, 256), ZColor(0, 200, 0)); // needs no pool beyond the first
    p.drawEllipse(ZRectF(10, 10, 30, 30));
    p.end();
    EXPECT_EQ(img.pixel(25, 25), 0xff000000u);
}

TEST(RasterEngineImage, EngineBelongsToTheImage)
{
    ZImage img(8, 8, ZImage::Format_ARGB32_Premultiplied);
    img.fill(0u);
    ZPaintEngine *engine = img.paintEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->type(), ZPaintEngine::Raster);
    EXPECT_EQ(img.paintEngine(), engine);
    {
        ZPainter p(&img);
        EXPECT_TRUE(engine->isActive());
        p.fillRect(ZRectF(0, 0, 8, 8), ZColor(10, 20, 30));
    }
    EXPECT_FALSE(engine->isActive());
    EXPECT_EQ(img.pixel(3, 3), 0xff0a141eu);
    EXPECT_EQ(ZImage().paintEngine(), nullptr);
}

} // namespace

namespace {

// Packed formats are filled through the engine, which converts the colour into each layout;
// reading back gives the colour reduced to the format's precision.
TEST(RasterEngineImage, FillOfPackedFormatsGoesThroughTheEngine)
{
    const ZColor colour(0x12, 0x34, 0x56, 0xff);
    const ZImage::Format formats[] = {
        ZImage::Format_ARGB8565_Premultiplied, ZImage::Format_RGB666, ZImage::Format_ARGB6666_Premultiplied,
        ZImage::Format_RGB555, ZImage::Format_ARGB8555_Premultiplied, ZImage::Format_RGB888,
        ZImage::Format_RGB444, ZImage::Format_ARGB4444_Premultiplied,
    };
    for (ZImage::Format format : formats) {
        // What the format conversions make of the colour, a path that never meets the engine.
        ZImage one(1, 1, ZImage::Format_ARGB32);
        one.fill(colour);
        const unsigned expected = one.convertToFormat(format).pixel(0, 0);
        ZImage img(5, 3, format);
        img.fill(0u);
        img.fill(colour);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(img.pixel(x, y), expected) << int(format) << " at " << x << "," << y;
        EXPECT_NE(img.pixel(0, 0), 0u);
    }
    // Source mode: a translucent colour replaces what was there instead of blending over it.
    ZImage img(4, 4, ZImage::Format_ARGB4444_Premultiplied);
    img.fill(ZColor(255, 0, 0));
    img.fill(ZColor(0, 0, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), 0u);
}

// Transforms beyond flips, turns and scales draw the source through a painter on the result.
TEST(RasterEngineImage, ComplexTransformDrawsThroughThePainter)
{
    ZImage src(20, 10, ZImage::Format_RGB32);
    src.fill(ZColor(200, 100, 50));
    ZTransform rot;
    rot.rotate(45);
    const ZImage out = src.transformed(rot);
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(out.format(), ZImage::Format_ARGB32_Premultiplied);
    // The bounding box of the turned 20 x 10 rectangle, and the source's colour at its middle.
    EXPECT_GE(out.width(), 21);
    EXPECT_GE(out.height(), 21);
    EXPECT_EQ(out.pixel(out.width() / 2, out.height() / 2), 0xffc86432u);
    EXPECT_EQ(out.pixel(0, 0), 0u); // outside the turned source stays transparent

    const ZImage smooth = src.transformed(rot, Zo::SmoothTransformation);
    ASSERT_FALSE(smooth.isNull());
    EXPECT_EQ(smooth.pixel(smooth.width() / 2, smooth.height() / 2), 0xffc86432u);
    // Smooth edges carry partial coverage somewhere along the border.
    bool partial = false;
    for (int x = 0; x < smooth.width() && !partial; ++x)
        for (int y = 0; y < smooth.height() && !partial; ++y)
            partial = (smooth.pixel(x, y) >> 24) > 0 && (smooth.pixel(x, y) >> 24) < 255;
    EXPECT_TRUE(partial);
}

} // namespace

namespace {

struct Coverage
{
    int width;
    std::vector<unsigned char> hit;
};

void collect(int count, const ZO_FT_Span *spans, void *user)
{
    Coverage *c = static_cast<Coverage *>(user);
    for (int i = 0; i < count; ++i)
        for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x)
            c->hit[size_t(spans[i].y) * size_t(c->width) + size_t(x)] = spans[i].coverage;
}

// Without antialiasing a painter fill sets exactly the pixels the aliased rasteriser gives the
// same device polygon, under a transform and a clip rectangle.
TEST(RasterEngineFill, AliasedFillsFollowTheRasteriser)
{
    struct Case {
        const char *name;
        Zo::FillRule rule;
        ZTransform transform;
        ZRect clip; // empty: none
    };
    ZTransform turned;
    turned.translate(30, 4);
    turned.rotate(25);
    turned.scale(1.3, 0.8);
    const Case cases[] = {
        {"oddeven", Zo::OddEvenFill, ZTransform(), ZRect()},
        {"winding", Zo::WindingFill, ZTransform(), ZRect()},
        {"turned_winding", Zo::WindingFill, turned, ZRect()},
        {"turned_clipped", Zo::OddEvenFill, turned, ZRect(10, 12, 30, 25)},
    };
    const ZPointF star[] = {{25.3, 1.2}, {40.7, 48.1}, {1.5, 17.6}, {49.2, 18.3}, {9.9, 47.5}};
    for (const Case &c : cases) {
        ZImage img(64, 56, ZImage::Format_ARGB32_Premultiplied);
        img.fill(0u);
        {
            ZPainter p(&img);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            p.setTransform(c.transform);
            p.setPen(Zo::NoPen);
            p.setBrush(ZColor(0, 0, 0));
            p.drawPolygon(star, 5, c.rule);
        }
        // Outlines reach the rasteriser in 26.6 fixed point.
        ZPointF device[5];
        for (int i = 0; i < 5; ++i) {
            const ZPointF d = c.transform.map(star[i]);
            device[i] = ZPointF(std::round(d.x() * 64) / 64, std::round(d.y() * 64) / 64);
        }
        Coverage expected{64, std::vector<unsigned char>(64 * 56, 0)};
        ZRasterizer rasterizer;
        rasterizer.setClipRect(c.clip.isEmpty() ? img.rect() : c.clip);
        rasterizer.initialize(collect, &expected);
        rasterizer.rasterize(device, 5, c.rule);
        int set = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const bool in = expected.hit[size_t(y) * 64 + size_t(x)] != 0;
                set += in;
                ASSERT_EQ(img.pixel(x, y), in ? 0xff000000u : 0u) << c.name << " at " << x << "," << y;
            }
        }
        EXPECT_GT(set, 60) << c.name << " sets " << set; // the case reached the pixels
    }
}

} // namespace

namespace {

// Painting on one of two handles that share pixels leaves the other as it was, and the other
// may go away while the painter is active.
TEST(RasterEngineImage, PaintingDetachesSharedImages)
{
    ZImage a(6, 6, ZImage::Format_ARGB32_Premultiplied);
    a.fill(0u);
    auto b = std::make_unique<ZImage>(a);
    {
        ZPainter p(&a);
        b.reset();
        p.fillRect(ZRectF(0, 0, 6, 6), ZColor(0, 255, 0));
    }
    EXPECT_EQ(a.pixel(5, 5), 0xff00ff00u);

    ZImage c = a;
    {
        ZPainter p(&c);
        p.fillRect(ZRectF(0, 0, 3, 3), ZColor(255, 0, 0));
    }
    EXPECT_EQ(c.pixel(1, 1), 0xffff0000u);
    EXPECT_EQ(a.pixel(1, 1), 0xff00ff00u);
}

} // namespace
