#include "corelib/tools/zcontiguouscache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(ZContiguousCacheData, AllocatesAlignedBlocks)
{
    struct Case { int size; int alignment; };
    const Case cases[] = { { 24, 4 }, { 24 + 100, 8 }, { 24 + 7, 16 }, { 24 + 640, 64 }, { 4096, 4096 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " aligned to " << c.alignment);
        ZContiguousCacheData *d = ZContiguousCacheData::allocateData(c.size, c.alignment);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d) % std::uintptr_t(c.alignment), 0u);
        // The whole block is usable (the sanitizer checks the bounds).
        std::memset(static_cast<void *>(d), 0xab, size_t(c.size));
        ZContiguousCacheData::freeData(d);
    }
}

} // namespace
