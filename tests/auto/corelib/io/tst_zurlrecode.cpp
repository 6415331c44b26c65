#include "corelib/io/zurlrecode_p.h"

#include "corelib/io/zurl.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int allOptionBits = ZUrl::FullyDecoded;

constexpr ushort encode(char c) { return ushort(0x200 | uchar(c)); }
constexpr ushort leave(char c) { return ushort(0x100 | uchar(c)); }
constexpr ushort decode(char c) { return ushort(uchar(c)); }

ZString t(const char *text)
{
    return ZoTest::fromEscapedUnits(text);
}

std::string show(const ZString &text)
{
    if (text.isNull())
        return "<null>";
    return ZoTest::toEscapedUnits(text);
}

// The caller pattern: the recoded text, or the input itself when nothing changed.
ZString recoded(const ZString &input, int options, const ushort *modifications = nullptr)
{
    ZString out;
    if (!zo_percentRecode(out, input.constBegin(), input.constEnd(), options, modifications))
        return input;
    return out;
}

struct RecodeCase
{
    const char *input;
    int options;
    std::vector<ushort> modifications; // without the terminating 0
    const char *expected;              // null: the input needs no change
};

void checkCases(const std::vector<RecodeCase> &cases)
{
    for (const RecodeCase &c : cases) {
        const ZString input = t(c.input);
        SCOPED_TRACE(show(input) + " options " + std::to_string(c.options));
        std::vector<ushort> mods = c.modifications;
        mods.push_back(0);

        // Appends after what the string holds, and leaves it alone when nothing changes.
        ZString appendTo = ZString::fromLatin1("pre:");
        const int n = zo_percentRecode(appendTo, input.constBegin(), input.constEnd(), c.options,
                                       c.modifications.empty() ? nullptr : mods.data());
        if (!c.expected) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(show(appendTo), "pre:");
        } else {
            const ZString expected = t(c.expected);
            EXPECT_EQ(n, expected.size());
            EXPECT_EQ(show(appendTo), "pre:" + show(expected));
        }
    }
}

} // namespace

TEST(ZUrlRecode, DecodesLeavesAndEncodesByTable)
{
    checkCases({
        {"", 0, {}, nullptr},
        {"abc-._~XYZ09", 0, {}, nullptr},
        {"%41", 0, {}, "A"},
        {"%2f", 0, {}, "%2F"},
        {"%2F", 0, {}, nullptr},
        {"%7e", 0, {}, "~"},
        {"%7E%7e", 0, {}, "~~"},
        {"!#$&'()*+,/:;=?@[]", 0, {}, nullptr},
        {"%21%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D", 0, {}, nullptr},
        {"a\"b<>\\^`{|}", 0, {}, "a%22b%3C%3E%5C%5E%60%7B%7C%7D"},
        // The hex digits of an escape that stays are upper-cased even after earlier output.
        {"{%3a%3A", 0, {}, "%7B%3A%3A"},
        {"%3a{", 0, {}, "%3A%7B"},
        {"\\u0001", 0, {}, "%01"},
        {"\\u007F", 0, {}, "%7F"},
        {"a\\u0000b\\u001F", 0, {}, "a%00b%1F"},
        // An escaped control character stays escaped, upper-cased.
        {"%01%0a", 0, {}, "%01%0A"},
        {"%25", 0, {}, nullptr},
        // The delimiter and reserved AsPercent bits act only through modification lists.
        {"a/b?c", ZUrl::DelimitersAsPercent | ZUrl::ReservedAsPercent, {}, nullptr},
    });
}

TEST(ZUrlRecode, Spaces)
{
    checkCases({
        {"a b", 0, {}, nullptr},
        {"a b", ZUrl::SpacesAsPercent, {}, "a%20b"},
        {"%20", 0, {}, " "},
        {"%20", ZUrl::SpacesAsPercent, {}, nullptr},
        {"a b", 0, {encode(' ')}, "a%20b"},
    });
}

