#include "gui/image/zimage.h"
#include "gui/painting/zimagescale_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ZImageScale;

namespace {

struct Pixels
{
    int w = 0, h = 0;
    std::vector<zuint32> data;

    Pixels(int w, int h) : w(w), h(h), data(std::size_t(w) * h, 0) {}
    zuint32 &at(int x, int y) { return data[std::size_t(y) * w + x]; }
    zuint32 at(int x, int y) const { return data[std::size_t(y) * w + x]; }
};

// Valid premultiplied pixels: noise over a gradient, so that averages of neighbours differ.
Pixels premultipliedNoise(int w, int h, unsigned seed)
{
    Pixels p(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const zuint32 a = std::min<zuint32>(255, 40 + (x * 200 / std::max(1, w - 1)) + rng() % 16);
            zuint32 v = a << 24;
            for (int c = 0; c < 3; ++c)
                v |= (rng() % (a + 1)) << (8 * c);
            p.at(x, y) = v;
        }
    return p;
}

Pixels scale(const Pixels &src, int dw, int dh, bool withAlpha)
{
    Pixels dst(dw, dh);
    EXPECT_TRUE(zSmoothScaleBuffer(src.data.data(), src.w, src.h, src.w, dst.data.data(), dw, dh, dw, withAlpha));
    return dst;
}

// Area average by pixman's separable convolution: an impulse reconstruction sampled by a box
// as wide as one destination pixel.
Pixels pixmanBoxScale(const Pixels &src, int dw, int dh, bool withAlpha)
{
    Pixels dst(dw, dh);
    const pixman_format_code_t format = withAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
    pixman_image_t *s = pixman_image_create_bits(format, src.w, src.h, const_cast<zuint32 *>(src.data.data()),
                                                 src.w * 4);
    pixman_image_t *d = pixman_image_create_bits(format, dw, dh, dst.data.data(), dw * 4);
    const pixman_fixed_t sx = pixman_double_to_fixed(double(src.w) / dw);
    const pixman_fixed_t sy = pixman_double_to_fixed(double(src.h) / dh);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, sx, sy);
    pixman_image_set_transform(s, &t);
    int n = 0;
    pixman_fixed_t *params = pixman_filter_create_separable_convolution(
        &n, sx, sy, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    std::free(params);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, dw, dh);
    pixman_image_unref(s);
    pixman_image_unref(d);
    return dst;
}

// Largest per-channel difference; channels > `channels` are ignored.
int maxDifference(const Pixels &a, const Pixels &b, int channels, std::string *where)
{
    int worst = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            for (int c = 0; c < channels; ++c) {
                const int d = std::abs(int((a.at(x, y) >> (8 * c)) & 0xff) - int((b.at(x, y) >> (8 * c)) & 0xff));
                if (d > worst) {
                    worst = d;
                    *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c);
                }
            }
    return worst;
}

// ---- The scaling rules, written per destination pixel from their description ----

struct Axis
{
    bool up;
    int index;                 // first source pixel
    int frac;                  // enlarged: 8-bit fraction towards index + 1
    std::vector<int> weights;  // reduced: weights of index, index + 1, ... summing to 16384
};

Axis axisAt(int s, int d, int i)
{
    Axis a;
    a.up = d >= s;
    const long long step = (static_cast<long long>(s) << 16) / d;
    if (a.up) {
        const long long pos = 0x8000LL * s / d - 0x8000 + i * step;
        const long long idx = pos >> 16; // floor
        a.index = idx < 0 ? 0 : int(idx);
        a.frac = (idx < 0 || idx >= s - 1) ? 0 : int((pos >> 8) & 255);
    } else {
        const long long pos = i * step;
        a.index = int(pos >> 16);
        const int whole = int((static_cast<long long>(d) << 14) / s) + 1;
        const int first = int(((256 - ((pos >> 8) & 255)) * whole) >> 8);
        a.weights.push_back(first);
        int remaining = 16384 - first;
        while (remaining > whole) {
            a.weights.push_back(whole);
            remaining -= whole;
        }
        if (remaining > 0)
            a.weights.push_back(remaining);
    }
    return a;
}

