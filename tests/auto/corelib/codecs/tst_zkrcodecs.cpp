#include "corelib/codecs/zkrcodec_p.h"
#include "corelib/codecs/ztextcodec.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Codecs belong to the registry once constructed: one of each for all tests, made on
// first use so that the look-up test's fresh process starts with an empty registry.
struct Codecs
{
    ZTextCodec *eucKr = new ZEucKrCodec;
    ZTextCodec *cp949 = new ZCP949Codec;
    ZTextCodec *byName(const std::string &n) const { return n == "EUC-KR" ? eucKr : cp949; }
};

const Codecs &codecs()
{
    static Codecs c;
    return c;
}

std::vector<ushort> units(const ZString &s)
{
    std::vector<ushort> v;
    for (int i = 0; i < s.size(); ++i)
        v.push_back(s.at(i).unicode());
    return v;
}

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// What a decoder made of a short sequence: the characters as hex, or "invalid" when it
// refused any of it, or "incomplete" when it waits for more.
std::string ourDecoding(const ZTextCodec *codec, const std::string &in)
{
    ZTextCodec::ConverterState state;
    const ZString s = codec->toUnicode(in.data(), int(in.size()), &state);
    if (state.invalidCount)
        return "invalid";
    std::string r;
    char buf[8];
    for (ushort u : units(s)) {
        if (u == 0xfffd)
            return "invalid";
        std::snprintf(buf, sizeof buf, "%04X ", u);
        r += buf;
    }
    if (state.pendingCount)
        return r.empty() ? "incomplete" : r + "incomplete";
    return r;
}

class Iconv
{
public:
    Iconv(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Iconv() { if (ok()) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }

    std::string decode(const std::string &in)
    {
        uint out[8];
        std::string ob;
        if (!run(in, reinterpret_cast<char *>(out), sizeof out, &ob))
            return ob;
        std::string r;
        char buf[16];
        for (size_t i = 0; i < ob.size() / 4; ++i) {
            std::snprintf(buf, sizeof buf, "%04X ", out[i]);
            r += buf;
        }
        return r;
    }
    // The bytes of one character, or empty when glibc cannot encode it.
    std::string encode(uint u)
    {
        char out[8];
        std::string ob;
        const std::string in(reinterpret_cast<const char *>(&u), 4);
        return run(in, out, sizeof out, &ob) ? ob : std::string();
    }

private:
    bool run(const std::string &in, char *out, size_t outSize, std::string *result)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *ip = const_cast<char *>(in.data());
        char *op = out;
        size_t il = in.size(), ol = outSize;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            *result = errno == EINVAL ? "incomplete" : "invalid";
            return false;
        }
        *result = std::string(out, size_t(op - out));
        return true;
    }
    iconv_t cd;
};

} // namespace

TEST(KrCodecs, Names)
{
    EXPECT_EQ(codecs().eucKr->name(), ZByteArray("EUC-KR"));
    EXPECT_TRUE(codecs().eucKr->aliases().isEmpty());
    EXPECT_EQ(codecs().eucKr->mib(), 38);
    EXPECT_EQ(codecs().cp949->name(), ZByteArray("windows-949"));
    ASSERT_EQ(codecs().cp949->aliases().size(), 1);
    EXPECT_EQ(codecs().cp949->aliases().at(0), ZByteArray("CP949"));
    EXPECT_EQ(codecs().cp949->mib(), -949);
}

