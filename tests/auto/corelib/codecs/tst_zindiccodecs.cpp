#include "corelib/codecs/zisciicodec_p.h"
#include "corelib/codecs/ztextcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
    return true;
}

TEST(IndicCodecsDeathTest, FoundByNameAndMib)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(allScriptsFound() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
