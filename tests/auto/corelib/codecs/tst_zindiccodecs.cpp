#include "corelib/codecs/zisciicodec_p.h"
#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/ztsciicodec_p.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Codecs belong to the registry once constructed: one per script for all tests, made
// on first use.
const std::vector<ZTextCodec *> &iscii()
{
    static const std::vector<ZTextCodec *> codecs = [] {
        std::vector<ZTextCodec *> v;
        for (int i = 0; i < ZIsciiCodec::ScriptCount; ++i)
            v.push_back(new ZIsciiCodec(i));
        return v;
    }();
    return codecs;
}

ZTextCodec *tscii()
{
    static ZTextCodec *codec = new ZTsciiCodec;
    return codec;
}

ZTextCodec *dev()
{
    return iscii()[0];
}

std::vector<ushort> units(const ZString &s)
{
    std::vector<ushort> v;
    for (int i = 0; i < s.size(); ++i)
        v.push_back(s.at(i).unicode());
    return v;
}

ZString text(const std::vector<ushort> &u)
{
    return ZString(reinterpret_cast<const ZChar *>(u.data()), int(u.size()));
}

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

TEST(IsciiCodec, NamesAndMibs)
{
    const char *names[] = {"iscii-dev", "iscii-bng", "iscii-pnj", "iscii-gjr", "iscii-ori",
                           "iscii-tml", "iscii-tlg", "iscii-knd", "iscii-mlm"};
    for (int i = 0; i < ZIsciiCodec::ScriptCount; ++i) {
        EXPECT_EQ(iscii()[size_t(i)]->name(), ZByteArray(names[i]));
        EXPECT_EQ(iscii()[size_t(i)]->mib(), -3000 - i);
        EXPECT_TRUE(iscii()[size_t(i)]->aliases().isEmpty());
    }
}

TEST(IsciiCodec, Decodes)
{
    struct Case
    {
        int script;
        const char *in;
        std::vector<ushort> out;
    } cases[] = {
        {0, "a\x9f\xa4", {'a', 0x9f, 0x0905}},
        {1, "\xa4\xb3", {0x0985, 0x0995}},                      // the same bytes in Bengali
        {8, "\xf1\xfa", {0x0d66, 0x0d6f}},                      // digits
        {0, "\xea\xa0\xfb", {0x0964, 0x0900, 0x0900}},         // danda; bytes without a character
        {0, "\xe8\xd9", {0x094d, 0x200d}},
        {0, "\xe8\xe9", {0x094d, 0x200d}},
        {0, "\xe8\xe8\xe8", {0x094d, 0x200c, 0x200c}},         // each halant byte starts a new context
        {0, "\xb3\xe9", {0x0915, 0x093c}},                      // nukta without a halant
        {0, "\xad\xbe", {0x0910, 0x0920}},                      // vowel AI, consonant TTHA
        // The invisible consonant alone has no character; it must not land in the next block.
        {0, "\xd9", {0xfffd}},
        {8, "\xd9", {0xfffd}},
    };
    for (const Case &c : cases) {
        ZTextCodec::ConverterState state;
        EXPECT_EQ(units(iscii()[size_t(c.script)]->toUnicode(c.in, int(std::strlen(c.in)), &state)), c.out) << c.in;
        EXPECT_EQ(state.invalidCount, 0);
    }
}

