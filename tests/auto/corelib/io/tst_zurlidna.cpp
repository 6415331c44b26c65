#include "corelib/io/zurl.h"
#include "corelib/io/zurlidna_p.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <idna.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

ZString u(const char16_t *text)
{
    return ZString::fromUtf16(reinterpret_cast<const ushort *>(text));
}

std::string s(const ZString &text)
{
    return text.toStdString();
}

ZString encode(const ZString &label)
{
    ZString out;
    zo_punycodeEncode(label.constData(), label.size(), out);
    return out;
}

ZString encode(const char16_t *label)
{
    return encode(u(label));
}

std::string s(const char16_t *text)
{
    return s(u(text));
}

ZString nameprep(const ZString &text, int from = 0)
{
    ZString copy = text;
    zo_nameprepLabel(copy, from);
    return copy;
}

ZString nameprep(const char16_t *text, int from = 0)
{
    return nameprep(u(text), from);
}

ZString ace(const ZString &domain)
{
    return zo_convertDomain(domain, DomainConversion::AceForm, LeadingDot::Forbidden);
}

ZString display(const ZString &domain)
{
    return zo_convertDomain(domain, DomainConversion::DisplayForm, LeadingDot::Forbidden);
}

// libidn (IDNA2003 with nameprep) on UTF-8 text; an empty result is a failure.
std::string libidnToAscii(const std::string &utf8)
{
    char *out = nullptr;
    const int rc = idna_to_ascii_8z(utf8.c_str(), &out, 0);
    std::string result = rc == IDNA_SUCCESS && out ? out : "";
    std::free(out);
    return result;
}

std::string libidnToUnicode(const std::string &utf8)
{
    char *out = nullptr;
    const int rc = idna_to_unicode_8z8z(utf8.c_str(), &out, 0);
    std::string result = rc == IDNA_SUCCESS && out ? out : "";
    std::free(out);
    return result;
}

bool hasNonLdhAscii(const std::string &domain)
{
    for (const char c : domain) {
        const bool ldh = c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')
                         || (c >= 'A' && c <= 'Z');
        if (!ldh && uchar(c) < 0x80)
            return true;
    }
    return false;
}

} // namespace

// RFC 3492 section 7.1. The encoder writes digits in lower case, so sample I, whose
// text carries upper-case annotations, is written differently but decodes the same.
TEST(ZUrlIdnaPunycode, RfcSamples)
{
    struct Sample
    {
        const char *name;
        const char16_t *label;
        const char *written;
        const char *rfcText;
    };
    const Sample samples[] = {
        {"A Arabic", u"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
         "egbpdaj6bu4bxfgehfvwxn", nullptr},
        {"B Chinese simplified", u"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587",
         "ihqwcrb4cv8a8dqg056pqjye", nullptr},
        {"C Chinese traditional", u"\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587",
         "ihqwctvzc91f659drss3x8bo0yb", nullptr},
        {"D Czech", u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky",
         "Proprostnemluvesky-uyb24dma41a", nullptr},
        {"E Hebrew", u"\u05DC\u05DE\u05D4\u05D4\u05DD\u05E4\u05E9\u05D5\u05D8\u05DC\u05D0\u05DE\u05D3\u05D1\u05E8\u05D9\u05DD\u05E2\u05D1\u05E8\u05D9\u05EA",
         "4dbcagdahymbxekheh6e0a7fei0b", nullptr},
        {"F Hindi", u"\u092F\u0939\u0932\u094B\u0917\u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u092F\u094B\u0902\u0928\u0939\u0940\u0902\u092C\u094B\u0932\u0938\u0915\u0924\u0947\u0939\u0948\u0902",
         "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd", nullptr},
        {"G Japanese", u"\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A\u3044\u306E\u304B",
         "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa", nullptr},
        {"H Korean", u"\uC138\uACC4\uC758\uBAA8\uB4E0\uC0AC\uB78C\uB4E4\uC774\uD55C\uAD6D\uC5B4\uB97C\uC774\uD574\uD55C\uB2E4\uBA74\uC5BC\uB9C8\uB098\uC88B\uC744\uAE4C",
         "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c", nullptr},
        {"I Russian", u"\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433\u043E\u0432\u043E\u0440\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
         "b1abfaaepdrnnbgefbadotcwatmq2g4l", "b1abfaaepdrnnbgefbaDotcwatmq2g4l"},
        {"J Spanish", u"Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol",
         "PorqunopuedensimplementehablarenEspaol-fmd56a", nullptr},
        {"K Vietnamese", u"T\u1EA1isaoh\u1ECDkh\u00F4ngth\u1EC3ch\u1EC9n\u00F3iti\u1EBFngVi\u1EC7t",
         "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g", nullptr},
        {"L", u"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b", nullptr},
        {"M", u"\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS",
         "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n", nullptr},
        {"N", u"Hello-Another-Way-\u305D\u308C\u305E\u308C\u306E\u5834\u6240",
         "Hello-Another-Way--fc4qua05auwb3674vfr0b", nullptr},
        {"O", u"\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B2", "2-u9tlzr9756bt3uc0v", nullptr},
        {"P", u"Maji\u3067Koi\u3059\u308B5\u79D2\u524D", "MajiKoi5-783gue6qz075azm5e", nullptr},
        {"Q", u"\u30D1\u30D5\u30A3\u30FCde\u30EB\u30F3\u30D0", "de-jg4avhby1noc0d", nullptr},
        {"R", u"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp", nullptr},
    };
    for (const Sample &sample : samples) {
        SCOPED_TRACE(sample.name);
        const ZString label = u(sample.label);
        EXPECT_EQ(s(encode(label)), std::string("xn--") + sample.written);
        const char *text = sample.rfcText ? sample.rfcText : sample.written;
        EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1(std::string("xn--").append(text).c_str()))),
                  s(label));
    }
}

