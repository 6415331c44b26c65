#include "gui/image/zimage_conversions_p.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

typedef ZFlags<Zo::ImageConversionFlag> Flags;

struct RecordDeleter
{
    void operator()(ZImageData *d) const { delete d; }
};
typedef std::unique_ptr<ZImageData, RecordDeleter> Record;

Record create(int w, int h, ZImage::Format f)
{
    Record r(ZImageData::create(ZSize(w, h), f, 0));
    EXPECT_TRUE(r);
    return r;
}

unsigned int *words(ZImageData *d, int y)
{
    return reinterpret_cast<unsigned int *>(d->data + std::ptrdiff_t(y) * d->bytes_per_line);
}
unsigned char *bytes(ZImageData *d, int y) { return d->data + std::ptrdiff_t(y) * d->bytes_per_line; }

bool bitAt(ZImageData *d, int x, int y)
{
    const unsigned char b = bytes(d, y)[x >> 3];
    return d->format == ZImage::Format_Mono ? (b >> (7 - (x & 7))) & 1 : (b >> (x & 7)) & 1;
}

Record image32(ZImage::Format f, int w, int h, const std::function<unsigned int(int, int)> &pixel)
{
    Record r = create(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            words(r.get(), y)[x] = pixel(x, y);
    return r;
}

// Bayer index matrix of size n, built recursively.
int bayer(int n, int y, int x)
{
    if (n == 1)
        return 0;
    const int h = n / 2;
    const int q = bayer(h, y % h, x % h);
    static const int offset[2][2] = {{0, 2}, {3, 1}};
    return 4 * q + offset[y / h][x / h];
}

// Floyd-Steinberg over a whole-image error array; set means value < 128.
std::vector<std::vector<bool>> referenceDiffuse(const std::vector<std::vector<int>> &v)
{
    const int h = int(v.size());
    const int w = int(v[0].size());
    std::vector<std::vector<int>> e = v;
    std::vector<std::vector<bool>> out(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int val = e[size_t(y)][size_t(x)];
            const bool set = val < 128;
            out[size_t(y)][size_t(x)] = set;
            const int err = set ? val : val - 255;
            auto add = [&](int yy, int xx, int amount) {
                if (yy < h && xx >= 0 && xx < w)
                    e[size_t(yy)][size_t(xx)] += amount;
            };
            add(y, x + 1, (err * 7) >> 4);
            add(y + 1, x, (err * 5) >> 4);
            add(y + 1, x - 1, (err * 3) >> 4);
            add(y + 1, x + 1, err >> 4);
        }
    }
    return out;
}

unsigned int noise(int x, int y)
{
    unsigned int s = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    s ^= s >> 13;
    s *= 0x5bd1e995u;
    return s ^ (s >> 15);
}

} // namespace

TEST(ZDither, OrderedMatrixIsTheTransposedBayerMatrix)
{
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(zo_orderedDitherMatrix[i][j], unsigned((i | j) ? bayer(16, j, i) : 1)) << i << "," << j;
    const unsigned row[] = {1, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 255};
    const unsigned col[] = {1, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(zo_orderedDitherMatrix[0][k], row[k]);
        EXPECT_EQ(zo_orderedDitherMatrix[k][0], col[k]);
    }
    EXPECT_EQ(zo_orderedDitherMatrix[8][8], 1u);
}