TEST(IsciiCodec, Encodes)
{
    struct Case
    {
        int script;
        std::vector<ushort> in;
        const char *out;
        int invalid;
    } cases[] = {
        {0, {'A', 0x9f, 0x0905}, "A\x9f\xa4", 0},
        {0, {0x0958, 0x0965}, "\xb3\xe9\xea\xea", 0},
        {0, {0x0900}, "?", 1},
        {0, {0x0904, 0x00a0, 0x0985}, "???", 3},            // an unmapped offset, and other blocks
        {1, {0x0985, 0x09e6}, "\xa4\xf1", 0},
        {0, {0x200c, 0x200d}, "", 0},                        // joiners need a halant before them
        {0, {0x094d, 0x200c}, "\xe8\xe8", 0},
        {0, {0x094d, 0x200d}, "\xe8\xe9", 0},
        {0, {0x094d, 0x0041, 0x200d}, "\xe8\x41\xe9", 0},   // ASCII leaves the halant context alone
        {0, {0x094d, 0x0915, 0x200d}, "\xe8\xb3", 0},
    };
    for (const Case &c : cases) {
        const ZString in = text(c.in);
        ZTextCodec::ConverterState state;
        EXPECT_EQ(bytes(iscii()[size_t(c.script)]->fromUnicode(in.constData(), in.size(), &state)), std::string(c.out));
        EXPECT_EQ(state.invalidCount, c.invalid);
        ZTextCodec::ConverterState zeroState(ZTextCodec::InvalidAsZero);
        const std::string zeroed = bytes(iscii()[size_t(c.script)]->fromUnicode(in.constData(), in.size(), &zeroState));
        EXPECT_EQ(int(std::count(zeroed.begin(), zeroed.end(), '\0')), c.invalid);
    }
}

// Every character of each script's block that has a code decodes back to itself.
TEST(IsciiCodec, RoundTripsEveryMappedCharacter)
{
    for (int script = 0; script < ZIsciiCodec::ScriptCount; ++script) {
        ZTextCodec *codec = iscii()[size_t(script)];
        const ushort base = ushort(0x0900 + 0x80 * script);
        int mapped = 0;
        int pairs = 0;
        for (ushort u = base + 1; u < base + 0x80; ++u) {
            ZTextCodec::ConverterState state;
            const ZChar ch(u);
            const ZByteArray b = codec->fromUnicode(&ch, 1, &state);
            if (state.invalidCount)
                continue;
            ++mapped;
            const std::vector<ushort> back = units(codec->toUnicode(b));
            if (b.size() == 1) {
                EXPECT_EQ(back, std::vector<ushort>{u}) << codec->name().constData() << std::hex << u;
                continue;
            }
            // The nukta forms come back decomposed, the double danda as two dandas.
            ++pairs;
            ASSERT_EQ(back.size(), 2u) << std::hex << u;
            EXPECT_TRUE(back[1] == base + 0x3c || (back[0] == base + 0x64 && back[1] == base + 0x64)) << std::hex << u;
        }
        EXPECT_EQ(mapped, 91) << codec->name().constData();
        EXPECT_EQ(pairs, 8) << codec->name().constData();
    }
}

TEST(IsciiCodec, CarriesHalantAcrossCalls)
{
    ZTextEncoder *encoder = dev()->makeEncoder();
    const std::vector<ushort> virama{0x094d}, zwj{0x200d};
    EXPECT_EQ(bytes(encoder->fromUnicode(text(virama))), "\xe8");
    EXPECT_EQ(bytes(encoder->fromUnicode(text(zwj))), "\xe9");
    EXPECT_FALSE(encoder->hasFailure());
    delete encoder;

    ZTextDecoder *decoder = dev()->makeDecoder();
    EXPECT_EQ(units(decoder->toUnicode("\xe8", 1)), virama);
    EXPECT_EQ(units(decoder->toUnicode("\xd9", 1)), zwj);
    EXPECT_EQ(units(decoder->toUnicode("\xd9", 1)), std::vector<ushort>{0xfffd});
    delete decoder;

    // Without a state each call starts afresh.
    EXPECT_EQ(bytes(dev()->fromUnicode(text(zwj))), "");
}

