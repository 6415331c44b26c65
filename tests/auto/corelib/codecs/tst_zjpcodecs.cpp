#include "corelib/codecs/zeucjpcodec_p.h"
#include "corelib/codecs/zjiscodec_p.h"
#include "corelib/codecs/zjpunicode_p.h"
#include "corelib/codecs/zsjiscodec_p.h"
#include "corelib/codecs/ztextcodec.h"

#include "shared/childcheck.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The codecs under test, made once with the default conversion rule.
struct JpCodecs
{
    ZTextCodec *eucJp;
    ZTextCodec *jis;
    ZTextCodec *sjis;
};

const JpCodecs &codecs()
{
    static const JpCodecs c = [] {
        zunsetenv("UNICODEMAP_JP");
        return JpCodecs{new ZEucJpCodec, new ZJisCodec, new ZSjisCodec};
    }();
    return c;
}

std::u16string decode(const ZTextCodec *c, const std::string &bytes, ZTextCodec::ConverterState *st = nullptr)
{
    const ZString s = c->toUnicode(bytes.data(), int(bytes.size()), st);
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

std::string encode(const ZTextCodec *c, const std::u16string &text, ZTextCodec::ConverterState *st = nullptr)
{
    const ZByteArray b = c->fromUnicode(reinterpret_cast<const ZChar *>(text.data()), int(text.size()), st);
    return std::string(b.constData(), size_t(b.size()));
}

std::string hex(const std::string &bytes)
{
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

std::string hex(const std::u16string &text)
{
    std::string s;
    char buf[8];
    for (char16_t u : text) {
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(u));
        s += buf;
    }
    return s;
}

// Restores UNICODEMAP_JP when a test that sets it ends.
class UnicodeMapEnv
{
public:
    UnicodeMapEnv() : wasSet(zEnvironmentVariableIsSet("UNICODEMAP_JP")), old(zgetenv("UNICODEMAP_JP")) {}
    ~UnicodeMapEnv()
    {
        if (wasSet)
            zputenv("UNICODEMAP_JP", old);
        else
            zunsetenv("UNICODEMAP_JP");
    }
    void set(const char *value) { zputenv("UNICODEMAP_JP", ZByteArray(value)); }

private:
    bool wasSet;
    ZByteArray old;
};

} // namespace

// ---------------------------------------------------------------------------------------
// The conversion layer and its variants

TEST(ZJpUnicodeConv, RuleFromEnvironment)
{
    struct Case { const char *value; int rule; };
    const Case cases[] = {
        {"", 0},
        {"unicode-0.9", 1},
        {"Unicode-0201", 1},
        {"unicode-ascii", 2},
        {" jisx0221-1995 ", 3},
        {"open-0201", 3},
        {"open-19970715-0201", 3},
        {"open-ascii", 4},
        {"OPEN-19970715-ASCII", 4},
        {"jdk1.1.7", 5},
        {"open-ms", 6},
        {"open-19970715-ms", 6},
        {"cp932", 6},
        {"nec-vdc", 0x100},
        {"udc,ibm-vdc", 0x600},
        {"nec-vdc, cp932 ,unknown", 0x106},
        {"cp932,unicode-0.9", 1},      // a later variant wins
        {"cp932,nec-vdc,jdk1.1.7", 0x105}, // and keeps the flags
        {"nonsense", 0},
    };
    UnicodeMapEnv env;
    for (const Case &c : cases) {
        env.set(c.value);
        std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create());
        EXPECT_EQ(conv->rule(), c.rule) << '"' << c.value << '"';
    }
    // An explicit rule ignores the environment.
    env.set("cp932");
    std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(ZJpUnicodeConv::Unicode_JISX0201));
    EXPECT_EQ(conv->rule(), 1);
    zunsetenv("UNICODEMAP_JP");
    std::unique_ptr<ZJpUnicodeConv> unset(ZJpUnicodeConv::create());
    EXPECT_EQ(unset->rule(), 0);
}

