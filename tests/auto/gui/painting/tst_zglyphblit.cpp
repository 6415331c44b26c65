// Solid-colour blits and fills: 1-bit masks, 8-bit and per-channel coverage with the gamma
// tables, rectangle fills and clipped coverage. Every expectation is computed per pixel from the
// blending formulas, independently of the blit loops.
#include "gui/kernel/zguiapplication_p.h"
#include "gui/painting/zdrawhelper_blit_p.h"
#include "gui/painting/zrasterclip_p.h"

#include "corelib/global/zglobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

// A raster buffer over its own memory; lines padded by `pad` pixels so that a write past a
// row's end shows up in the padding.
template <typename T>
struct Target
{
    Target(int w, int h, int pad = 3) : width(w), height(h), stride(w + pad), pixels(stride * h)
    {
        rb.width = w;
        rb.height = h;
        rb.bytesPerLine = stride * int(sizeof(T));
        rb.buffer = reinterpret_cast<unsigned char *>(pixels.data());
    }
    T &at(int x, int y) { return pixels[size_t(y) * stride + x]; }
    void fillRandom(std::mt19937 &rng)
    {
        for (T &p : pixels)
            p = T(rng());
    }
    int width, height, stride;
    std::vector<T> pixels;
    ZRasterBuffer rb;
};

unsigned int channel(unsigned int p, int shift) { return (p >> shift) & 0xffu; }

// The plain blend: each channel div255(c * m + d * (255 - m)).
unsigned int plainBlend(unsigned int c, unsigned int m, unsigned int d)
{
    unsigned int r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= div255(channel(c, shift) * m + channel(d, shift) * (255 - m)) << shift;
    return r;
}

unsigned int expectedAlphaMap(unsigned int c, unsigned int m, unsigned int d,
                              const ZDrawHelperGammaTables &t, bool grayGamma)
{
    if (m == 0)
        return d;
    if (m == 255)
        return c;
    if (grayGamma && (c >> 24) == 255 && (d >> 24) == 255) {
        unsigned int r = 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned int n =
                    (t.toLinear[channel(c, shift)] * m + (255 - m) * t.toLinear[channel(d, shift)])
                    / 255;
            r |= unsigned(t.fromLinear[n]) << shift;
        }
        return r;
    }
    return plainBlend(c, m, d);
}

int signedDiv255(int v) { return (v + (v >> 8) + 0x80) >> 8; }

unsigned int expectedAlphaRgb(unsigned int c, unsigned int m, unsigned int d,
                              const ZDrawHelperGammaTables &t)
{
    if (m == 0xffffffffu)
        return c;
    if (m == 0xff000000u)
        return d;
    if ((d >> 24) == 255) {
        unsigned int r = 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int s = t.gamma[channel(c, shift)];
            const int dg = t.gamma[channel(d, shift)];
            const int mc = int(channel(m, shift));
            r |= unsigned(t.inverseGamma[dg + signedDiv255(mc * (s - dg))]) << shift;
        }
        return r;
    }
    const unsigned int a =
            (channel(m, 16) * 11 + channel(m, 8) * 16 + channel(m, 0) * 5) / 32; // grey of m
    unsigned int r = (a + div255((d >> 24) * (255 - a))) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned int s = div255(a * t.inverseGamma[t.gamma[channel(c, shift)]]);
        const unsigned int dd = div255(channel(d, shift) * (255 - a));
        r |= (s + dd) << shift;
    }
    return r;
}

// Coverage with the special values well represented.
unsigned char coverage(std::mt19937 &rng)
{
    const unsigned v = rng() % 6;
    return v == 0 ? 0 : v == 1 ? 255 : (unsigned char)(rng() & 0xff);
}

// Targets mixing opaque and translucent pixels, since the gamma path takes only opaque ones.
void fillDestination(Target<unsigned int> &t, std::mt19937 &rng)
{
    for (unsigned int &p : t.pixels) {
        const unsigned int a = rng() % 3 == 0 ? rng() & 0xff : 255;
        p = zPremultiply((a << 24) | (rng() & 0xffffff));
    }
}