TEST(TsciiCodec, Decodes)
{
    struct Case
    {
        const char *in;
        std::vector<ushort> out;
        int invalid;
    } cases[] = {
        {"a\x80\xab", {'a', 0x0be6, 0x0b85}, 0},
        {"\x82", {}, 0},                                    // the SRI ligature has four characters
        {"\xa0\xa9", {0x00a0, 0x00a9}, 0},
        {"\xcc\xdb\xdc", {0x0b95, 0x0bc1, 0x0ba9, 0x0bc1, 0x0b95, 0x0bc2}, 0},
        {"\x87", {0x0b95, 0x0bcd, 0x0bb7}, 0},
        // Consonants with pulli: the virama, not the anusvara sign.
        {"\xec\xfd", {0x0b95, 0x0bcd, 0x0ba9, 0x0bcd}, 0},
        {"\xa6\xb8", {0x0bc6, 0x0b95}, 0},                   // kept in byte order
        {"\xfe" "b\xff", {0xfffd, 'b', 0xfffd}, 2},
    };
    for (const Case &c : cases) {
        ZTextCodec::ConverterState state;
        EXPECT_EQ(units(tscii()->toUnicode(c.in, int(std::strlen(c.in)), &state)), c.out) << c.in;
        EXPECT_EQ(state.invalidCount, c.invalid) << c.in;
        ZTextCodec::ConverterState zeroState(ZTextCodec::InvalidAsZero);
        const std::vector<ushort> zeroed = units(tscii()->toUnicode(c.in, int(std::strlen(c.in)), &zeroState));
        EXPECT_EQ(int(std::count(zeroed.begin(), zeroed.end(), ushort(0))), c.invalid) << c.in;
    }
}

TEST(TsciiCodec, Encodes)
{
    struct Case
    {
        std::vector<ushort> in;
        std::string out;
        int invalid;
    } cases[] = {
        {{0x0b95, 0x0bc1}, "\xcc", 0},                      // one byte for two characters
        {{0x0b95, 0x0bcd, 0x0bb7, 'x'}, "\x87x", 0},         // and for three
        {{0x0b95, 0x0bcd}, "\xec", 0},
        {{0x0b95, 0x0bc6}, "\xb8\xa6", 0},
        {{'a', 0x0b95}, "a\xb8", 0},                        // at the end: looked up with zeros
        {{0x00e9, 0x0b85}, "?\xab", 1},
        {{0x0bb8, 0x0bcd, 0x0bb0, 0x0bc0}, "\x8a\xc3\xa3", 0},
        // A real U+0000 after a character is not taken for an empty key slot.
        {{0x0b95, 0, 0}, std::string("\xb8\0\0", 3), 0},
        {{0x0b95, 0x0bc1, 0}, std::string("\xcc\0", 2), 0},
    };
    for (const Case &c : cases) {
        const ZString in = text(c.in);
        ZTextCodec::ConverterState state;
        EXPECT_EQ(bytes(tscii()->fromUnicode(in.constData(), in.size(), &state)), c.out);
        EXPECT_EQ(state.invalidCount, c.invalid);
    }
    ZTextCodec::ConverterState zeroState(ZTextCodec::InvalidAsZero);
    const ZChar e(ushort(0xe9));
    EXPECT_EQ(bytes(tscii()->fromUnicode(&e, 1, &zeroState)), std::string(1, '\0'));
    EXPECT_EQ(zeroState.invalidCount, 1);
}

// Every byte with characters encodes back from them.
TEST(TsciiCodec, RoundTripsEveryByte)
{
    int mapped = 0;
    for (int b = 0x80; b <= 0xff; ++b) {
        const char in = char(b);
        const ZString s = tscii()->toUnicode(&in, 1);
        if (s.isEmpty() || s.at(0).unicode() == 0xfffd)
            continue;
        ++mapped;
        ZTextCodec::ConverterState state;
        EXPECT_EQ(bytes(tscii()->fromUnicode(s.constData(), s.size(), &state)), std::string(1, in)) << std::hex << b;
        EXPECT_EQ(state.invalidCount, 0);
    }
    // 0x80-0xFD less the two four-character ligatures.
    EXPECT_EQ(mapped, 124);
}