// Sample S of RFC 3492 holds no non-ASCII character: the encoder leaves such a label as it
// is, and its punycode text is not what the encoder writes, so it is not decoded.
// (None of the section 7.1 samples holds a character above U+FFFF.)
TEST(ZUrlIdnaPunycode, AsciiOnlySampleIsADifference)
{
    const ZString label = ZString::fromLatin1("-> $1.00 <-");
    EXPECT_EQ(s(encode(label)), s(label));
    const ZString rfcAce = ZString::fromLatin1("xn---> $1.00 <--");
    EXPECT_EQ(s(zo_punycodeDecode(rfcAce)), s(rfcAce));
}

TEST(ZUrlIdnaPunycode, EncodeAndDecode)
{
    EXPECT_EQ(s(encode(u"\u00FC")), "xn--tda");
    EXPECT_EQ(s(encode(u"b\u00FCcher")), "xn--bcher-kva");
    EXPECT_EQ(s(encode(u"abc")), "abc");
    EXPECT_EQ(s(encode(ZString())), "");
    // A unit above U+FFFF is encoded as its two surrogates.
    EXPECT_EQ(s(encode(u"\U00010400")), s(encode(u"\xD801\xDC00")));
    EXPECT_EQ(s(zo_punycodeDecode(encode(u"a\U00010400b"))), s(u"a\U00010400b"));

    // Appends to what the output holds.
    ZString out = ZString::fromLatin1("host.");
    zo_punycodeEncode(u(u"b\u00FCcher").constData(), 6, out);
    EXPECT_EQ(s(out), "host.xn--bcher-kva");

    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("xn--bcher-kva"))), s(u"b\u00FCcher"));
    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("abc"))), "abc");
    // The prefix is compared case-sensitively; digits are read in either case.
    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("XN--bcher-kva"))), "XN--bcher-kva");
    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("xn--bcher-KVA"))), s(u"b\u00FCcher"));
    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("xn--BCHER-kva"))), s(u"B\u00FCCHER"));
    // The largest value a unit can hold.
    EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1("xn--1n7c"))), s(u"\uFFFF"));
}

TEST(ZUrlIdnaPunycode, DecodeFailures)
{
    const char *const failures[] = {
        "xn--",          // nothing to decode
        "xn--a_b",       // '_' is no digit
        "xn--bcher-k!a", // nor is '!'
        "xn--99999999999999", // the value overflows
        // Values above U+FFFF: cut to 16 bits they would read U+0000, "/" and "a/b".
        "xn--2n7c",
        "xn--fp7c",
        "xn--ab-qk4n",
    };
    for (const char *text : failures) {
        SCOPED_TRACE(text);
        const ZString decoded = zo_punycodeDecode(ZString::fromLatin1(text));
        EXPECT_TRUE(decoded.isEmpty()) << s(decoded);
        EXPECT_FALSE(decoded.isNull());
    }
}