TEST(ZUrlRecode, Utf8)
{
    checkCases({
        {"%C3%A9", 0, {}, "\\u00E9"},
        {"%c3%a9", 0, {}, "\\u00E9"},
        {"%C3%A9", ZUrl::UnicodeAsPercent, {}, nullptr},
        {"%c3%a9", ZUrl::UnicodeAsPercent, {}, "%C3%A9"},
        {"\\u00E9", 0, {}, nullptr},
        {"\\u00E9", ZUrl::UnicodeAsPercent, {}, "%C3%A9"},
        {"\\u0080\\u07FF", ZUrl::UnicodeAsPercent, {}, "%C2%80%DF%BF"},
        {"\\u0800\\uFFFF", ZUrl::UnicodeAsPercent, {}, "%E0%A0%80%EF%BF%BF"},
        {"%C2%80%DF%BF%E0%A0%80", 0, {}, "\\u0080\\u07FF\\u0800"},
        // Non-characters are scalar values and decode.
        {"%EF%BF%BF", 0, {}, "\\uFFFF"},
        {"%F0%9F%98%80", 0, {}, "\\uD83D\\uDE00"},
        {"%F4%8F%BF%BF", 0, {}, "\\uDBFF\\uDFFF"},
        {"\\uD83D\\uDE00", ZUrl::UnicodeAsPercent, {}, "%F0%9F%98%80"},
        // A lone surrogate is written from the unit itself; no decoder takes it back.
        {"\\uD800", ZUrl::UnicodeAsPercent, {}, "%ED%A0%80"},
        {"a\\uDC00b", ZUrl::UnicodeAsPercent, {}, "a%ED%B0%80b"},
        {"\\uD800x", ZUrl::UnicodeAsPercent, {}, "%ED%A0%80x"},
        {"\\uDE00\\uD83D", ZUrl::UnicodeAsPercent, {}, "%ED%B8%80%ED%A0%BD"},
        {"\\uD800", 0, {}, nullptr},
        // Invalid sequences stay encoded; what follows a bad lead is read on its own.
        {"%C3%41", 0, {}, "%C3A"},
        {"%E0%80%80", 0, {}, nullptr},
        {"%ED%A0%80", 0, {}, nullptr},
        {"%C1%81", 0, {}, nullptr},
        {"%F4%90%80%80", 0, {}, nullptr},
        {"%F5%80%80%80", 0, {}, nullptr},
        {"%80", 0, {}, nullptr},
        {"%e9", 0, {}, "%E9"},
        {"%C3", 0, {}, nullptr},
        {"%E2%82", 0, {}, nullptr},
        {"%C3%A9%A9", 0, {}, "\\u00E9%A9"},
        {"%E2%82%ac%E2%82", 0, {}, "\\u20AC%E2%82"},
        // Continuations must be written as escapes, not literally.
        {"%C3\\u00A9", 0, {}, nullptr},
    });
}

TEST(ZUrlRecode, MalformedPercentRepairsTheWholeInput)
{
    checkCases({
        {"100%", 0, {}, "100%25"},
        {"%", 0, {}, "%25"},
        {"%4", 0, {}, "%254"},
        {"%zz%41", 0, {}, "%25zz%2541"},
        {"%C3%A9%g", 0, {}, "%25C3%25A9%25g"},
        {"%41 %", ZUrl::SpacesAsPercent, {}, "%2541%20%25"},
        {"\\u00E9%", ZUrl::UnicodeAsPercent, {}, "%C3%A9%25"},
        // A '%' that the caller leaves or decodes is copied without looking ahead.
        {"%zz", 0, {leave('%')}, nullptr},
        {"%41", 0, {decode('%')}, nullptr},
    });
}