// glibc over all sequences of one and two bytes; the listed differences are by design
// and must each still occur.
TEST(TsciiCodec, AgreesWithGlibc)
{
    struct Difference
    {
        int first, last; // single bytes, or pairs (lead in the high byte) when pair is set
        bool pair;
        const char *why;
    };
    const Difference differences[] = {
        {0x82, 0x82, false, "four-character ligature: no characters here"},
        {0x8c, 0x8c, false, "four-character ligature: no characters here"},
        {0xa0, 0xa0, false, "glibc has no no-break space"},
        {0xfe, 0xfe, false, "the second code of I is not used here"},
        {0xa600, 0xa8ff, true, "glibc moves a prefix vowel sign after the consonant that follows"},
        {0x8aa4, 0x8aa5, true, "glibc writes S with pulli and a U sign as S with the U sign"},
        {0x8ba4, 0x8ba5, true, "glibc writes H with pulli and a U sign as H with the U sign"},
    };
    std::vector<int> hits(std::size(differences), 0);
    auto listed = [&](int v, bool pair) {
        for (size_t i = 0; i < std::size(differences); ++i) {
            const Difference &d = differences[i];
            if (d.pair == pair && v >= d.first && v <= d.last) {
                ++hits[i];
                return true;
            }
        }
        return false;
    };
    iconv_t cd = iconv_open("UCS-4LE", "TSCII");
    ASSERT_NE(cd, iconv_t(-1));
    auto glibc = [&](const std::string &in) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        uint out[16];
        char *ip = const_cast<char *>(in.data()), *op = reinterpret_cast<char *>(out);
        size_t il = in.size(), ol = sizeof out;
        const bool failed = iconv(cd, &ip, &il, &op, &ol) == size_t(-1);
        if (!failed)
            iconv(cd, nullptr, nullptr, &op, &ol);
        std::vector<ushort> r;
        for (uint *p = out; reinterpret_cast<char *>(p) < op; ++p)
            r.push_back(ushort(*p));
        if (failed)
            r.push_back(0xfffd);
        return r;
    };
    int unexpected = 0;
    for (int v = 0x80; v < 0x10000; ++v) {
        const bool pair = v > 0xff;
        if (pair && (v >> 8) < 0x80)
            continue;
        const std::string in = pair ? std::string{char(v >> 8), char(v)} : std::string(1, char(v));
        ZTextCodec::ConverterState state;
        std::vector<ushort> ours = units(tscii()->toUnicode(in.data(), int(in.size()), &state));
        const std::vector<ushort> theirs = glibc(in);
        if (ours == theirs)
            continue;
        // A pair that differs through one of its single bytes is already listed; glibc
        // stops at an invalid lead, which the single bytes compare.
        if (pair && (listed(v >> 8, false) || listed(v & 0xff, false) || (v >> 8) >= 0xfe))
            continue;
        if (!listed(v, pair) && ++unexpected <= 20)
            ADD_FAILURE() << "TSCII " << std::hex << v;
    }
    iconv_close(cd);
    EXPECT_EQ(unexpected, 0);
    for (size_t i = 0; i < std::size(differences); ++i)
        EXPECT_GT(hits[i], 0) << differences[i].why;
}

// Look-up in a fresh process, where no codec was made before the first look-up.
static bool allScriptsFound()
{
    const char *names[] = {"iscii-dev", "iscii-bng", "iscii-pnj", "iscii-gjr", "iscii-ori",
                           "iscii-tml", "iscii-tlg", "iscii-knd", "iscii-mlm"};
    for (int i = 0; i < 9; ++i) {
        ZTextCodec *c = ZTextCodec::codecForName(names[i]);
        if (!c || c->name() != names[i] || ZTextCodec::codecForMib(-3000 - i) != c
            || ZTextCodec::codecForName(ZByteArray(names[i]).toUpper()) != c)
            return false;
    }
    ZTextCodec *tscii = ZTextCodec::codecForName("TSCII");
    return tscii && tscii->name() == "TSCII" && ZTextCodec::codecForMib(2107) == tscii
        && ZTextCodec::availableMibs().last() == 2107;
}

TEST(IndicCodecsDeathTest, FoundByNameAndMib)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(allScriptsFound() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
