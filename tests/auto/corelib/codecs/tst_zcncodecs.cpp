#include "corelib/codecs/zbig5codec_p.h"
#include "corelib/codecs/zgb18030codec_p.h"
#include "corelib/codecs/ztextcodec_p.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Codecs belong to the registry once constructed: one of each for all tests.
struct Codecs
{
    const ZTextCodec *gb18030 = new ZGb18030Codec;
    const ZTextCodec *gbk = new ZGbkCodec;
    const ZTextCodec *gb2312 = new ZGb2312Codec;
    const ZTextCodec *big5 = new ZBig5Codec;
    const ZTextCodec *big5hkscs = new ZBig5hkscsCodec;
};

const Codecs &codecs()
{
    static const Codecs c;
    return c;
}

typedef std::vector<ushort> Units;

Units units(const ZString &s)
{
    return Units(s.utf16(), s.utf16() + s.size());
}

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// One code point as UTF-16 (kept verbatim, byte order marks included).
ZString fromUcs4(uint u)
{
    if (u < 0x10000)
        return ZString(ZChar(ushort(u)));
    const ZChar pair[2] = {ZChar(ZChar::highSurrogate(u)), ZChar(ZChar::lowSurrogate(u))};
    return ZString(pair, 2);
}

Units decode(const ZTextCodec *c, const std::string &in, int *invalid = nullptr)
{
    ZTextCodec::ConverterState st;
    const ZString s = c->toUnicode(in.data(), int(in.size()), &st);
    if (invalid)
        *invalid = st.invalidCount;
    return units(s);
}

std::string encode(const ZTextCodec *c, const ZString &s, int *invalid = nullptr)
{
    ZTextCodec::ConverterState st;
    const ZByteArray b = c->fromUnicode(s.constData(), s.size(), &st);
    if (invalid)
        *invalid = st.invalidCount;
    return bytes(b);
}

// The C library's converter from one encoding to UTF-16; nothing on failure.
class IconvDecoder
{
public:
    explicit IconvDecoder(const char *name) : cd(iconv_open("UTF-16LE", name)) {}
    ~IconvDecoder() { if (ok()) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }
    bool decode(const std::string &in, Units *out)
    {
        char buf[64];
        char *ip = const_cast<char *>(in.data());
        size_t il = in.size();
        char *op = buf;
        size_t ol = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0)
            return false;
        out->clear();
        for (char *p = buf; p + 1 < op; p += 2)
            out->push_back(ushort(uchar(p[0]) | uchar(p[1]) << 8));
        return true;
    }

private:
    iconv_t cd;
};

// The C library's converter from UTF-32 to one encoding; false when it has no code.
class IconvEncoder
{
public:
    explicit IconvEncoder(const char *name) : cd(iconv_open(name, "UTF-32LE")) {}
    ~IconvEncoder() { if (ok()) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }
    bool encode(uint u, std::string *out)
    {
        char in[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        char buf[16];
        char *ip = in;
        size_t il = 4;
        char *op = buf;
        size_t ol = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // The flush writes characters held back for a combining mark.
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1))
            return false;
        out->assign(buf, size_t(op - buf));
        return true;
    }

private:
    iconv_t cd;
};

std::string hex(const std::string &b)
{
    std::string s;
    char t[4];
    for (char c : b) {
        std::snprintf(t, sizeof t, "%02X", uchar(c));
        s += t;
    }
    return s;
}

} // namespace


TEST(ZCnCodecs, NamesAliasesAndMibs)
{
    struct Row { const ZTextCodec *codec; const char *name; std::vector<std::string> aliases; int mib; };
    const Row rows[] = {
        {codecs().gb18030, "GB18030", {}, 114},
        {codecs().gbk, "GBK", {"CP936", "MS936", "windows-936"}, 113},
        {codecs().gb2312, "GB2312", {}, 2025},
        {codecs().big5, "Big5", {"Big5-ETen", "CP950"}, 2026},
        {codecs().big5hkscs, "Big5-HKSCS", {}, 2101},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(bytes(r.codec->name()), r.name);
        std::vector<std::string> aliases;
        for (const ZByteArray &a : r.codec->aliases())
            aliases.push_back(bytes(a));
        EXPECT_EQ(aliases, r.aliases) << r.name;
        EXPECT_EQ(r.codec->mib(), r.mib) << r.name;
    }
}

