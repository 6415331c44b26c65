#include "auto/gui/painting/blittertestsupport.h"
#include "auto/gui/shared/guiapplicationfixture.h"
#include "shared/messagecapture.h"

#include "gui/painting/zpaintengine_blitter_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zregion.h"
#include "gui/painting/zvectorpath_p.h"

#include <gtest/gtest.h>

namespace {

using Caps = ZBlittable::Capabilities;
constexpr int W = 120, H = 48;

ZPixmap makeBlitterPixmap(Caps caps, int w, int h, TestBlitterPixmap **out = nullptr)
{
    TestBlitterPixmap *pd = new TestBlitterPixmap(caps);
    pd->resize(w, h);
    if (out)
        *out = pd;
    return ZPixmap(pd);
}

// A blitter pixmap with an opaque two-colour pattern, so misplaced sources show.
ZPixmap patternedBlitterPixmap(Caps caps, int w, int h, bool alpha = false)
{
    ZImage img(w, h, alpha ? ZImage::Format_ARGB32_Premultiplied : ZImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, alpha && x < 3 ? 0x80400000u : (0xff000000u | uint(x * 7) << 16 | uint(y * 9) << 8 | 0x33));
    TestBlitterPixmap *pd = new TestBlitterPixmap(caps);
    pd->fromImage(img, Zo::AutoColor);
    return ZPixmap(pd);
}

class BlitterEngineTest : public GuiApplicationFixture
{
};

struct Scene
{
    const char *name;
    int caps;
    std::function<void(ZPainter &)> draw;
    std::vector<std::string> hardware; // empty: the raster engine draws all of it
    bool blank = false;                 // the scene rightly draws nothing
    bool perClipRect = false;           // one hardware call per clip rectangle, however many
};

std::vector<std::string> opsOf(const std::vector<BlitCall> &calls)
{
    std::vector<std::string> ops;
    for (const BlitCall &c : calls)
        ops.push_back(c.op);
    return ops;
}

int differingPixels(const ZImage &a, const ZImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(BlitterEngineTest, eachCallGoesWhereTheCapabilitiesAllowAndDrawsWhatTheRasterEngineDraws)
{
    const int Fill = ZBlittable::FillRectCapability, Alpha = ZBlittable::AlphaFillRectCapability;
    const int Copy = ZBlittable::CopyPixmapCapability, Blend = ZBlittable::BlendPixmapCapability;
    const int Scaled = ZBlittable::BlendScaledPixmapCapability, Opacity = ZBlittable::OpacityPixmapCapability;
    const ZColor opaque(200, 40, 90), translucent(10, 200, 40, 128);
    const ZPixmap src = patternedBlitterPixmap(Caps(), 24, 16);
    const ZPixmap srcAlpha = patternedBlitterPixmap(Caps(), 24, 16, true);
    ZImage rasterSrcImage = src.toImage();
    const ZPixmap rasterSrc = ZPixmap::fromImage(rasterSrcImage);
    ZPainterPath ellipse;
    ellipse.addEllipse(ZRectF(10, 5, 60, 30));
    ZRegion twoRects = ZRegion(ZRect(5, 5, 20, 20)) + ZRegion(ZRect(50, 10, 30, 30));
    ZTransform rotation;
    rotation.rotate(30);

    const std::vector<Scene> scenes = {
        { "opaque colour, fill capability", Fill,
          [&](ZPainter &p) { p.fillRect(ZRectF(10, 8, 40, 20), opaque); }, { "fillRect" } },
        { "translucent colour, fill capability only", Fill,
          [&](ZPainter &p) { p.fillRect(ZRectF(10, 8, 40, 20), translucent); }, {} },
        { "translucent colour, alpha fill", Alpha,
          [&](ZPainter &p) { p.fillRect(ZRectF(10, 8, 40, 20), translucent); }, { "alphaFillRect" } },
        { "opaque colour with a pen set", Fill,
          [&](ZPainter &p) {
              p.setPen(ZColor(Zo::red));
              p.fillRect(ZRectF(10, 8, 40, 20), opaque);
          },
          { "fillRect" } },
        { "antialiased with a pen", Fill,
          [&](ZPainter &p) {
              p.setRenderHint(ZPainter::Antialiasing);
              p.fillRect(ZRectF(10, 8, 40, 20), opaque);
          },
          { "fillRect" } },
        { "translated", Fill,
          [&](ZPainter &p) {
              p.translate(7, 3);
              p.fillRect(ZRectF(10, 8, 40, 20), opaque);
          },
          { "fillRect" } },
        { "scaled", Fill | Alpha,
          [&](ZPainter &p) {
              p.scale(2, 1.5);
              p.fillRect(ZRectF(10, 8, 20, 10), opaque);
          },
          {} },
        { "rotated", Fill | Alpha | Scaled,
          [&](ZPainter &p) {
              p.setTransform(rotation);
              p.fillRect(ZRectF(30, 0, 40, 20), opaque);
          },
          {} },
        { "rectangle clip", Fill,
          [&](ZPainter &p) {
              p.setClipRect(ZRect(20, 10, 15, 30));
              p.fillRect(ZRectF(10, 8, 40, 20), opaque);
          },
          { "fillRect" } },
        { "region clip: one fill per rectangle it touches", Fill,
          [&](ZPainter &p) {
              p.setClipRegion(twoRects);
              p.fillRect(ZRectF(0, 0, 100, 40), opaque);
          },
          { "fillRect", "fillRect", "fillRect", "fillRect" } },
        { "path clip: the raster engine keeps it as a region", Fill | Alpha,
          [&](ZPainter &p) {
              p.setClipPath(ellipse);
              p.fillRect(ZRectF(0, 0, 100, 40), translucent);
          },
          { "alphaFillRect" }, false, true },
        { "xor composition", Alpha,
          [&](ZPainter &p) {
              p.setCompositionMode(ZPainter::CompositionMode_Xor);
              p.fillRect(ZRectF(10, 8, 40, 20), translucent);
          },
          {} },
        { "source composition goes to the alpha fill", Alpha,
          [&](ZPainter &p) {
              p.setCompositionMode(ZPainter::CompositionMode_Source);
              p.fillRect(ZRectF(10, 8, 40, 20), translucent);
          },
          { "alphaFillRect" } },
        { "rectangle given to fill as a path", Fill,
          [&](ZPainter &p) {
              const double pts[8] = { 10, 8, 50, 8, 50, 28, 10, 28 };
              ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
              static_cast<ZPaintEngineEx *>(p.paintEngine())->fill(vp, ZBrush(opaque));
          },
          { "fillRect" } },
        { "rectangle drawn with only a fill capability", Fill,
          [&](ZPainter &p) {
              p.setPen(Zo::NoPen);
              p.setBrush(opaque);
              p.drawRect(ZRectF(10, 8, 40, 20));
          },
          {} },
        { "ellipse", Fill | Alpha | Blend | Scaled,
          [&](ZPainter &p) {
              p.setPen(Zo::NoPen);
              p.setBrush(opaque);
              p.drawEllipse(ZRectF(10, 8, 40, 20));
          },
          {} },
        { "pixmap blit, same size", Blend,
          [&](ZPainter &p) { p.drawPixmap(ZPointF(5, 6), src); }, { "drawPixmap" } },
        { "pixmap copy of an opaque pixmap", Copy,
          [&](ZPainter &p) { p.drawPixmap(ZPointF(5, 6), src); }, { "drawPixmap" } },
        { "pixmap copy of a translucent pixmap", Copy,
          [&](ZPainter &p) { p.drawPixmap(ZPointF(5, 6), srcAlpha); }, {} },
        { "pixmap twice the size without scaled blits", Blend,
          [&](ZPainter &p) { p.drawPixmap(ZRectF(5, 6, 48, 32), src, ZRectF(0, 0, 24, 16)); }, {} },
        { "pixmap twice the size with scaled blits", Scaled,
          [&](ZPainter &p) { p.drawPixmap(ZRectF(5, 6, 48, 32), src, ZRectF(0, 0, 24, 16)); },
          { "drawPixmap" } },
        { "raster pixmap", Copy | Blend | Scaled | Opacity,
          [&](ZPainter &p) { p.drawPixmap(ZPointF(5, 6), rasterSrc); }, {} },
        { "pixmap with opacity", Opacity,
          [&](ZPainter &p) {
              p.setOpacity(0.5);
              p.drawPixmap(ZPointF(5, 6), src);
          },
          { "drawPixmapOpacity" } },
        { "pixmap with opacity, no opacity capability", Blend,
          [&](ZPainter &p) {
              p.setOpacity(0.5);
              p.drawPixmap(ZPointF(5, 6), src);
          },
          {} },
        { "pixmap cut by a rectangle clip", Blend,
          [&](ZPainter &p) {
              p.setClipRect(ZRect(10, 9, 12, 8));
              p.drawPixmap(ZPointF(5, 6), src);
          },
          { "drawPixmap" } },
        { "scaled pixmap cut by a region clip", Scaled,
          [&](ZPainter &p) {
              // Cuts by even amounts: whole source pixels at twice the size.
              p.setClipRegion(ZRegion(ZRect(6, 6, 20, 20)) + ZRegion(ZRect(30, 12, 16, 20)));
              p.drawPixmap(ZRectF(4, 4, 48, 32), src, ZRectF(0, 0, 24, 16));
          },
          { "drawPixmap", "drawPixmap", "drawPixmap", "drawPixmap" } },
        { "translated pixmap", Blend,
          [&](ZPainter &p) {
              p.translate(30, 10);
              p.drawPixmap(ZPointF(5, 6), src);
          },
          { "drawPixmap" } },
        { "pixmap partly outside the device", Blend,
          [&](ZPainter &p) { p.drawPixmap(ZPointF(W - 10, H - 5), src); }, { "drawPixmap" } },
        { "rects with scaled blits", Scaled,
          [&](ZPainter &p) {
              p.setPen(Zo::NoPen);
              p.setBrush(opaque);
              const ZRect rs[2] = { ZRect(1, 1, 10, 10), ZRect(30, 20, 12, 7) };
              p.drawRects(rs, 2);
          },
          { "fillRect", "fillRect" } },
        { "rects without a brush draw nothing", Scaled,
          [&](ZPainter &p) {
              p.setPen(Zo::NoPen);
              p.setBrush(Zo::NoBrush);
              const ZRectF rs[1] = { ZRectF(1, 1, 10, 10) };
              p.drawRects(rs, 1);
          },
          {}, true },
        { "rects with a pen", Scaled | Fill,
          [&](ZPainter &p) {
              p.setPen(ZColor(Zo::green));
              p.setBrush(opaque);
              const ZRectF rs[1] = { ZRectF(1, 1, 10, 10) };
              p.drawRects(rs, 1);
          },
          {} },
        { "texture brush tiles through blits", Blend,
          [&](ZPainter &p) { p.fillRect(ZRectF(3, 2, 100, 30), ZBrush(src)); },
          { "drawPixmap", "drawPixmap", "drawPixmap", "drawPixmap", "drawPixmap", "drawPixmap", "drawPixmap",
            "drawPixmap", "drawPixmap", "drawPixmap" } },
        { "texture brush without pixmap capabilities", Fill | Alpha,
          [&](ZPainter &p) { p.fillRect(ZRectF(3, 2, 100, 30), ZBrush(src)); }, {} },
    };

    for (const Scene &sc : scenes) {
        SCOPED_TRACE(sc.name);
        TestBlitterPixmap *pd = nullptr;
        ZPixmap target = makeBlitterPixmap(Caps(sc.caps), W, H, &pd);
        ZPainter p;
        ASSERT_TRUE(p.begin(&target));
        ASSERT_NE(p.paintEngine(), nullptr);
        EXPECT_EQ(p.paintEngine()->type(), ZPaintEngine::Blitter);
        sc.draw(p);
        p.end();
        TestBlittable *surface = pd->surface();
        if (sc.perClipRect) {
            ASSERT_FALSE(surface->calls.empty());
            for (const BlitCall &c : surface->calls)
                EXPECT_EQ(c.op, sc.hardware.at(0));
        } else {
            EXPECT_EQ(opsOf(surface->calls), sc.hardware);
        }
        EXPECT_EQ(surface->callsWhileLocked, 0);

        ZImage reference(W, H, ZImage::Format_RGB32);
        reference.fill(kBackground);
        paintOn(&reference, sc.draw);
        const ZImage drawn = surface->image.convertToFormat(ZImage::Format_RGB32);
        EXPECT_EQ(differingPixels(drawn, reference), 0);
        // A scene that leaves the device blank would compare equal whatever the engine did.
        ZImage blank(W, H, ZImage::Format_RGB32);
        blank.fill(kBackground);
        EXPECT_EQ(differingPixels(reference, blank) > 0, sc.hardware.size() > 0 || !sc.blank);
    }
}

TEST_F(BlitterEngineTest, textureTilesStepByTheTextureSizeAndStopAfterTheLastRow)
{
    TestBlitterPixmap *pd = nullptr;
    ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::BlendPixmapCapability), 128, 64, &pd);
    const ZPixmap tex = patternedBlitterPixmap(Caps(), 32, 32);
    ZPainter p;
    ASSERT_TRUE(p.begin(&target));
    p.fillRect(ZRectF(0, 0, 100, 30), ZBrush(tex));
    p.end();
    const std::vector<BlitCall> &calls = pd->surface()->calls;
    ASSERT_EQ(calls.size(), 4u);
    const double widths[4] = { 32, 32, 32, 4 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].rect, ZRectF(32 * i, 0, widths[i], 30)) << i;
        EXPECT_EQ(calls[i].source, ZRectF(0, 0, widths[i], 30)) << i;
    }
}

