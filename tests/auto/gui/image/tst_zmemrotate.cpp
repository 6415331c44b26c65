#include "gui/painting/zmemrotate_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uchar Guard = 0xAB;

// A buffer of w x h pixels of `size` bytes with `pad` bytes after each row, starting `offset`
// bytes past a 4-byte boundary; everything outside the pixels keeps the guard value.
struct Buffer
{
    int w, h, size, stride, offset;
    std::vector<uchar> bytes;

    Buffer(int w, int h, int size, int pad, int offset)
        : w(w), h(h), size(size), stride(w * size + pad), offset(offset),
          bytes(std::size_t(stride) * h + offset + 8, Guard)
    {
    }
    uchar *data()
    {
        // vector storage is at least 8-byte aligned, so `offset` is the distance from a boundary
        return bytes.data() + offset;
    }
    uchar *at(int x, int y) { return data() + y * stride + x * size; }
};

zuint32 pattern(int x, int y)
{
    zuint32 v = zuint32(x) * 0x9E3779B1u ^ zuint32(y) * 0x85EBCA77u;
    return v ^ (v >> 15);
}

void fill(Buffer &b)
{
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const zuint32 v = pattern(x, y);
            std::memcpy(b.at(x, y), &v, b.size);
        }
}

template <class T>
void rotateTyped(int angle, Buffer &src, Buffer &dst)
{
    const T *s = reinterpret_cast<const T *>(src.data());
    T *d = reinterpret_cast<T *>(dst.data());
    if (angle == 90)
        zo_memrotate90(s, src.w, src.h, src.stride, d, dst.stride);
    else if (angle == 180)
        zo_memrotate180(s, src.w, src.h, src.stride, d, dst.stride);
    else
        zo_memrotate270(s, src.w, src.h, src.stride, d, dst.stride);
}

void rotate(int angle, Buffer &src, Buffer &dst)
{
    switch (src.size) {
    case 1: rotateTyped<zuint8>(angle, src, dst); break;
    case 2: rotateTyped<zuint16>(angle, src, dst); break;
    case 3: rotateTyped<zuint24>(angle, src, dst); break;
    default: rotateTyped<zuint32>(angle, src, dst); break;
    }
}

// Where the plain pixel-by-pixel rotation puts source (x, y).
void target(int angle, int w, int h, int x, int y, int *dx, int *dy)
{
    if (angle == 90) {
        *dx = y;
        *dy = w - 1 - x;
    } else if (angle == 180) {
        *dx = w - 1 - x;
        *dy = h - 1 - y;
    } else {
        *dx = h - 1 - y;
        *dy = x;
    }
}

// Compares every destination pixel with the naive rotation and checks that no byte outside
// the destination pixels (row padding, before and after the buffer) was written.
::testing::AssertionResult matchesNaive(int angle, Buffer &src, Buffer &dst)
{
    std::vector<bool> isPixel(dst.bytes.size(), false);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int dx, dy;
            target(angle, src.w, src.h, x, y, &dx, &dy);
            if (std::memcmp(dst.at(dx, dy), src.at(x, y), src.size) != 0)
                return ::testing::AssertionFailure() << "source (" << x << ", " << y << ") not at ("
                                                     << dx << ", " << dy << ")";
            const std::size_t first = dst.at(dx, dy) - dst.bytes.data();
            for (int b = 0; b < src.size; ++b)
                isPixel[first + b] = true;
        }
    for (std::size_t i = 0; i < dst.bytes.size(); ++i)
        if (!isPixel[i] && dst.bytes[i] != Guard)
            return ::testing::AssertionFailure() << "byte " << i << " outside the pixels was written";
    return ::testing::AssertionSuccess();
}

struct Case
{
    int w, h, size, dstOffset, srcPad, dstPad;
};

std::string name(const Case &c, int angle)
{
    return std::to_string(angle) + " deg " + std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
           std::to_string(c.size * 8) + "-bit, offset " + std::to_string(c.dstOffset) + ", pads " +
           std::to_string(c.srcPad) + "/" + std::to_string(c.dstPad);
}

const Case cases[] = {
    // trivial and thin shapes
    {1, 1, 1, 0, 0, 0}, {1, 1, 2, 0, 0, 0}, {1, 1, 3, 0, 0, 0}, {1, 1, 4, 0, 0, 0},
    {1, 9, 1, 0, 0, 0}, {9, 1, 2, 0, 0, 0}, {1, 70, 4, 0, 0, 4}, {70, 1, 3, 0, 0, 0},
    // heights that leave trailing pixels of a packed word, exact and partial tiles
    {33, 33, 1, 0, 0, 0}, {32, 32, 1, 0, 0, 0}, {31, 65, 1, 0, 0, 0}, {64, 35, 1, 0, 0, 0},
    {33, 33, 2, 0, 0, 0}, {40, 97, 2, 0, 0, 0}, {65, 31, 2, 0, 0, 0},
    {33, 33, 3, 0, 0, 0},
    // 3-byte lines padded to 4 bytes, as images keep them
    {100, 37, 3, 0, 0, 1}, {37, 100, 3, 0, 1, 0}, {1, 5, 3, 0, 1, 1},
    {33, 33, 4, 0, 0, 0}, {97, 70, 4, 0, 8, 12},
    // destination starting past a 4-byte boundary
    {37, 41, 1, 1, 0, 0}, {37, 41, 1, 2, 0, 0}, {37, 41, 1, 3, 0, 0}, {37, 2, 1, 3, 0, 0},
    {37, 1, 1, 3, 0, 0}, {37, 42, 2, 2, 0, 0}, {37, 1, 2, 2, 0, 0},
    // wide rows whose padding must survive; strides that are not multiples of 4
    {70, 45, 1, 0, 3, 7}, {45, 70, 1, 1, 1, 1}, {50, 39, 2, 0, 2, 6}, {23, 29, 4, 0, 4, 4},
};

} // namespace