int reference(const Pixels &src, int dw, int dh, int x, int y, int c)
{
    const Axis ax = axisAt(src.w, dw, x), ay = axisAt(src.h, dh, y);
    auto ch = [&](int sx, int sy) { return int((src.at(sx, sy) >> (8 * c)) & 255); };
    auto column = [&](int sx) {
        int sum = 0;
        for (std::size_t k = 0; k < ay.weights.size(); ++k)
            sum += ch(sx, ay.index + int(k)) * ay.weights[k];
        return sum;
    };
    auto row = [&](int sy) {
        int sum = 0;
        for (std::size_t k = 0; k < ax.weights.size(); ++k)
            sum += ch(ax.index + int(k), sy) * ax.weights[k];
        return sum;
    };
    if (ax.up && ay.up) {
        const int fx = ax.frac, fy = ay.frac, x0 = ax.index, y0 = ay.index;
        if (fx && fy) {
            const int top = ch(x0, y0) * (256 - fx) + ch(x0 + 1, y0) * fx;
            const int bottom = ch(x0 + 1, y0 + 1) * fx + ch(x0, y0 + 1) * (256 - fx);
            return (bottom * fy + top * (256 - fy)) >> 16;
        }
        if (fy)
            return (ch(x0, y0) * (256 - fy) + ch(x0, y0 + 1) * fy) >> 8;
        if (fx)
            return (ch(x0, y0) * (256 - fx) + ch(x0 + 1, y0) * fx) >> 8;
        return ch(x0, y0);
    }
    if (ax.up) {
        if (!ax.frac)
            return column(ax.index) >> 14;
        return (column(ax.index) * (256 - ax.frac) + column(ax.index + 1) * ax.frac) >> 22;
    }
    if (ay.up) {
        if (!ay.frac)
            return row(ay.index) >> 14;
        return (row(ay.index) * (256 - ay.frac) + row(ay.index + 1) * ay.frac) >> 22;
    }
    int total = 0;
    for (std::size_t k = 0; k < ay.weights.size(); ++k)
        total += (row(ay.index + int(k)) >> 5) * ay.weights[k];
    return total >> 23;
}

::testing::AssertionResult matchesReference(const Pixels &src, const Pixels &out, bool withAlpha)
{
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < 4; ++c) {
                const int expected = (c == 3 && !withAlpha) ? 255 : reference(src, out.w, out.h, x, y, c);
                const int actual = int((out.at(x, y) >> (8 * c)) & 255);
                if (actual != expected)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c
                                                         << ": " << actual << ", expected " << expected;
            }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ZImageScale, DownScalesByWholeFactorsAverageLikeABoxFilter)
{
    for (bool withAlpha : {true, false})
        for (int factor = 2; factor <= 8; ++factor)
            for (const auto &size : {std::make_pair(13, 9), std::make_pair(5, 17)}) {
                const int dw = size.first, dh = size.second;
                SCOPED_TRACE(std::string(withAlpha ? "alpha" : "opaque") + ", factor " + std::to_string(factor) +
                             " to " + std::to_string(dw) + "x" + std::to_string(dh));
                const Pixels src = premultipliedNoise(dw * factor, dh * factor, unsigned(factor * 7 + dw));
                std::string where;
                EXPECT_LE(maxDifference(scale(src, dw, dh, withAlpha), pixmanBoxScale(src, dw, dh, withAlpha),
                                        withAlpha ? 4 : 3, &where),
                          2)
                    << where;
            }
}

TEST(ZImageScale, FollowsTheScalingRulesOnEveryAxisCombination)
{
    const struct { int sw, sh, dw, dh; } sizes[] = {
        {1, 1, 1, 1},   {1, 1, 7, 5},    {2, 2, 1, 1},   {3, 3, 3, 3},   {7, 5, 16, 11}, {16, 16, 37, 41},
        {37, 41, 16, 16}, {37, 11, 11, 37}, {11, 37, 37, 11}, {40, 3, 7, 9}, {3, 40, 9, 7}, {50, 50, 49, 51},
        {97, 61, 3, 2}, {5, 64, 5, 1},   {64, 5, 1, 5},   {200, 1, 3, 1}, {1, 200, 1, 3}, {9, 9, 100, 100},
        // extents past 32768, where s << 16 no longer fits 32 bits
        {40000, 1, 20001, 1}, {5, 1, 40000, 1}, {1, 33000, 1, 7},
    };
    for (bool withAlpha : {true, false})
        for (const auto &s : sizes) {
            SCOPED_TRACE(std::string(withAlpha ? "alpha " : "opaque ") + std::to_string(s.sw) + "x" +
                         std::to_string(s.sh) + " to " + std::to_string(s.dw) + "x" + std::to_string(s.dh));
            const Pixels src = premultipliedNoise(s.sw, s.sh, unsigned(s.sw * 31 + s.sh));
            EXPECT_TRUE(matchesReference(src, scale(src, s.dw, s.dh, withAlpha), withAlpha));
        }
}