// ---------------------------------------------------------------------------------------------
// Gamma tables

TEST(ZDrawHelperGammaTablesTest, EntriesFollowTheirFormulas)
{
    const auto round = [](double v) { return int(std::floor(v + 0.5)); };
    for (double g : {1.0, 1.2, 1.7, 2.2}) {
        const ZDrawHelperGammaTables t(g);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(t.gamma[i], round(255 * std::pow(i / 255.0, g))) << g << " " << i;
            ASSERT_EQ(t.inverseGamma[i], round(255 * std::pow(i / 255.0, 1 / g))) << g << " " << i;
            ASSERT_EQ(t.toLinear[i], unsigned(round(2047 * std::pow(i / 255.0, 2.31)))) << i;
        }
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ(t.fromLinear[i], round(255 * std::pow(i / 2047.0, 1 / 2.31))) << i;
        EXPECT_EQ(t.gamma[0], 0);
        EXPECT_EQ(t.inverseGamma[0], 0);
        EXPECT_EQ(t.gamma[255], 255);
        EXPECT_EQ(t.inverseGamma[255], 255);
    }
}

TEST(ZDrawHelperGammaTablesTest, KnownEntriesAndRefresh)
{
    ZDrawHelperGammaTables t(1.0);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(t.gamma[i], i);
        ASSERT_EQ(t.inverseGamma[i], i);
    }
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(t.toLinear[i], 0u) << i;
    EXPECT_EQ(t.toLinear[7], 1u);
    EXPECT_EQ(t.toLinear[128], 417u);
    EXPECT_EQ(t.toLinear[255], 2047u);
    EXPECT_EQ(t.fromLinear[0], 0);
    EXPECT_EQ(t.fromLinear[1], 9);
    EXPECT_EQ(t.fromLinear[2047], 255);

    // A new smoothing gamma changes the smoothing pair only.
    const std::vector<unsigned int> linear(t.toLinear, t.toLinear + 256);
    const std::vector<unsigned char> back(t.fromLinear, t.fromLinear + 2048);
    t.refresh(2.0);
    EXPECT_EQ(t.gamma[128], 64);
    EXPECT_EQ(t.inverseGamma[64], int(std::floor(255 * std::sqrt(64 / 255.0) + 0.5)));
    EXPECT_EQ(std::vector<unsigned int>(t.toLinear, t.toLinear + 256), linear);
    EXPECT_EQ(std::vector<unsigned char>(t.fromLinear, t.fromLinear + 2048), back);
}

TEST(ZDrawHelperGammaTablesTest, ConcurrentFirstRequestsInstallOneSet)
{
    for (int round = 0; round < 20; ++round) {
        ZGuiApplicationPrivate app;
        ASSERT_TRUE(app.setGamma(1.5));
        const int n = 8;
        std::vector<const ZDrawHelperGammaTables *> seen(n, nullptr);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (ready.load() < n)
                    std::this_thread::yield();
                seen[size_t(i)] = app.gammaTables();
            });
        }
        for (std::thread &t : threads)
            t.join();
        ASSERT_NE(seen[0], nullptr);
        for (const ZDrawHelperGammaTables *t : seen)
            ASSERT_EQ(t, seen[0]);
        EXPECT_EQ(app.gammaTables(), seen[0]);
        EXPECT_EQ(seen[0]->gamma[128], int(std::floor(255 * std::pow(128 / 255.0, 1.5) + 0.5)));
        EXPECT_FALSE(app.setGamma(2.0));
    }
}

// ---------------------------------------------------------------------------------------------
// 1-bit masks

struct MonoCase
{
    int x;
    int width;
};

class BitmapBlitTest : public ::testing::TestWithParam<MonoCase>
{
};

