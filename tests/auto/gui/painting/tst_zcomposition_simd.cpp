// The vector source-over runs against the word formula they must reproduce bit for bit, on
// random words (not only valid premultiplied ones, so carries between channels are covered),
// on every run length around the four-pixel step and at unaligned starts.
#include "gui/painting/zdrawhelper_fetch_p.h"
#include "gui/painting/zdrawhelper_span_p.h"

#include "gui/image/zimage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

unsigned int overWord(unsigned int s, unsigned int d) { return s + byteMul(d, 255 - (s >> 24)); }

struct Runs : ::testing::Test
{
    std::mt19937 rng{20261218};
    std::vector<unsigned int> words(std::size_t n)
    {
        std::vector<unsigned int> v(n);
        for (auto &w : v) {
            w = rng();
            // Many opaque and empty pixels, as images have.
            switch (rng() % 4) {
            case 0: w |= 0xff000000u; break;
            case 1: w = 0; break;
            default: break;
            }
        }
        return v;
    }
};

TEST_F(Runs, MatchTheWordFormula)
{
    for (int offset = 0; offset < 4; ++offset) {
        for (int length = 0; length <= 37; ++length) {
            const std::vector<unsigned int> src = words(std::size_t(length + offset));
            const std::vector<unsigned int> dst = words(std::size_t(length + offset));
            const unsigned int colour = rng();
            const unsigned int ca = rng() % 256;

            std::vector<unsigned int> over = dst, overCa = dst, solid = dst;
            zo_sourceOverRun(over.data() + offset, src.data() + offset, length);
            zo_sourceOverRunConstAlpha(overCa.data() + offset, src.data() + offset, length, ca);
            zo_solidSourceOverRun(solid.data() + offset, length, colour);

            for (int i = 0; i < length + offset; ++i) {
                SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length
                                                << " pixel " << i);
                const unsigned int d = dst[std::size_t(i)];
                const unsigned int s = src[std::size_t(i)];
                const bool inRun = i >= offset;
                ASSERT_EQ(over[std::size_t(i)], inRun ? overWord(s, d) : d);
                ASSERT_EQ(overCa[std::size_t(i)], inRun ? overWord(byteMul(s, ca), d) : d);
                ASSERT_EQ(solid[std::size_t(i)], inRun ? overWord(colour, d) : d);
            }
        }
    }
}

// The aligned fill: every length around its 64-byte steps at every start within a vector fills
// exactly the run.
TEST_F(Runs, FillCoversExactlyTheRun)
{
    for (int offset = 0; offset < 4; ++offset) {
        for (int length = 0; length <= 70; ++length) {
            std::vector<unsigned int> buf(80, 0x11111111u);
            zo_fill32(buf.data() + 1 + offset, 0xa1b2c3d4u, length);
            for (int i = 0; i < 80; ++i) {
                const bool inRun = i > offset && i <= offset + length;
                ASSERT_EQ(buf[std::size_t(i)], inRun ? 0xa1b2c3d4u : 0x11111111u)
                    << "offset " << offset << " length " << length << " word " << i;
            }
        }
    }
}

// Every (pixel byte, factor) pair through the lane arithmetic, against byteMul on that byte.
TEST_F(Runs, ByteProductsAreExactForEveryPair)
{
    std::vector<unsigned int> dst(256 * 4), expected(256 * 4);
    for (unsigned int a = 0; a < 256; ++a) {
        for (unsigned int x = 0; x < 256 * 4; ++x) {
            const unsigned int b = x & 255;
            dst[x] = b | (b << 8) | (b << 16) | (b << 24);
            expected[x] = byteMul(dst[x], 255 - a);
        }
        std::vector<unsigned int> out = dst;
        // A colour with alpha a and no colour leaves byteMul(d, 255 - a) plus a << 24.
        zo_solidSourceOverRun(out.data(), int(out.size()), a << 24);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected[i] + (a << 24)) << "alpha " << a << " byte " << (i & 255);
    }
}

// The two passes of a bilinear scale-up against their word arithmetic, on random columns and
// every distance, over lengths around the four-pixel step.
TEST_F(Runs, ScaleUpPassesMatchTheWordFormula)
{
    for (int n = 0; n <= 21; ++n) {
        const std::vector<unsigned int> top = words(std::size_t(n)), bottom = words(std::size_t(n));
        for (unsigned int disty = 0; disty < 256; disty += 17) {
            std::vector<unsigned int> a(std::size_t(n) + 1, 0xdeadbeefu), b = a;
            zo_blendColumns(top.data(), bottom.data(), disty, a.data(), b.data(), n);
            for (int i = 0; i < n; ++i) {
                const unsigned int t = top[std::size_t(i)], u = bottom[std::size_t(i)];
                const unsigned int wantA =
                    (((t & 0x00ff00ffu) * (256 - disty) + (u & 0x00ff00ffu) * disty) >> 8)
                    & 0x00ff00ffu;
                const unsigned int wantB = ((((t >> 8) & 0x00ff00ffu) * (256 - disty)
                                             + ((u >> 8) & 0x00ff00ffu) * disty)
                                            >> 8)
                                           & 0x00ff00ffu;
                ASSERT_EQ(a[std::size_t(i)], wantA) << "n " << n << " disty " << disty;
                ASSERT_EQ(b[std::size_t(i)], wantB) << "n " << n << " disty " << disty;
            }
            ASSERT_EQ(a[std::size_t(n)], 0xdeadbeefu) << "wrote past the run";
        }
    }

    // Rows of blended columns, then horizontal passes at several steps and start fractions.
    std::vector<unsigned int> rowA(64), rowB(64);
    for (std::size_t i = 0; i < rowA.size(); ++i) {
        rowA[i] = rng() & 0x00ff00ffu;
        rowB[i] = rng() & 0x00ff00ffu;
    }
    for (const int fdx : {1, 4097, 29491, 32768, 65535, 65536}) {
        for (int length = 0; length <= 13; ++length) {
            const int fx = int(rng() & 0xffff);
            std::vector<unsigned int> out(std::size_t(length) + 1, 0xdeadbeefu);
            zo_blendScaledUpRow(out.data(), rowA.data(), rowB.data(), fx, fdx, length);
            int f = fx;
            for (int i = 0; i < length; ++i, f += fdx) {
                const unsigned int x = unsigned(f >> 16), d = unsigned(f & 0xffff) >> 8;
                const unsigned int rb = ((rowA[x] * (256 - d) + rowA[x + 1] * d) >> 8) & 0x00ff00ffu;
                const unsigned int ag = (rowB[x] * (256 - d) + rowB[x + 1] * d) & 0xff00ff00u;
                ASSERT_EQ(out[std::size_t(i)], rb | ag) << "fdx " << fdx << " pixel " << i;
            }
            ASSERT_EQ(out[std::size_t(length)], 0xdeadbeefu) << "wrote past the run";
        }
    }
}

