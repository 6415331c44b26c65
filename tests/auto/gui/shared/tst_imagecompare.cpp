#include "imagecompare.h"

#include "gui/image/zimage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

ZImage filled(int w, int h, ZImage::Format format, ZRgb word)
{
    ZImage image(w, h, format);
    image.fill(word);
    return image;
}

TEST(ZoImageCompare, ToleranceAndBudget)
{
    const ZImage base = filled(4, 3, ZImage::Format_ARGB32, 0x80402010u);
    ZImage near = base.copy();
    near.setPixel(1, 1, 0x80412010u);
    near.setPixel(2, 2, 0x80402013u);

    ZoImageCompareStats stats;
    EXPECT_TRUE(zo_compareImages(base, base));
    EXPECT_FALSE(zo_compareImages(near, base, {0, 1}, &stats));
    EXPECT_EQ(stats.over, 2);
    EXPECT_EQ(stats.maxDifference, 3);
    EXPECT_TRUE(zo_compareImages(near, base, {0, 2}));
    EXPECT_TRUE(zo_compareImages(near, base, {3, 0}));
    EXPECT_FALSE(zo_compareImages(near, base, {2, 0}));
}

// Premultiplied words are compared as the colours they stand for.
TEST(ZoImageCompare, FormatsCompareByStraightColour)
{
    const ZImage straight = filled(2, 2, ZImage::Format_ARGB32, 0xff336699u);
    const ZImage premultiplied = filled(2, 2, ZImage::Format_ARGB32_Premultiplied, 0xff336699u);
    // The byte-ordered format holds the same colour with red and blue exchanged in the word.
    const ZImage rgba = filled(2, 2, ZImage::Format_RGBA8888, 0xff996633u);
    EXPECT_TRUE(zo_compareImages(premultiplied, straight));
    EXPECT_TRUE(zo_compareImages(rgba, straight));
    EXPECT_FALSE(zo_compareImages(filled(2, 2, ZImage::Format_RGBA8888, 0xff336699u), straight, {0, 3}));
    EXPECT_FALSE(zo_compareImages(filled(2, 3, ZImage::Format_ARGB32, 0xff336699u), straight, {255, 100}));
}

bool readPng(const std::string &path, int *width, int *height, std::vector<unsigned char> *rgba)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

TEST(ZoImageCompare, MismatchWritesThreeReadablePngs)
{
    const ZImage expected = filled(5, 4, ZImage::Format_ARGB32, 0xff102030u);
    ZImage actual = expected.copy();
    actual.setPixel(3, 2, 0xff112030u);

    const std::string dir = zo_imageArtefactDir("forced");
    for (const char *name : {"/actual.png", "/expected.png", "/diff.png"})
        std::remove((dir + name).c_str());

    const testing::AssertionResult result = zo_compareImages(actual, expected, {0, 0, "forced"});
    ASSERT_FALSE(result);
    const std::string message = result.message();
    for (const char *name : {"/actual.png", "/expected.png", "/diff.png"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(message.find("wrote " + dir + name), std::string::npos) << message;
        int w = 0, h = 0;
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(readPng(dir + name, &w, &h, &rgba));
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 4);
    }
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(readPng(dir + "/actual.png", &w, &h, &pixels));
    const size_t changed = (size_t(2) * 5 + 3) * 4;
    EXPECT_EQ(pixels[changed], 0x11);
    EXPECT_EQ(pixels[changed + 3], 0xff);
    ASSERT_TRUE(readPng(dir + "/diff.png", &w, &h, &pixels));
    EXPECT_EQ(pixels[changed], 16);    // red differs by one, amplified
    EXPECT_EQ(pixels[changed + 1], 0); // green equal
    EXPECT_EQ(pixels[0], 0);           // an equal pixel is black
    EXPECT_EQ(pixels[3], 255);
}

} // namespace