// Threshold and ordered modes against their comparisons, for every source kind and both bit
// orders; pixels read through a gradient of grey and alpha with noise.
TEST(ZDither, ThresholdAndOrderedOneBit)
{
    const int w = 37;
    const int h = 21;
    Record argb = image32(ZImage::Format_ARGB32, w, h, [](int x, int y) {
        return (noise(x, y) & 0x00ffffffu) | (unsigned((x * 7 + y * 3) & 0xff) << 24);
    });
    Record indexed = create(w, h, ZImage::Format_Indexed8);
    ZVector<ZRgb> table;
    for (int i = 0; i < 200; ++i)
        table.append(zRgba(i, 255 - i, (i * 5) & 0xff, (i * 9) & 0xff));
    indexed->colortable = table;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes(indexed.get(), y)[x] = (unsigned char)(noise(x, y) & 0xff); // some beyond the table

    struct Mode { int flags; bool fromAlpha; bool ordered; };
    const Mode modes[] = {
        {Zo::ThresholdDither, false, false}, {Zo::OrderedDither, false, true},
        {Zo::ThresholdAlphaDither, true, false}, {Zo::OrderedAlphaDither, true, true},
        {Zo::NoAlpha, true, false},
    };
    for (ZImageData *src : {argb.get(), indexed.get()}) {
        for (const Mode &m : modes) {
            for (ZImage::Format f : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
                Record d = create(w, h, f);
                zo_ditherTo1Bit(d.get(), src, Flags(Zo::ImageConversionFlag(m.flags)), m.fromAlpha);
                ASSERT_EQ(d->colortable.size(), 2);
                EXPECT_EQ(d->colortable.at(0), 0xffffffffu);
                EXPECT_EQ(d->colortable.at(1), 0xff000000u);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const int t = m.ordered ? int(zo_orderedDitherMatrix[x & 15][y & 15]) : 128;
                        bool want;
                        if (src->depth == 32) {
                            const unsigned int px = words(src, y)[x];
                            want = m.fromAlpha ? zAlpha(px) >= t : zGray(px) < t;
                        } else {
                            const int i = bytes(src, y)[x];
                            const ZRgb c = i < table.size() ? table.at(i) : 0u;
                            want = (m.fromAlpha ? 255 - zAlpha(c) : zGray(c)) < t;
                        }
                        ASSERT_EQ(bitAt(d.get(), x, y), want)
                            << "flags " << m.flags << " alpha " << m.fromAlpha << " depth " << src->depth
                            << " format " << f << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ZDither, ThresholdBoundariesAndSolidImages)
{
    struct Case { unsigned int pixel; int flags; bool fromAlpha; bool set; };
    const Case cases[] = {
        {0xff7f7f7fu, Zo::ThresholdDither, false, true},
        {0xff808080u, Zo::ThresholdDither, false, false},
        {0x80000000u, Zo::ThresholdAlphaDither, true, true},
        {0x7f000000u, Zo::ThresholdAlphaDither, true, false},
    };
    for (const Case &c : cases) {
        Record src = image32(ZImage::Format_ARGB32, 3, 2, [&](int, int) { return c.pixel; });
        Record d = create(3, 2, ZImage::Format_Mono);
        zo_ditherTo1Bit(d.get(), src.get(), Flags(Zo::ImageConversionFlag(c.flags)), c.fromAlpha);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitAt(d.get(), x, 1), c.set) << std::hex << c.pixel;
    }
    // Ordered: black sets every bit, also at the origin; white sets none.
    for (unsigned int px : {0xff000000u, 0xffffffffu}) {
        Record src = image32(ZImage::Format_RGB32, 32, 32, [&](int, int) { return px; });
        Record d = create(32, 32, ZImage::Format_Mono);
        zo_ditherTo1Bit(d.get(), src.get(), Flags(Zo::OrderedDither), false);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(bitAt(d.get(), x, y), px == 0xff000000u) << x << "," << y;
    }
}

TEST(ZDither, ErrorDiffusionMatchesReference)
{
    struct Case { int w; int h; };
    const Case cases[] = {{1, 9}, {9, 1}, {23, 17}, {64, 3}};
    for (const Case &c : cases) {
        for (bool fromAlpha : {false, true}) {
            Record src = image32(ZImage::Format_ARGB32, c.w, c.h, [](int x, int y) { return noise(x, y); });
            std::vector<std::vector<int>> v(size_t(c.h), std::vector<int>(size_t(c.w)));
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const unsigned int px = words(src.get(), y)[x];
                    v[size_t(y)][size_t(x)] = fromAlpha ? 255 - zAlpha(px) : zGray(px);
                }
            const auto want = referenceDiffuse(v);
            for (ZImage::Format f : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
                Record d = create(c.w, c.h, f);
                const int flags = fromAlpha ? Zo::DiffuseAlphaDither : Zo::DiffuseDither;
                zo_ditherTo1Bit(d.get(), src.get(), Flags(Zo::ImageConversionFlag(flags)), fromAlpha);
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                        ASSERT_EQ(bitAt(d.get(), x, y), want[size_t(y)][size_t(x)])
                            << c.w << "x" << c.h << " alpha " << fromAlpha << " format " << f << " at " << x << "," << y;
            }
        }
    }
}

TEST(ZDither, QuantizerExactPass)
{
    // 256 colours fit exactly, in order of first appearance, opaque for RGB32.
    const int w = 32;
    const int h = 8;
    Record src = image32(ZImage::Format_RGB32, w, h, [](int x, int y) {
        const int i = (y * 32 + x) * 37 % 256;
        return unsigned(i * 0x010307) & 0x00ffffffu;
    });
    Record d = create(w, h, ZImage::Format_Indexed8);
    zo_quantizeToIndexed8(d.get(), src.get(), Flags());
    ASSERT_EQ(d->colortable.size(), 256);
    std::vector<unsigned int> order;
    std::set<unsigned int> seen;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned int c = words(src.get(), y)[x] | 0xff000000u;
            if (seen.insert(c).second)
                order.push_back(c);
            ASSERT_EQ(d->colortable.at(bytes(d.get(), y)[x]), c);
        }
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(d->colortable.at(int(i)), order[i]) << i;

    // A few colours: a table of exactly that many entries.
    Record few = image32(ZImage::Format_RGB32, 5, 5, [](int x, int y) { return (x + y) % 3 == 0 ? 0x123456u : 0xabcdefu; });
    Record df = create(5, 5, ZImage::Format_Indexed8);
    zo_quantizeToIndexed8(df.get(), few.get(), Flags(Zo::AvoidDither));
    ASSERT_EQ(df->colortable.size(), 2);
    EXPECT_EQ(df->colortable.at(0), 0xff123456u);
    EXPECT_EQ(bytes(df.get(), 0)[1], 1);
}