// The coarse bilinear run against interpolate4Coarse per pixel: random lines, every vertical
// distance, steps that shrink, stretch and land on whole pixels.
TEST_F(Runs, CoarseBilinearRunMatchesTheWordFormula)
{
    const std::vector<unsigned int> l1 = words(80), l2 = words(80);
    for (const int fdx : {1, 4097, 65536, 104857, 3 * 65536 + 7}) {
        for (int disty = 0; disty < 16; ++disty) {
            for (int length = 0; length <= 11; ++length) {
                const int fx = int(rng() & 0x3ffff);
                std::vector<unsigned int> out(std::size_t(length) + 1, 0xdeadbeefu);
                zo_interpolate4CoarseRun(out.data(), l1.data(), l2.data(), fx, fdx, disty, length);
                int f = fx;
                for (int i = 0; i < length; ++i, f += fdx) {
                    const std::size_t x = std::size_t(f >> 16);
                    ASSERT_EQ(out[std::size_t(i)],
                              interpolate4Coarse(l1[x], l1[x + 1], l2[x], l2[x + 1],
                                                 (f & 0xffff) >> 12, disty))
                        << "fdx " << fdx << " disty " << disty << " pixel " << i;
                }
                ASSERT_EQ(out[std::size_t(length)], 0xdeadbeefu) << "wrote past the run";
            }
        }
    }
}

// A shrinking bilinear fetch of a clipped texture, runs crossing both clip edges: every pixel as
// the per-pixel sample (columns clamped to the clip) gives it, so the vector run covers exactly
// the samples whose two columns lie inside.
TEST_F(Runs, ShrinkingFetchSplitsAtTheClipEdges)
{
    enum { TW = 64, TH = 8, CX1 = 9, CX2 = 41 };
    const std::vector<unsigned int> texels = words(std::size_t(TW) * TH);
    ZSpanData d;
    d.type = ZSpanData::Texture;
    d.texture.imageData = reinterpret_cast<const unsigned char *>(texels.data());
    d.texture.width = TW;
    d.texture.height = TH;
    d.texture.x1 = CX1;
    d.texture.y1 = 0;
    d.texture.x2 = CX2;
    d.texture.y2 = TH;
    d.texture.bytesPerLine = TW * 4;
    d.texture.format = ZImage::Format_ARGB32_Premultiplied;
    d.texture.colorTable = nullptr;
    d.texture.hasAlpha = true;
    d.texture.type = ZTextureData::Plain;
    d.texture.const_alpha = 256;
    d.m12 = d.m21 = d.m13 = d.m23 = 0;
    d.m22 = 1.25;
    d.m33 = 1;
    d.dy = 0.3;
    d.fastMatrix = true;
    d.txop = 2;
    d.bilinear = true;
    for (const double m11 : {1.25, 1.6, 2.0, 3.7}) {
        for (const double dx : {-20.0, 0.0, 3.3, 11.9}) {
            d.m11 = m11;
            d.dx = dx;
            const int fdx = int(m11 * 65536);
            const int fy = int((1.25 * 2.5 + 0.3) * 65536) - 32768;
            const int y1 = fy >> 16;
            unsigned int buffer[64];
            const unsigned int *got = fetchBilinear32Clamped(buffer, nullptr, &d, 2, 0, 40);
            int fx = int((m11 * 0.5 + dx) * 65536) - 32768;
            for (int i = 0; i < 40; ++i, fx += fdx) {
                int x1 = fx >> 16, x2;
                bilinearBoundsClamped(CX1, CX2 - 1, x1, x2);
                const unsigned int *l1 = texels.data() + y1 * TW, *l2 = l1 + TW;
                ASSERT_EQ(got[i], interpolate4Coarse(l1[x1], l1[x2], l2[x1], l2[x2],
                                                     (fx & 0xffff) >> 12, (fy & 0xffff) >> 12))
                    << "m11 " << m11 << " dx " << dx << " pixel " << i;
            }
        }
    }
}

} // namespace