TEST(ZCnCodecs, Decoding)
{
    struct Row { const ZTextCodec *codec; std::string in; Units out; int invalid; };
    const ZTextCodec *gb18030 = codecs().gb18030, *gbk = codecs().gbk, *gb2312 = codecs().gb2312;
    const ZTextCodec *big5 = codecs().big5, *big5hkscs = codecs().big5hkscs;
    const Row rows[] = {
        {gb18030, "a\xB0\xA1z", {'a', 0x554a, 'z'}, 0},
        {gb18030, "\x81\x30\x81\x30", {0x0080}, 0},
        {gb18030, "\x84\x31\xA4\x39", {0xffff}, 0},
        {gb18030, "\x90\x30\x81\x30", {0xd800, 0xdc00}, 0},
        {gb18030, "\xE3\x32\x9A\x35", {0xdbff, 0xdfff}, 0},       // U+10FFFF, the last code
        {gb18030, "\xE3\x32\x9A\x36", {0xfffd}, 0 + 1},           // past U+10FFFF
        {gb18030, "\x84\x31\xA5\x30", {0xfffd}, 1},               // between the BMP and the planes
        {gb18030, "\xAA\xA1", {0xe000}, 0},
        {gb18030, "\xF8\xA1", {0xe234}, 0},
        {gb18030, "\xA1\x40\xA1\x7E\xA1\x80\xA7\xA0", {0xe4c6, 0xe504, 0xe505, 0xe765}, 0},
        // The byte that breaks a sequence goes with it.
        {gb18030, "\x81\x20" "a", {0xfffd, 'a'}, 1},
        {gb18030, "\x81\x30\x20" "a", {0xfffd, 'a'}, 1},
        {gb18030, "\x81\x30\x81\x20" "a", {0xfffd, 'a'}, 1},
        {gb18030, "\x80\xFF", {0xfffd, 0xfffd}, 2},
        {gbk, "\xB0\xA1\x81\x40", {0x554a, 0x4e02}, 0},
        {gbk, "\x81\x30\x81\x30", {0xfffd, 0xfffd}, 2},           // no four-byte codes
        {gbk, "\xAA\xA1\x80", {0xe000, 0xfffd}, 1},
        {gb2312, "\xB0\xA1", {0x554a}, 0},
        {gb2312, "\x81\x40", {0xfffd, 0x40}, 1},
        {gb2312, "\xB0\x40", {0xfffd}, 1},
        {big5hkscs, "\xA4\x40\xA1\x40", {0x4e00, 0x3000}, 0},
        {big5, "\xA4\x40\xA1\x40", {0x4e00, 0x3000}, 0},
        {big5hkscs, "\x88\x40", {0x31c0}, 0},                  // a Hong Kong addition
        {big5, "\x88\x40", {0xfffd}, 1},                       // which plain Big5 lacks
        {big5hkscs, "\xA1\x45", {0x2022}, 0},                  // the two differ here
        {big5, "\xA1\x45", {0x2027}, 0},
        {big5hkscs, "\x87\x45", {0xfffd}, 0},                  // beyond the BMP: not carried
        {big5hkscs, "\xFF\x80" "a", {0xfffd, 0xfffd, 'a'}, 2},
        {big5, "\xFF\x80" "a", {0xfffd, 0xfffd, 'a'}, 2},
        {big5, "\xA4\x30" "a", {0xfffd, 'a'}, 1},              // the bad trail goes with it
    };
    for (const Row &r : rows) {
        int invalid = -1;
        EXPECT_EQ(decode(r.codec, r.in, &invalid), r.out) << bytes(r.codec->name()) << " " << hex(r.in);
        EXPECT_EQ(invalid, r.invalid) << bytes(r.codec->name()) << " " << hex(r.in);
    }

    // Zero in place of the replacement character when asked, still counted.
    ZTextCodec::ConverterState zero(ZTextCodec::InvalidAsZero);
    const ZString s = gb18030->toUnicode("\x80" "a", 2, &zero);
    EXPECT_EQ(units(s), (Units{0, 'a'}));
    EXPECT_EQ(zero.invalidCount, 1);

    // Without a state an unfinished code at the end is dropped.
    for (const ZTextCodec *c : {gb18030, gbk, gb2312})
        EXPECT_EQ(units(c->toUnicode("a\xB0", 2)), (Units{'a'})) << bytes(c->name());
    EXPECT_EQ(units(gb18030->toUnicode("a\x81\x30\x81", 4)), (Units{'a'}));
}

