#include "corelib/text/zstringbuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
// Provided by the address sanitizer's runtime.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                                         void (*freeHook)(const volatile void *));
#define ZO_COUNT_ALLOCATIONS 1
#endif

namespace {

std::u16string U(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

#ifdef ZO_COUNT_ALLOCATIONS
std::atomic<int> allocations{0};
std::atomic<bool> counting{false};

void onMalloc(const volatile void *, size_t)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
void onFree(const volatile void *) {}

// Counts the heap allocations made by f.
template <typename F> int countAllocations(F f)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(installed);
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations.load();
}
#endif

} // namespace

TEST(ZStringBuilder, ConcatenatesMixedOperands)
{
    const ZString a = ZString::fromLatin1("ab");
    const ZString e = ZString::fromLatin1("");
    const ZString r = a % ZLatin1String("-\xe9-") % ZChar(ushort(0x4e2d)) % ZLatin1Char('\xfc') % e % a;
    EXPECT_EQ(U(r), u"ab-\u00e9-\u4e2d\u00fcab");
    EXPECT_EQ(r.capacity(), r.size()) << "sized exactly";

    // 8-bit text without an encoding is UTF-8, a single char is Latin-1.
    const ZString u = a % "\xc3\xa9t\xc3\xa9" % '\xe9' % ZByteArray("\xe2\x82\xac");
    EXPECT_EQ(U(u), u"ab\u00e9t\u00e9\u00e9\u20ac");
    const char *nullText = nullptr;
    EXPECT_EQ(U(a % nullText % a), u"abab");

    // Only byte-oriented operands give a byte array.
    static_assert(std::is_same<decltype(ZByteArray("x") % "y")::ConvertTo, ZByteArray>::value, "bytes");
    static_assert(std::is_same<decltype(ZByteArray("x") % a)::ConvertTo, ZString>::value, "text");
    const ZByteArray bytes = ZByteArray("ab") % "\xc3\xa9" % 'c';
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())), "ab\xc3\xa9" "c");

    const ZString empty = e % e;
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ZStringBuilder, AllocatesOnce)
{
    const ZString a(40, ZChar(ushort('a')));
    const ZString b = ZString::fromLatin1("0123456789");
    ZString r;
#ifdef ZO_COUNT_ALLOCATIONS
    EXPECT_EQ(countAllocations([&] { r = a % b % ZLatin1String("xyz") % ZChar(ushort('!')) % a; }), 1);
    // The same with appends allocates more than once: the counter does see them.
    EXPECT_GT(countAllocations([&] {
        ZString t;
        for (int i = 0; i < 8; ++i)
            t += a;
    }), 1);
#else
    r = a % b % ZLatin1String("xyz") % ZChar(ushort('!')) % a;
#endif
    EXPECT_EQ(r.size(), 94);
    EXPECT_EQ(r.capacity(), 94);
    EXPECT_EQ(U(r.mid(40, 14)), u"0123456789xyz!");
}

TEST(ZStringBuilder, ConvertFromAscii)
{
    struct Case { const char *bytes; int len; std::u16string expected; };
    const Case cases[] = {
        {"h\xc3\xa9", 3, u"h\u00e9"},
        {"h\xc3\xa9", -1, u"h\u00e9"},
        {"plain", -1, u"plain"},
        {"a\0b", 3, std::u16string(u"a\0b", 3)},
        {"a\0b", -1, u"a"},
        {"\xe2\x82\xac!", 4, u"\u20ac!"},
        {"x\xff", 2, u"x\ufffd"},
        {nullptr, -1, u""},
    };
    for (const Case &c : cases) {
        ZChar buffer[16];
        ZChar *out = buffer;
        ZAbstractConcatenable::convertFromAscii(c.bytes, c.len, out);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(buffer), size_t(out - buffer)), c.expected)
            << (c.bytes ? c.bytes : "(null)") << " len " << c.len;
    }

    ZChar one[1];
    ZChar *out = one;
    ZAbstractConcatenable::convertFromAscii('\xe9', out);
    EXPECT_EQ(out, one + 1);
    EXPECT_EQ(one[0].unicode(), 0xe9);

    ZChar widened[3] = {ZChar(ushort(0)), ZChar(ushort(0)), ZChar(ushort(0x1234))};
    ZAbstractConcatenable::appendLatin1To("\x80\xff", 2, widened);
    EXPECT_EQ(widened[0].unicode(), 0x80);
    EXPECT_EQ(widened[1].unicode(), 0xff);
    EXPECT_EQ(widened[2].unicode(), 0x1234) << "writes exactly len units";
}
