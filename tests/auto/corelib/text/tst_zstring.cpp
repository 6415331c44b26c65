#include "corelib/text/zstring.h"
#include "corelib/tools/zvector.h"

#include "shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <string>
#include <vector>

namespace {

using ZoTest::bytes;
using ZoTest::fromUnits;
using ZoTest::units;

} // namespace

TEST(ZString, NullAndEmptyStates)
{
    struct Case { const char *name; ZString s; bool isNull; bool isEmpty; };
    const ZChar x(ushort('x'));
    const Case cases[] = {
        {"default", ZString(), true, true},
        {"null pointer", ZString(static_cast<const ZChar *>(nullptr), 5), true, true},
        {"pointer and size 0", ZString(&x, 0), false, true},
        {"0 copies", ZString(0, x), false, true},
        {"-3 copies", ZString(-3, x), false, true},
        {"fromLatin1 empty", ZString::fromLatin1(""), false, true},
        {"fromLatin1 null", ZString::fromLatin1(static_cast<const char *>(nullptr)), true, true},
        {"fromUtf8 empty", ZString::fromUtf8(""), false, true},
        {"fromUtf8 null", ZString::fromUtf8(static_cast<const char *>(nullptr), 4), true, true},
        {"fromLocal8Bit empty", ZString::fromLocal8Bit(""), false, true},
        {"fromLatin1 null byte array", ZString::fromLatin1(ZByteArray()), false, true},
        {"fromUtf8 null byte array", ZString::fromUtf8(ZByteArray()), false, true},
        {"byte array constructor", ZString(ZByteArray()), false, true},
        {"null C string", ZString(static_cast<const char *>(nullptr)), true, true},
        {"3 copies", ZString(3, x), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.s.isNull(), c.isNull) << c.name;
        EXPECT_EQ(c.s.isEmpty(), c.isEmpty) << c.name;
    }
    EXPECT_EQ(units(ZString(3, x)), (std::vector<ushort>{'x', 'x', 'x'}));
}

TEST(ZString, OperationsThatLeaveANullStringEmpty)
{
    ZString a;
    a.resize(0);
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(a.isEmpty());

    ZString b;
    b.clear();
    EXPECT_TRUE(b.isNull());

    ZString c;
    c.reserve(0);
    EXPECT_FALSE(c.isNull());

    ZString d;
    d.squeeze();
    EXPECT_FALSE(d.isNull());

    ZString e;
    e.data();
    EXPECT_FALSE(e.isNull());
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.constData()[0].unicode(), 0); // terminated
}

TEST(ZString, CharRefWritesBeyondTheEndFillWithSpaces)
{
    ZString s = ZString::fromLatin1("ab");
    ZString copy = s;
    s[5] = ZChar(ushort('z'));
    EXPECT_EQ(units(s), (std::vector<ushort>{'a', 'b', ' ', ' ', ' ', 'z'}));
    EXPECT_EQ(units(copy), (std::vector<ushort>{'a', 'b'})); // the copy is untouched
    EXPECT_EQ(s.constData()[6].unicode(), 0);

    // Reading beyond the end through a reference yields 0 and changes nothing.
    ZString t = ZString::fromLatin1("abc");
    EXPECT_EQ(ZChar(t[10]).unicode(), 0);
    EXPECT_EQ(t.size(), 3);

    t[1] = 'X';
    t[2].setRow(0x20);
    EXPECT_EQ(units(t), (std::vector<ushort>{'a', 'X', 0x2063}));
}

TEST(ZString, ResizeAndCapacity)
{
    ZString s = ZString::fromLatin1("hello");
    s.resize(3);
    EXPECT_EQ(units(s), (std::vector<ushort>{'h', 'e', 'l'}));
    EXPECT_EQ(s.constData()[3].unicode(), 0);
    s.reserve(100);
    EXPECT_GE(s.capacity(), 100);
    s.resize(1);
    EXPECT_GE(s.capacity(), 100); // reserved capacity survives shrinking
    s.squeeze();
    EXPECT_EQ(s.capacity(), 1);
    s.resize(-4);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.isNull());

    ZString f;
    f.fill(ZChar(ushort('-')), 4);
    EXPECT_EQ(units(f), (std::vector<ushort>{'-', '-', '-', '-'}));
    f.resize(6, ZChar(ushort('+')));
    EXPECT_EQ(units(f), (std::vector<ushort>{'-', '-', '-', '-', '+', '+'}));
    f.chop(2);
    f.truncate(10);
    EXPECT_EQ(f.size(), 4);
}