TEST(ZImageScale, KeepsExactValuesWhereNothingIsBlended)
{
    const Pixels src = premultipliedNoise(23, 17, 5);

    // same size: every weight is 0
    EXPECT_EQ(scale(src, 23, 17, true).data, src.data);

    // 2 x 2 halved: truncated means of each channel
    Pixels four(2, 2);
    four.data = {0x10203040u, 0x11213141u, 0x12223242u, 0x13233343u};
    EXPECT_EQ(scale(four, 1, 1, true).data[0], 0x11213141u);
    four.data = {0xff000000u, 0xff000001u, 0xff000001u, 0xff000001u};
    EXPECT_EQ(scale(four, 1, 1, true).data[0], 0xff000000u);

    // doubled: the outer pixels fall before the first or beyond the last source pixel and keep
    // its value, the ones inside blend two
    Pixels line(23, 1);
    line.data.assign(src.data.begin(), src.data.begin() + 23);
    const Pixels wide = scale(line, 46, 1, true);
    EXPECT_EQ(wide.at(0, 0), line.at(0, 0));
    EXPECT_EQ(wide.at(45, 0), line.at(22, 0));
    EXPECT_NE(wide.at(1, 0), line.at(0, 0));
    EXPECT_NE(wide.at(44, 0), line.at(22, 0));
    const Pixels big = scale(src, 46, 34, true);
    EXPECT_EQ(big.at(0, 0), src.at(0, 0));
    EXPECT_EQ(big.at(45, 0), src.at(22, 0));
    EXPECT_EQ(big.at(0, 33), src.at(0, 16));
    EXPECT_EQ(big.at(45, 33), src.at(22, 16));
}

TEST(ZImageScale, OpaqueScalerWritesFullAlpha)
{
    Pixels src(6, 6);
    for (std::size_t i = 0; i < src.data.size(); ++i)
        src.data[i] = zuint32(i * 0x01030507u) & 0x00ffffffu; // top byte 0
    for (const auto &size : {std::make_pair(6, 6), std::make_pair(3, 2), std::make_pair(13, 7), std::make_pair(4, 9)}) {
        const Pixels out = scale(src, size.first, size.second, false);
        for (zuint32 p : out.data)
            ASSERT_EQ(p >> 24, 255u) << size.first << "x" << size.second;
    }
}

TEST(ZImageScale, ScalesImagesByTheirFormat)
{
    const Pixels src = premultipliedNoise(19, 13, 11);
    // a caller's buffer with padded lines: rows must be found through the bytes per line
    const int bpl = 19 * 4 + 12;
    std::vector<uchar> padded(std::size_t(bpl) * 13, 0x5a);
    for (int y = 0; y < 13; ++y)
        std::memcpy(padded.data() + y * bpl, &src.data[std::size_t(y) * 19], 19 * 4);

    const struct { ZImage::Format format; bool withAlpha; } formats[] = {
        {ZImage::Format_ARGB32_Premultiplied, true}, {ZImage::Format_RGBA8888_Premultiplied, true},
        {ZImage::Format_RGB32, false},  {ZImage::Format_ARGB32, false},
        {ZImage::Format_RGBX8888, false}, {ZImage::Format_RGBA8888, false},
    };
    for (const auto &f : formats)
        for (const auto &size : {std::make_pair(7, 5), std::make_pair(40, 9), std::make_pair(19, 13)}) {
            SCOPED_TRACE(std::to_string(int(f.format)) + " to " + std::to_string(size.first) + "x" +
                         std::to_string(size.second));
            const ZImage image(padded.data(), 19, 13, bpl, f.format);
            const ZImage out = zSmoothScaleImage(image, size.first, size.second);
            ASSERT_FALSE(out.isNull());
            EXPECT_EQ(out.format(), f.format);
            ASSERT_EQ(out.width(), size.first);
            ASSERT_EQ(out.height(), size.second);
            Pixels got(size.first, size.second);
            for (int y = 0; y < size.second; ++y)
                std::memcpy(&got.at(0, y), out.constScanLine(y), std::size_t(size.first) * 4);
            EXPECT_TRUE(matchesReference(src, got, f.withAlpha));
        }
}

TEST(ZImageScale, GivesNullImagesForNullSourcesAndEmptySizes)
{
    ZoTest::WarningCapture warnings;
    const ZImage image(4, 4, ZImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(zSmoothScaleImage(ZImage(), 4, 4).isNull());
    EXPECT_TRUE(zSmoothScaleImage(image, 0, 4).isNull());
    EXPECT_TRUE(zSmoothScaleImage(image, 4, 0).isNull());
    EXPECT_TRUE(zSmoothScaleImage(image, -3, -3).isNull());
    EXPECT_TRUE(warnings.seen.empty());
}
