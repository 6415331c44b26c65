// Image comparison for the image tests, with PNG artefacts of a mismatch.

#include "imagecompare.h"

#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

std::string sanitized(std::string s)
{
    for (char &c : s) {
        if (c == '/' || c == '\\' || c == ' ')
            c = '_';
    }
    return s;
}

bool isPremultiplied(ZImage::Format f)
{
    switch (f) {
    case ZImage::Format_ARGB32_Premultiplied:
    case ZImage::Format_ARGB8565_Premultiplied:
    case ZImage::Format_ARGB6666_Premultiplied:
    case ZImage::Format_ARGB8555_Premultiplied:
    case ZImage::Format_ARGB4444_Premultiplied:
    case ZImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

std::vector<unsigned int> straightWords(const ZImage &image)
{
    std::vector<unsigned int> words(size_t(image.width()) * size_t(image.height()));
    const bool premultiplied = isPremultiplied(image.format());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const ZRgb w = image.pixel(x, y);
            words[size_t(y) * size_t(image.width()) + size_t(x)] = premultiplied ? zUnpremultiply(w) : w;
        }
    }
    return words;
}

struct PngWriter
{
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            fclose(file);
    }
};

} // namespace

bool zo_writeArgbPng(const std::string &path, const unsigned int *argb, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    std::vector<png_byte> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        rgba[4 * i] = png_byte(zRed(argb[i]));
        rgba[4 * i + 1] = png_byte(zGreen(argb[i]));
        rgba[4 * i + 2] = png_byte(zBlue(argb[i]));
        rgba[4 * i + 3] = png_byte(zAlpha(argb[i]));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = rgba.data() + size_t(y) * size_t(width) * 4;

    PngWriter w;
    w.file = fopen(path.c_str(), "wb");
    if (!w.file)
        return false;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png)
        return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info)
        return false;
    // libpng reports errors by jumping back here; the writer's destructor cleans up.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
    return fflush(w.file) == 0;
}

std::string zo_imageArtefactDir(const std::string &label)
{
    std::string dir = ZO_TEST_ARTEFACT_DIR;
    if (const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info())
        dir += '/' + sanitized(std::string(info->test_suite_name()) + '.' + info->name());
    if (!label.empty())
        dir += '/' + sanitized(label);
    return dir;
}

testing::AssertionResult zo_compareImages(const ZImage &actual, const ZImage &expected,
                                          const ZoImageTolerance &tolerance, ZoImageCompareStats *stats)
{
    ZoImageCompareStats s;
    std::ostringstream message;
    const std::vector<unsigned int> a = straightWords(actual);
    const std::vector<unsigned int> e = straightWords(expected);
    const int w = std::max(actual.width(), expected.width());
    const int h = std::max(actual.height(), expected.height());
    const bool sameSize = actual.size() == expected.size();
    std::vector<unsigned int> diff(size_t(w) * size_t(h), 0xffff0000u);

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inA = x < actual.width() && y < actual.height();
            const bool inE = x < expected.width() && y < expected.height();
            if (!inA || !inE)
                continue; // the size mismatch fails anyway; red marks the part only one has
            const unsigned int pa = a[size_t(y) * size_t(actual.width()) + size_t(x)];
            const unsigned int pe = e[size_t(y) * size_t(expected.width()) + size_t(x)];
            const int da = std::abs(zAlpha(pa) - zAlpha(pe));
            const int dr = std::abs(zRed(pa) - zRed(pe));
            const int dg = std::abs(zGreen(pa) - zGreen(pe));
            const int db = std::abs(zBlue(pa) - zBlue(pe));
            const int most = std::max(std::max(da, dr), std::max(dg, db));
            s.maxDifference = std::max(s.maxDifference, most);
            if (most > tolerance.perChannel)
                ++s.over;
            auto amplified = [da](int d) { return std::min(255, 16 * std::max(d, da)); };
            diff[size_t(y) * size_t(w) + size_t(x)] = zRgb(amplified(dr), amplified(dg), amplified(db));
        }
    }
    if (stats)
        *stats = s;
    if (sameSize && s.over <= tolerance.budget)
        return testing::AssertionSuccess();

    if (!sameSize)
        message << "sizes differ: actual " << actual.width() << "x" << actual.height() << ", expected "
                << expected.width() << "x" << expected.height();
    else
        message << s.over << " pixels differ by more than " << tolerance.perChannel
                << " per channel (budget " << tolerance.budget << ", largest difference "
                << s.maxDifference << ")";

    const std::string dir = zo_imageArtefactDir(tolerance.label);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        message << "; cannot create " << dir;
        return testing::AssertionFailure() << message.str();
    }
    const std::string files[3] = {dir + "/actual.png", dir + "/expected.png", dir + "/diff.png"};
    const bool written[3] = {
        zo_writeArgbPng(files[0], a.data(), actual.width(), actual.height()),
        zo_writeArgbPng(files[1], e.data(), expected.width(), expected.height()),
        zo_writeArgbPng(files[2], diff.data(), w, h),
    };
    for (int i = 0; i < 3; ++i)
        message << (written[i] ? "\n  wrote " : "\n  could not write ") << files[i];
    return testing::AssertionFailure() << message.str();
}