TEST(ZCnCodecs, Encoding)
{
    struct Row { const ZTextCodec *codec; uint u; std::string out; int invalid; };
    const ZTextCodec *gb18030 = codecs().gb18030, *gbk = codecs().gbk, *gb2312 = codecs().gb2312;
    const ZTextCodec *big5 = codecs().big5, *big5hkscs = codecs().big5hkscs;
    const Row rows[] = {
        {gb18030, 0x554a, "\xB0\xA1", 0},
        {gb18030, 0x0080, "\x81\x30\x81\x30", 0},
        {gb18030, 0xffff, "\x84\x31\xA4\x39", 0},
        {gb18030, 0x10000, "\x90\x30\x81\x30", 0},
        {gb18030, 0x10ffff, "\xE3\x32\x9A\x35", 0},
        {gb18030, 0xe000, "\xAA\xA1", 0},
        {gb18030, 0xe234, "\xF8\xA1", 0},
        {gb18030, 0xe504, "\xA1\x7E", 0},
        {gb18030, 0xe505, "\xA1\x80", 0},                       // the trail skips 0x7F
        {gb18030, 0xe765, "\xA7\xA0", 0},
        {gb18030, 0xdc00, "?", 1},                              // lone low surrogate
        {gbk, 0x554a, "\xB0\xA1", 0},
        {gbk, 0x4e02, "\x81\x40", 0},
        {gbk, 0x0080, "?", 1},                                  // four-byte only
        {gbk, 0x10000, "??", 2},                                // each surrogate unit
        {gb2312, 0x554a, "\xB0\xA1", 0},
        {gb2312, 0x4e02, "?", 1},                               // GBK code, trail below 0xA1
        {gb2312, 0xe000, "\xAA\xA1", 0},
        {gb2312, 0xe4c6, "?", 1},
        {big5hkscs, 0x4e00, "\xA4\x40", 0},
        {big5hkscs, 0x31c0, "\x88\x40", 0},
        {big5, 0x31c0, "?", 1},
        {big5, 0x2027, "\xA1\x45", 0},
        {big5hkscs, 0x0e01, "?", 1},                            // Thai
        {big5hkscs, 0x20000, "??", 2},                          // each surrogate unit
    };
    for (const Row &r : rows) {
        int invalid = -1;
        EXPECT_EQ(hex(encode(r.codec, fromUcs4(r.u), &invalid)), hex(r.out)) << bytes(r.codec->name()) << " " << r.u;
        EXPECT_EQ(invalid, r.invalid) << bytes(r.codec->name()) << " " << r.u;
    }

    // A high surrogate before a non-surrogate is replaced, and the unit after it kept.
    const ZChar broken[] = {ZChar(ushort(0xd800)), ZChar('a')};
    int invalid = 0;
    EXPECT_EQ(encode(gb18030, ZString(broken, 2), &invalid), "?a");
    EXPECT_EQ(invalid, 1);

    // The encoder reports what it could not convert.
    ZTextEncoder *encoder = codecs().big5hkscs->makeEncoder();
    EXPECT_EQ(bytes(encoder->fromUnicode(ZString(ZChar('a')))), "a");
    EXPECT_FALSE(encoder->hasFailure());
    EXPECT_EQ(bytes(encoder->fromUnicode(fromUcs4(0x0e01))), "?");
    EXPECT_TRUE(encoder->hasFailure());
    delete encoder;

    ZTextCodec::ConverterState zero(ZTextCodec::InvalidAsZero);
    const ZString s = fromUcs4(0x0080);
    EXPECT_EQ(bytes(gbk->fromUnicode(s.constData(), 1, &zero)), std::string(1, '\0'));
    EXPECT_EQ(zero.invalidCount, 1);
}