TEST(ZUrlRecode, ReservedDecodedAndModifications)
{
    checkCases({
        {"%7B", ZUrl::ReservedDecoded, {}, "{"},
        {"%22%3C%3E%5C%5E%60%7B%7C%7D", ZUrl::ReservedDecoded, {}, "\"<>\\^`{|}"},
        {"\"<>\\^`{|}", ZUrl::ReservedDecoded, {}, nullptr},
        {"%2F", ZUrl::ReservedDecoded, {}, nullptr},
        // Neither space nor DEL is among the reserved characters.
        {"%20\\u007F", ZUrl::ReservedDecoded | ZUrl::SpacesAsPercent, {}, "%20%7F"},
        {"a&b", 0, {encode('&')}, "a%26b"},
        {"%26", 0, {decode('&')}, "&"},
        {"%26&", 0, {leave('&')}, nullptr},
        // Entries apply in order: the later one for a character wins.
        {"a&b", 0, {encode('&'), leave('&')}, nullptr},
        {"%26", 0, {leave('&'), decode('&')}, "&"},
        {"%2F/", 0, {decode('/'), encode('/')}, "%2F%2F"},
        // Hex digits of a kept escape are never recoded on their own, even when encoded.
        {"%2A", 0, {encode('A')}, nullptr},
        {"%2aA", 0, {encode('A')}, "%2A%41"},
        {"{", ZUrl::ReservedDecoded, {encode('{')}, "%7B"},
    });
}

TEST(ZUrlRecode, PlainDecoder)
{
    checkCases({
        {"a%2Fb", ZUrl::FullyDecoded, {}, "a/b"},
        {"%C3%A9", ZUrl::FullyDecoded, {}, "\\uFFFD\\uFFFD"},
        {"%41%zz", ZUrl::FullyDecoded, {}, "%41%zz"},
        {"%", ZUrl::FullyDecoded, {}, "%"},
        {"abc\\u00E9 {}", ZUrl::FullyDecoded, {}, nullptr},
        {"%25%2525%7e%00", ZUrl::FullyDecoded, {}, "%%25~\\u0000"},
        {"%20", ZUrl::FullyDecoded, {}, " "},
        // The modification list is not used.
        {"a%41", ZUrl::FullyDecoded, {encode('a'), leave('A')}, "aA"},
        // Only exactly ZUrl::FullyDecoded selects the plain decoder.
        {"%C3%A9%2F", ZUrl::FullyDecoded & ~0x4000000, {}, nullptr},
    });
}

TEST(ZUrlRecode, SharedTargetIsDetached)
{
    const ZString original = ZString::fromLatin1("keep");
    ZString appendTo = original;
    const ZString input = t("%41 {");
    EXPECT_EQ(zo_percentRecode(appendTo, input.constBegin(), input.constEnd(), ZUrl::SpacesAsPercent,
                               nullptr),
              7);
    EXPECT_EQ(show(appendTo), "keepA%20%7B");
    EXPECT_EQ(show(original), "keep");
}

// Long non-ASCII input needs more room than the first estimate; compared with the UTF-8 codec.
TEST(ZUrlRecode, LongUnicodeAsPercentMatchesUtf8)
{
    std::mt19937 rng(7);
    const uint samples[] = {0xE9, 0x3B1, 0x800, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF, 'a', '/'};
    ZString input;
    for (int i = 0; i < 5000; ++i) {
        const uint cp = samples[rng() % (sizeof samples / sizeof *samples)];
        if (ZChar::requiresSurrogates(cp)) {
            input.append(ZChar(ZChar::highSurrogate(cp)));
            input.append(ZChar(ZChar::lowSurrogate(cp)));
        } else {
            input.append(ZChar(ushort(cp)));
        }
    }
    const ZByteArray utf8 = input.toUtf8();
    std::string expected;
    for (char ch : std::string(utf8.constData(), size_t(utf8.size()))) {
        const uchar b = uchar(ch);
        if (b < 0x80) {
            expected += char(b);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", b);
            expected += buf;
        }
    }
    ZString appendTo = ZString::fromLatin1("x");
    const int n = zo_percentRecode(appendTo, input.constBegin(), input.constEnd(), ZUrl::UnicodeAsPercent,
                                   nullptr);
    EXPECT_EQ(n, int(expected.size()));
    EXPECT_EQ(appendTo.toStdString(), "x" + expected);

    // And back: every sequence decodes to the original text.
    EXPECT_EQ(show(recoded(appendTo.mid(1), 0)), show(input));
}

