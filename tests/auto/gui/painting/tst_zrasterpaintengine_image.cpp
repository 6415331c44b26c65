// Which image fast path the raster engine takes, and that each one paints what the general
// textured path paints.

#include "gui/image/zimage.h"
#include "gui/painting/zpaintengine_raster_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zregion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

enum Path { Blend, Scale, Transform, Rotate, General };

struct ImageCase
{
    const char *name;
    ZImage::Format target;
    ZImage::Format source;
    std::function<void(ZPainter &)> setup;
    ZRectF targetRect;
    Path expected;
    ZRectF sourceRect = ZRectF(0, 0, 12, 10);
};

ZImage sourceImage(ZImage::Format format)
{
    ZImage img(12, 10, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, x * 20 + y < 60 ? 0x80402010u + unsigned(x * 0x10203) : 0xff000000u | unsigned(y * 0x151515));
    return img.convertToFormat(format);
}

int pathCount(const ZRasterPaintEnginePrivate::FastPathCounts &c, Path p)
{
    switch (p) {
    case Blend: return c.blend;
    case Scale: return c.scale;
    case Transform: return c.transform;
    case Rotate: return c.rotate;
    case General: return c.general;
    }
    return -1;
}

// Draws the case; with forceGeneral a region clip that leaves out only the corner pixel, which
// no case reaches, keeps every fast path out without changing a pixel.
ZImage draw(const ImageCase &c, bool forceGeneral, ZRasterPaintEnginePrivate::FastPathCounts *counts)
{
    ZImage img(48, 48, c.target);
    img.fill(ZColor(30, 60, 90));
    const ZImage src = sourceImage(c.source);
    ZPainter p(&img);
    if (forceGeneral)
        p.setClipRegion(ZRegion(ZRect(0, 0, 48, 48)) - ZRegion(ZRect(47, 47, 1, 1)));
    c.setup(p);
    p.drawImage(c.targetRect, src, c.sourceRect);
    if (counts)
        *counts = static_cast<ZRasterPaintEngine *>(p.paintEngine())->privateForTest()->imageCalls;
    p.end();
    return img.convertToFormat(ZImage::Format_ARGB32);
}

class ImagePaths : public testing::TestWithParam<ImageCase>
{
};

TEST_P(ImagePaths, TakesItsPathAndMatchesTheGeneralOne)
{
    const ImageCase &c = GetParam();
    ZRasterPaintEnginePrivate::FastPathCounts fast, general;
    const ZImage a = draw(c, false, &fast);
    const ZImage b = draw(c, true, &general);
    EXPECT_EQ(pathCount(fast, c.expected), 1) << c.name;
    EXPECT_EQ(fast.blend + fast.scale + fast.transform + fast.rotate + fast.general, 1) << c.name;
    EXPECT_EQ(general.general, 1);
    int worst = 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const unsigned pa = a.pixel(x, y), pb = b.pixel(x, y);
            int w = 0;
            for (int s = 0; s < 32; s += 8)
                w = std::max(w, std::abs(int((pa >> s) & 0xff) - int((pb >> s) & 0xff)));
            worst = std::max(worst, w);
            differing += w > 2;
        }
    }
    // Edge pixels of transformed images may be sampled on the other side of a pixel centre.
    EXPECT_LE(differing, c.expected == Transform ? 48 : 0) << c.name << " worst " << worst;
}

const auto identity = [](ZPainter &) {};