// Every split of a mixed text into two calls with one state decodes as the whole does.
TEST(ZCnCodecs, DecodingAcrossChunks)
{
    struct Row { const ZTextCodec *codec; std::string in; };
    const Row rows[] = {
        {codecs().gb18030, "a\xB0\xA1\x81\x30\x81\x30\x90\x30\x81\x30\x81\x40\xAA\xA1z\x81\x20"},
        {codecs().gbk, "a\xB0\xA1\x81\x40\xAA\xA1z\x81\x20"},
        {codecs().gb2312, "a\xB0\xA1\xAA\xA1z\xB0\x20"},
        {codecs().big5, "a\xA4\x40\xA1\x45z\x88\x40\xA4\x20"},
        {codecs().big5hkscs, "a\xA4\x40\xA1\x45z\x88\x40\xA4\x20"},
    };
    for (const Row &r : rows) {
        int wholeInvalid = 0;
        const Units whole = decode(r.codec, r.in, &wholeInvalid);
        for (size_t split = 0; split <= r.in.size(); ++split) {
            ZTextCodec::ConverterState st;
            Units got = units(r.codec->toUnicode(r.in.data(), int(split), &st));
            const Units rest = units(r.codec->toUnicode(r.in.data() + split, int(r.in.size() - split), &st));
            got.insert(got.end(), rest.begin(), rest.end());
            EXPECT_EQ(got, whole) << bytes(r.codec->name()) << " split " << split;
            EXPECT_EQ(st.invalidCount, wholeInvalid) << bytes(r.codec->name()) << " split " << split;
            EXPECT_EQ(st.pendingCount, 0);
        }
    }

    // Byte by byte through a decoder, with the held bytes visible in the state.
    ZTextCodec::ConverterState st;
    const ZTextCodec *c = codecs().gb18030;
    EXPECT_TRUE(c->toUnicode("\x90", 1, &st).isEmpty());
    EXPECT_TRUE(c->toUnicode("\x30\x81", 2, &st).isEmpty());
    EXPECT_EQ(st.pendingCount, 3);
    EXPECT_EQ(st.stateData[0], 0x90308100u);
    EXPECT_EQ(units(c->toUnicode("\x30", 1, &st)), (Units{0xd800, 0xdc00}));
    EXPECT_EQ(st.pendingCount, 0);

    ZTextDecoder *decoder = codecs().gbk->makeDecoder();
    ZString out = decoder->toUnicode("\x81", 1);
    out += decoder->toUnicode("\x40", 1);
    EXPECT_EQ(units(out), (Units{0x4e02}));
    EXPECT_FALSE(decoder->hasFailure());
    delete decoder;
}

// A state whose held byte is no lead byte did not come from a decoder: the byte is dropped.
TEST(ZCnCodecs, ForeignHeldBytesAreDropped)
{
    for (const ZTextCodec *c : {codecs().gb18030, codecs().gbk, codecs().gb2312, codecs().big5, codecs().big5hkscs}) {
        for (uint stored : {0x00000041u, 0x41000000u}) {
            ZTextCodec::ConverterState st;
            st.pendingCount = 1;
            st.stateData[0] = stored;
            EXPECT_EQ(units(c->toUnicode("a", 1, &st)), (Units{'a'})) << bytes(c->name());
            EXPECT_EQ(st.pendingCount, 0);
        }
    }
}