TEST(ZString, AppendingDetachesAndGrowsGeometrically)
{
    ZString s;
    ZString snapshot;
    std::vector<ushort> expected;
    int reallocations = 0;
    const ZChar *lastData = nullptr;
    for (int i = 0; i < 5000; ++i) {
        if (i == 1234)
            snapshot = s;
        s.append(ZChar(ushort('a' + i % 26)));
        expected.push_back(ushort('a' + i % 26));
        if (s.constData() != lastData) {
            ++reallocations;
            lastData = s.constData();
        }
    }
    EXPECT_EQ(units(s), expected);
    EXPECT_EQ(snapshot.size(), 1234);
    EXPECT_EQ(units(snapshot), std::vector<ushort>(expected.begin(), expected.begin() + 1234));
    EXPECT_LT(reallocations, 40);
}

TEST(ZString, Latin1Conversions)
{
    const ZString s = ZString::fromLatin1("a\xe9\xff", 3);
    EXPECT_EQ(units(s), (std::vector<ushort>{'a', 0xE9, 0xFF}));
    EXPECT_EQ(bytes(s.toLatin1()), (std::vector<uchar>{'a', 0xE9, 0xFF}));

    EXPECT_EQ(bytes(fromUnits({'a', 0x20AC}).toLatin1()), (std::vector<uchar>{'a', '?'}));
    EXPECT_EQ(bytes(fromUnits({0xD83D, 0xDE00}).toLatin1()), (std::vector<uchar>{'?', '?'}));
    EXPECT_TRUE(ZString().toLatin1().isNull());
    EXPECT_FALSE(ZString::fromLatin1("").toLatin1().isNull());

    // An expiring sole owner hands its buffer over.
    ZString expiring = fromUnits({'x', 0x100, 'y'});
    const ZByteArray ordinary = expiring.toLatin1();
    const ZByteArray inPlace = std::move(expiring).toLatin1();
    EXPECT_TRUE(expiring.isNull());
    EXPECT_EQ(bytes(inPlace), bytes(ordinary));
    EXPECT_EQ(inPlace.constData()[3], '\0');

    // A shared string converts normally and stays intact.
    ZString shared = ZString::fromLatin1("shared");
    ZString other = shared;
    const ZByteArray b = std::move(shared).toLatin1();
    EXPECT_EQ(std::string(b.constData(), size_t(b.size())), "shared");
    EXPECT_EQ(other.size(), 6);
}

TEST(ZString, Latin1WideningAtEveryLengthAndSourceOffset)
{
    // Block and tail boundaries of the widening, with bytes on both sides of 0x80.
    std::vector<char> source(300);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = char(0x80 + i * 37);
    for (int offset = 0; offset < 4; ++offset) {
        for (int length = 1; length <= 80; ++length) {
            const char *from = source.data() + offset;
            const ZString s = ZString::fromLatin1(from, length);
            std::vector<ushort> expected;
            for (int i = 0; i < length; ++i)
                expected.push_back(uchar(from[i]));
            ASSERT_EQ(units(s), expected) << "offset " << offset << " length " << length;
            EXPECT_EQ(s.utf16()[length], 0) << "offset " << offset << " length " << length;
        }
    }
    const ZString longer = ZString::fromLatin1(source.data() + 1, 299);
    EXPECT_EQ(longer.at(298).unicode(), uchar(source[299]));
    EXPECT_EQ(longer.capacity(), 299);
}

TEST(ZString, Utf8DecodingReplacesEachBadByte)
{
    struct Case { std::vector<uchar> in; std::vector<ushort> out; };
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF}, {}},
        {{0xEF, 0xBB}, {0xFFFD, 0xFFFD}},
        {{0xC0, 0x80}, {0xFFFD, 0xFFFD}},
        {{0xED, 0xA0, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD}},
        {{0xF4, 0x90, 0x80, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {{0xF5}, {0xFFFD}},
        {{0xEF, 0xBF, 0xBE}, {0xFFFE}},
        {{0xE2, 0x82, 0x41}, {0xFFFD, 0xFFFD, 0x41}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{'a', 0xEF, 0xBB, 0xBF}, {'a', 0xFEFF}}, // a mark only counts at the start
    };
    for (const Case &c : cases) {
        const ZString s = ZString::fromUtf8(reinterpret_cast<const char *>(c.in.data()), int(c.in.size()));
        EXPECT_EQ(units(s), c.out);
    }
}

