#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One source and one destination buffer, each page-aligned with room to place the
// copy at any offset, so that every distance modulo 4 KiB can be tried.
struct CopyFixture
{
    static constexpr size_t kGuard = 64;
    std::vector<unsigned char> srcStore, dstStore;
    unsigned char *srcPage, *dstPage;

    explicit CopyFixture(size_t maxSize)
        : srcStore(maxSize + 3 * 4096), dstStore(maxSize + 3 * 4096)
    {
        srcPage = pageAlign(srcStore.data());
        dstPage = pageAlign(dstStore.data());
        for (size_t i = 0; i < srcStore.size(); ++i)
            srcStore[i] = (unsigned char)(i * 131 + (i >> 8) * 7 + 1);
    }

    static unsigned char *pageAlign(unsigned char *p)
    {
        return p + ((4096 - (std::uintptr_t(p) & 4095)) & 4095);
    }

    // Copies n bytes from srcPage + srcOff to dstPage + kGuard + dstOff and checks
    // both the copy and the bytes right around it.
    template <typename Copy>
    void check(Copy copy, size_t n, size_t srcOff, size_t dstOff)
    {
        std::fill(dstStore.begin(), dstStore.end(), 0xEE);
        const unsigned char *src = srcPage + srcOff;
        unsigned char *dst = dstPage + kGuard + dstOff;
        copy(dst, src, n);
        for (size_t i = 0; i < n; ++i) {
            if (dst[i] != src[i]) {
                ADD_FAILURE() << "byte " << i << " of " << n << " (source +" << srcOff
                              << ", destination +" << dstOff << ")";
                return;
            }
        }
        for (size_t i = 1; i <= kGuard; ++i)
            ASSERT_EQ(dst[-std::ptrdiff_t(i)], 0xEE) << "written before the destination, n " << n;
        for (size_t i = 0; i < kGuard; ++i)
            ASSERT_EQ(dst[n + i], 0xEE) << "written past the destination, n " << n;
    }
};

} // namespace

// Sizes around the 64-byte steps and the 2 KiB switch, source alignments that
// elements 24 bytes into a block take, and distances inside and outside the
// 1..31-byte window that takes the vector-move loop.
TEST(ZArrayDataCopy, CopiesExactlyTheBytesAtEveryDistance)
{
    const size_t sizes[] = { 0, 1, 15, 63, 64, 65, 127, 128, 129, 191, 2048, 2049, 3000, 4096 + 13, 70001 };
    const size_t srcOffsets[] = { 0, 8, 24, 40, 63 };
    const size_t distances[] = { 0, 1, 8, 24, 31, 32, 64, 4095 };
    CopyFixture f(70001 + 4096);
    for (size_t n : sizes) {
        for (size_t so : srcOffsets) {
            for (size_t dist : distances) {
                SCOPED_TRACE(testing::Message() << "n " << n << ", source +" << so << ", distance " << dist);
                f.check(zCopyArrayBytes, n, so, so + dist);
                f.check(zCopyBytesAvoidingAlias, n, so, so + dist);
            }
        }
    }
}

// A detached copy of a large vector must hold the same elements, whatever the
// two blocks' relative placement turned out to be.
TEST(ZArrayDataCopy, LargeVectorDetachKeepsEveryElement)
{
    for (int n : { 600, 1000, 100000 }) {
        ZVector<int> source;
        for (int i = 0; i < n; ++i)
            source.append(i * 3 + 1);
        std::vector<ZVector<int>> copies;
        for (int k = 0; k < 8; ++k) {
            copies.push_back(source);
            copies.back()[0] = -1; // detaches
        }
        for (const ZVector<int> &c : copies) {
            ASSERT_EQ(c.size(), n);
            EXPECT_EQ(c.at(0), -1);
            for (int i = 1; i < n; ++i)
                ASSERT_EQ(c.at(i), i * 3 + 1) << "element " << i << " of " << n;
        }
        EXPECT_EQ(source.at(0), 1);
    }
}