TEST(ZCnCodecs, EncodingSurrogatesAcrossChunks)
{
    const ZTextCodec *c = codecs().gb18030;
    const ZChar high(ushort(0xd800)), low(ushort(0xdc00));
    ZTextCodec::ConverterState st;
    EXPECT_EQ(bytes(c->fromUnicode(&high, 1, &st)), "");
    EXPECT_EQ(st.pendingCount, 1);
    EXPECT_EQ(st.stateData[0], 0xd800u);
    EXPECT_EQ(bytes(c->fromUnicode(&low, 1, &st)), "\x90\x30\x81\x30");
    EXPECT_EQ(st.pendingCount, 0);
    EXPECT_EQ(st.stateData[0], uint(-1));
    EXPECT_EQ(st.invalidCount, 0);

    // A held surrogate followed by a letter in the next call.
    EXPECT_EQ(bytes(c->fromUnicode(&high, 1, &st)), "");
    const ZChar a('a');
    EXPECT_EQ(bytes(c->fromUnicode(&a, 1, &st)), "?a");
    EXPECT_EQ(st.invalidCount, 1);
}

TEST(ZCnCodecs, RoundTripOfEveryMappedCharacter)
{
    const ZTextCodec *gb18030 = codecs().gb18030;
    // GB 18030 covers all of Unicode: every scalar value goes there and back, except
    // private-use characters whose codes now belong to standard characters.
    const std::vector<uint> expectedUnencodable = {
        0xe78d, 0xe78e, 0xe78f, 0xe790, 0xe791, 0xe792, 0xe793, 0xe794, 0xe795, 0xe796,
        0xe81e, 0xe826, 0xe82b, 0xe82c, 0xe832, 0xe843, 0xe854, 0xe864,
    };
    std::vector<uint> unencodable;
    for (uint u = 0x80; u <= 0x10ffff; u += (u < 0x10000 ? 1 : 7)) {
        if (u >= 0xd800 && u <= 0xdfff)
            continue;
        const ZString s = fromUcs4(u);
        int invalid = -1;
        const std::string b = encode(gb18030, s, &invalid);
        if (invalid) {
            unencodable.push_back(u);
            continue;
        }
        ASSERT_TRUE(b.size() == 2 || b.size() == 4) << u;
        ASSERT_EQ(decode(gb18030, b), units(s)) << u;
    }
    EXPECT_EQ(unencodable, expectedUnencodable);
    // Every two-byte code with a character encodes back to itself, in all three codecs
    // where the codec accepts it.
    for (const ZTextCodec *c : {gb18030, codecs().gbk, codecs().gb2312}) {
        int mapped = 0;
        for (uint a = 0x81; a <= 0xfe; ++a) {
            for (uint t = 0x40; t <= 0xfe; ++t) {
                const std::string in{char(a), char(t)};
                int invalid = -1;
                const Units u = decode(c, in, &invalid);
                if (invalid || u.size() != 1 || u[0] == 0xfffd)
                    continue;
                ++mapped;
                EXPECT_EQ(hex(encode(c, fromUcs4(u[0]))), hex(in)) << bytes(c->name());
            }
        }
        EXPECT_GT(mapped, c == codecs().gb2312 ? 7000 : 20000) << bytes(c->name());
    }
    // Big5: every code with a character encodes to a code of that character, and every
    // character that encodes decodes back.
    for (const ZTextCodec *c : {codecs().big5, codecs().big5hkscs}) {
        int mapped = 0;
        for (uint a = 0x81; a <= 0xfe; ++a) {
            for (uint t = 0x40; t <= 0xfe; ++t) {
                if (t > 0x7e && t < 0xa1)
                    continue;
                int invalid = -1;
                const Units u = decode(c, std::string{char(a), char(t)}, &invalid);
                if (invalid || u.size() != 1 || u[0] == 0xfffd)
                    continue;
                ++mapped;
                const std::string back = encode(c, fromUcs4(u[0]), &invalid);
                EXPECT_EQ(invalid, 0) << bytes(c->name()) << " " << a << " " << t;
                EXPECT_EQ(decode(c, back), u) << bytes(c->name()) << " " << a << " " << t;
            }
        }
        EXPECT_GT(mapped, 13000) << bytes(c->name());
    }
    // And every character the two-byte codecs encode decodes back.
    for (const ZTextCodec *c : {codecs().gbk, codecs().gb2312, codecs().big5, codecs().big5hkscs}) {
        for (uint u = 0x80; u <= 0xffff; ++u) {
            int invalid = -1;
            const std::string b = encode(c, fromUcs4(u), &invalid);
            if (invalid == 0) {
                EXPECT_EQ(decode(c, b), units(fromUcs4(u))) << bytes(c->name()) << " " << u;
            }
        }
    }
}