TEST_F(BlitterEngineTest, brushOriginShiftsTheFirstTile)
{
    TestBlitterPixmap *pd = nullptr;
    ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::BlendPixmapCapability), 64, 64, &pd);
    const ZPixmap tex = patternedBlitterPixmap(Caps(), 16, 16);
    ZPainter p;
    ASSERT_TRUE(p.begin(&target));
    p.setBrushOrigin(5, -3);
    p.fillRect(ZRectF(0, 0, 20, 10), ZBrush(tex));
    p.end();
    const std::vector<BlitCall> &calls = pd->surface()->calls;
    ASSERT_EQ(calls.size(), 2u);
    // x: (0 - 5) mod 16 = 11, so the first tile is 5 wide; y: (0 + 3) mod 16 = 3.
    EXPECT_EQ(calls[0].rect, ZRectF(0, 0, 5, 10));
    EXPECT_EQ(calls[0].source, ZRectF(11, 3, 5, 10));
    EXPECT_EQ(calls[1].rect, ZRectF(5, 0, 15, 10));
    EXPECT_EQ(calls[1].source, ZRectF(0, 3, 15, 10));
}

TEST_F(BlitterEngineTest, stateBitsFollowThePainterState)
{
    ZTransform rotation;
    rotation.rotate(45);
    const struct {
        const char *name;
        std::function<void(ZPainter &)> set;
        unsigned bits;
    } rows[] = {
        { "plain", [](ZPainter &p) { p.setPen(Zo::NoPen); }, 0 },
        { "pen", [](ZPainter &) {}, 0x100 },
        { "antialiased pen", [](ZPainter &p) { p.setRenderHint(ZPainter::Antialiasing); }, 0x1100 },
        { "scaled", [](ZPainter &p) { p.setPen(Zo::NoPen); p.scale(2, 2); }, 0x1 },
        { "mirrored", [](ZPainter &p) { p.setPen(Zo::NoPen); p.scale(-1, 1); }, 0x3 },
        { "rotated", [&](ZPainter &p) { p.setPen(Zo::NoPen); p.setTransform(rotation); }, 0x3 },
        { "translucent brush", [](ZPainter &p) { p.setPen(Zo::NoPen); p.setBrush(ZColor(0, 0, 0, 10)); }, 0x20 },
        { "pattern brush", [](ZPainter &p) { p.setPen(Zo::NoPen); p.setBrush(Zo::Dense4Pattern); }, 0x10 },
        { "opacity", [](ZPainter &p) { p.setPen(Zo::NoPen); p.setOpacity(0.5); }, 0x2000 },
        { "xor", [](ZPainter &p) { p.setPen(Zo::NoPen); p.setCompositionMode(ZPainter::CompositionMode_Xor); },
          0x4000 },
        { "saved and restored", [](ZPainter &p) {
              p.setPen(Zo::NoPen);
              p.save();
              p.setOpacity(0.5);
              p.scale(3, 3);
              p.restore();
          }, 0 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::FillRectCapability), 32, 32);
        ZPainter p;
        ASSERT_TRUE(p.begin(&target));
        p.setBrush(ZColor(Zo::red));
        row.set(p);
        EXPECT_EQ(static_cast<ZBlitterPaintEngine *>(p.paintEngine())->stateBits(), row.bits);
        p.end();
    }
}