// The disputed characters, per variant: (code, what it decodes to) for JIS X 0201 Roman,
// JIS X 0208 and JIS X 0212, and what the character encodes back to.
TEST(ZJpUnicodeConv, VariantMappings)
{
    enum Set { Roman, X0208, X0212 };
    struct Case { int rule; Set set; uint code; uint from; uint to; };
    const Case cases[] = {
        // Unicode_ASCII (the default): fullwidth forms for the JIS look-alikes of \ and ~.
        {0, X0208, 0x2140, 0xff3c, 0x2140}, {0, X0212, 0x2237, 0xff5e, 0x2237},
        {0, Roman, 0x5c, 0x00a5, 0x5c},     {0, X0208, 0x2141, 0x301c, 0x2141},
        {0, X0208, 0x213d, 0x2015, 0x213d},
        // Unicode_JISX0201: the tables as published.
        {1, X0208, 0x2140, 0x005c, 0x2140}, {1, X0212, 0x2237, 0x007e, 0x2237},
        {1, X0208, 0x2131, 0xffe3, 0x2131},
        // JISX0221_JISX0201: the em dash.
        {3, X0208, 0x213d, 0x2014, 0x213d}, {3, Roman, 0x7e, 0x203e, 0x7e},
        // JISX0221_ASCII: no yen sign or overline in the Roman half.
        {4, X0208, 0x2131, 0x203e, 0x2131}, {4, X0208, 0x216f, 0x00a5, 0x216f},
        {4, X0208, 0x2140, 0xff3c, 0x2140}, {4, Roman, 0x5c, 0x5c, 0x5c},
        {4, X0212, 0x2237, 0xff5e, 0x2237},
        // Sun.
        {5, Roman, 0x5c, 0x5c, 0x5c},       {5, X0208, 0x2140, 0xff3c, 0x2140},
        {5, X0212, 0x2237, 0xff5e, 0x2237}, {5, Roman, 0x7e, 0x7e, 0x7e},
        // Microsoft.
        {6, X0208, 0x2140, 0xff3c, 0x2140}, {6, X0208, 0x2141, 0xff5e, 0x2141},
        {6, X0208, 0x2142, 0x2225, 0x2142}, {6, X0208, 0x215d, 0xff0d, 0x215d},
        {6, X0208, 0x2171, 0xffe0, 0x2171}, {6, X0208, 0x2172, 0xffe1, 0x2172},
        {6, X0208, 0x224c, 0xffe2, 0x224c}, {6, X0212, 0x2243, 0xffe4, 0x2243},
        {6, Roman, 0x7e, 0x7e, 0x7e},       {6, X0212, 0x2237, 0xff5e, 0x2237},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(c.rule));
        uint from = 0, to = 0;
        switch (c.set) {
        case Roman:
            from = conv->fromJisX0201(c.code);
            to = conv->toJisX0201(c.from);
            break;
        case X0208:
            from = conv->fromJisX0208(c.code);
            to = conv->toJisX0208(c.from);
            break;
        case X0212:
            from = conv->fromJisX0212(c.code);
            to = conv->toJisX0212(c.from);
            break;
        }
        EXPECT_EQ(from, c.from) << "rule " << c.rule << std::hex << " code " << c.code;
        EXPECT_EQ(to, c.to) << "rule " << c.rule << std::hex << " char " << c.from;
    }
    // Characters a variant gives up in the encoding direction.
    struct Gone { int rule; uint u; };
    const Gone gone[] = {
        {0, 0x005c}, {4, 0xffe3}, {4, 0xffe5}, {4, 0x2015}, {5, 0x00a5}, {6, 0x301c}, {6, 0x2212}, {6, 0x00a2},
    };
    for (const Gone &g : gone) {
        std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(g.rule));
        EXPECT_EQ(conv->toJisX0208(g.u), 0u) << "rule " << g.rule << std::hex << " char " << g.u;
    }
    // The ASCII tilde is left to ASCII by every variant that reads 0x2237 as U+FF5E.
    for (int rule : {0, 4, 5, 6}) {
        std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(rule));
        EXPECT_EQ(conv->toJisX0212(0x007e), 0u) << "rule " << rule;
    }
    std::unique_ptr<ZJpUnicodeConv> ms(ZJpUnicodeConv::create(6));
    EXPECT_EQ(ms->toJisX0212(0x00a6), 0u);
}

// Every code of every variant that decodes to a character encodes back to the same code.
TEST(ZJpUnicodeConv, EveryMappedCodeRoundTrips)
{
    const int rules[] = {0, 1, 3, 4, 5, 6, 0x700 | 0, 0x700 | 6};
    for (int rule : rules) {
        std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(rule));
        int mapped0208 = 0, mapped0212 = 0, duplicates = 0;
        for (uint h = 0x21; h <= 0x7e; ++h) {
            for (uint l = 0x21; l <= 0x7e; ++l) {
                const uint code = (h << 8) | l;
                if (const uint u = conv->fromJisX0208(h, l)) {
                    ++mapped0208;
                    const uint back = conv->toJisX0208(u);
                    // NEC row 13 repeats a few signs of row 2: those keep their row 2 code.
                    if (h == 0x2d && back != code && (back >> 8) == 0x22 && conv->fromJisX0208(back) == u) {
                        ++duplicates;
                        continue;
                    }
                    EXPECT_EQ(back, code) << std::hex << "rule " << rule << " 0208 " << code;
                }
                if (const uint u = conv->fromJisX0212(h, l)) {
                    ++mapped0212;
                    const uint back = conv->toJisX0212(u);
                    // The numero sign of the IBM cells keeps its standard code.
                    if ((h == 0x73 || h == 0x74) && back != code && conv->fromJisX0212(back) == u) {
                        ++duplicates;
                        continue;
                    }
                    EXPECT_EQ(back, code) << std::hex << "rule " << rule << " 0212 " << code;
                }
            }
        }
        // 6879 characters in JIS X 0208, 6067 in JIS X 0212; NEC row 13, the IBM cells of
        // JIS X 0212 and the user rows on top.
        const bool udc = rule & 0x200;
        EXPECT_EQ(mapped0208, 6879 + (rule & 0x100 ? 83 : 0) + (udc ? 940 : 0)) << "rule " << rule;
        EXPECT_EQ(mapped0212, 6067 + (rule & 0x400 ? 106 : 0) + (udc ? 940 : 0)) << "rule " << rule;
        EXPECT_EQ(duplicates, (rule & 0x100 ? 9 : 0) + (rule & 0x400 ? 1 : 0)) << "rule " << rule;
    }
}