namespace {

// One disagreement with the C library on a one or two byte sequence (decoding) or on a
// BMP code point (encoding).
struct Mismatch
{
    bool decoding;
    uint key;              // the bytes, first byte high, or the code point
    bool oursOk, theirsOk; // a character (decoding) or a code (encoding) came out
    std::string ours, theirs;
    std::string reference; // the C library's superset: GB18030 or Big5-HKSCS
};

bool userDefined(uint a, uint t)
{
    return (((a >= 0xaa && a <= 0xaf) || a >= 0xf8) && t >= 0xa1) || (a >= 0xa1 && a <= 0xa7 && t < 0xa1);
}

// The six two-byte codes the C library maps outside the BMP, which our shared table keeps
// at their private-use characters, in either direction.
bool olderPrivateUse(const Mismatch &m)
{
    if (m.decoding)
        return m.oursOk && m.ours.size() == 2 && uchar(m.ours[1]) == 0xe8 && m.reference.size() == 4;
    return m.oursOk && m.key >= 0xe816 && m.key <= 0xe855 && m.ours.size() == 2 && m.reference.empty();
}

const std::string u0080("\x80\0", 2); // U+0080 in UTF-16LE

// Where our codecs knowingly differ from the C library's converter of the same encoding.
struct Difference
{
    const char *codec;
    const char *what;
    bool (*covers)(const Mismatch &);
};

const Difference differences[] = {
    {"GB18030", "codes the C library maps outside the BMP decode to their private-use characters",
     [](const Mismatch &m) { return m.decoding && m.theirsOk && olderPrivateUse(m); }},
    {"GB18030", "those private-use characters encode to the codes",
     [](const Mismatch &m) { return !m.decoding && !m.theirsOk && olderPrivateUse(m); }},
    {"GBK", "the user-defined areas decode to private use",
     [](const Mismatch &m) { return m.decoding && userDefined(m.key >> 8, m.key & 0xff) && m.oursOk && !m.theirsOk; }},
    {"GBK", "the private-use characters of the user-defined areas encode",
     [](const Mismatch &m) { return !m.decoding && m.key >= 0xe000 && m.key <= 0xe765 && m.oursOk && !m.theirsOk; }},
    {"GBK", "codes of the shared GB 18030 two-byte table decode",
     [](const Mismatch &m) {
         return m.decoding && m.oursOk && !m.theirsOk && (m.ours == m.reference || olderPrivateUse(m));
     }},
    {"GBK", "characters of the shared GB 18030 two-byte table encode",
     [](const Mismatch &m) {
         return !m.decoding && m.oursOk && !m.theirsOk && (m.ours == m.reference || olderPrivateUse(m));
     }},
    {"GBK", "0x80 is no euro sign",
     [](const Mismatch &m) { return m.decoding && m.key == 0x80 && !m.oursOk && m.theirs == "\xAC\x20"; }},
    {"GBK", "the euro sign encodes as in GB 18030",
     [](const Mismatch &m) { return !m.decoding && m.key == 0x20ac && m.ours == "\xA2\xE3" && m.theirs == "\x80"; }},
    {"GB2312", "the user-defined areas decode to private use",
     [](const Mismatch &m) { return m.decoding && userDefined(m.key >> 8, m.key & 0xff) && m.oursOk && !m.theirsOk; }},
    {"GB2312", "the private-use characters of the user-defined areas encode",
     [](const Mismatch &m) { return !m.decoding && m.key >= 0xe000 && m.key <= 0xe765 && m.oursOk && !m.theirsOk; }},
    {"GB2312", "codes of the shared GB 18030 two-byte table decode",
     [](const Mismatch &m) {
         return m.decoding && m.oursOk && !m.theirsOk && (m.ours == m.reference || olderPrivateUse(m));
     }},
    {"GB2312", "characters of the shared GB 18030 two-byte table encode",
     [](const Mismatch &m) {
         return !m.decoding && m.oursOk && !m.theirsOk && (m.ours == m.reference || olderPrivateUse(m));
     }},
    {"GB2312", "0xA1A4 and 0xA1AA are the middle dot and em dash of the shared table",
     [](const Mismatch &m) {
         return m.decoding && (m.key == 0xa1a4 || m.key == 0xa1aa) && m.oursOk && m.theirsOk && m.ours == m.reference;
     }},
    {"GB2312", "katakana middle dot and horizontal bar have no code in the shared table",
     [](const Mismatch &m) { return !m.decoding && (m.key == 0x30fb || m.key == 0x2015) && !m.oursOk && m.theirsOk; }},
    {"Big5", "0x80 is no character",
     [](const Mismatch &m) { return m.decoding && m.key == 0x80 && !m.oursOk && m.theirs == u0080; }},
    {"Big5", "U+0080 has no code",
     [](const Mismatch &m) { return !m.decoding && m.key == 0x80 && !m.oursOk && m.theirs == "\x80"; }},
    {"Big5-HKSCS", "0x80 is no character",
     [](const Mismatch &m) { return m.decoding && m.key == 0x80 && !m.oursOk && m.theirs == u0080; }},
    {"Big5-HKSCS", "U+0080 has no code",
     [](const Mismatch &m) { return !m.decoding && m.key == 0x80 && !m.oursOk && m.theirs == "\x80"; }},
    {"Big5-HKSCS", "codes of characters outside the BMP decode to an uncounted U+FFFD",
     [](const Mismatch &m) { return m.decoding && m.ours == "\xFD\xFF" && m.theirs.size() == 4; }},
};

// The C library's names of our encodings, and of the superset each one is part of.
const char *iconvName(const std::string &name)
{
    if (name == "GB2312")
        return "EUC-CN";
    if (name == "Big5")
        return "BIG5";
    if (name == "Big5-HKSCS")
        return "BIG5-HKSCS";
    return name.c_str();
}

const char *referenceName(const std::string &name)
{
    return name.compare(0, 4, "Big5") == 0 ? "BIG5-HKSCS" : "GB18030";
}

std::string utf16le(const Units &u)
{
    std::string s;
    for (ushort c : u) {
        s += char(c);
        s += char(c >> 8);
    }
    return s;
}

std::vector<Mismatch> compareWithIconv(const ZTextCodec *c)
{
    const std::string name = bytes(c->name());
    IconvDecoder dec(iconvName(name)), gbDec(referenceName(name));
    IconvEncoder enc(iconvName(name)), gbEnc(referenceName(name));
    EXPECT_TRUE(dec.ok() && gbDec.ok() && enc.ok() && gbEnc.ok()) << name;
    std::vector<Mismatch> found;
    if (!dec.ok() || !gbDec.ok() || !enc.ok() || !gbEnc.ok())
        return found;

    auto check = [&](const std::string &in, uint key) {
        int invalid = 0;
        const Units ours = decode(c, in, &invalid);
        Units theirs, gb;
        // Only whole characters compare: one unit or one surrogate pair.
        const bool oursOk = invalid == 0 && !ours.empty() && ours[0] != 0xfffd
            && ours.size() == (ZChar::isHighSurrogate(ours[0]) ? 2u : 1u);
        const bool theirsOk = dec.decode(in, &theirs) && !theirs.empty()
            && theirs.size() == (ZChar::isHighSurrogate(theirs[0]) ? 2u : 1u);
        if (oursOk == theirsOk && (!oursOk || ours == theirs))
            return;
        const bool gbOk = gbDec.decode(in, &gb);
        found.push_back({true, key, oursOk, theirsOk, utf16le(ours), theirsOk ? utf16le(theirs) : std::string(),
                         gbOk ? utf16le(gb) : std::string()});
    };
    for (uint b = 0x80; b <= 0xff; ++b)
        check(std::string(1, char(b)), b);
    for (uint a = 0x80; a <= 0xff; ++a)
        for (uint t = 0; t <= 0xff; ++t)
            check(std::string{char(a), char(t)}, a << 8 | t);

    for (uint u = 0x80; u <= 0xffff; ++u) {
        if (u >= 0xd800 && u <= 0xdfff)
            continue;
        int invalid = 0;
        const std::string ours = encode(c, fromUcs4(u), &invalid);
        std::string theirs, gb;
        const bool theirsOk = enc.encode(u, &theirs);
        if ((invalid == 0) == theirsOk && (!theirsOk || ours == theirs))
            continue;
        gbEnc.encode(u, &gb);
        found.push_back({false, u, invalid == 0, theirsOk, ours, theirs, gb});
    }
    return found;
}

} // namespace