namespace {

ZString randomText(std::mt19937 &rng)
{
    static const char ascii[] = " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~%%%";
    ZString text;
    const int length = int(rng() % 24);
    for (int i = 0; i < length; ++i) {
        switch (rng() % 8) {
        case 0:
            text.append(ZChar(ushort(rng() % 0x20)));
            break;
        case 1:
            text.append(ZChar(ushort(0x7F + rng() % 0x90)));
            break;
        case 2:
            text.append(ZChar(ushort(0x100 + rng() % 0xD700)));
            break;
        case 3: {
            const uint cp = 0x10000 + rng() % 0x100000;
            text.append(ZChar(ZChar::highSurrogate(cp)));
            text.append(ZChar(ZChar::lowSurrogate(cp)));
            break;
        }
        case 4:
            text.append(ZChar(ushort(0xD800 + rng() % 0x800)));
            break;
        case 5:
            text.append(ZChar(ushort(0xE000 + rng() % 0x2000)));
            break;
        default:
            text.append(ZChar(ushort(uchar(ascii[rng() % (sizeof ascii - 1)]))));
            break;
        }
    }
    return text;
}

// A lone surrogate comes back as three replacement characters, one for each of its bytes.
ZString withLoneSurrogatesReplaced(const ZString &text)
{
    ZString out;
    for (int i = 0; i < text.size(); ++i) {
        const ZChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (c.isSurrogate()) {
            out.append(ZString(3, ZChar(ushort(0xFFFD))));
        } else {
            out.append(c);
        }
    }
    return out;
}

bool wellFormedEscapes(const ZString &text)
{
    auto upperHex = [](ZChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F');
    };
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == ZChar('%')
                && (i + 2 >= text.size() || !upperHex(text.at(i + 1)) || !upperHex(text.at(i + 2))))
            return false;
    }
    return true;
}

} // namespace

// Text given decoded (every '%' escaped first, as the URL setters do) and recoded under any
// options and modification list decodes back to itself. ZUrl::UnicodeAsPercent output is first read
// back through the recoder, since the plain decoder does not decode UTF-8.
TEST(ZUrlRecode, RandomTextRoundTripsUnderEveryOptionCombination)
{
    std::mt19937 rng(20261217);
    static const char modifiable[] = " !\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~aZ0\x7F";
    for (int round = 0; round < 400; ++round) {
        const ZString text = randomText(rng);
        ZString escaped = text;
        escaped.replace(ZChar('%'), ZString::fromLatin1("%25"));

        std::vector<ushort> mods;
        if (round % 2) {
            for (int k = int(rng() % 6); k > 0; --k)
                mods.push_back(ushort((rng() % 3) << 8 | uchar(modifiable[rng() % (sizeof modifiable - 1)])));
        }
        mods.push_back(0);

        for (int bits = 0; bits < 128; ++bits) {
            const int options = bits << 20;
            ASSERT_EQ(options & ~allOptionBits, 0);
            SCOPED_TRACE(show(text) + " options " + std::to_string(options));

            const ZString encoded = recoded(escaped, options, mods.data());
            if (options == ZUrl::FullyDecoded) {
                ASSERT_EQ(show(encoded), show(text));
                continue;
            }
            ASSERT_TRUE(wellFormedEscapes(encoded)) << show(encoded);
            // Recoding is stable: its output needs no further change.
            ZString again;
            ASSERT_EQ(zo_percentRecode(again, encoded.constBegin(), encoded.constEnd(), options,
                                       mods.data()),
                      0)
                << show(encoded) << " -> " << show(again);

            if (options & ZUrl::UnicodeAsPercent) {
                ASSERT_EQ(show(recoded(recoded(encoded, 0), ZUrl::FullyDecoded)),
                          show(withLoneSurrogatesReplaced(text)));
            } else {
                ASSERT_EQ(show(recoded(encoded, ZUrl::FullyDecoded)), show(text));
            }
        }
    }
}