// Cube levels for each dither mode against their formulas; the serpentine diffusion against a
// whole-image reference.
TEST(ZDither, QuantizerCubeFallback)
{
    const int w = 29;
    const int h = 13;
    // 377 distinct colours: more than fit.
    Record src = image32(ZImage::Format_RGB32, w, h, [](int x, int y) { return 0xff000000u | (noise(x, y) & 0xffffffu); });
    for (int dither : {Zo::ThresholdDither, Zo::OrderedDither, Zo::DiffuseDither}) {
        Record d = create(w, h, ZImage::Format_Indexed8);
        zo_quantizeToIndexed8(d.get(), src.get(), Flags(Zo::ImageConversionFlag(dither)));
        ASSERT_EQ(d->colortable.size(), 256);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    ASSERT_EQ(d->colortable.at(r * 36 + g * 6 + b), zRgb(51 * r, 51 * g, 51 * b));
        // Entries past the cube keep what the exact pass found first.
        std::vector<unsigned int> distinct;
        std::set<unsigned int> seen;
        for (int i = 0; i < w * h && distinct.size() < 217; ++i)
            if (seen.insert(words(src.get(), i / w)[i % w]).second)
                distinct.push_back(words(src.get(), i / w)[i % w]);
        ASSERT_EQ(distinct.size(), 217u);
        EXPECT_EQ(d->colortable.at(216), distinct[216]);

        std::vector<std::vector<int>> level[3];
        if (dither == Zo::DiffuseDither) {
            for (int c = 0; c < 3; ++c) {
                std::vector<std::vector<int>> e(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w)));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        e[size_t(y)][size_t(x)] = int((words(src.get(), y)[x] >> (16 - 8 * c)) & 0xff);
                level[c].assign(size_t(h), std::vector<int>(size_t(w)));
                for (int y = 0; y < h; ++y) {
                    const int dir = y % 2 == 0 ? -1 : 1;
                    for (int i = 0; i < w; ++i) {
                        const int x = dir < 0 ? w - 1 - i : i;
                        const int v = e[size_t(y)][size_t(x)];
                        const int l = std::max(0, std::min(5, (v * 5 + 128) / 255));
                        level[c][size_t(y)][size_t(x)] = l;
                        const int err = v - l * 51;
                        auto add = [&](int yy, int xx, int amount) {
                            if (yy < h && xx >= 0 && xx < w)
                                e[size_t(yy)][size_t(xx)] += amount;
                        };
                        add(y, x + dir, (err * 7) >> 4);
                        add(y + 1, x + dir, err >> 4);
                        add(y + 1, x, (err * 5) >> 4);
                        add(y + 1, x - dir, (err * 3) >> 4);
                    }
                }
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned int px = words(src.get(), y)[x];
                const int ch[3] = {zRed(px), zGreen(px), zBlue(px)};
                int l[3];
                for (int c = 0; c < 3; ++c) {
                    if (dither == Zo::ThresholdDither)
                        l[c] = (ch[c] * 5 + 127) / 255;
                    else if (dither == Zo::OrderedDither)
                        l[c] = (ch[c] * 1286 + int(zo_orderedDitherMatrix[y & 15][x & 15]) * 256) >> 16;
                    else
                        l[c] = level[c][size_t(y)][size_t(x)];
                }
                ASSERT_EQ(bytes(d.get(), y)[x], l[0] * 36 + l[1] * 6 + l[2])
                    << "dither " << dither << " at " << x << "," << y;
            }
        }
    }
}