TEST(ZJpUnicodeConv, FlaggedAreas)
{
    std::unique_ptr<ZJpUnicodeConv> plain(ZJpUnicodeConv::create(0));
    std::unique_ptr<ZJpUnicodeConv> all(ZJpUnicodeConv::create(0x700));
    // NEC row 13: circled digit one.
    EXPECT_EQ(plain->fromJisX0208(0x2d21), 0u);
    EXPECT_EQ(plain->toJisX0208(0x2460), 0u);
    EXPECT_EQ(all->fromJisX0208(0x2d21), 0x2460u);
    EXPECT_EQ(all->toJisX0208(0x2460), 0x2d21u);
    // A character in both row 2 and row 13 keeps its row 2 code.
    EXPECT_EQ(all->toJisX0208(0x222a), 0x2240u);
    // User-defined rows, first and last cells.
    EXPECT_EQ(plain->fromJisX0208(0x7521), 0u);
    EXPECT_EQ(plain->toJisX0208(0xe000), 0u);
    EXPECT_EQ(all->fromJisX0208(0x7521), 0xe000u);
    EXPECT_EQ(all->fromJisX0208(0x7e7e), 0xe3abu);
    EXPECT_EQ(all->toJisX0208(0xe3ab), 0x7e7eu);
    EXPECT_EQ(all->fromJisX0212(0x7521), 0xe3acu);
    EXPECT_EQ(all->fromJisX0212(0x7e7e), 0xe757u);
    EXPECT_EQ(all->toJisX0212(0xe757), 0x7e7eu);
    EXPECT_EQ(all->toJisX0208(0xe3ac), 0u);
    // IBM extensions in JIS X 0212: small roman numeral one, first and last cells.
    EXPECT_EQ(plain->fromJisX0212(0x7373), 0u);
    EXPECT_EQ(plain->toJisX0212(0x2170), 0u);
    EXPECT_EQ(all->fromJisX0212(0x7373), 0x2170u);
    EXPECT_EQ(all->toJisX0212(0x2170), 0x7373u);
    EXPECT_NE(all->fromJisX0212(0x747e), 0u);
    EXPECT_EQ(all->fromJisX0212(0x7372), 0u);
    // Out of range codes.
    EXPECT_EQ(all->fromJisX0208(0x2120), 0u);
    EXPECT_EQ(all->fromJisX0208(0x7f21), 0u);
    EXPECT_EQ(all->fromJisX0212(0x217f), 0u);
}

TEST(ZJpUnicodeConv, ShiftJisTransform)
{
    std::unique_ptr<ZJpUnicodeConv> conv(ZJpUnicodeConv::create(0));
    struct Case { uint sjis; uint jis; };
    // Lead/trail corners of both lead ranges and both trail halves.
    const Case cases[] = {
        {0x8140, 0x2121}, {0x817e, 0x215f}, {0x8180, 0x2160}, {0x819e, 0x217e}, {0x819f, 0x2221},
        {0x81fc, 0x227e}, {0x9ffc, 0x5e7e}, {0xe040, 0x5f21}, {0xeaa4, 0x7426},
    };
    for (const Case &c : cases) {
        const uint u = conv->fromJisX0208(c.jis);
        ASSERT_NE(u, 0u) << std::hex << c.jis;
        EXPECT_EQ(conv->fromSjis(c.sjis), u) << std::hex << c.sjis;
        EXPECT_EQ(conv->toSjis(u), c.sjis) << std::hex << c.sjis;
    }
    EXPECT_EQ(conv->fromSjis(0x00b1), 0xff71u);
    EXPECT_EQ(conv->toSjis(0xff71), 0xb1u);
    EXPECT_EQ(conv->fromSjis(0x817f), 0u);
    EXPECT_EQ(conv->fromSjis(0xa040), 0u);
    EXPECT_EQ(conv->fromSjis(0xf040), 0u);
    EXPECT_EQ(conv->toSjis(0x4e02), 0u); // JIS X 0212 only
}