// Random masks with the bits past the width clear, as the blit requires.
std::vector<unsigned char> randomMask(std::mt19937 &rng, int width, int height, int stride)
{
    std::vector<unsigned char> mask(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i)
            if (rng() % 3 != 0)
                mask[size_t(y) * stride + i / 8] |= 0x80 >> (i % 8);
    return mask;
}

bool maskBit(const std::vector<unsigned char> &mask, int stride, int i, int y)
{
    return mask[size_t(y) * stride + i / 8] & (0x80 >> (i % 8));
}

TEST_P(BitmapBlitTest, SetBitsTakeTheColourOthersStay)
{
    const MonoCase c = GetParam();
    std::mt19937 rng(unsigned(c.x * 131 + c.width));
    const int h = 5;
    const int stride = (c.width + 7) / 8 + 2;
    const std::vector<unsigned char> mask = randomMask(rng, c.width, h, stride);
    const unsigned int color = 0x80402010u;
    const int w = c.x + c.width + 4;

    struct Kind
    {
        void (*blit)(ZRasterBuffer *, int, int, unsigned int, const unsigned char *, int, int,
                     int);
        unsigned int written;
    };
    for (const Kind &k : {Kind{bitmapBlit32, color}, Kind{bitmapBlitRgba8888, 0x80102040u}}) {
        Target<unsigned int> t(w, h + 2);
        t.fillRandom(rng);
        const std::vector<unsigned int> before = t.pixels;
        k.blit(&t.rb, c.x, 1, color, mask.data(), c.width, h, stride);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.stride; ++x) {
                const size_t i = size_t(y) * t.stride + x;
                const bool set = y >= 1 && y <= h && x >= c.x && x < c.x + c.width
                                 && maskBit(mask, stride, x - c.x, y - 1);
                ASSERT_EQ(t.pixels[i], set ? k.written : before[i]) << x << "," << y;
            }
    }
    Target<unsigned short> t16(w, h + 2);
    t16.fillRandom(rng);
    const std::vector<unsigned short> before = t16.pixels;
    bitmapBlitRgb565(&t16.rb, c.x, 1, color, mask.data(), c.width, h, stride);
    for (int y = 0; y < t16.height; ++y)
        for (int x = 0; x < t16.stride; ++x) {
            const size_t i = size_t(y) * t16.stride + x;
            const bool set = y >= 1 && y <= h && x >= c.x && x < c.x + c.width
                             && maskBit(mask, stride, x - c.x, y - 1);
            ASSERT_EQ(t16.pixels[i], set ? rgb32ToRgb565(color) : before[i]) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(OddPositionsAndWidths, BitmapBlitTest,
                         ::testing::Values(MonoCase{0, 1}, MonoCase{1, 3}, MonoCase{3, 7},
                                           MonoCase{5, 8}, MonoCase{1, 9}, MonoCase{7, 13},
                                           MonoCase{0, 16}, MonoCase{3, 17}, MonoCase{9, 31},
                                           MonoCase{11, 64}, MonoCase{2, 75}));

TEST(BitmapBlitEdgeTest, RunsAcrossBytesAndAtRowEnds)
{
    struct Case
    {
        std::vector<unsigned char> row;
        int width;
        const char *expected; // '#' coloured, '.' unchanged
    };
    const Case cases[] = {
        {{0xa0}, 3, "#.#"},
        {{0xff, 0xff}, 16, "################"},
        {{0x01, 0x80}, 9, ".......##"},
        {{0x0f, 0xf0, 0x80}, 17, "....########....#"},
        {{0x0f, 0xf8}, 13, "....#########"},
        {{0x00, 0x00, 0x80}, 17, "................#"},
        {{0x81, 0x01}, 16, "#......#.......#"},
    };
    for (const Case &c : cases) {
        Target<unsigned int> t(c.width, 1, 0);
        for (unsigned int &p : t.pixels)
            p = 0x11111111u;
        bitmapBlit32(&t.rb, 0, 0, 0xff00ff00u, c.row.data(), c.width, 1, int(c.row.size()));
        std::string got;
        for (int x = 0; x < c.width; ++x)
            got += t.at(x, 0) == 0xff00ff00u ? '#' : t.at(x, 0) == 0x11111111u ? '.' : '?';
        EXPECT_EQ(got, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Coverage maps

struct CoverageFixture : ::testing::Test
{
    std::mt19937 rng{20261218};
    ZDrawHelperGammaTables tables{1.7};
};

TEST_F(CoverageFixture, AlphaMapMatchesFormulaPerPixel)
{
    const int w = 23, h = 9, stride = 29;
    std::vector<unsigned char> map(size_t(stride) * h);
    for (const bool grayGamma : {true, false}) {
        for (const unsigned int color : {0xff336699u, 0xff000000u, 0x80402000u, 0x00000000u}) {
            for (unsigned char &m : map)
                m = coverage(rng);
            Target<unsigned int> t(w + 5, h + 2);
            fillDestination(t, rng);
            const std::vector<unsigned int> before = t.pixels;
            zo_alphaMapBlit32(&t.rb, 3, 1, color, map.data(), w, h, stride, nullptr, &tables,
                              grayGamma);
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.stride; ++x) {
                    const size_t i = size_t(y) * t.stride + x;
                    const bool inside = x >= 3 && x < 3 + w && y >= 1 && y <= h;
                    const unsigned int want =
                            inside ? expectedAlphaMap(color, map[size_t(y - 1) * stride + x - 3],
                                                      before[i], tables, grayGamma)
                                   : before[i];
                    ASSERT_EQ(t.pixels[i], want) << std::hex << color << std::dec << " " << x
                                                 << "," << y << " gamma " << grayGamma;
                }
        }
    }
}

TEST_F(CoverageFixture, GrayGammaOfBlackOnWhite)
{
    // n = 127 * 2047 / 255 = 1019, whose inverse entry is 189; the plain blend gives 0x7f.
    const unsigned char m = 128;
    for (const bool grayGamma : {true, false}) {
        Target<unsigned int> t(1, 1, 0);
        t.at(0, 0) = 0xffffffffu;
        zo_alphaMapBlit32(&t.rb, 0, 0, 0xff000000u, &m, 1, 1, 1, nullptr, &tables, grayGamma);
        EXPECT_EQ(t.at(0, 0), grayGamma ? 0xffbdbdbdu : 0xff7f7f7fu);
    }
    // A translucent colour never takes the gamma path.
    Target<unsigned int> t(1, 1, 0);
    t.at(0, 0) = 0xffffffffu;
    zo_alphaMapBlit32(&t.rb, 0, 0, 0x80000000u, &m, 1, 1, 1, nullptr, &tables, true);
    EXPECT_EQ(t.at(0, 0), interpolatePixel255(0x80000000u, 128, 0xffffffffu, 127));
}

TEST_F(CoverageFixture, ExportedBlitsUseTheApplicationTables)
{
    const int w = 17, h = 4;
    std::vector<unsigned char> map(size_t(w) * h);
    for (unsigned char &m : map)
        m = coverage(rng);
    std::vector<unsigned int> rgbMap(size_t(w) * h);
    for (unsigned int &m : rgbMap)
        m = rng() % 5 == 0 ? 0xffffffffu : rng() % 4 == 0 ? 0xff000000u : rng();
    const unsigned int color = 0xff20a0e0u;

    {
        // Without an application there are no tables: nothing is drawn.
        ASSERT_EQ(ZGuiApplicationPrivate::instance(), nullptr);
        Target<unsigned int> t(w, h);
        fillDestination(t, rng);
        const std::vector<unsigned int> before = t.pixels;
        alphaMapBlitArgb32(&t.rb, 0, 0, color, map.data(), w, h, w, nullptr);
        alphaRgbBlitArgb32(&t.rb, 0, 0, color, rgbMap.data(), w, h, w, nullptr);
        EXPECT_EQ(t.pixels, before);
    }

    ZGuiApplicationPrivate app;
    ASSERT_TRUE(app.setGamma(1.7));
    const bool grayGamma = ZSysInfo::WindowsVersion >= 48;
    EXPECT_EQ(zo_grayGammaBlendingAvailable(), grayGamma);

    Target<unsigned int> t(w, h);
    fillDestination(t, rng);
    std::vector<unsigned int> want = t.pixels;
    alphaMapBlitArgb32(&t.rb, 0, 0, color, map.data(), w, h, w, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned int &p = want[size_t(y) * t.stride + x];
            p = expectedAlphaMap(color, map[size_t(y) * w + x], p, tables, grayGamma);
        }
    EXPECT_EQ(t.pixels, want);

    // The byte-order target blends the swapped colour into the swapped pixels.
    Target<unsigned int> rgba(w, h);
    fillDestination(rgba, rng);
    std::vector<unsigned int> swapped = rgba.pixels;
    for (unsigned int &p : swapped)
        p = zSwapRedBlue(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned int &p = swapped[size_t(y) * t.stride + x];
            p = zSwapRedBlue(expectedAlphaMap(color, map[size_t(y) * w + x], p, tables,
                                              grayGamma));
        }
    alphaMapBlitRgba8888(&rgba.rb, 0, 0, color, map.data(), w, h, w, nullptr);
    for (size_t i = 0; i < swapped.size(); ++i) {
        const bool inside = int(i % size_t(t.stride)) < w;
        ASSERT_EQ(rgba.pixels[i], inside ? swapped[i] : zSwapRedBlue(swapped[i])) << i;
    }

    Target<unsigned int> sub(w, h);
    fillDestination(sub, rng);
    want = sub.pixels;
    alphaRgbBlitArgb32(&sub.rb, 0, 0, color, rgbMap.data(), w, h, w, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned int &p = want[size_t(y) * t.stride + x];
            p = expectedAlphaRgb(color, rgbMap[size_t(y) * w + x], p, tables);
        }
    EXPECT_EQ(sub.pixels, want);
}

TEST_F(CoverageFixture, SubpixelMaskMatchesFormulaPerPixel)
{
    const int w = 19, h = 7, stride = 21;
    std::vector<unsigned int> map(size_t(stride) * h);
    for (const unsigned int color : {0xff336699u, 0xffffffffu, 0xff000000u, 0x80402000u}) {
        for (unsigned int &m : map) {
            const unsigned v = rng() % 6;
            m = v == 0 ? 0xffffffffu : v == 1 ? 0xff000000u : (rng() & 0xffffffu) | (rng() << 24);
        }
        Target<unsigned int> t(w + 4, h + 1);
        fillDestination(t, rng);
        const std::vector<unsigned int> before = t.pixels;
        zo_alphaRgbBlit32(&t.rb, 2, 1, color, map.data(), w, h, stride, nullptr, &tables);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.stride; ++x) {
                const size_t i = size_t(y) * t.stride + x;
                const bool inside = x >= 2 && x < 2 + w && y >= 1;
                const unsigned int want =
                        inside ? expectedAlphaRgb(color, map[size_t(y - 1) * stride + x - 2],
                                                  before[i], tables)
                               : before[i];
                ASSERT_EQ(t.pixels[i], want) << std::hex << color << std::dec << " " << x << ","
                                             << y;
            }
    }
    // A fully transparent colour draws nothing, whatever the coverage.
    Target<unsigned int> t(w, h);
    fillDestination(t, rng);
    const std::vector<unsigned int> before = t.pixels;
    zo_alphaRgbBlit32(&t.rb, 0, 0, 0x00ffffffu, map.data(), w, h, stride, nullptr, &tables);
    EXPECT_EQ(t.pixels, before);
}

TEST_F(CoverageFixture, AlphaMapOn565)
{
    const int w = 13, h = 6;
    std::vector<unsigned char> map(size_t(w) * h);
    for (unsigned char &m : map)
        m = coverage(rng);
    Target<unsigned short> t(w + 2, h);
    t.fillRandom(rng);
    const std::vector<unsigned short> before = t.pixels;
    const unsigned int color = 0xffc08040u;
    const unsigned short c16 = rgb32ToRgb565(color);
    alphaMapBlitRgb565(&t.rb, 1, 0, color, map.data(), w, h, w, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < t.stride; ++x) {
            const size_t i = size_t(y) * t.stride + x;
            unsigned short want = before[i];
            if (x >= 1 && x <= w) {
                const unsigned m = map[size_t(y) * w + x - 1];
                want = m == 0     ? before[i]
                       : m == 255 ? c16
                                  : (unsigned short)(byteMulRgb565(c16, m)
                                                     + byteMulRgb565(before[i], 255 - m));
            }
            ASSERT_EQ(t.pixels[i], want) << x << "," << y;
        }
}

// ---------------------------------------------------------------------------------------------
// Clipped coverage: the unclipped result where the clip and the buffer admit it, else the
// target as it was.

struct ClipCase
{
    const char *name;
    int x, y; // map position, may lie partly outside the buffer vertically
    bool region;
};

TEST_F(CoverageFixture, ClippedBlitsEqualUnclippedMaskedByClip)
{
    const int W = 40, H = 24, w = 21, h = 15;
    ZRegion region = ZRegion(2, 3, 20, 6).united(ZRegion(10, 8, 25, 10, ZRegion::Ellipse))
                             .subtracted(ZRegion(12, 4, 3, 12));
    const ZRect rect(5, 2, 18, 17);
    const ClipCase cases[] = {
        {"inside, rectangle", 4, 3, false}, {"inside, region", 4, 3, true},
        {"above, rectangle", 7, -6, false}, {"above, region", 7, -6, true},
        {"below, region", 15, 17, true},    {"left of the clip, rectangle", 0, 5, false},
    };
    std::vector<unsigned char> map(size_t(w) * h);
    std::vector<unsigned int> rgbMap(size_t(w) * h);
    for (unsigned char &m : map)
        m = coverage(rng);
    for (unsigned int &m : rgbMap)
        m = rng() % 5 == 0 ? 0xffffffffu : (rng() & 0xffffffu) | 0xff000000u;
    const unsigned int color = 0xff8040c0u;

    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZClipData clip(H);
        if (c.region)
            clip.setClipRegion(region);
        else
            clip.setClipRect(rect);
        const auto admitted = [&](int x, int y) {
            return c.region ? region.contains(ZPoint(x, y)) : rect.contains(ZPoint(x, y));
        };
        for (int kind = 0; kind < 2; ++kind) {
            Target<unsigned int> t(W, H, 0);
            fillDestination(t, rng);
            const std::vector<unsigned int> before = t.pixels;
            if (kind == 0)
                zo_alphaMapBlit32(&t.rb, c.x, c.y, color, map.data(), w, h, w, &clip, &tables,
                                  true);
            else
                zo_alphaRgbBlit32(&t.rb, c.x, c.y, color, rgbMap.data(), w, h, w, &clip,
                                  &tables);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const size_t i = size_t(y) * W + x;
                    const int mx = x - c.x, my = y - c.y;
                    unsigned int want = before[i];
                    if (mx >= 0 && mx < w && my >= 0 && my < h && admitted(x, y)) {
                        const size_t mi = size_t(my) * w + mx;
                        want = kind == 0 ? expectedAlphaMap(color, map[mi], before[i], tables, true)
                                         : expectedAlphaRgb(color, rgbMap[mi], before[i], tables);
                    }
                    ASSERT_EQ(t.pixels[i], want) << "kind " << kind << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(CoverageFixture, ClippedBlitMatchesTheUnclippedBlit)
{
    // Inside the buffer the clipped blit must agree with the unclipped loop on admitted pixels.
    const int W = 32, H = 20, w = 25, h = 14;
    std::vector<unsigned char> map(size_t(w) * h);
    for (unsigned char &m : map)
        m = coverage(rng);
    const ZRegion region = ZRegion(0, 0, 9, 20).united(ZRegion(14, 5, 30, 7));
    ZClipData clip(H);
    clip.setClipRegion(region);
    Target<unsigned int> clipped(W, H, 0);
    fillDestination(clipped, rng);
    Target<unsigned int> full(W, H, 0);
    full.pixels = clipped.pixels;
    const std::vector<unsigned int> before = clipped.pixels;
    zo_alphaMapBlit32(&clipped.rb, 3, 2, 0xff102030u, map.data(), w, h, w, &clip, &tables, true);
    zo_alphaMapBlit32(&full.rb, 3, 2, 0xff102030u, map.data(), w, h, w, nullptr, &tables, true);
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y) * W + x;
            const unsigned int want = region.contains(ZPoint(x, y)) ? full.pixels[i] : before[i];
            ASSERT_EQ(clipped.pixels[i], want) << x << "," << y;
            changed += clipped.pixels[i] != before[i];
        }
    EXPECT_GT(changed, 50);
}

// ---------------------------------------------------------------------------------------------
// Rectangle fills

TEST(RectFillTest, EachFillWritesItsConvertedColourInsideOnly)
{
    std::mt19937 rng(7);
    const unsigned int color = 0x80400010u; // premultiplied, alpha 0x80
    struct Rect
    {
        int x, y, w, h;
    };
    // The full-width rectangle covers the contiguous one-block path.
    const Rect rects[] = {{0, 0, 10, 6}, {3, 1, 4, 3}, {9, 5, 1, 1}, {2, 2, 0, 3}};
    for (const Rect &r : rects) {
        struct Fill32
        {
            void (*fill)(ZRasterBuffer *, int, int, int, int, unsigned int);
            unsigned int written;
        };
        for (const Fill32 &f : {Fill32{fillRect32, color},
                                Fill32{fillRectArgb32, zUnpremultiply(color)},
                                Fill32{fillRectRgba8888Pm, zSwapRedBlue(color)},
                                Fill32{fillRectRgba8888, zSwapRedBlue(zUnpremultiply(color))}}) {
            Target<unsigned int> t(10, 6, 0);
            t.fillRandom(rng);
            const std::vector<unsigned int> before = t.pixels;
            f.fill(&t.rb, r.x, r.y, r.w, r.h, color);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    ASSERT_EQ(t.at(x, y), in ? f.written : before[size_t(y) * 10 + x])
                            << x << "," << y;
                }
        }
        Target<unsigned short> t(10, 6, 0);
        t.fillRandom(rng);
        const std::vector<unsigned short> before = t.pixels;
        fillRectRgb565(&t.rb, r.x, r.y, r.w, r.h, color);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                ASSERT_EQ(t.at(x, y), in ? rgb32ToRgb565(color) : before[size_t(y) * 10 + x]);
            }
    }
}

TEST(RectFillTest, UnpremultipliedTargetsGetTheStraightColour)
{
    Target<unsigned int> t(1, 1, 0);
    fillRectArgb32(&t.rb, 0, 0, 1, 1, 0x80400000u);
    EXPECT_EQ(t.at(0, 0), 0x80800000u);
    fillRectRgba8888(&t.rb, 0, 0, 1, 1, 0x80400000u);
    EXPECT_EQ(t.at(0, 0), 0x80000080u);
    // A padded line keeps its padding.
    Target<unsigned int> padded(4, 3, 2);
    for (unsigned int &p : padded.pixels)
        p = 1;
    fillRect32(&padded.rb, 0, 0, 4, 3, 0xff00ff00u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(padded.at(4, y), 1u);
        EXPECT_EQ(padded.at(5, y), 1u);
        EXPECT_EQ(padded.at(3, y), 0xff00ff00u);
    }
}

} // namespace