TEST_F(BlitterEngineTest, emptyTextureRectangleDoesNothingAtAll)
{
    TestBlitterPixmap *pd = nullptr;
    ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::FillRectCapability | ZBlittable::BlendPixmapCapability), 32,
                                       32, &pd);
    const ZPixmap tex = patternedBlitterPixmap(Caps(), 8, 8);
    ZPainter p;
    ASSERT_TRUE(p.begin(&target));
    p.fillRect(ZRectF(0, 0, 4, 4), ZColor(Zo::blue)); // hardware: leaves the surface unlocked
    ASSERT_FALSE(pd->surface()->isLocked());
    const int locks = pd->surface()->lockCount;
    p.fillRect(ZRectF(5, 5, 0, 10), ZBrush(tex));
    p.fillRect(ZRectF(5, 5, 10, 0), ZBrush(ZColor(0, 0, 0, 100)));
    EXPECT_FALSE(pd->surface()->isLocked());
    EXPECT_EQ(pd->surface()->lockCount, locks);
    EXPECT_EQ(pd->surface()->calls.size(), 1u);
    p.end();
}

TEST_F(BlitterEngineTest, textureWithoutPixelsDrawsNothing)
{
    for (const ZSize size : { ZSize(0, 8), ZSize(8, 0) }) {
        SCOPED_TRACE(size.width());
        TestBlitterPixmap *pd = nullptr;
        ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::BlendPixmapCapability), 32, 32, &pd);
        const ZPixmap empty = makeBlitterPixmap(Caps(), size.width(), size.height());
        const ZImage before = pd->surface()->image;
        ZPainter p;
        ASSERT_TRUE(p.begin(&target));
        p.fillRect(ZRectF(0, 0, 20, 10), ZBrush(empty));
        p.end();
        EXPECT_TRUE(pd->surface()->calls.empty());
        EXPECT_EQ(pd->surface()->image, before);
    }
}