TEST(ZJpUnicodeConv, Cp932Extensions)
{
    std::unique_ptr<ZJpUnicodeConv> plain(ZJpUnicodeConv::create(1));
    std::unique_ptr<ZJpUnicodeConv> ibmOnly(ZJpUnicodeConv::create(0x401));
    std::unique_ptr<ZJpUnicodeConv> ms(ZJpUnicodeConv::create(6));
    // Small roman numeral one (IBM row), circled digit one (NEC row 13), and a kanji of
    // the NEC-selected IBM rows.
    EXPECT_EQ(plain->fromCp932Ibm(0xfa, 0x40), 0u);
    EXPECT_EQ(plain->fromCp932Nec(0x87, 0x40), 0u);
    EXPECT_EQ(ibmOnly->fromCp932Ibm(0xfa, 0x40), 0x2170u);
    EXPECT_EQ(ibmOnly->fromCp932Nec(0x87, 0x40), 0u);
    EXPECT_EQ(ms->fromCp932Ibm(0xfa, 0x40), 0x2170u);
    EXPECT_EQ(ms->fromCp932Nec(0x87, 0x40), 0x2460u);
    EXPECT_EQ(ms->fromCp932Nec(0x87, 0x9d), 0u);
    EXPECT_EQ(ms->toCp932Nec(0x2460), 0x8740u);
    EXPECT_EQ(ms->toCp932Ibm(0x2170), 0xfa40u);
    EXPECT_EQ(plain->toCp932Ibm(0x2170), 0u);
    // Every IBM extension encodes back, including those past the hole at trail byte 0x7F.
    int ibmCount = 0;
    for (uint a = 0xfa; a <= 0xfc; ++a) {
        for (uint b = 0x40; b <= 0xfc; ++b) {
            const uint u = ms->fromCp932Ibm(a, b);
            if (!u)
                continue;
            ++ibmCount;
            EXPECT_EQ(ms->toCp932Ibm(u), (a << 8) | b) << std::hex << a << ' ' << b;
        }
    }
    EXPECT_EQ(ibmCount, 388);
    // The first kanji of the NEC-selected IBM rows (also at 0xFA5C in the IBM rows).
    EXPECT_EQ(ms->toCp932Nec(0x7e8a), 0xed40u);
    EXPECT_EQ(ms->toCp932Ibm(0x7e8a), 0xfa5cu);
}

// ---------------------------------------------------------------------------------------
// Codec behaviour

TEST(ZJpCodecs, DecodeAndEncodeCases)
{
    const JpCodecs &c = codecs();
    struct Case { const ZTextCodec *codec; std::string bytes; std::u16string text; };
    const Case decodes[] = {
        {c.eucJp, "a\xA1\xC0", u"a\uFF3C"},
        {c.eucJp, "\xA4\xA2\x8E\xB1", u"\u3042\uFF71"},
        {c.eucJp, "\x8F\xB0\xA1", u"\u4E02"},
        {c.eucJp, "\x8F\xA2\xB7", u"\uFF5E"},
        {c.eucJp, "\xA9\xA1", u"\uFFFD"},     // unassigned JIS X 0208 row
        {c.sjis, std::string("\x00\xB1", 2), u"\uFFFD\uFF71"},
        {c.sjis, "\\~\x82\xA0\x81\x60", u"\\~\u3042\u301C"},
        {c.sjis, "\xF0\x40\x87\x40", u"\uFFFD\uFFFD"},
        {c.jis, "\x1B(J\\\x1B(B\\", u"\u00A5\\"},
        {c.jis, "\x1B$B$\"\x1B(Bz", u"\u3042z"},
        {c.jis, "\x1B$@$\"", u"\u3042"},
        {c.jis, "\x1B$(D0!", u"\u4E02"},
        {c.jis, "\x1B(I1\x1B(Bx", u"\uFF71x"},
        {c.jis, "a\x0E\x31\x0F" "b", u"a\uFF71b"},
        {c.jis, "\x1B(J\x0E\x31\x0F\\", u"\uFF71\u00A5"}, // SI returns to the saved Roman set
        {c.jis, "\x1B$B\x0E\x31\x0F" "b", u"\uFF71b"},    // but never to a two-byte set
        {c.jis, "\x1B(Zab\x1B(Bc", u"\uFFFD\uFFFDc"},    // unknown set until a known designation
        {c.jis, "\x1Bxab", u"\uFFFD\uFFFD"},
    };
    for (const Case &k : decodes)
        EXPECT_EQ(hex(decode(k.codec, k.bytes)), hex(k.text)) << k.codec->name().constData() << ": " << hex(k.bytes);

    const Case encodes[] = {
        {c.eucJp, "\\", u"\\"},
        {c.eucJp, "\xA4\xA2\x8E\xB1", u"\u3042\uFF71"},
        {c.eucJp, "\x8F\xB0\xA1", u"\u4E02"},
        {c.eucJp, "\\", u"\u00A5"},
        {c.sjis, "\x82\xA0\xB1", u"\u3042\uFF71"},
        {c.sjis, "\x81\xA0", u"\u4E02"},          // JIS X 0212 only
        {c.jis, "\x1B$B$\"\x1B(B", u"\u3042"},
        {c.jis, "a\x1B(J\\\x1B(B", u"a\u00A5"},
        {c.jis, "\x1B(J\\b\x1B(B\\", u"\u00A5b\\"},  // Roman kept for plain letters, left for a backslash
        {c.jis, "\x1B(I1\x1B(B", u"\uFF71"},
        {c.jis, "\x1B$(D0!\x1B(B", u"\u4E02"},
        {c.jis, "x", u"x"},
    };
    for (const Case &k : encodes)
        EXPECT_EQ(hex(encode(k.codec, k.text)), hex(k.bytes)) << k.codec->name().constData() << ": " << hex(k.text);
}

