#include "auto/gui/shared/guiapplicationfixture.h"
#include "corelib/io/zdatastream.h"
#include "gui/image/zbitmap.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zbrush_p.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class BrushPixmapTest : public GuiApplicationFixture
{
};

ZImage checker(bool alpha)
{
    ZImage img(4, 4, alpha ? ZImage::Format_ARGB32 : ZImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, (x + y) % 2 ? zRgba(255, 0, 0, alpha ? 100 : 255) : 0xff00ff00);
    return img;
}

TEST_F(BrushPixmapTest, pixmapTextureIsKeptAsAPixmap)
{
    const ZPixmap pm = ZPixmap::fromImage(checker(false));
    const ZBrush b(pm);
    EXPECT_EQ(b.style(), Zo::TexturePattern);
    EXPECT_EQ(b.color(), ZColor(Zo::black));
    EXPECT_TRUE(zHasPixmapTexture(b));
    EXPECT_EQ(b.texture().cacheKey(), pm.cacheKey());
    const ZImage img = b.textureImage();
    EXPECT_EQ(img.pixel(1, 0), 0xffff0000u);
    EXPECT_EQ(b.textureImage().cacheKey(), img.cacheKey()); // made once

    const ZBrush coloured(Zo::blue, pm);
    EXPECT_EQ(coloured.color(), ZColor(Zo::blue));
    EXPECT_EQ(coloured.texture().cacheKey(), pm.cacheKey());

    // A colour change copies the record and keeps the pixmap form.
    ZBrush changed = b;
    changed.setColor(Zo::red);
    EXPECT_TRUE(zHasPixmapTexture(changed));
    EXPECT_EQ(changed.texture().cacheKey(), pm.cacheKey());
}

TEST_F(BrushPixmapTest, imageTextureMakesItsPixmapOnce)
{
    const ZBrush b(checker(false));
    EXPECT_FALSE(zHasPixmapTexture(b));
    const ZPixmap first = b.texture();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(b.texture().cacheKey(), first.cacheKey());
    EXPECT_TRUE(ZBrush().texture().isNull());
}

TEST_F(BrushPixmapTest, concurrentReadersMakeOneImage)
{
    const ZBrush b(ZPixmap::fromImage(checker(false)));
    zint64 keys[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&b, &keys, i] { keys[i] = b.textureImage().cacheKey(); });
    for (std::thread &t : threads)
        t.join();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(keys[i], keys[0]);
    EXPECT_EQ(b.textureImage().cacheKey(), keys[0]);
}

TEST_F(BrushPixmapTest, opacityFollowsTheTexture)
{
    struct Case { const char *name; ZBrush brush; bool opaque; };
    const Case cases[] = {
        {"opaque pixmap", ZBrush(ZPixmap::fromImage(checker(false))), true},
        {"translucent pixmap", ZBrush(ZPixmap::fromImage(checker(true))), false},
        {"bitmap", ZBrush(ZBitmap(4, 4)), false},
        {"opaque image", ZBrush(checker(false)), true},
        {"translucent image", ZBrush(checker(true)), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.brush.isOpaque(), c.opaque) << c.name;
}

TEST_F(BrushPixmapTest, nullPixmapLeavesNoFillButKeepsColourAndTransform)
{
    ZBrush b(Zo::red, ZPixmap::fromImage(checker(false)));
    b.setTransform(ZTransform::fromScale(2, 3));
    b.setTexture(ZPixmap());
    EXPECT_EQ(b.style(), Zo::NoBrush);
    EXPECT_EQ(b.color(), ZColor(Zo::red));
    EXPECT_EQ(b.transform(), ZTransform::fromScale(2, 3));
    EXPECT_FALSE(zHasPixmapTexture(b));
}

TEST_F(BrushPixmapTest, equalityComparesTexturesAsPixmaps)
{
    const ZPixmap pm = ZPixmap::fromImage(checker(false));
    EXPECT_TRUE(ZBrush(pm) == ZBrush(pm));
    EXPECT_FALSE(ZBrush(pm) == ZBrush(ZPixmap::fromImage(checker(false))));
    EXPECT_FALSE(ZBrush(pm) == ZBrush(Zo::red, pm));
}

// The bytes a texture brush must produce: style, colour, the texture's image form, transform.
ZByteArray expectedBytes(const ZColor &color, const ZImage &texture, const ZTransform &t)
{
    ZByteArray bytes;
    ZDataStream s(&bytes, ZIODevice::WriteOnly);
    s << zuint8(Zo::TexturePattern) << color << texture << t;
    return bytes;
}

TEST_F(BrushPixmapTest, streamsTheTextureAsAPixmap)
{
    const ZPixmap pm = ZPixmap::fromImage(checker(true));
    ZBrush b(Zo::darkGray, pm);
    b.setTransform(ZTransform::fromTranslate(1, 2));
    ZByteArray bytes;
    {
        ZDataStream s(&bytes, ZIODevice::WriteOnly);
        s << b;
    }
    EXPECT_EQ(bytes, expectedBytes(ZColor(Zo::darkGray), pm.toImage(), b.transform()));

    ZBrush read;
    ZDataStream in(bytes);
    in >> read;
    ASSERT_EQ(in.status(), ZDataStream::Ok);
    EXPECT_TRUE(zHasPixmapTexture(read));
    EXPECT_EQ(read.color(), ZColor(Zo::darkGray));
    EXPECT_EQ(read.transform(), b.transform());
    EXPECT_EQ(read.texture().toImage(), pm.toImage());

    // An image texture is written as the pixmap made from it.
    const ZBrush fromImage(checker(false));
    ZByteArray imageBytes;
    {
        ZDataStream s(&imageBytes, ZIODevice::WriteOnly);
        s << fromImage;
    }
    EXPECT_EQ(imageBytes, expectedBytes(ZColor(Zo::black), fromImage.texture().toImage(), ZTransform()));
}

TEST_F(BrushPixmapTest, patternPixmapsComeFromTheCache)
{
    const ZPixmap dense = zo_patternPixmapForBrush(Zo::Dense1Pattern, false);
    ASSERT_TRUE(dense.isZBitmap());
    ASSERT_EQ(dense.size(), ZSize(8, 8));
    const uchar *bytes = zo_patternForBrush(Zo::Dense1Pattern, false);
    const ZImage img = dense.toImage();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(img.pixelIndex(x, y), (bytes[y] >> x) & 1) << x << "," << y;
    EXPECT_EQ(zo_patternPixmapForBrush(Zo::Dense1Pattern, false).cacheKey(), dense.cacheKey());
    EXPECT_NE(zo_patternPixmapForBrush(Zo::Dense1Pattern, true).cacheKey(), dense.cacheKey());
    EXPECT_NE(zo_patternPixmapForBrush(Zo::Dense2Pattern, false).cacheKey(), dense.cacheKey());
}

} // namespace