TEST(ZMemRotate, MatchesNaiveRotationAtEveryDepth)
{
    for (const Case &c : cases)
        for (int angle : {90, 180, 270}) {
            SCOPED_TRACE(name(c, angle));
            Buffer src(c.w, c.h, c.size, c.srcPad, 0);
            fill(src);
            const bool turned = angle != 180;
            Buffer dst(turned ? c.h : c.w, turned ? c.w : c.h, c.size, c.dstPad, c.dstOffset);
            rotate(angle, src, dst);
            EXPECT_TRUE(matchesNaive(angle, src, dst));
        }
}

TEST(ZMemRotate, InverseRotationsGiveTheSourceBack)
{
    for (int size = 1; size <= 4; ++size)
        for (const auto &wh : {std::make_pair(33, 33), std::make_pair(35, 66), std::make_pair(7, 101)}) {
            SCOPED_TRACE(std::to_string(size * 8) + "-bit " + std::to_string(wh.first) + "x" +
                         std::to_string(wh.second));
            const int w = wh.first, h = wh.second;
            Buffer src(w, h, size, 0, 0);
            fill(src);

            Buffer turned(h, w, size, 0, 0), back(w, h, size, 0, 0);
            rotate(90, src, turned);
            rotate(270, turned, back);
            EXPECT_EQ(back.bytes, src.bytes);

            Buffer a(h, w, size, 0, 0), b(w, h, size, 0, 0), c(h, w, size, 0, 0), d(w, h, size, 0, 0);
            rotate(90, src, a);
            rotate(90, a, b);
            rotate(90, b, c);
            rotate(90, c, d);
            EXPECT_EQ(d.bytes, src.bytes);

            Buffer half(w, h, size, 0, 0), whole(w, h, size, 0, 0);
            rotate(180, src, half);
            rotate(180, half, whole);
            EXPECT_EQ(whole.bytes, src.bytes);
        }
}

TEST(ZMemRotate, ByteFormsForwardToTheTypedCopies)
{
    using Fn = void (*)(const uchar *, int, int, int, uchar *, int);
    const struct { Fn fn; int angle, size; } forms[] = {
        {zo_memrotate90_16, 90, 2}, {zo_memrotate180_16, 180, 2}, {zo_memrotate270_16, 270, 2},
        {zo_memrotate90_32, 90, 4}, {zo_memrotate180_32, 180, 4}, {zo_memrotate270_32, 270, 4},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(std::to_string(f.angle) + " deg " + std::to_string(f.size * 8) + "-bit");
        Buffer src(19, 34, f.size, 4, 0);
        fill(src);
        Buffer dst(f.angle == 180 ? 19 : 34, f.angle == 180 ? 34 : 19, f.size, 4, 0);
        f.fn(src.data(), src.w, src.h, src.stride, dst.data(), dst.stride);
        EXPECT_TRUE(matchesNaive(f.angle, src, dst));
    }
}

TEST(ZMemRotate, TableHoldsFastCopiesOnlyForWholeWordFormats)
{
    for (int f = 0; f < ZImage::FormatCount; ++f) {
        SCOPED_TRACE(f);
        const ZImage::Format format = ZImage::Format(f);
        const bool wide = format == ZImage::Format_RGB32 || format == ZImage::Format_ARGB32 ||
                          format == ZImage::Format_ARGB32_Premultiplied || format == ZImage::Format_RGBX8888 ||
                          format == ZImage::Format_RGBA8888 || format == ZImage::Format_RGBA8888_Premultiplied;
        const bool rgb16 = format == ZImage::Format_RGB565;
        for (int r = 0; r < 3; ++r) {
            const MemRotateFunc fn = zo_memrotate_functions[f][r];
            if (!wide && !rgb16) {
                EXPECT_EQ(fn, nullptr);
                continue;
            }
            ASSERT_NE(fn, nullptr);
            // the entry must copy pixels of the format's size
            const int size = wide ? 4 : 2, angle = 90 * (r + 1);
            Buffer src(21, 34, size, 0, 0);
            fill(src);
            Buffer dst(angle == 180 ? 21 : 34, angle == 180 ? 34 : 21, size, 0, 0);
            fn(src.data(), src.w, src.h, src.stride, dst.data(), dst.stride);
            EXPECT_TRUE(matchesNaive(angle, src, dst));
        }
    }
}