// All sequences of one and two bytes, and all BMP code points, against the C library.
TEST(ZCnCodecs, AgreesWithIconvApartFromListedDifferences)
{
    for (const ZTextCodec *c : {codecs().gb18030, codecs().gbk, codecs().gb2312, codecs().big5, codecs().big5hkscs}) {
        const std::string name = bytes(c->name());
        std::vector<int> hits(sizeof differences / sizeof *differences, 0);
        int unexplained = 0;
        for (const Mismatch &m : compareWithIconv(c)) {
            bool covered = false;
            for (size_t i = 0; i < hits.size() && !covered; ++i) {
                if (name == differences[i].codec && differences[i].covers(m)) {
                    ++hits[i];
                    covered = true;
                }
            }
            if (!covered && ++unexplained <= 20)
                ADD_FAILURE() << name << (m.decoding ? " decoding " : " encoding ") << std::hex << m.key
                              << ": ours " << hex(m.ours) << " (" << m.oursOk << "), C library " << hex(m.theirs)
                              << " (" << m.theirsOk << ")";
        }
        EXPECT_EQ(unexplained, 0) << name;
        for (size_t i = 0; i < hits.size(); ++i) {
            if (name == differences[i].codec) {
                EXPECT_GT(hits[i], 0) << name << ": listed difference never seen: " << differences[i].what;
            }
        }
    }
}