TEST(ZString, Utf8RoundTripOfEveryScalarValue)
{
    std::string all;
    std::vector<ushort> expected;
    for (uint cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (cp < 0x80) {
            all += char(cp);
        } else if (cp < 0x800) {
            all += char(0xC0 | (cp >> 6));
            all += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            all += char(0xE0 | (cp >> 12));
            all += char(0x80 | ((cp >> 6) & 0x3F));
            all += char(0x80 | (cp & 0x3F));
        } else {
            all += char(0xF0 | (cp >> 18));
            all += char(0x80 | ((cp >> 12) & 0x3F));
            all += char(0x80 | ((cp >> 6) & 0x3F));
            all += char(0x80 | (cp & 0x3F));
        }
        if (cp >= 0x10000) {
            expected.push_back(ushort((cp >> 10) + 0xD7C0));
            expected.push_back(ushort((cp & 0x3FF) | 0xDC00));
        } else {
            expected.push_back(ushort(cp));
        }
    }
    const ZString s = ZString::fromStdString(all);
    ASSERT_EQ(units(s), expected);
    EXPECT_EQ(s.toStdString(), all);

    const ZVector<uint> ucs4 = s.toUcs4();
    ASSERT_EQ(ucs4.size(), 0x10FFFF - 0x800);
    EXPECT_EQ(ZString::fromUcs4(ucs4.constData(), ucs4.size()).toUtf8(), s.toUtf8());
}