TEST(ZJpCodecs, ReplacementAndInvalidCount)
{
    const JpCodecs &c = codecs();
    struct Case { const ZTextCodec *codec; std::string bytes; std::u16string text; int invalid; };
    const Case cases[] = {
        {c.eucJp, "\x80" "a\xFF", u"\uFFFD" "a\uFFFD", 2},
        {c.eucJp, "\xA4" "a", u"\uFFFD", 1},           // the bad trail byte is consumed
        {c.eucJp, "\x8E\xE0", u"\uFFFD", 1},
        {c.eucJp, "\x8F\xB0" "a", u"\uFFFD", 1},
        {c.sjis, "\x80\xA0\xFD", u"\uFFFD\uFFFD\uFFFD", 3},
        {c.sjis, "\x82\x7F\x82\x30", u"\uFFFD\uFFFD", 2},
        {c.sjis, std::string("\x00", 1), u"\uFFFD", 0},
        {c.jis, "\x1B(Za", u"\uFFFD", 0},
    };
    for (const Case &k : cases) {
        ZTextCodec::ConverterState st;
        EXPECT_EQ(hex(decode(k.codec, k.bytes, &st)), hex(k.text)) << hex(k.bytes);
        EXPECT_EQ(st.invalidCount, k.invalid) << hex(k.bytes);
        EXPECT_EQ(st.pendingCount, 0) << hex(k.bytes);
        ZTextCodec::ConverterState zero(ZTextCodec::InvalidAsZero);
        if (k.invalid) {
            // Only counted replacements become zero.
            const std::u16string z = decode(k.codec, k.bytes, &zero);
            EXPECT_EQ(std::count(z.begin(), z.end(), u'\0'), k.invalid) << hex(k.bytes);
        }
    }
    // Encoding: one replacement byte per unencodable unit, counted.
    for (const ZTextCodec *codec : {c.eucJp, c.sjis, c.jis}) {
        ZTextCodec::ConverterState st;
        const std::string out = encode(codec, u"a\u0E01\U0001F600b", &st);
        EXPECT_EQ(st.invalidCount, 3) << codec->name().constData();
        EXPECT_EQ(std::count(out.begin(), out.end(), '?'), 3) << codec->name().constData();
        ZTextCodec::ConverterState zero(ZTextCodec::InvalidAsZero);
        const std::string z = encode(codec, u"\u0E01", &zero);
        EXPECT_NE(z.find('\0'), std::string::npos) << codec->name().constData();
        EXPECT_EQ(zero.invalidCount, 1);
    }
}

// Every split of a mixed text between two calls on one state gives the whole text.
TEST(ZJpCodecs, ChunkBoundaries)
{
    const JpCodecs &c = codecs();
    const std::u16string text = u"a\u3042\uFF71\u4E02\u00A5b\u6F22";
    for (const ZTextCodec *codec : {c.eucJp, c.sjis, c.jis}) {
        std::u16string wanted = text;
        if (codec == c.sjis)
            wanted = u"a\u3042\uFF71\u25A1\\b\u6F22"; // no JIS X 0212; the yen sign is 0x5C
        if (codec == c.eucJp)
            wanted = u"a\u3042\uFF71\u4E02\\b\u6F22";
        const std::string bytes = encode(codec, text);
        ASSERT_EQ(hex(decode(codec, bytes)), hex(wanted)) << codec->name().constData();
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            ZTextCodec::ConverterState st;
            std::u16string out = decode(codec, bytes.substr(0, cut), &st);
            out += decode(codec, bytes.substr(cut), &st);
            EXPECT_EQ(hex(out), hex(wanted)) << codec->name().constData() << " cut " << cut;
            EXPECT_EQ(st.invalidCount, 0);
            EXPECT_EQ(st.pendingCount, 0);
        }
        // Byte by byte.
        ZTextCodec::ConverterState st;
        std::u16string out;
        for (char b : bytes)
            out += decode(codec, std::string(1, b), &st);
        EXPECT_EQ(hex(out), hex(wanted)) << codec->name().constData();
    }
    // Without a state an unfinished sequence is dropped.
    EXPECT_EQ(decode(c.sjis, "a\x82"), u"a");
    EXPECT_EQ(decode(c.eucJp, "a\x8F\xB0"), u"a");
    EXPECT_EQ(decode(c.jis, "\x1B$B$"), u"");
}