// Four-byte codes, sampled over the BMP range and the supplementary planes.
TEST(ZCnCodecs, FourByteCodesAgreeWithIconv)
{
    IconvDecoder dec("GB18030");
    ASSERT_TRUE(dec.ok());
    int compared = 0;
    auto check = [&](uint lin) {
        const std::string in{char(0x81 + lin / 12600), char(0x30 + lin / 1260 % 10), char(0x81 + lin / 10 % 126),
                             char(0x30 + lin % 10)};
        int invalid = 0;
        const Units ours = decode(codecs().gb18030, in, &invalid);
        Units theirs;
        if (dec.decode(in, &theirs)) {
            ++compared;
            EXPECT_EQ(invalid, 0) << hex(in);
            EXPECT_EQ(ours, theirs) << hex(in);
        } else {
            EXPECT_EQ(invalid, 1) << hex(in);
        }
    };
    for (uint lin = 0; lin < 39420; lin += 3)
        check(lin);
    for (uint lin = 189000; lin <= 1237575; lin += 1009)
        check(lin);
    check(1237575);
    EXPECT_GT(compared, 13000);
}

namespace {

// Exits 0 when every built-in Chinese codec is found by its names and MIB.
[[noreturn]] void lookUpAndExit()
{
    struct Row { const char *name; int mib; };
    const Row rows[] = {
        {"GB18030", 114}, {"GBK", 113}, {"CP936", 113}, {"ms936", 113}, {"Windows-936", 113}, {"gb2312", 2025},
    };
    for (const Row &r : rows) {
        ZTextCodec *byName = ZTextCodec::codecForName(r.name);
        if (!byName || byName != ZTextCodec::codecForMib(r.mib) || byName->mib() != r.mib) {
            std::fprintf(stderr, "look-up of %s failed\n", r.name);
            std::_Exit(1);
        }
    }
    std::_Exit(0);
}

} // namespace

// Look-up needs the built-in set, so it runs in a fresh process.
TEST(ZCnCodecs, FoundByNameAndMib)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lookUpAndExit(), ::testing::ExitedWithCode(0), "");
}
