#include "auto/gui/painting/blittertestsupport.h"
#include "auto/gui/shared/guiapplicationfixture.h"
#include "gui/image/zplatformpixmap_blitter_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

class BlitterPixmapTest : public GuiApplicationFixture
{
};

TestBlittable *surface(const ZBlittablePlatformPixmap &p)
{
    return static_cast<TestBlittable *>(p.blittable());
}

TEST_F(BlitterPixmapTest, fillUsesTheBlitterWhereItCan)
{
    struct Case {
        const char *name;
        ZBlittable::Capabilities caps;
        ZColor color;
        const char *call; // null: filled through the locked image
        bool alphaAfter;
    };
    const Case cases[] = {
        {"alpha fill", ZBlittable::AlphaFillRectCapability, ZColor(10, 20, 30, 100), "alphaFillRect", false},
        {"solid fill", ZBlittable::FillRectCapability, ZColor(10, 20, 30), "fillRect", false},
        {"translucent, solid only", ZBlittable::FillRectCapability, ZColor(10, 20, 30, 100), nullptr, true},
        {"opaque, no capability", ZBlittable::Capabilities(), ZColor(10, 20, 30), nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBlitterPixmap p(c.caps);
        p.resize(3, 2);
        TestBlittable *before = surface(p);
        p.fill(c.color);
        TestBlittable *after = surface(p);
        if (c.call) {
            ASSERT_EQ(after->calls.size(), 1u);
            EXPECT_EQ(after->calls[0].op, std::string(c.call));
            EXPECT_EQ(after->calls[0].rect, ZRectF(0, 0, 3, 2));
            EXPECT_EQ(after->callsWhileLocked, 0);
        } else {
            EXPECT_TRUE(after->calls.empty());
            const ZImage img = p.toImage();
            EXPECT_EQ(img.pixel(2, 1), zPremultiply(c.color.rgba()));
        }
        // A translucent fill of an opaque surface makes a new one with alpha.
        EXPECT_EQ(after != before, c.alphaAfter);
        EXPECT_EQ(p.hasAlphaChannel(), c.alphaAfter);
    }
}

TEST_F(BlitterPixmapTest, imagesAreCopiedInLineByLine)
{
    ZImage img(5, 3, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, zPremultiply(zRgba(50 * x, 80 * y, 7, 100 + 30 * x)));
    TestBlitterPixmap p{ZBlittable::Capabilities()};
    p.fromImage(img, Zo::AutoColor);
    EXPECT_EQ(p.width(), 5);
    EXPECT_TRUE(p.hasAlphaChannel());
    const ZImage out = p.toImage();
    ASSERT_EQ(out.size(), img.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out.pixel(x, y), img.pixel(x, y)) << x << "," << y;
    // toImage is a copy, not the surface.
    EXPECT_NE(out.constBits(), surface(p)->lock()->constBits());
}

TEST_F(BlitterPixmapTest, metricsAndSerials)
{
    TestBlitterPixmap p{ZBlittable::Capabilities()};
    p.resize(10, 4);
    const zint64 key = p.cacheKey();
    EXPECT_EQ(p.metric(ZPaintDevice::MetricDepth), 32);
    EXPECT_EQ(p.metric(ZPaintDevice::MetricWidth), 10);
    EXPECT_EQ(p.classId(), 2);
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.metric(ZPaintDevice::MetricColorCount), 0);
        EXPECT_EQ(warnings.last(), "ZBlittablePlatformPixmap::metric(): Unhandled metric type 5");
    }
    p.resize(10, 4);
    EXPECT_NE(p.cacheKey() >> 32, key >> 32);
    EXPECT_EQ(p.cacheKey() >> 56, 2); // the class id in the top byte
}

} // namespace
