#include "corelib/text/zbytearray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Byte-by-byte appending against std::string: the bytes, the size and the zero
// behind them after every append, through growth, sharing and a reserved buffer.
TEST(ZByteArrayAppend, OneByteAtATimeKeepsBytesAndTerminator)
{
    ZByteArray ba;
    std::string expected;
    std::vector<std::pair<ZByteArray, std::string>> snapshots;
    for (int i = 0; i < 10000; ++i) {
        const char c = char('a' + (i * 7) % 26);
        ba.append(c);
        expected.push_back(c);
        ASSERT_EQ(ba.size(), int(expected.size()));
        ASSERT_EQ(ba.constData()[ba.size() - 1], c) << "size " << ba.size();
        ASSERT_EQ(ba.constData()[ba.size()], '\0') << "size " << ba.size();
        // A copy shares the buffer; the next append must detach and leave it alone.
        if (i % 997 == 0 || i == 2100 || i == 4500)
            snapshots.emplace_back(ba, expected);
    }
    EXPECT_EQ(std::string(ba.constData(), size_t(ba.size())), expected);
    for (const auto &s : snapshots) {
        ASSERT_EQ(s.first.size(), int(s.second.size()));
        EXPECT_EQ(std::string(s.first.constData(), size_t(s.first.size())), s.second);
        EXPECT_EQ(s.first.constData()[s.first.size()], '\0');
    }
}

TEST(ZByteArrayAppend, AppendingToAnUnsharedCopyOfALargeArray)
{
    // Detaching copies the bytes into a new block; sizes above a few KiB take the
    // bulk copy path.
    for (int n : { 1, 2047, 2048, 2049, 5000, 70000 }) {
        std::string text(size_t(n), '\0');
        for (int i = 0; i < n; ++i)
            text[size_t(i)] = char(' ' + (i * 31 + i / 97) % 90);
        const ZByteArray source(text.data(), n);
        ZByteArray copy = source;
        copy.append('!');
        ASSERT_EQ(copy.size(), n + 1);
        EXPECT_EQ(std::string(copy.constData(), size_t(n)), text) << "size " << n;
        EXPECT_EQ(copy.constData()[n], '!');
        EXPECT_EQ(copy.constData()[n + 1], '\0');
        EXPECT_EQ(std::string(source.constData(), size_t(source.size())), text);
    }
}

TEST(ZByteArrayAppend, ReservedBufferIsFilledInPlace)
{
    ZByteArray ba;
    ba.reserve(64);
    const char *buffer = ba.constData();
    for (int i = 0; i < 64; ++i) {
        ba.append('q');
        ASSERT_EQ(ba.constData(), buffer) << "reallocated at size " << ba.size();
        ASSERT_EQ(ba.constData()[ba.size()], '\0');
    }
    EXPECT_EQ(ba, ZByteArray(64, 'q'));
}