// Only the text the encoder writes stands for a name; any other text that decodes (an
// integer cut short, an ASCII-only tail) is kept as it came.
TEST(ZUrlIdnaPunycode, DecodeKeepsTextTheEncoderWouldNotWrite)
{
    const char *const kept[] = {"xn--bcher-kv", "xn--abc-", "xn--a-"};
    for (const char *text : kept) {
        SCOPED_TRACE(text);
        EXPECT_EQ(s(zo_punycodeDecode(ZString::fromLatin1(text))), text);
    }
}

TEST(ZUrlIdnaPunycode, EncoderOverflowLeavesOutputAsItWas)
{
    // (0xFFFF - 128) * (h + 1) passes 2^31 - 1 from 32,832 ASCII units before the last one.
    ZString label(32832, ZChar('a'));
    label += ZChar(ushort(0xFFFF));
    ZString out = ZString::fromLatin1("keep");
    zo_punycodeEncode(label.constData(), label.size(), out);
    EXPECT_TRUE(out == ZString::fromLatin1("keep")) << out.size();

    // One unit less stays within range.
    ZString shorter(32831, ZChar('a'));
    shorter += ZChar(ushort(0xFFFF));
    out = ZString::fromLatin1("keep");
    zo_punycodeEncode(shorter.constData(), shorter.size(), out);
    EXPECT_TRUE(out.startsWith(ZString::fromLatin1("keepxn--aaa")));
    EXPECT_TRUE(zo_punycodeDecode(out.mid(4)) == shorter);
}

TEST(ZUrlIdnaNameprep, Labels)
{
    struct Case
    {
        const char16_t *in;
        const char16_t *out; // nullptr: rejected
    };
    const Case cases[] = {
        {u"ABC-def", u"abc-def"},                   // ASCII is only lowered
        {u"B\u00DCCHER", u"b\u00FCcher"},
        {u"\u00E9X\u00C9y\u0130", u"\u00E9x\u00E9yi\u0307"}, // mapped after unmapped ones
        {u"b\u00ADu\u0308cher", u"b\u00FCcher"},    // soft hyphen dropped, then composed
        {u"\u200Bx\uFEFF\u00E9", u"x\u00E9"},       // more of table B.1
        {u"Stra\u00DFe", u"strasse"},
        {u"\u0130", u"i\u0307"},
        {u"\u3371", u"hpa"},
        {u"\U0001D400", u"a"},                      // mapping of a surrogate pair
        {u"\u2121", u"tel"},                        // mapped to ASCII
        {u"e\u0301", u"\u00E9"},                    // joins the letter before
        {u"\uFF21\uFF22", u"ab"},                   // compatibility forms
        {u"\u05D0\u05D1\u05D2", u"\u05D0\u05D1\u05D2"},
        {u"\u0627\u0661\u0628", u"\u0627\u0661\u0628"}, // Arabic digit in between
        // Spaces with a compatibility form become U+0020, which nameprep lets through
        // (the label check of a domain does not); others are prohibited.
        {u"a\u3000b", u"a b"},
        {u"a\u00A0b", u"a b"},
        {u"a\u1680b", nullptr},
        {u"\u0221x", nullptr},                      // assigned only in 4.0
        {u"\u0378x", nullptr},                      // never assigned
        {u"\U00010000", nullptr},                   // assigned only in 4.0
        {u"\uE000", nullptr},                       // private use
        {u"\uFDD0", nullptr},                       // non-character
        {u"\u2FF0", nullptr},                       // ideographic description
        {u"\u200E\u00E9", nullptr},                 // bidi control
        {u"\u00E9\xD800", nullptr},                 // lone high surrogate
        {u"\u00E9\xDC00", nullptr},                 // lone low surrogate
        // Broken surrogates that dropping U+00AD would join (to U+50400, U+1D400).
        {u"\xD901\u00AD\xDC00", nullptr},
        {u"\xD835\u00AD\xDC00", nullptr},
        {u"\u05D0a\u05D1", nullptr},                // Hebrew with Latin
        {u"\u05D01", nullptr},                      // does not end with an R/AL character
        {u"1\u05D0", nullptr},
        {u"\u00AD", u""},                           // nothing left, but nothing wrong
    };
    for (const Case &c : cases) {
        const ZString in = u(c.in);
        SCOPED_TRACE(s(in));
        const ZString out = nameprep(in);
        if (c.out)
            EXPECT_EQ(s(out), s(u(c.out)));
        else
            EXPECT_TRUE(out.isEmpty()) << s(out);
    }
}