TEST_F(BlitterEngineTest, fallbackLocksTheSurfaceAndHardwareCallsUnlockIt)
{
    TestBlitterPixmap *pd = nullptr;
    ZPixmap target = makeBlitterPixmap(Caps(ZBlittable::FillRectCapability), 32, 32, &pd);
    ZPainter p;
    ASSERT_TRUE(p.begin(&target));
    p.fillRect(ZRectF(0, 0, 4, 4), ZColor(Zo::blue));
    EXPECT_FALSE(pd->surface()->isLocked());
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(Zo::red));
    p.drawEllipse(ZRectF(4, 4, 20, 20));
    EXPECT_TRUE(pd->surface()->isLocked());
    EXPECT_EQ(pd->surface()->image.pixel(14, 14), 0xffff0000u);
    p.fillRect(ZRectF(0, 0, 4, 4), ZColor(Zo::green));
    EXPECT_FALSE(pd->surface()->isLocked());
    p.end();
}

class BlittableTest : public GuiApplicationFixture
{
};

TEST_F(BlittableTest, lockMapsOnceAndUnlockOnlyWhenLocked)
{
    TestBlittable b(ZSize(8, 4), Caps(ZBlittable::FillRectCapability | ZBlittable::OpacityPixmapCapability), false);
    EXPECT_EQ(b.size(), ZSize(8, 4));
    EXPECT_EQ(int(b.capabilities()), 0x21);
    EXPECT_FALSE(b.isLocked());
    ZImage *first = b.lock();
    EXPECT_EQ(first, &b.image);
    EXPECT_EQ(b.lock(), first);
    EXPECT_EQ(b.lockCount, 1);
    b.unlock();
    b.unlock();
    EXPECT_FALSE(b.isLocked());
    b.lock();
    EXPECT_EQ(b.lockCount, 2);
}

