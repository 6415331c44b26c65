#include "corelib/tools/zringbuffer_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drains the buffer block by block, as a device's flush does.
std::string drain(ZRingBuffer &ring, int maxPerStep = 1 << 30)
{
    std::string out;
    while (!ring.isEmpty()) {
        const int n = std::min(ring.nextDataBlockSize(), maxPerStep);
        EXPECT_GT(n, 0);
        if (n <= 0)
            break;
        out.append(ring.readPointer(), size_t(n));
        ring.free(n);
    }
    return out;
}

void put(ZRingBuffer &ring, const std::string &s)
{
    memcpy(ring.reserve(int(s.size())), s.data(), s.size());
}

} // namespace

TEST(ZRingBuffer, KeepsOrderAcrossBlocks)
{
    struct Case {
        int blockSize;
        int chunk;
        int chunks;
        int drainStep;
    };
    const Case cases[] = { { 16, 5, 40, 1 << 30 }, { 16, 5, 40, 3 }, { 16384, 1000, 100, 700 },
                           { 8, 30, 10, 7 }, { 4, 1, 50, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blockSize * 1000 + c.chunk);
        ZRingBuffer ring(c.blockSize);
        std::string expected;
        for (int i = 0; i < c.chunks; ++i) {
            std::string piece(size_t(c.chunk), char('A' + i % 26));
            put(ring, piece);
            expected += piece;
        }
        EXPECT_EQ(ring.size(), int(expected.size()));
        EXPECT_EQ(drain(ring, c.drainStep), expected);
        EXPECT_EQ(ring.size(), 0);
        EXPECT_EQ(ring.readPointer(), nullptr);
    }
}

TEST(ZRingBuffer, InterleavedWritesAndPartialFrees)
{
    ZRingBuffer ring(16);
    std::string model;
    for (int round = 0; round < 200; ++round) {
        std::string piece(size_t(1 + round % 23), char('a' + round % 26));
        put(ring, piece);
        model += piece;
        const int n = std::min(ring.nextDataBlockSize(), 1 + round % 7);
        ASSERT_EQ(std::string(ring.readPointer(), size_t(n)), model.substr(0, size_t(n)));
        ring.free(n);
        model.erase(0, size_t(n));
        ASSERT_EQ(ring.size(), int(model.size()));
    }
    EXPECT_EQ(drain(ring), model);

    put(ring, "xyz");
    ring.clear();
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.size(), 0);
    put(ring, "after");
    EXPECT_EQ(drain(ring), "after");
}
