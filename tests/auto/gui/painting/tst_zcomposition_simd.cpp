// The vector source-over runs against the word formula they must reproduce bit for bit, on
// random words (not only valid premultiplied ones, so carries between channels are covered),
// on every run length around the four-pixel step and at unaligned starts.
#include "gui/painting/zdrawhelper_span_p.h"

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

} // namespace