TEST(ZString, Utf8EncodingOfUnpairedSurrogates)
{
    EXPECT_EQ(bytes(fromUnits({0xD800}).toUtf8()), (std::vector<uchar>{'?'}));
    EXPECT_EQ(bytes(fromUnits({0xD800, 'A'}).toUtf8()), (std::vector<uchar>{'?', 'A'}));
    EXPECT_EQ(bytes(fromUnits({0xDC00}).toUtf8()), (std::vector<uchar>{'?'}));
    EXPECT_EQ(bytes(fromUnits({0xD83D, 0xDE00}).toUtf8()), (std::vector<uchar>{0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_TRUE(ZString().toUtf8().isNull());
}

TEST(ZString, Utf16AndUcs4ByteOrderDetection)
{
    const ushort bomLe[] = {0xFEFF, 0x0041};
    const ushort bomSwapped[] = {0xFFFE, 0x4100, 0x4200};
    const ushort noBom[] = {0x0041, 0xFEFF};
    EXPECT_EQ(units(ZString::fromUtf16(bomLe, 2)), (std::vector<ushort>{0x41}));
    EXPECT_EQ(units(ZString::fromUtf16(bomSwapped, 3)), (std::vector<ushort>{0x41, 0x42}));
    EXPECT_EQ(units(ZString::fromUtf16(noBom, 2)), (std::vector<ushort>{0x41, 0xFEFF}));
    const ushort lone[] = {0xDC00, 'x', 0};
    EXPECT_EQ(units(ZString::fromUtf16(lone)), (std::vector<ushort>{0xDC00, 'x'}));

    const uint ucs4[] = {0xFEFF, 0x41, 0x1F600, 0};
    EXPECT_EQ(units(ZString::fromUcs4(ucs4)), (std::vector<ushort>{0x41, 0xD83D, 0xDE00}));
    const uint swapped[] = {0xFFFE0000u, 0x41000000u};
    EXPECT_EQ(units(ZString::fromUcs4(swapped, 2)), (std::vector<ushort>{0x41}));

    struct Case { std::vector<ushort> in; std::vector<uint> out; };
    const Case toUcs4Cases[] = {
        {{0xD83D, 0xDE00}, {0x1F600}},
        {{0xDE00}, {0xFFFD}},
        {{0xD83D}, {0xFFFD}},
        {{0xD83D, 'a'}, {0xFFFD, 'a'}},
        {{}, {}},
    };
    for (const Case &c : toUcs4Cases) {
        const ZString s(reinterpret_cast<const ZChar *>(c.in.data()), int(c.in.size()));
        const ZVector<uint> v = s.toUcs4();
        EXPECT_EQ(std::vector<uint>(v.constData(), v.constData() + v.size()), c.out);
    }
}

TEST(ZString, StandardLibraryAndWideStrings)
{
    const std::wstring wide = L"a\u00e9\U0001F600";
    const ZString s = ZString::fromStdWString(wide);
    EXPECT_EQ(units(s), (std::vector<ushort>{'a', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_EQ(s.toStdWString(), wide);
    EXPECT_EQ(ZString::fromStdString("caf\xc3\xa9").size(), 4);
    EXPECT_EQ(ZString().toStdString(), std::string());
}

TEST(ZString, RawDataIsCopiedOnFirstWrite)
{
    static const ushort text[] = {'r', 'a', 'w'};
    ZString s = ZString::fromRawData(reinterpret_cast<const ZChar *>(text), 3);
    EXPECT_EQ(s.constData(), reinterpret_cast<const ZChar *>(text));
    const ushort *terminated = s.utf16();
    EXPECT_NE(terminated, text);
    EXPECT_EQ(terminated[3], 0);
    ZString t = ZString::fromRawData(reinterpret_cast<const ZChar *>(text), 3);
    t[0] = 'R';
    EXPECT_EQ(text[0], 'r');
    EXPECT_EQ(units(t), (std::vector<ushort>{'R', 'a', 'w'}));
}

TEST(ZString, Utf16OfRawDataIsOneTerminatedCopy)
{
    static const ushort text[] = {'r', 'a', 'w', '!'};
    const ZChar *raw = reinterpret_cast<const ZChar *>(text);
    const ZString s = ZString::fromRawData(raw, 3);
    const ZString copy = s;
    const ushort *terminated = s.utf16();
    EXPECT_NE(terminated, text);
    EXPECT_EQ(std::vector<ushort>(terminated, terminated + 4), (std::vector<ushort>{'r', 'a', 'w', 0}));
    EXPECT_EQ(s.utf16(), terminated);
    EXPECT_EQ(copy.utf16(), terminated);
    EXPECT_EQ(copy.constData(), raw);

    // Changing an unshared raw string in place must not leave a stale copy behind.
    ZString t = ZString::fromRawData(raw, 4);
    ASSERT_EQ(t.utf16()[3], '!');
    t.truncate(2);
    EXPECT_EQ(t.constData(), raw);
    EXPECT_EQ(std::vector<ushort>(t.utf16(), t.utf16() + 3), (std::vector<ushort>{'r', 'a', 0}));
    t.setRawData(raw + 1, 3);
    EXPECT_EQ(std::vector<ushort>(t.utf16(), t.utf16() + 4), (std::vector<ushort>{'a', 'w', '!', 0}));
    t.setRawData(nullptr, 0);
    EXPECT_EQ(t.utf16()[0], 0);
    t.append(ZChar(ushort('x')));
    EXPECT_EQ(units(t), (std::vector<ushort>{'x'}));
}

TEST(ZString, ConcurrentUtf16OnOneConstRawString)
{
    // Readers of one const string: each gets the same terminated units, and the
    // string keeps its header.
    const int threadCount = 4;
    std::vector<ushort> text(777);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = ushort('a' + i % 26);
    for (int round = 0; round < 50; ++round) {
        const ZString s = ZString::fromRawData(reinterpret_cast<const ZChar *>(text.data()), int(text.size()));
        std::atomic<int> arrived(0);
        std::vector<const ushort *> results(threadCount, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                arrived.fetch_add(1, std::memory_order_acq_rel);
                while (arrived.load(std::memory_order_acquire) < threadCount)
                    std::this_thread::yield();
                results[size_t(t)] = s.utf16();
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (int t = 0; t < threadCount; ++t) {
            const ushort *r = results[size_t(t)];
            ASSERT_EQ(r, results[0]) << "round " << round;
            ASSERT_EQ(std::memcmp(r, text.data(), text.size() * sizeof(ushort)), 0) << "round " << round;
            ASSERT_EQ(r[text.size()], 0) << "round " << round;
        }
        ASSERT_EQ(s.constData(), reinterpret_cast<const ZChar *>(text.data()));
    }
}

TEST(ZString, RandomEditsAgainstStdU16String)
{
    std::mt19937 rng(1234);
    ZString s;
    std::u16string ref;
    std::vector<std::pair<ZString, std::u16string>> copies;
    for (int step = 0; step < 4000; ++step) {
        switch (rng() % 7) {
        case 0: case 1: {
            const ushort u = ushort(rng() % 0x3000);
            s.append(ZChar(u));
            ref.push_back(char16_t(u));
            break;
        }
        case 2: {
            const int n = int(rng() % (ref.size() + 3));
            s.resize(n);
            if (size_t(n) > ref.size()) {
                // new units are unset: write them
                for (size_t i = ref.size(); i < size_t(n); ++i)
                    s[int(i)] = ZChar(ushort('#'));
                ref.resize(size_t(n), u'#');
            } else {
                ref.resize(size_t(n));
            }
            break;
        }
        case 3:
            if (!ref.empty()) {
                const size_t i = rng() % ref.size();
                s[int(i)] = ZChar(ushort('!'));
                ref[i] = u'!';
            }
            break;
        case 4:
            copies.emplace_back(s, ref);
            if (copies.size() > 8)
                copies.erase(copies.begin());
            break;
        case 5:
        {
            const int n = int(rng() % 3);
            s.chop(n);
            ref.resize(ref.size() - std::min<size_t>(ref.size(), size_t(n)));
            break;
        }
        case 6:
            if (rng() % 2) s.reserve(int(rng() % 64)); else s.squeeze();
            break;
        }
        ASSERT_EQ(s.size(), int(ref.size()));
        ASSERT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())), ref);
    }
    for (const auto &c : copies)
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(c.first.constData()), size_t(c.first.size())), c.second);
}