TEST(ZDither, QuantizerOrderedExampleAndPreferDither)
{
    Record grey = image32(ZImage::Format_RGB32, 16, 16, [](int, int) { return 0xff808080u; });
    Record d = create(16, 16, ZImage::Format_Indexed8);
    zo_quantizeToIndexed8(d.get(), grey.get(), Flags(Zo::ImageConversionFlags(Zo::OrderedDither | Zo::PreferDither)));
    ASSERT_EQ(d->colortable.size(), 256);
    int twos = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int level = zo_orderedDitherMatrix[y][x] < 125 ? 2 : 3;
            twos += level == 2;
            ASSERT_EQ(bytes(d.get(), y)[x], level * 43) << x << "," << y;
        }
    EXPECT_GT(twos, 0);
    EXPECT_LT(twos, 256);
    // Without the exact pass the slots past the cube stay 0.
    EXPECT_EQ(d->colortable.at(216), 0u);
    EXPECT_EQ(d->colortable.at(255), 0u);
}

TEST(ZDither, QuantizerTransparency)
{
    const int w = 20;
    const int h = 6;
    Record src = image32(ZImage::Format_ARGB32, w, h, [](int x, int y) {
        return (unsigned(x * 13) << 24) | (y % 2 ? 0x00ff0000u : 0x000000ffu);
    });
    for (int alphaDither : {Zo::ThresholdAlphaDither, Zo::OrderedAlphaDither, Zo::DiffuseAlphaDither}) {
        const Flags flags(Zo::ImageConversionFlags(Zo::ThresholdDither | alphaDither));
        Record d = create(w, h, ZImage::Format_Indexed8);
        zo_quantizeToIndexed8(d.get(), src.get(), flags);
        ASSERT_EQ(d->colortable.size(), 256);
        EXPECT_EQ(d->colortable.at(216), 0u);
        EXPECT_TRUE(d->hasAlphaInColorTable);
        Record mask = create(w, h, ZImage::Format_Mono);
        zo_ditherTo1Bit(mask.get(), src.get(), flags, true);
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char i = bytes(d.get(), y)[x];
                if (!bitAt(mask.get(), x, y)) {
                    ++transparent;
                    ASSERT_EQ(i, 216) << x << "," << y;
                } else {
                    ASSERT_EQ(i, y % 2 ? 5 * 36 : 5) << x << "," << y;
                }
            }
        EXPECT_GT(transparent, 0);
        EXPECT_LT(transparent, w * h);
    }
}