TEST(KrCodecs, DecodesSequences)
{
    struct Case
    {
        const char *codec;
        const char *in;
        std::vector<ushort> out;
        int invalid;
    } cases[] = {
        {"EUC-KR", "a\xb0\xa1z", {'a', 0xac00, 'z'}, 0},
        {"EUC-KR", "\xa1\xa1\xc8\xfe", {0x3000, 0xd79d}, 0},          // first symbol, last Hangul
        {"EUC-KR", "\xca\xa1\xfd\xfe", {0x4f3d, 0x8a70}, 0},          // first and last Hanja
        {"EUC-KR", "\xc9\xa1", {0xfffd}, 0},                          // user-defined row: unmapped
        {"EUC-KR", "\xad\xa1\xac\xf2", {0xfffd, 0xfffd}, 0},          // rows without characters
        {"EUC-KR", "\x80" "a\xa0\xff", {0xfffd, 'a', 0xfffd, 0xfffd}, 3},
        {"EUC-KR", "\xb0\x41" "b", {0xfffd, 'b'}, 1},                 // the breaking byte goes too
        {"windows-949", "\xc7\x81\x41", {0xfffd, 'A'}, 1},              // it is not re-read as a lead
        {"windows-949", "\x81\x41", {0xac02}, 0},
        {"windows-949", "\xc6\x52", {0xd7a3}, 0},                     // last extension position
        {"windows-949", "\xc6\x53", {0xfffd}, 1},                     // one past it
        {"windows-949", "\x81\x5b", {0xfffd}, 1},                     // between the letter ranges
        {"windows-949", "\x81\x7b\x81\x80\x81\x40", {0xfffd, 0xfffd, 0xfffd}, 3},
        {"windows-949", "\xa0\xfe\xa1\x41\xa1\xa0", {0xc8a4, 0xc8a5, 0xc90e}, 0}, // row edges
        {"windows-949", "\xa1\xa1\xb0\xa1", {0x3000, 0xac00}, 0},     // the EUC-KR block
        {"windows-949", "\xc9\xa1", {0xfffd}, 0},
        {"windows-949", "\xc7\x41\xa1\xff", {0xfffd, 0xfffd}, 2},     // outside the extension
        {"windows-949", "\x80\xff", {0xfffd, 0xfffd}, 2},
    };
    for (const Case &c : cases) {
        ZTextCodec *codec = codecs().byName(c.codec);
        ZTextCodec::ConverterState state;
        const ZString s = codec->toUnicode(c.in, int(std::strlen(c.in)), &state);
        EXPECT_EQ(units(s), c.out) << c.codec << " " << c.in;
        EXPECT_EQ(state.invalidCount, c.invalid) << c.codec << " " << c.in;
        EXPECT_EQ(state.pendingCount, 0) << c.codec << " " << c.in;

        // Zero in place of each counted replacement.
        ZTextCodec::ConverterState zeroState(ZTextCodec::InvalidAsZero);
        const std::vector<ushort> zeroed = units(codec->toUnicode(c.in, int(std::strlen(c.in)), &zeroState));
        EXPECT_EQ(zeroState.invalidCount, c.invalid);
        EXPECT_EQ(int(std::count(zeroed.begin(), zeroed.end(), ushort(0))), c.invalid) << c.in;
    }
}

TEST(KrCodecs, EncodesCharacters)
{
    struct Case
    {
        const char *codec;
        std::vector<ushort> in;
        const char *out;
        int invalid;
    } cases[] = {
        {"EUC-KR", {'A', 0xac00, 0x3000}, "A\xb0\xa1\xa1\xa1", 0},
        {"EUC-KR", {0x4f3d, 0xf900}, "\xca\xa1\xcb\xd0", 0},
        {"EUC-KR", {0xac02, 'x'}, "?x", 1},
        {"EUC-KR", {0xd800, 0xdc00, 0x00e9}, "???", 3},     // surrogates; é is not in KS X 1001
        {"windows-949", {0xac02, 0xd7a3, 0xc8a5}, "\x81\x41\xc6\x52\xa1\x41", 0},
        {"windows-949", {0xac00, 0xac01}, "\xb0\xa1\xb0\xa2", 0},
        {"windows-949", {0xac55, 0xac56}, "\x81\x7a\x81\x81", 0}, // across the trail-range gap
        {"windows-949", {0x20ac, 0x0100}, "??", 2},
    };
    for (const Case &c : cases) {
        ZTextCodec *codec = codecs().byName(c.codec);
        const ZString in(reinterpret_cast<const ZChar *>(c.in.data()), int(c.in.size()));
        ZTextCodec::ConverterState state;
        EXPECT_EQ(bytes(codec->fromUnicode(in.constData(), in.size(), &state)), std::string(c.out)) << c.codec;
        EXPECT_EQ(state.invalidCount, c.invalid) << c.codec;

        ZTextCodec::ConverterState zeroState(ZTextCodec::InvalidAsZero);
        const std::string zeroed = bytes(codec->fromUnicode(in.constData(), in.size(), &zeroState));
        EXPECT_EQ(int(std::count(zeroed.begin(), zeroed.end(), '\0')), c.invalid) << c.codec;
        EXPECT_EQ(zeroState.invalidCount, c.invalid);
    }
}

