#ifndef IMAGECOMPARE_H
#define IMAGECOMPARE_H
// Compares two images pixel by pixel, channel by channel.
//
//   EXPECT_TRUE(zo_compareImages(actual, expected, {1, 0}));
//
// Both sides are read as non-premultiplied 0xAARRGGBB words, whatever their formats. A pixel is
// over when one of its four channels differs by more than the tolerance; the images match when
// their sizes agree and at most `budget` pixels are over. On a mismatch actual.png,
// expected.png and diff.png (each channel's difference times 16, opaque) are written with libpng
// to zo_imageArtefactDir(label) and named in the failure message.

#include <gtest/gtest.h>

#include <string>

class ZImage;

struct ZoImageTolerance
{
    ZoImageTolerance(int perChannel = 0, int budget = 0, const std::string &label = std::string())
        : perChannel(perChannel), budget(budget), label(label)
    {
    }
    int perChannel = 0;
    int budget = 0;          // pixels allowed over the tolerance
    std::string label;       // sub-folder of the artefacts, for several cases of one test
};

struct ZoImageCompareStats
{
    int over = 0;            // pixels over the tolerance
    int maxDifference = 0;   // largest channel difference seen
};

testing::AssertionResult zo_compareImages(const ZImage &actual, const ZImage &expected,
                                          const ZoImageTolerance &tolerance = ZoImageTolerance(),
                                          ZoImageCompareStats *stats = nullptr);

// <build>/test-artefacts/<suite>.<test>[/<label>] of the running test.
std::string zo_imageArtefactDir(const std::string &label = std::string());

// Writes 8-bit RGBA rows (0xAARRGGBB words, row after row) as a PNG; false on any failure.
bool zo_writeArgbPng(const std::string &path, const unsigned int *argb, int width, int height);

#endif // IMAGECOMPARE_H