// All one- and two-byte sequences (three for EUC-JP's JIS X 0212 and ISO-2022-JP's
// designations): every decoded character encodes back to its bytes.
TEST(ZJpCodecs, EveryMappedCharacterRoundTrips)
{
    const JpCodecs &c = codecs();
    struct Form { const ZTextCodec *codec; std::string prefix; std::string suffix; int expected; };
    // 6879 JIS X 0208 characters, 63 katakana, and for EUC-JP 6067 of JIS X 0212.
    const Form forms[] = {
        {c.eucJp, "", "", 6879 + 63},
        {c.eucJp, "\x8F", "", 6067},
        {c.sjis, "", "", 6879 + 63},
        {c.jis, "\x1B$B", "\x1B(B", 6879},
        {c.jis, "\x1B$(D", "\x1B(B", 6067},
    };
    for (const Form &f : forms) {
        int count = 0;
        for (int a = 0x80; a <= 0xff; ++a) {
            for (int b = -1; b <= 0xff; ++b) {
                std::string body(1, char(a));
                if (b >= 0)
                    body += char(b);
                std::string bytes = f.prefix + body + f.suffix;
                if (f.codec == c.jis) {
                    // Seven-bit forms of the EUC-style pairs.
                    if (a < 0xa1 || a > 0xfe || b < 0xa1 || b > 0xfe)
                        continue;
                    bytes = f.prefix + char(a & 0x7f) + char(b & 0x7f) + f.suffix;
                }
                ZTextCodec::ConverterState st;
                const std::u16string text = decode(f.codec, bytes, &st);
                if (text.size() != 1 || text[0] == 0xfffd || st.invalidCount || st.pendingCount)
                    continue;
                ++count;
                EXPECT_EQ(hex(encode(f.codec, text)), hex(bytes)) << f.codec->name().constData() << " U+" << hex(text);
            }
        }
        EXPECT_EQ(count, f.expected) << f.codec->name().constData() << " " << hex(f.prefix);
    }
}

// ---------------------------------------------------------------------------------------
// Against the C library's converters

namespace {

enum Kind { Complete, Incomplete, Invalid };

struct Outcome
{
    Kind kind;
    std::u16string text;
    bool differsFrom(const Outcome &o) const { return kind != o.kind || (kind == Complete && text != o.text); }
};

class Iconv
{
public:
    explicit Iconv(const char *encoding) : cd(iconv_open("UTF-16LE", encoding)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd);
    }
    bool ok() const { return cd != iconv_t(-1); }

    Outcome decode(const std::string &in)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char16_t buf[32];
        char *ip = const_cast<char *>(in.data());
        size_t il = in.size();
        char *op = reinterpret_cast<char *>(buf);
        size_t ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
            return {errno == EINVAL ? Incomplete : Invalid, {}};
        iconv(cd, nullptr, nullptr, &op, &ol);
        return {Complete, std::u16string(buf, size_t(op - reinterpret_cast<char *>(buf)) / 2)};
    }

private:
    Z_DISABLE_COPY(Iconv)
    iconv_t cd;
};

Outcome ourDecode(const ZTextCodec *c, const std::string &in)
{
    ZTextCodec::ConverterState st;
    const std::u16string t = decode(c, in, &st);
    if (st.invalidCount || t.find(u'\uFFFD') != std::u16string::npos)
        return {Invalid, t};
    // ISO-2022-JP keeps an unfinished escape sequence in the third state word.
    if (st.pendingCount || (c->mib() == 39 && st.stateData[2]))
        return {Incomplete, t};
    return {Complete, t};
}

bool isControl(int b)
{
    return (b >= 0 && b <= 0x20) || b == 0x7f;
}

bool isIntermediate(int b)
{
    return b > 0 && (b == '$' || strchr("()*+-./", b));
}

bool isShift(int b)
{
    return b == 0x0e || b == 0x0f || b == 0x1b;
}

// A difference the codecs' own rules call for; b is -1 for one-byte input.
struct KnownDifference
{
    const char *encoding;
    const char *prefix;
    bool (*matches)(int a, int b);
    const char *why;
};

const char *const TwoByteSets[] = {"\x1B$B", "\x1B$@"};

} // namespace