// Every mapped two-byte code decodes to a character that encodes back to it, every
// encodable character decodes back, and the counts are those of the character sets.
TEST(KrCodecs, RoundTripsEveryMappedCharacter)
{
    struct Case
    {
        const char *codec;
        int mapped;
    } cases[] = {
        {"EUC-KR", 2350 + 4888 + 986},
        {"windows-949", 2350 + 4888 + 986 + 8822},
    };
    for (const Case &c : cases) {
        ZTextCodec *codec = codecs().byName(c.codec);
        std::set<ushort> decoded;
        for (int code = 0x8100; code <= 0xfeff; ++code) {
            const char in[2] = {char(code >> 8), char(code)};
            ZTextCodec::ConverterState state;
            const ZString s = codec->toUnicode(in, 2, &state);
            if (state.invalidCount || s.size() != 1 || s.at(0).unicode() == 0xfffd)
                continue;
            EXPECT_TRUE(decoded.insert(s.at(0).unicode()).second) << std::hex << code;
            ZTextCodec::ConverterState back;
            EXPECT_EQ(bytes(codec->fromUnicode(s.constData(), 1, &back)), std::string(in, 2)) << std::hex << code;
            EXPECT_EQ(back.invalidCount, 0);
        }
        EXPECT_EQ(int(decoded.size()), c.mapped) << c.codec;

        int encodable = 0;
        for (uint u = 0x80; u < 0x10000; ++u) {
            const ZChar ch{ushort(u)};
            ZTextCodec::ConverterState state;
            const ZByteArray b = codec->fromUnicode(&ch, 1, &state);
            if (state.invalidCount)
                continue;
            ++encodable;
            EXPECT_EQ(units(codec->toUnicode(b)), std::vector<ushort>{ushort(u)}) << std::hex << u;
        }
        EXPECT_EQ(encodable, c.mapped) << c.codec;
    }
}

// glibc over all sequences of one and two bytes and all characters; where this codec
// differs by design the difference is listed, and each listed one must still occur.
TEST(KrCodecs, AgreesWithGlibc)
{
    enum Kind { OneByte, TwoBytes, Encode };
    struct Difference
    {
        const char *codec;
        Kind kind;
        uint first, last;
        const char *why;
    };
    const Difference differences[] = {
        {"EUC-KR", OneByte, 0x80, 0x9f, "glibc passes C1 controls through"},
        {"EUC-KR", TwoBytes, 0x8000, 0x9fff, "glibc passes C1 controls through"},
        {"EUC-KR", Encode, 0x80, 0x9f, "glibc passes C1 controls through"},
        {"EUC-KR", OneByte, 0xff, 0xff, "glibc waits for a trail byte after 0xFF"},
        {"EUC-KR", TwoBytes, 0xa2e6, 0xa2e8, "euro, registered and postal marks added to KS X 1001 later"},
        {"EUC-KR", Encode, 0xae, 0xae, "registered sign added later"},
        {"EUC-KR", Encode, 0x20ac, 0x20ac, "euro sign added later"},
        {"EUC-KR", Encode, 0x327e, 0x327e, "postal mark added later"},
        {"EUC-KR", Encode, 0x20a9, 0x20a9, "glibc also writes the won sign as the fullwidth one"},
        {"windows-949", OneByte, 0xc9, 0xc9, "every byte 0x81-0xFE is held as a lead"},
        {"windows-949", OneByte, 0xfe, 0xfe, "every byte 0x81-0xFE is held as a lead"},
        {"windows-949", TwoBytes, 0xa2e6, 0xa2e7, "euro and registered sign are not in the shared KS X 1001 table"},
        {"windows-949", Encode, 0xae, 0xae, "registered sign is not in the shared table"},
        {"windows-949", Encode, 0x20ac, 0x20ac, "euro sign is not in the shared table"},
    };
    std::vector<int> hits(std::size(differences), 0);
    auto listed = [&](const char *codec, Kind kind, uint v) {
        for (size_t i = 0; i < std::size(differences); ++i) {
            const Difference &d = differences[i];
            if (std::string(d.codec) == codec && d.kind == kind && v >= d.first && v <= d.last) {
                ++hits[i];
                return true;
            }
        }
        return false;
    };

    for (const char *name : {"EUC-KR", "windows-949"}) {
        ZTextCodec *codec = codecs().byName(name);
        const char *glibcName = codec == codecs().eucKr ? "EUC-KR" : "CP949";
        Iconv decoder("UCS-4LE", glibcName);
        Iconv encoder(glibcName, "UCS-4LE");
        ASSERT_TRUE(decoder.ok() && encoder.ok()) << glibcName;

        int unexpected = 0;
        for (uint v = 0; v < 0x10000; ++v) {
            for (Kind kind : {OneByte, TwoBytes}) {
                if ((kind == OneByte && v > 0xff) || (kind == TwoBytes && v < 0x8000))
                    continue;
                const std::string in = kind == OneByte ? std::string(1, char(v))
                                                       : std::string{char(v >> 8), char(v)};
                const std::string ours = ourDecoding(codec, in);
                const std::string theirs = decoder.decode(in);
                if (ours != theirs && !listed(name, kind, v) && ++unexpected <= 20)
                    ADD_FAILURE() << name << " decoding " << std::hex << v << ": " << ours << " vs glibc " << theirs;
            }
            if (v < 0x80 || (v >= 0xd800 && v < 0xe000))
                continue;
            const ZChar ch{ushort(v)};
            ZTextCodec::ConverterState state;
            const ZByteArray b = codec->fromUnicode(&ch, 1, &state);
            const std::string ours = state.invalidCount ? std::string() : bytes(b);
            if (ours != encoder.encode(v) && !listed(name, Encode, v) && ++unexpected <= 20)
                ADD_FAILURE() << name << " encoding U+" << std::hex << v;
        }
        EXPECT_EQ(unexpected, 0) << name;
    }
    for (size_t i = 0; i < std::size(differences); ++i)
        EXPECT_GT(hits[i], 0) << differences[i].codec << ": " << differences[i].why << " no longer differs";
}