TEST(ZUrlRecode, Bytes)
{
    struct Case
    {
        ZByteArray bytes;
        const char *expected;
    };
    const Case cases[] = {
        {ZByteArray(), "<null>"},
        {ZByteArray(""), ""},
        {ZByteArray("abc"), "abc"},
        {ZByteArray("a\xE9"), "a%E9"},
        {ZByteArray("100%"), "100%"},
        {ZByteArray("%41\xFF\x80"), "%41%FF%80"},
        // Control bytes and NUL are copied, with or without bytes to encode.
        {ZByteArray("a\0b\x01", 4), "a\\u0000b\\u0001"},
        {ZByteArray("\0\xC3\x01", 3), "\\u0000%C3\\u0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const ZString result = zo_percentRecodeBytes(c.bytes);
        EXPECT_EQ(result.isNull(), c.bytes.isNull());
        EXPECT_EQ(show(result), c.bytes.isNull() ? std::string("<null>") : show(t(c.expected)));
    }
}

// The output grows while it is written: a text repeated many times must recode to the
// recoding of one copy repeated, whatever mix of shrinking and growing escapes it holds,
// at lengths that cross many growth steps.
TEST(ZUrlRecode, RepeatedTextRecodesToTheRepeatedRecoding)
{
    const char *const pieces[] = {
        "plain/ascii-path",
        "%41%e9%C3%A9 x",                // decodes, normalises, leaves an escape as it is
        "\\u00e9\\u4e2d\\ud83d\\ude00z", // up to nine characters out per unit in
        "a b\"<>^`{|}",                  // delimiters that get encoded
        "50% off",                       // malformed: every '%' is repaired
        "\\ud800x\\udfffy",              // lone surrogates
    };
    const int optionSets[] = {0, ZUrl::UnicodeAsPercent | ZUrl::SpacesAsPercent, ZUrl::ReservedDecoded,
                              ZUrl::FullyDecoded};
    for (const char *piece : pieces) {
        const ZString one = t(piece);
        for (int options : optionSets) {
            SCOPED_TRACE(show(one) + " options " + std::to_string(options));
            const ZString oneOut = recoded(one, options);
            for (int copies : {2, 33, 4000}) {
                ZString input;
                ZString expected = ZString::fromLatin1("pre");
                for (int i = 0; i < copies; ++i) {
                    input += one;
                    expected += oneOut;
                }
                ZString appendTo = ZString::fromLatin1("pre");
                const int n = zo_percentRecode(appendTo, input.constBegin(), input.constEnd(), options, nullptr);
                if (n == 0) {
                    EXPECT_TRUE(oneOut == one) << copies;
                    EXPECT_EQ(show(appendTo), "pre") << copies;
                } else {
                    EXPECT_EQ(n, expected.size() - 3) << copies;
                    EXPECT_TRUE(appendTo == expected) << copies;
                }
            }
        }
    }
}

namespace {

// Mostly plain URL text, with now and then an escape, a character some table encodes, a
// control or a unit above ASCII, so the first change falls anywhere in the text.
ZString mostlyPlainText(std::mt19937 &rng)
{
    static const char plain[] = "abcXYZ019-._~!$&'()*+,;=:@/?#[] ";
    static const char *const pieces[] = {"%41", "%7e", "%25", "%C3%A9", "%zz", "%4", "%", "\"", "<", "`",
                                         "{", "|", "^", "\\", "\x7f", "\x01", "\x1f"};
    ZString text;
    const int length = int(rng() % 32);
    for (int i = 0; i < length; ++i) {
        const unsigned kind = rng() % 20;
        if (kind < 16)
            text.append(ZChar(ushort(uchar(plain[rng() % (sizeof plain - 1)]))));
        else if (kind < 18)
            text.append(ZString::fromLatin1(pieces[rng() % (sizeof pieces / sizeof pieces[0])]));
        else if (kind < 19)
            text.append(ZChar(ushort(0xE9 + rng() % 0x3000)));
        else
            text.append(ZChar(ushort(0xD800 + rng() % 0x800)));
    }
    return text;
}

} // namespace

// A leading control character makes the recoder change the text from its first unit, so the
// recoding of "\x01" + text runs the whole pass; it must be "%01" followed by what the text
// alone recodes to (the text itself when the recoder reports no change).
TEST(ZUrlRecode, UnchangedTextIsFoundAsTheFullPassWouldFindIt)
{
    static const char modifiable[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~aZ0\x7F";
    std::vector<ZString> texts = {
        t(""), t("abc"), t("a b"), t("a\"b"), t("%"), t("%41"), t("%7e"), t("%C3%A9"), t("caf%C3%A9"),
        t("x%zz"), t("a`b"), t("\\u00e9t\\u00e9"), t("p\\ud800q"), t("\\ud83d\\ude00"), t("end\\u007f"),
        t("/path/to?q=1#f"), t("[::1]"), t("{x}|y^z<w>"),
    };
    std::mt19937 rng(20261218u);
    for (int i = 0; i < 300; ++i)
        texts.push_back(mostlyPlainText(rng));

    const ZString lead = t("\\u0001");
    for (size_t i = 0; i < texts.size(); ++i) {
        const ZString &text = texts[i];
        std::vector<ushort> mods;
        for (int k = int(i % 4) * 2; k > 0; --k)
            mods.push_back(ushort((rng() % 3) << 8 | uchar(modifiable[rng() % (sizeof modifiable - 1)])));
        mods.push_back(0);
        const ZString led = lead + text;
        for (int bits = 0; bits < 128; ++bits) {
            const int options = bits << 20;
            if (options == ZUrl::FullyDecoded)
                continue;
            SCOPED_TRACE(show(text) + " options " + std::to_string(options) + " modifications "
                         + std::to_string(mods.size() - 1));
            const ushort *m = mods.size() > 1 ? mods.data() : nullptr;
            ZString whole;
            ASSERT_GT(zo_percentRecode(whole, led.constBegin(), led.constEnd(), options, m), 0);
            ASSERT_EQ(show(whole), "%01" + ZoTest::toEscapedUnits(recoded(text, options, m)));
        }
    }
}

// Long results come in a block of their own size, and one left mostly unused is swapped for
// an exact copy: the text, the count and an existing prefix must come through every path
// (decoding to a third, to most of the input, encoding that grows, appending).
TEST(ZUrlRecode, LongTextsKeepTheirResult)
{
    const int n = 40000;
    const ZString escapes = ZString::fromLatin1("%41").repeated(n);
    const ZString letters = ZString::fromLatin1("A").repeated(n);
    const ZString mixed = ZString::fromLatin1("ab%41").repeated(n);
    const ZString mixedDecoded = ZString::fromLatin1("abA").repeated(n);
    const ZString spaces = ZString::fromLatin1("a b").repeated(n);
    const ZString spacesEncoded = ZString::fromLatin1("a%20b").repeated(n);
    const struct
    {
        const char *name;
        const ZString &input;
        int options;
        const ZString &expected;
    } cases[] = {
        {"decode to a third", escapes, 0, letters},
        {"plain decode to a third", escapes, ZUrl::FullyDecoded, letters},
        {"decode to most", mixed, 0, mixedDecoded},
        {"encode growing", spaces, ZUrl::SpacesAsPercent, spacesEncoded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const ZString &prefix : {ZString(), ZString::fromLatin1("x:")}) {
            ZString out = prefix;
            const int appended = zo_percentRecode(out, c.input.constBegin(), c.input.constEnd(), c.options, nullptr);
            EXPECT_EQ(appended, c.expected.size());
            EXPECT_EQ(out, prefix + c.expected);
        }
    }
}