TEST(ZUrlIdnaNameprep, WorksFromAPosition)
{
    // The text before `from` is not touched, and failure cuts back to it.
    EXPECT_EQ(s(nameprep(u"Host.B\u00DCCHER", 5)), s(u"Host.b\u00FCcher"));
    EXPECT_EQ(s(nameprep(u"Host.a\u1680b", 5)), "Host.");
    EXPECT_EQ(s(nameprep(u"Host.ABC", 5)), "Host.abc");
    // A mark right after `from` does not reach into the text before it.
    EXPECT_EQ(s(nameprep(u"e\u0301", 1)), s(u"e\u0301"));
    // The bidirectional rule looks at the label from `from` only.
    EXPECT_EQ(s(nameprep(u"abc.\u05D0\u05D1", 4)), s(u"abc.\u05D0\u05D1"));
}

TEST(ZUrlIdna, LdhLabel)
{
    struct Case
    {
        const char *label;
        bool ok;
    };
    const std::string longest(63, 'a');
    const std::string tooLong(64, 'a');
    const Case cases[] = {
        {"", true}, {"a", true}, {"a-b", true}, {"a_b", true}, {"_", true}, {"A9z", true},
        {longest.c_str(), true}, {tooLong.c_str(), false},
        {"-abc", false}, {"abc-", false}, {"-", false}, {"a b", false}, {"a.b", false},
        {"a/b", false}, {"a@b", false}, {"a%b", false},
    };
    for (const Case &c : cases) {
        const ZString label = ZString::fromLatin1(c.label);
        EXPECT_EQ(zo_checkLdhLabel(label.constData(), label.size()), c.ok) << c.label;
    }
    const ZString nonAscii = u(u"\u00E9");
    EXPECT_FALSE(zo_checkLdhLabel(nonAscii.constData(), 1));
}