TEST(KrCodecs, CarriesLeadAcrossChunks)
{
    const std::string text = "x\xb0\xa1\x81\x41\xa1\xa1y\xc6\x52";
    const ZString whole = codecs().cp949->toUnicode(ZByteArray(text.data(), int(text.size())));
    ASSERT_EQ(whole.size(), 6);
    for (ZTextCodec *codec : {codecs().eucKr, codecs().cp949}) {
        const ZString expected = codec->toUnicode(ZByteArray(text.data(), int(text.size())));
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            ZTextCodec::ConverterState state;
            state.stateData[1] = 0x1234; // not the decoder's to touch
            ZString got = codec->toUnicode(text.data(), int(cut), &state);
            got += codec->toUnicode(text.data() + cut, int(text.size() - cut), &state);
            EXPECT_EQ(units(got), units(expected)) << codec->name().constData() << " cut " << cut;
            EXPECT_EQ(state.pendingCount, 0);
            EXPECT_EQ(state.stateData[1], 0x1234u);
        }
    }

    // A lead at the end stays in the state, and without a state it is dropped.
    ZTextCodec::ConverterState state;
    EXPECT_EQ(units(codecs().eucKr->toUnicode("a\xb0", 2, &state)), std::vector<ushort>{'a'});
    EXPECT_EQ(state.pendingCount, 1);
    EXPECT_EQ(state.stateData[0], 0xb0u);
    EXPECT_EQ(units(codecs().eucKr->toUnicode("\xa1", 1, &state)), std::vector<ushort>{0xac00});
    EXPECT_EQ(state.pendingCount, 0);
    EXPECT_EQ(state.invalidCount, 0);
    EXPECT_EQ(units(codecs().cp949->toUnicode("a\x81", 2)), std::vector<ushort>{'a'});

    // The decoder object keeps the same state.
    ZTextDecoder *decoder = codecs().cp949->makeDecoder();
    EXPECT_TRUE(decoder->toUnicode("\x81", 1).isEmpty());
    EXPECT_EQ(units(decoder->toUnicode("\x41", 1)), std::vector<ushort>{0xac02});
    EXPECT_FALSE(decoder->hasFailure());
    delete decoder;
}

// Look-up needs a registry whose built-in set is complete, so it runs in a fresh process
// where no codec was made before the first look-up.
TEST(KrCodecsDeathTest, FoundByNameAndMib)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ZTextCodec *euc = ZTextCodec::codecForName("EUC-KR");
            ZTextCodec *uhc = ZTextCodec::codecForName("windows-949");
            const bool ok = euc && uhc && euc->name() == "EUC-KR" && uhc->name() == "windows-949"
                && ZTextCodec::codecForName("euc-kr") == euc && ZTextCodec::codecForMib(38) == euc
                && ZTextCodec::codecForName("CP949") == uhc && ZTextCodec::codecForName("cp949") == uhc
                && ZTextCodec::codecForMib(-949) == uhc
                && uhc->fromUnicode(ZString(ZChar(ushort(0xac02)))) == ZByteArray("\x81\x41");
            // Created in that order, so the list (newest first) holds windows-949 first.
            const ZList<int> mibs = ZTextCodec::availableMibs();
            const int at = mibs.indexOf(-949);
            std::exit(ok && at >= 0 && at + 1 < mibs.size() && mibs.at(at + 1) == 38 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