// Every one- and two-byte sequence (after each designation for ISO-2022-JP) decodes as the
// C library does, except for the differences listed, each of which must show up.
TEST(ZJpCodecs, MatchesTheCLibraryExceptForKnownDifferences)
{
    const JpCodecs &c = codecs();
    const KnownDifference known[] = {
        {"EUC-JP", "", [](int a, int b) { return b < 0 && ((a >= 0x80 && a <= 0x8d) || (a >= 0x90 && a <= 0xa0)); },
         "C1 bytes and 0xA0 are unconvertible; the C library passes C1 through and waits after 0xA0"},
        {"EUC-JP", "", [](int a, int b) { return a == 0x8f && b >= 0xa1 && b <= 0xfe; },
         "0x8F and any row byte wait for the third byte; the C library rejects rows it has no character in"},
        {"SHIFT_JIS", "", [](int a, int b) { return b < 0 && a == 0x00; }, "the byte 0x00 decodes to U+FFFD"},
        {"SHIFT_JIS", "", [](int a, int b) { return b < 0 && (a == 0x5c || a == 0x7e); },
         "bytes below 0x80 are ASCII; the C library reads JIS X 0201 Roman (yen sign, overline)"},
        {"SHIFT_JIS", "", [](int a, int b) { return b < 0 && a >= 0xeb && a <= 0xfc; },
         "0xEB-0xFC are lead bytes (user-defined and extension rows) and wait for a trail byte"},
        {"ISO-2022-JP", "", [](int a, int) { return a == 0x0e || a == 0x0f; }, "SO and SI shift to and from katakana"},
        {"ISO-2022-JP", "\x1B(J", [](int a, int) { return a == 0x0e || a == 0x0f; }, "SO and SI shift to and from katakana"},
        {"ISO-2022-JP", "", [](int a, int b) { return b < 0 && a >= 0xa1 && a <= 0xdf; },
         "eight-bit bytes in ASCII decode as half-width katakana"},
        {"ISO-2022-JP", "\x1B(J", [](int a, int b) { return b < 0 && a >= 0xa1 && a <= 0xdf; },
         "eight-bit bytes in JIS X 0201 Roman decode as half-width katakana"},
        {"ISO-2022-JP", "", [](int a, int b) { return a == 0x1b && b >= 0 && !isIntermediate(b); },
         "an escape that cannot be a designation ends at once in the unknown set; the C library waits for more"},
        {"ISO-2022-JP", "\x1B(J", [](int a, int b) { return a == 0x1b && b >= 0 && !isIntermediate(b); },
         "an escape that cannot be a designation ends at once in the unknown set"},
    };
    std::vector<KnownDifference> table(std::begin(known), std::end(known));
    // The two-byte sets take any bytes: controls are held as the first byte of a pair, the
    // eighth bit is dropped, and SO, SI and ESC drop a held byte.
    for (const char *p : TwoByteSets) {
        table.push_back({"ISO-2022-JP", p, [](int a, int) { return isControl(a); },
                         "two-byte set: a control byte starts a pair; the C library passes it through"});
        table.push_back({"ISO-2022-JP", p, [](int a, int b) { return !isControl(a) && (a >= 0x80 || b >= 0x80); },
                         "two-byte set: bytes keep their low seven bits; the C library rejects eight-bit bytes"});
        table.push_back({"ISO-2022-JP", p, [](int a, int b) { return !isControl(a) && a < 0x80 && isShift(b); },
                         "two-byte set: SO, SI and ESC drop a held byte; the C library rejects the pair"});
    }
    table.push_back({"ISO-2022-JP-2", "\x1B$(D", [](int a, int) { return isControl(a); },
                     "JIS X 0212: a control byte starts a pair"});
    table.push_back({"ISO-2022-JP-2", "\x1B$(D", [](int a, int b) { return !isControl(a) && (a >= 0x80 || b >= 0x80); },
                     "JIS X 0212: bytes keep their low seven bits"});
    table.push_back({"ISO-2022-JP-2", "\x1B$(D", [](int a, int b) { return !isControl(a) && a < 0x80 && isShift(b); },
                     "JIS X 0212: SO, SI and ESC drop a held byte"});
    table.push_back({"ISO-2022-JP-2", "\x1B$(D", [](int a, int b) { return b < 0 && a >= 0x21 && a <= 0x7e; },
                     "JIS X 0212: any row byte waits for its cell; the C library rejects rows with no characters"});

    struct Run { const ZTextCodec *codec; const char *encoding; const char *prefix; };
    const Run runs[] = {
        {c.eucJp, "EUC-JP", ""},
        {c.sjis, "SHIFT_JIS", ""},
        {c.jis, "ISO-2022-JP", ""},
        {c.jis, "ISO-2022-JP", "\x1B(J"},
        {c.jis, "ISO-2022-JP", "\x1B$B"},
        {c.jis, "ISO-2022-JP", "\x1B$@"},
        {c.jis, "ISO-2022-JP-2", "\x1B$(D"},
    };
    std::vector<int> seen(table.size(), 0);
    for (const Run &run : runs) {
        Iconv lib(run.encoding);
        ASSERT_TRUE(lib.ok()) << run.encoding;
        const std::string prefix = run.prefix;
        const std::u16string lead = decode(run.codec, prefix);
        int compared = 0;
        for (int a = 0; a < 256; ++a) {
            const std::string one = prefix + char(a);
            const Outcome ours1 = ourDecode(run.codec, one);
            const Outcome lib1 = lib.decode(one);
            for (int b = -1; b < 256; ++b) {
                Outcome ours = ours1, theirs = lib1;
                if (b >= 0) {
                    // A pair of two whole characters is the two characters: check that, and
                    // leave the comparison to the one-byte runs.
                    const bool shifts = run.codec == c.jis && isShift(a);
                    if (ours1.kind != Incomplete && lib1.kind != Incomplete && !shifts) {
                        const std::u16string second = decode(run.codec, prefix + char(b)).substr(lead.size());
                        EXPECT_EQ(hex(decode(run.codec, one + char(b))), hex(ours1.text + second))
                            << run.encoding << ' ' << hex(one + char(b));
                        continue;
                    }
                    ours = ourDecode(run.codec, one + char(b));
                    theirs = lib.decode(one + char(b));
                }
                ++compared;
                if (!ours.differsFrom(theirs))
                    continue;
                bool listed = false;
                for (size_t k = 0; k < table.size() && !listed; ++k) {
                    if (!strcmp(table[k].encoding, run.encoding) && prefix == table[k].prefix && table[k].matches(a, b)) {
                        ++seen[k];
                        listed = true;
                    }
                }
                EXPECT_TRUE(listed) << run.encoding << ' ' << hex(prefix) << "| " << hex(std::string(1, char(a)))
                                    << (b >= 0 ? hex(std::string(1, char(b))) : std::string())
                                    << "ours " << ours.kind << ' ' << hex(ours.text) << " C library " << theirs.kind
                                    << ' ' << hex(theirs.text);
            }
        }
        EXPECT_GT(compared, 256) << run.encoding; // the lead bytes were paired
    }
    for (size_t k = 0; k < table.size(); ++k)
        EXPECT_GT(seen[k], 0) << "no longer differs: " << table[k].encoding << ' ' << hex(std::string(table[k].prefix))
                              << table[k].why;
}