TEST(ZUrlIdna, ConvertDomain)
{
    struct Case
    {
        const char16_t *in;
        DomainConversion conversion;
        LeadingDot leadingDot;
        const char16_t *out; // empty: failure
    };
    const DomainConversion Ace = DomainConversion::AceForm;
    const DomainConversion Show = DomainConversion::DisplayForm;
    const LeadingDot Forbid = LeadingDot::Forbidden;
    const LeadingDot Allow = LeadingDot::Allowed;
    const std::u16string label63(63, u'a');
    const std::u16string label64(64, u'a');
    const std::u16string host63 = label63 + u".de";
    const std::u16string host64 = label64 + u".de";
    const std::u16string longAce = std::u16string(59, u'\u00E9') + u".de";
    const Case cases[] = {
        {u"Example.COM", Ace, Forbid, u"example.com"},
        {u"Example.COM", Show, Forbid, u"example.com"},
        {u"example.com.", Ace, Forbid, u"example.com."},
        {u"example.com.", Show, Forbid, u"example.com."},
        {u"a..b", Ace, Forbid, u""},
        {u"a..b", Ace, Allow, u""},
        {u".example.com", Ace, Forbid, u""},
        {u".example.com", Ace, Allow, u".example.com"},
        {u".", Ace, Allow, u"."},
        {u".", Ace, Forbid, u""},
        {u"..a", Ace, Allow, u""},
        {u"b\u00FCcher.de", Ace, Forbid, u"xn--bcher-kva.de"},
        {u"b\u00FCcher.de", Show, Forbid, u"b\u00FCcher.de"},
        {u"b\u00FCcher.example", Show, Forbid, u"xn--bcher-kva.example"},
        {u"xn--bcher-kva.de", Show, Forbid, u"b\u00FCcher.de"},
        {u"XN--BCHER-KVA.de", Show, Forbid, u"b\u00FCcher.de"},
        {u"xn--bcher-kva.de", Ace, Forbid, u"xn--bcher-kva.de"},
        {u"xn--a_b.de", Show, Forbid, u""},
        {u"xn--a_b.de", Ace, Forbid, u"xn--a_b.de"},
        {u"xn--zz.de", Show, Forbid, u"xn--zz.de"},
        {u"xn--zz.de", Ace, Forbid, u"xn--zz.de"},
        {u"B\u00DCCHER.de", Ace, Forbid, u"xn--bcher-kva.de"},
        {u"b\u00FC\u00ADcher.de", Ace, Forbid, u"xn--bcher-kva.de"},
        {u"a b.de", Ace, Forbid, u""},
        {u"a\u3000b.de", Ace, Forbid, u""},
        {u"\u05D0a\u05D1.de", Ace, Forbid, u""},
        {u"\u05D0\u05D1.de", Ace, Forbid, u"xn--4dbc.de"},
        {u"\u05D0\u05D1.il", Show, Forbid, u"\u05D0\u05D1.il"},
        {host63.c_str(), Ace, Forbid, host63.c_str()},
        {host64.c_str(), Ace, Forbid, u""},
        {u"-abc.de", Ace, Forbid, u""},
        {u"abc-.de", Ace, Forbid, u""},
        {u"a_b.de", Ace, Forbid, u"a_b.de"},
        {u"b\u00FCcher.ir", Show, Forbid, u"b\u00FCcher.ir"},
        {u"b\u00FCcher.is", Show, Forbid, u"b\u00FCcher.is"},
        {u"b\u00FCcher.a", Show, Forbid, u"xn--bcher-kva.a"},
        {u"b\u00FCcher.", Show, Forbid, u"xn--bcher-kva."},
        {u"b\u00FCcher", Show, Forbid, u"xn--bcher-kva"},
        {u"b\u00FCcher.DE", Show, Forbid, u"b\u00FCcher.de"},
        // Every separator is read, '.' is written.
        {u"b\u00FCcher\u3002de", Ace, Forbid, u"xn--bcher-kva.de"},
        {u"a\uFF0Eb\uFF61c", Ace, Forbid, u"a.b.c"},
        // The whitelist test only looks after the last '.'.
        {u"b\u00FCcher\u3002de", Show, Forbid, u"xn--bcher-kva.de"},
        {u"\u3002example", Ace, Forbid, u""},
        // A label that comes out too long in ACE form only.
        {longAce.c_str(), Ace, Forbid, u""},
        {longAce.c_str(), Show, Forbid, u""},
        {u"\u00AD.de", Ace, Forbid, u""},           // nothing left of the label
        {u"\U0001D400bc.de", Ace, Forbid, u"abc.de"},
    };
    for (const Case &c : cases) {
        const ZString in = u(c.in);
        SCOPED_TRACE(s(in) + (c.conversion == Ace ? " ace" : " display")
                     + (c.leadingDot == Allow ? " dot allowed" : ""));
        EXPECT_EQ(s(zo_convertDomain(in, c.conversion, c.leadingDot)), s(u(c.out)));
    }
    EXPECT_TRUE(zo_convertDomain(ZString(), DomainConversion::AceForm, LeadingDot::Forbidden).isNull());
    const ZString empty = ZString::fromLatin1("");
    EXPECT_FALSE(zo_convertDomain(empty, DomainConversion::AceForm, LeadingDot::Forbidden).isNull());
}