// A blittable that declares the optional operations but keeps the defaults.
class BareBlittable : public ZBlittable
{
public:
    BareBlittable() : ZBlittable(ZSize(4, 4), Caps(ZBlittable::AlphaFillRectCapability)), image(4, 4, ZImage::Format_RGB32)
    {
        image.fill(0xff000000u);
    }
    void fillRect(const ZRectF &, const ZColor &) override {}
    void drawPixmap(const ZRectF &, const ZPixmap &, const ZRectF &) override {}
    ZImage image;

protected:
    ZImage *lockImage() override { return &image; }
    void unlockImage() override {}
};

TEST_F(BlittableTest, optionalOperationsWarnAndDrawNothingByDefault)
{
    BareBlittable b;
    ZoTest::WarningCapture warnings;
    b.alphaFillRect(ZRectF(0, 0, 4, 4), ZColor(Zo::red), ZPainter::CompositionMode_Source);
    EXPECT_EQ(warnings.last(),
              "Please implement alphaFillRect function in your platform or remove AlphaFillRectCapability from it");
    b.drawPixmapOpacity(ZRectF(0, 0, 4, 4), ZPixmap(), ZRectF(0, 0, 4, 4), ZPainter::CompositionMode_SourceOver,
                        0.5);
    EXPECT_EQ(warnings.last(), "Please implement drawPixmapOpacity function in your platform or remove "
                               "OpacityPixmapCapability from it");
    EXPECT_EQ(b.image.pixel(1, 1), 0xff000000u);
}