INSTANTIATE_TEST_SUITE_P(
    RasterEngine, ImagePaths,
    testing::Values(
        ImageCase{"blend_at_origin", ZImage::Format_ARGB32_Premultiplied, ZImage::Format_ARGB32_Premultiplied,
                  identity, ZRectF(0, 0, 12, 10), Blend},
        ImageCase{"blend_translated_clipped", ZImage::Format_ARGB32_Premultiplied, ZImage::Format_ARGB32_Premultiplied,
                  [](ZPainter &p) { p.translate(40, -3); p.setOpacity(0.5); }, ZRectF(0, 0, 12, 10), Blend},
        ImageCase{"blend_rgb32_source_mode", ZImage::Format_RGB32, ZImage::Format_RGB32,
                  [](ZPainter &p) { p.setCompositionMode(ZPainter::CompositionMode_Source); },
                  ZRectF(5, 6, 12, 10), Blend},
        // A fractional translation lands on the nearest whole pixel, as the texture fetch rounds it.
        ImageCase{"blend_fractional_translation", ZImage::Format_ARGB32_Premultiplied,
                  ZImage::Format_ARGB32_Premultiplied, [](ZPainter &p) { p.translate(3.3, 7.7); },
                  ZRectF(0, 0, 12, 10), Blend},
        ImageCase{"blend_fractional_target", ZImage::Format_RGB32, ZImage::Format_ARGB32_Premultiplied,
                  identity, ZRectF(20.6, 4.2, 12, 10), Blend},
        // A scale by 2 of a source twice the target's size covers the source's own pixels.
        ImageCase{"blend_doubled_source", ZImage::Format_ARGB32_Premultiplied,
                  ZImage::Format_ARGB32_Premultiplied, [](ZPainter &p) { p.scale(2, 2); },
                  ZRectF(3, 4, 6, 5), Blend},
        ImageCase{"blend_doubled_source_part", ZImage::Format_RGB32, ZImage::Format_RGB32,
                  [](ZPainter &p) { p.translate(-5, 9); p.scale(2, 2); }, ZRectF(1.5, 0, 4, 3), Blend,
                  ZRectF(2, 3, 8, 6)},
        // Mirrored or unevenly scaled targets stay on the scaling routines.
        ImageCase{"scale_mirrored_double", ZImage::Format_ARGB32_Premultiplied,
                  ZImage::Format_ARGB32_Premultiplied, [](ZPainter &p) { p.translate(30, 0); p.scale(-2, 2); },
                  ZRectF(3, 4, 6, 5), Scale},
        ImageCase{"scale_double_one_axis", ZImage::Format_ARGB32_Premultiplied,
                  ZImage::Format_ARGB32_Premultiplied, [](ZPainter &p) { p.scale(2, 2); },
                  ZRectF(3, 4, 6, 10), Scale},
        ImageCase{"scale_up", ZImage::Format_ARGB32_Premultiplied, ZImage::Format_ARGB32_Premultiplied,
                  identity, ZRectF(2, 3, 36, 30), Scale},
        ImageCase{"scale_by_transform", ZImage::Format_RGB32, ZImage::Format_ARGB32_Premultiplied,
                  [](ZPainter &p) { p.scale(2, 3); }, ZRectF(1, 1, 12, 10), Scale},
        ImageCase{"transform_rotated", ZImage::Format_ARGB32_Premultiplied, ZImage::Format_ARGB32_Premultiplied,
                  [](ZPainter &p) { p.translate(24, 4); p.rotate(30); }, ZRectF(0, 0, 24, 20), Transform},
        ImageCase{"rotate_quarter", ZImage::Format_RGB32, ZImage::Format_RGB32,
                  [](ZPainter &p) { p.translate(30, 5); p.rotate(90); }, ZRectF(0, 0, 12, 10), Rotate},
        ImageCase{"rotate_half", ZImage::Format_RGB32, ZImage::Format_RGB32,
                  [](ZPainter &p) { p.translate(30, 25); p.rotate(180); }, ZRectF(0, 0, 12, 10), Rotate},
        ImageCase{"general_source_with_alpha", ZImage::Format_ARGB32_Premultiplied,
                  ZImage::Format_ARGB32_Premultiplied,
                  [](ZPainter &p) { p.setCompositionMode(ZPainter::CompositionMode_Source); },
                  ZRectF(3, 3, 12, 10), General}),
    [](const testing::TestParamInfo<ImageCase> &info) { return std::string(info.param.name); });

} // namespace