// ---------------------------------------------------------------------------------------
// Look-up through the registry, in fresh processes: the built-in set is made by the first
// look-up and the conversion rule is read when a codec is made.

namespace {

void lookUps()
{
    struct Case { const char *request; const char *name; int mib; };
    const Case cases[] = {
        {"EUC-JP", "EUC-JP", 18},      {"euc-jp", "EUC-JP", 18},
        {"ISO-2022-JP", "ISO-2022-JP", 39}, {"JIS7", "ISO-2022-JP", 39}, {"iso-2022-jp", "ISO-2022-JP", 39},
        {"Shift_JIS", "Shift_JIS", 17}, {"SJIS", "Shift_JIS", 17},  {"MS_Kanji", "Shift_JIS", 17},
        {"shift_jis", "Shift_JIS", 17},
    };
    for (const Case &k : cases) {
        ZTextCodec *byName = ZTextCodec::codecForName(k.request);
        CHILD_CHECK(byName != nullptr);
        CHILD_CHECK(byName->name() == ZByteArray(k.name));
        CHILD_CHECK(ZTextCodec::codecForMib(k.mib) == byName);
    }
    const ZList<ZByteArray> sjisAliases = ZTextCodec::codecForMib(17)->aliases();
    CHILD_CHECK(sjisAliases.size() == 2 && sjisAliases.at(0) == "SJIS" && sjisAliases.at(1) == "MS_Kanji");
    CHILD_CHECK(ZTextCodec::codecForMib(18)->aliases().isEmpty());
    // The default rule: the fullwidth reverse solidus, and NEC row 13 off.
    CHILD_CHECK(ZTextCodec::codecForMib(18)->toUnicode(ZByteArray("\xA1\xC0")) == ZString(ZChar(0xff3c)));
    CHILD_CHECK(ZTextCodec::codecForMib(17)->toUnicode(ZByteArray("\x87\x40")) == ZString(ZChar(0xfffd)));
}

void unicodeRule()
{
    zputenv("UNICODEMAP_JP", ZByteArray("unicode-0.9"));
    ZTextCodec *euc = ZTextCodec::codecForName("EUC-JP");
    CHILD_CHECK(euc && euc->toUnicode(ZByteArray("\xA1\xC0")) == ZString(ZChar(0x5c)));
}

void cp932Rule()
{
    zputenv("UNICODEMAP_JP", ZByteArray("cp932"));
    ZTextCodec *sjis = ZTextCodec::codecForName("Shift_JIS");
    CHILD_CHECK(sjis != nullptr);
    CHILD_CHECK(sjis->toUnicode(ZByteArray("\x81\x60")) == ZString(ZChar(0xff5e)));
    CHILD_CHECK(sjis->toUnicode(ZByteArray("\x87\x40")) == ZString(ZChar(0x2460)));
    CHILD_CHECK(sjis->toUnicode(ZByteArray("\xFA\x40")) == ZString(ZChar(0x2170)));
    CHILD_CHECK(sjis->fromUnicode(ZString(ZChar(0xff5e))) == ZByteArray("\x81\x60"));
    CHILD_CHECK(sjis->fromUnicode(ZString(ZChar(0x2460))) == ZByteArray("\x87\x40"));
    CHILD_CHECK(sjis->fromUnicode(ZString(ZChar(0x2170))) == ZByteArray("\xFA\x40"));
}

} // namespace

TEST(ZJpCodecsRegistry, LookUpsAndConversionRules)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ zunsetenv("UNICODEMAP_JP"); lookUps(); std::exit(0); }, ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT({ unicodeRule(); std::exit(0); }, ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT({ cp932Rule(); std::exit(0); }, ::testing::ExitedWithCode(0), "");
}