class BlittablePixmapTest : public GuiApplicationFixture
{
};

TEST_F(BlittablePixmapTest, fillUsesTheHardwareWhereItCanAndRecreatesOpaqueSurfacesForTranslucency)
{
    {
        TestBlitterPixmap pd(Caps(ZBlittable::FillRectCapability));
        pd.resize(6, 5);
        pd.fill(ZColor(Zo::red));
        ASSERT_EQ(pd.surface()->calls.size(), 1u);
        EXPECT_EQ(pd.surface()->calls[0].op, "fillRect");
        EXPECT_EQ(pd.surface()->calls[0].rect, ZRectF(0, 0, 6, 5));
        EXPECT_FALSE(pd.surface()->isLocked());
    }
    {
        TestBlitterPixmap pd(Caps(ZBlittable::AlphaFillRectCapability));
        pd.resize(6, 5);
        pd.fill(ZColor(0, 0, 255, 100));
        ASSERT_EQ(pd.surface()->calls.size(), 1u);
        EXPECT_EQ(pd.surface()->calls[0].op, "alphaFillRect");
        EXPECT_EQ(pd.surface()->calls[0].mode, int(ZPainter::CompositionMode_Source));
    }
    {
        TestBlitterPixmap pd(Caps(ZBlittable::FillRectCapability));
        pd.resize(6, 5);
        const ZBlittable *opaqueSurface = pd.blittable();
        EXPECT_FALSE(pd.hasAlphaChannel());
        pd.fill(ZColor(0, 0, 255, 128));
        EXPECT_NE(pd.blittable(), opaqueSurface);
        EXPECT_TRUE(pd.hasAlphaChannel());
        EXPECT_TRUE(pd.surface()->calls.empty());
        EXPECT_EQ(pd.surface()->image.pixel(3, 2), zPremultiply(zRgba(0, 0, 255, 128)));
    }
}

TEST_F(BlittablePixmapTest, metricsAndImageRoundTrip)
{
    TestBlitterPixmap pd(Caps{});
    ZImage img(5, 3, ZImage::Format_RGB32);
    for (int i = 0; i < 15; ++i)
        img.setPixel(i % 5, i / 5, 0xff000000u | uint(i * 16));
    const int serial = pd.serialNumber();
    pd.fromImage(img, Zo::AutoColor);
    EXPECT_GT(pd.serialNumber(), serial);
    EXPECT_EQ(pd.metric(ZPaintDevice::MetricWidth), 5);
    EXPECT_EQ(pd.metric(ZPaintDevice::MetricHeight), 3);
    EXPECT_EQ(pd.metric(ZPaintDevice::MetricDepth), 32);
    EXPECT_EQ(pd.toImage().convertToFormat(ZImage::Format_RGB32), img);
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(pd.metric(ZPaintDevice::MetricColorCount), 0);
    EXPECT_EQ(warnings.last(), "ZBlittablePlatformPixmap::metric(): Unhandled metric type 5");
}

} // namespace