// An "xn--" label is shown in Unicode only when it is what the name it decodes to would be
// encoded as: otherwise a host could be displayed as a different one.
TEST(ZUrlIdna, DisplayFormShowsOnlyFaithfulDecodings)
{
    struct Case
    {
        const char *in;
        const char16_t *out; // empty: failure
        const char *why;
    };
    const Case cases[] = {
        {"xn--ab-qk4n.de", u"", "a unit above U+FFFF, cut to 16 bits '/'"},
        {"xn--fp7c.com", u"", "likewise alone"},
        {"xn--2n7c.com", u"", "likewise U+0000"},
        {"xn--ab-r13a.de", u"xn--ab-r13a.de", "decodes to a\u3002b, which would read as two labels"},
        {"xn--bcher-2pa.de", u"xn--bcher-2pa.de", "decodes to b\u00DCcher, which nameprep changes"},
        {"xn--bc-bz3n.de", u"xn--bc-bz3n.de", "decodes to a fullwidth a, which nameprep changes"},
        {"xn--bcher-kv.de", u"xn--bcher-kv.de", "an integer cut short"},
        {"xn--bcher-kva.de", u"b\u00FCcher.de", "the encoder's own text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.in) + ": " + c.why);
        const ZString in = ZString::fromLatin1(c.in);
        EXPECT_EQ(s(display(in)), s(u(c.out)));
        // The ACE form takes such labels as they are.
        EXPECT_EQ(s(ace(in)), c.in);
    }
}

TEST(ZUrlIdna, BuiltinWhitelist)
{
    const ZStringList list = ZUrl::idnWhitelist();
    ASSERT_EQ(list.size(), 61);
    EXPECT_EQ(s(list.at(0)), "ac");
    EXPECT_EQ(s(list.last()), "xn--xkc2al3hye2a");
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LT(list.at(i - 1), list.at(i)) << "bisection needs ascending order at " << i;

    struct Case
    {
        const char16_t *domain;
        bool allowed;
    };
    const Case cases[] = {
        {u"a.de", true}, {u"a.DE", true}, {u"a.b.museum", true}, {u"a.xn--p1ai", true},
        {u"a.ac", true}, {u"a.xn--xkc2al3hye2a", true}, {u"a.\uFF24\uFF25", true},
        {u"a.example", false}, {u"de", false}, {u"a.de.", false}, {u"a.d", false},
        {u"a.dee", false}, {u"a.co", false}, {u"a.aa", false}, {u"a.zz", false},
        {u"a\u3002de", false}, {u"a.xn--p1a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zo_idnAllowedForDomain(u(c.domain)), c.allowed) << s(u(c.domain));
}

// The configured list is for good, so it is tried in a child process.
TEST(ZUrlIdnaDeathTest, ConfiguredWhitelistReplacesTheBuiltinOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ZUrl::setIdnWhitelist(ZStringList());
            bool ok = ZUrl::idnWhitelist().isEmpty()
                      && display(u(u"b\u00FCcher.de")) == ZString::fromLatin1("xn--bcher-kva.de")
                      && ace(u(u"b\u00FCcher.de")) == ZString::fromLatin1("xn--bcher-kva.de");
            ZStringList list;
            list.append(ZString::fromLatin1("example"));
            list.append(u(u"\u00E9t\u00E9"));
            ZUrl::setIdnWhitelist(list);
            ok = ok && ZUrl::idnWhitelist() == list
                 && display(u(u"b\u00FCcher.example")) == u(u"b\u00FCcher.example")
                 && display(u(u"b\u00FCcher.de")) == ZString::fromLatin1("xn--bcher-kva.de")
                 && zo_idnAllowedForDomain(u(u"a.\u00C9T\u00C9")) // nameprep before the lookup
                 && zo_idnAllowedForDomain(u(u"a.EXAMPLE"))
                 && !zo_idnAllowedForDomain(u(u"a.exampl"))
                 && !zo_idnAllowedForDomain(u(u"a.de"));
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// toAce and fromAce against libidn over labels of letters assigned in Unicode 3.2.
TEST(ZUrlIdnaOracle, AgreesWithLibidnOnBmpLetters)
{
    std::vector<ushort> letters;
    for (uint c = 0x80; c <= 0xFFFF; ++c) {
        const ZChar::UnicodeVersion v = ZChar::unicodeVersion(c);
        const ZChar::Category cat = ZChar::category(c);
        if (v != ZChar::Unicode_Unassigned && v <= ZChar::Unicode_3_2
            && cat >= ZChar::Letter_Uppercase && cat <= ZChar::Letter_Other)
            letters.push_back(ushort(c));
    }
    ASSERT_GT(letters.size(), 40000u);

    std::mt19937 random(20261217);
    auto pick = [&random](int n) { return int(random() % uint(n)); };
    const int count = 4000;
    int converted = 0;
    int std3 = 0;
    int mismatches = 0;
    for (int i = 0; i < count && mismatches < 20; ++i) {
        // Mostly letters of one neighbourhood (one script), sometimes from anywhere,
        // with a few ASCII letters and digits mixed in.
        ZString label;
        const int length = 1 + pick(12);
        const bool local = pick(10) < 7;
        const int base = pick(int(letters.size()));
        for (int k = 0; k < length; ++k) {
            if (pick(6) == 0) {
                label += ZChar(ushort("abcxyz019"[pick(9)]));
                continue;
            }
            const int at = local ? std::min(int(letters.size()) - 1, base + pick(48)) : pick(int(letters.size()));
            label += ZChar(letters[size_t(at)]);
        }
        const ZString domain = label + ZString::fromLatin1(".de");
        const std::string utf8 = s(domain);

        const std::string ours = s(ace(domain));
        const std::string theirs = libidnToAscii(utf8);
        if (ours != theirs) {
            // Listed difference: a label check by the host rules (STD3): libidn is asked
            // without them and lets through what nameprep maps to other ASCII.
            if (ours.empty() && hasNonLdhAscii(theirs)) {
                ++std3;
                continue;
            }
            ++mismatches;
            ADD_FAILURE() << "toAce of " << utf8 << ": " << ours << " vs libidn " << theirs;
            continue;
        }
        if (ours.empty())
            continue;
        ++converted;

        // fromAce, and the display form straight from the Unicode text.
        const std::string shown = s(display(ZString::fromUtf8(ours.c_str())));
        const std::string theirsShown = libidnToUnicode(ours);
        if (shown != theirsShown) {
            ++mismatches;
            ADD_FAILURE() << "fromAce of " << ours << ": " << shown << " vs libidn " << theirsShown;
        }
        EXPECT_EQ(s(display(domain)), shown) << utf8;
    }
    // Most random labels convert; the rest fail in both (bidirectional rule, length).
    EXPECT_GT(converted, count / 2);
    std::cout << "[ info ] " << converted << " of " << count << " converted alike, " << std3
              << " differ by the host label rules\n";
}

// Where we differ from libidn by design.
TEST(ZUrlIdnaOracle, StatedDifferences)
{
    struct Case
    {
        const char16_t *in;
        DomainConversion conversion;
        const char16_t *ours; // empty: failure
        const char *why;
    };
    const DomainConversion Ace = DomainConversion::AceForm;
    const DomainConversion Show = DomainConversion::DisplayForm;
    const Case cases[] = {
        {u"xn--bcher-kva.example", Show, u"xn--bcher-kva.example",
         "only top-level domains on the whitelist are shown in Unicode"},
        {u"a b.de", Ace, u"", "labels keep to letters, digits, '-' and '_' (libidn is asked without STD3)"},
        {u"a\u00A0b.de", Ace, u"", "likewise after nameprep"},
        {u"ABC.de", Ace, u"abc.de", "ASCII labels are lowered"},
        {u"xn--ab-r13a.de", Show, u"xn--ab-r13a.de",
         "a decoded label must not hold a label separator (U+3002)"},
        {u"xn--ab-qk4n.de", Show, u"", "punycode values above U+FFFF are errors"},
    };
    for (const Case &c : cases) {
        const ZString in = u(c.in);
        SCOPED_TRACE(s(in) + ": " + c.why);
        const ZString ours = zo_convertDomain(in, c.conversion, LeadingDot::Forbidden);
        EXPECT_EQ(s(ours), s(u(c.ours)));
        const std::string theirs = c.conversion == Ace ? libidnToAscii(s(in)) : libidnToUnicode(s(in));
        EXPECT_NE(s(ours), theirs);
    }
}

// Characters above U+FFFF are encoded as their two UTF-16 units, not as one code point.
// libidn's punycode refuses surrogate values, so the expected texts are the punycode of
// the units as RFC 3492 computes it for any values.
TEST(ZUrlIdnaOracle, SupplementaryCharactersAreEncodedAsUnits)
{
    struct Case
    {
        const char16_t *label;
        const char *ace;
    };
    const Case cases[] = {
        {u"\U00020000", "xn--cd9bq2e"},          // D840 DC00
        {u"a\U00020001b", "xn--ab-hj9ke4j"},     // 0061 D840 DC01 0062
        {u"\U00010428\U00010429", "xn--jb9ba203afa"}, // D801 DC28 D801 DC29
    };
    for (const Case &c : cases) {
        const ZString label = u(c.label);
        SCOPED_TRACE(s(label));
        const ZString domain = label + ZString::fromLatin1(".de");
        const std::string ours = s(ace(domain));
        EXPECT_EQ(ours, std::string(c.ace) + ".de");
        const std::string theirs = libidnToAscii(s(domain));
        EXPECT_FALSE(theirs.empty());
        EXPECT_NE(ours, theirs);
        EXPECT_EQ(s(display(ZString::fromLatin1(ours.c_str()))), s(domain));
    }
}

namespace {

// ASCII domains near the edges of the normal form: label lengths, hyphens at the ends,
// "xn--" labels, empty labels, upper case.
ZString randomAsciiDomain(std::mt19937 &rng)
{
    static const char units[] = "abnxz09-_.";
    ZString text;
    const unsigned shape = rng() % 10;
    if (shape == 0)
        text = ZString(62 + int(rng() % 3), ZChar('q'));
    else if (shape == 1)
        text = ZString::fromLatin1("xn--");
    const int length = int(rng() % 12);
    for (int i = 0; i < length; ++i)
        text.append(ZChar(ushort(uchar(units[rng() % (sizeof units - 1)]))));
    if (rng() % 4 == 0)
        text.append(ZString::fromLatin1(".com"));
    if (rng() % 8 == 0)
        text.append(ZChar('.'));
    if (rng() % 10 == 0)
        text.prepend(ZChar('.'));
    if (rng() % 10 == 0)
        text.append(ZChar('A'));
    return text;
}

// The same domain in a form the normal-form check refuses, so conversion takes its full path:
// one letter in upper case, else one dot as an ideographic full stop. Null when neither applies.
ZString slowPathVariant(const ZString &domain)
{
    ZString variant = domain;
    for (int i = 0; i < variant.size(); ++i) {
        const ushort c = variant.at(i).unicode();
        if (c >= 'a' && c <= 'z') {
            variant[i] = ZChar(ushort(c - 0x20));
            return variant;
        }
    }
    const int dot = variant.indexOf(ZChar('.'));
    if (dot == -1)
        return ZString();
    variant[dot] = ZChar(ushort(0x3002));
    return variant;
}

} // namespace

// Domains the normal-form check accepts convert to themselves, and the full conversion of the
// same name agrees, in both forms and with either leading-dot rule; a URL host takes the same.
TEST(ZUrlIdna, PreparedAsciiDomainsMatchTheFullConversion)
{
    std::vector<ZString> domains;
    for (const char *d : {"a", "a.", ".", ".a", "a..b", "..", "a-b.c_d", "-a.b", "a-.b", "xn--a", "xn--abcd",
                          "xn-a.com", "1.2.3.4", "0x7f.1", "www.example.com", "A.com", "a.b.", "_"})
        domains.push_back(ZString::fromLatin1(d));
    domains.push_back(ZString(63, ZChar('a')) + ZString::fromLatin1(".de"));
    domains.push_back(ZString(64, ZChar('a')) + ZString::fromLatin1(".de"));
    std::mt19937 rng(20261219u);
    for (int i = 0; i < 400; ++i)
        domains.push_back(randomAsciiDomain(rng));

    int accepted = 0;
    for (const ZString &domain : domains) {
        SCOPED_TRACE(s(domain));
        const ZString variant = slowPathVariant(domain);
        for (LeadingDot dot : {LeadingDot::Forbidden, LeadingDot::Allowed}) {
            if (!zo_isPreparedAsciiDomain(domain.constData(), domain.size(), dot))
                continue;
            ++accepted;
            for (DomainConversion form : {DomainConversion::AceForm, DomainConversion::DisplayForm}) {
                EXPECT_EQ(s(zo_convertDomain(domain, form, dot)), s(domain));
                if (!variant.isNull()) {
                    EXPECT_EQ(s(zo_convertDomain(variant, form, dot)), s(domain));
                }
            }
        }
        if (variant.isNull())
            continue;
        for (ZUrl::ParsingMode mode : {ZUrl::LenientMode, ZUrl::ValidatingMode}) {
            const ZUrl direct(ZString::fromLatin1("http://") + domain + ZString::fromLatin1("/p"), mode);
            const ZUrl full(ZString::fromLatin1("http://") + variant + ZString::fromLatin1("/p"), mode);
            EXPECT_EQ(direct.isValid(), full.isValid());
            EXPECT_EQ(s(direct.host()), s(full.host()));
            EXPECT_EQ(s(direct.toString()), s(full.toString()));
        }
    }
    // The table alone holds names of both kinds.
    EXPECT_GT(accepted, 20);
    EXPECT_LT(accepted, 2 * int(domains.size()));
}
