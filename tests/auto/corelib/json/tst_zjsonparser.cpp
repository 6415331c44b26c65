// JSON text parser: errors with their offsets, the binary form it writes, string
// decoding, and agreement with two independent parsers on random documents.

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zstringlist.h"

#include "../../../shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

ZByteArray bytesOf(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

struct ParseResult
{
    ZJsonDocument doc;
    ZJsonParseError error;
};

ParseResult parse(const std::string &text)
{
    ParseResult r;
    r.error.offset = -1;
    r.error.error = ZJsonParseError::DocumentTooBig;
    r.doc = ZJsonDocument::fromJson(bytesOf(text), &r.error);
    return r;
}

// Little-endian words of a document's binary form, read without the library's helpers.
struct Block
{
    explicit Block(const ZJsonDocument &doc) : bytes(doc.toBinaryData()) {}
    uint word(int off) const
    {
        EXPECT_LE(off + 4, bytes.size());
        uint w = 0;
        if (off + 4 <= bytes.size())
            std::memcpy(&w, bytes.constData() + off, 4);
        return w;
    }
    ushort shortAt(int off) const
    {
        ushort s = 0;
        std::memcpy(&s, bytes.constData() + off, 2);
        return s;
    }
    // Root record fields.
    uint size() const { return word(8); }
    uint length() const { return word(12) >> 1; }
    bool isObject() const { return word(12) & 1; }
    uint tableOffset() const { return word(16); }
    uint slot(int i) const { return word(8 + int(tableOffset()) + 4 * i); }

    ZByteArray bytes;
};

uint typeOf(uint word) { return word & 7; }
bool latinOrInt(uint word) { return word & 8; }
int field(uint word) { return int(word) >> 5; }

} // namespace

// Every error code, with the offset at which reading stopped.
TEST(ZJsonParser, ErrorsWithOffsets)
{
    struct Case {
        const char *name;
        std::string text;
        ZJsonParseError::ErrorCode code;
        int offset;
    };
    using E = ZJsonParseError;
    const Case cases[] = {
        {"empty input", "", E::ValueIllegal, 0},
        {"blanks only", "   ", E::ValueIllegal, 3},
        {"top-level number", "1", E::ValueIllegal, 1},
        {"top-level literal", "true", E::ValueIllegal, 1},
        {"top-level string", "\"a\"", E::ValueIllegal, 1},
        {"bare byte-order mark", "\xef\xbb\xbf", E::ValueIllegal, 1},
        {"unterminated object", "{", E::ObjectNotTerminated, 1},
        {"members without comma", "{\"a\":1 \"b\":2}", E::ObjectNotTerminated, 8},
        {"object with stray token", "{\"a\":1,x}", E::ObjectNotTerminated, 8},
        {"missing colon", "{\"a\" 1}", E::NameSeparatorMissing, 6},
        {"unterminated array", "[", E::ArrayNotTerminated, 1},
        {"array ends after comma", "[1,", E::NumberAtEnd, 3},
        {"array ends after value and blank", "[1 ", E::ArrayNotTerminated, 3},
        {"elements without comma", "[1 2]", E::ValueSeparatorMissing, 4},
        {"truncated true", "[true", E::ValueIllegal, 2},
        {"truncated null", "[null", E::ValueIllegal, 2},
        {"truncated false", "[false", E::ValueIllegal, 2},
        {"misspelt literal", "[nul1]", E::ValueIllegal, 2},
        {"capital literal", "[True]", E::NumberIllegal, 1},
        {"number at end", "[1", E::NumberAtEnd, 2},
        {"value missing at end", "{\"a\":", E::NumberAtEnd, 5},
        {"empty element", "[1,,2]", E::NumberIllegal, 3},
        {"lone minus", "[-]", E::NumberIllegal, 2},
        {"leading plus", "[+1]", E::NumberIllegal, 1},
        {"exponent without digits", "[1e]", E::NumberIllegal, 3},
        {"overflowing exponent", "[1e400]", E::NumberIllegal, 6},
        {"hexadecimal", "[0x10]", E::ValueSeparatorMissing, 3},
        {"leading zero", "[01]", E::ValueSeparatorMissing, 3},
        {"unknown escape refused above ASCII", "[\"\\\xc3\xa9\"]", E::EscapeIllegal, 4},
        {"short unicode escape", "[\"\\u12\"]", E::EscapeIllegal, 7},
        {"bad hex digit", "[\"\\u12g4\"]", E::EscapeIllegal, 7},
        {"escape at end", "[\"\\", E::EscapeIllegal, 3},
        {"overlong NUL", "[\"\xc0\x80\"]", E::Utf8Illegal, 2},
        {"encoded surrogate", "[\"\xed\xa0\x80\"]", E::Utf8Illegal, 2},
        {"lead byte above F4", "[\"\xf5\x80\x80\x80\"]", E::Utf8Illegal, 2},
        {"above U+10FFFF", "[\"\xf4\x90\x80\x80\"]", E::Utf8Illegal, 2},
        {"stray continuation", "[\"\x80\"]", E::Utf8Illegal, 2},
        {"truncated sequence", "[\"\xe2\x82\"]", E::Utf8Illegal, 2},
        {"sequence cut by end", "[\"\xe2\x82", E::Utf8Illegal, 2},
        {"unterminated string", "[\"a", E::StringNotTerminated, 3},
        {"string ends input", "[\"a\"", E::StringNotTerminated, 4},
        {"wide string ends input", "[\"\xe2\x82\xac\"", E::StringNotTerminated, 6},
        {"trailing comma in array", "[1,]", E::ValueMissingAfterComma, 4},
        {"trailing comma in object", "{\"a\":1,}", E::ValueMissingAfterComma, 8},
        {"comma before bracket", "[1,\n]", E::ValueMissingAfterComma, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = parse(c.text);
        EXPECT_TRUE(r.doc.isNull());
        EXPECT_EQ(r.error.error, c.code);
        EXPECT_EQ(r.error.offset, c.offset);
    }
}

TEST(ZJsonParser, ErrorTexts)
{
    using E = ZJsonParseError;
    const struct {
        E::ErrorCode code;
        const char *text;
    } cases[] = {
        {E::NoParseError, "no error occurred"},
        {E::ObjectNotTerminated, "unterminated object"},
        {E::NameSeparatorMissing, "missing name separator"},
        {E::ArrayNotTerminated, "unterminated array"},
        {E::ValueSeparatorMissing, "missing value separator"},
        {E::ValueIllegal, "illegal value"},
        {E::NumberAtEnd, "invalid termination by number"},
        {E::NumberIllegal, "illegal number"},
        {E::EscapeIllegal, "invalid escape sequence"},
        {E::Utf8Illegal, "invalid UTF8 string"},
        {E::StringNotTerminated, "unterminated string"},
        {E::ValueMissingAfterComma, "object is missing after a comma"},
        {E::NestingTooDeep, "too deeply nested document"},
        {E::DocumentTooBig, "too large document"},
        {E::ErrorCode(14), ""},
    };
    for (const auto &c : cases) {
        E e;
        e.offset = 0;
        e.error = c.code;
        EXPECT_EQ(e.errorString(), ZString::fromLatin1(c.text)) << int(c.code);
    }
}

TEST(ZJsonParser, SuccessClearsTheErrorAndIgnoresTrailingBytes)
{
    const char *texts[] = {"[ 1 , 2 ] trailing } garbage", "[1,2]", "\xef\xbb\xbf[1,2]",
                           " \t\r\n[1,2]\n", "[1,2]]"};
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        const ParseResult r = parse(t);
        ASSERT_TRUE(r.doc.isArray());
        EXPECT_EQ(r.error.error, ZJsonParseError::NoParseError);
        EXPECT_EQ(r.error.offset, 0);
        const ZJsonArray a = r.doc.array();
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(a.at(0).toDouble(), 1.0);
        EXPECT_EQ(a.at(1).toDouble(), 2.0);
    }
    // No error record at all.
    EXPECT_TRUE(ZJsonDocument::fromJson("[1]", nullptr).isArray());
    EXPECT_TRUE(ZJsonDocument::fromJson("[", nullptr).isNull());
}

TEST(ZJsonParser, NestingIsCappedAt1024)
{
    for (int depth : {1024, 1025}) {
        const std::string open(size_t(depth), '[');
        const std::string close(size_t(depth), ']');
        const ParseResult r = parse(open + close);
        if (depth == 1024) {
            EXPECT_TRUE(r.doc.isArray());
            // Every level holds the next one.
            ZJsonArray a = r.doc.array();
            int levels = 1;
            while (a.size() == 1) {
                a = a.at(0).toArray();
                ++levels;
            }
            EXPECT_EQ(levels, 1024);
        } else {
            EXPECT_EQ(r.error.error, ZJsonParseError::NestingTooDeep);
            EXPECT_EQ(r.error.offset, 1025);
        }
    }
    // Objects count towards the same limit.
    std::string mixed;
    for (int i = 0; i < 512; ++i)
        mixed += "{\"k\":[";
    mixed += "{";
    ParseResult r = parse(mixed);
    EXPECT_EQ(r.error.error, ZJsonParseError::NestingTooDeep);
    mixed.pop_back();
    mixed += "0";
    for (int i = 0; i < 512; ++i)
        mixed += "]}";
    r = parse(mixed);
    EXPECT_TRUE(r.doc.isObject());
}

// A value whose offset in its record would not fit the 27-bit field.
TEST(ZJsonParser, DocumentTooBig)
{
    // Each empty array takes 12 bytes of the root's payload for 3 bytes of text.
    const int fits = (134217727 - 12 + 11) / 12;
    std::string text(size_t(1 + 3 * fits), '[');
    for (int i = 0; i < fits; ++i)
        std::memcpy(&text[size_t(1 + 3 * i)], "[],", 3);
    text += "[]]";
    const ParseResult r = parse(text);
    EXPECT_TRUE(r.doc.isNull());
    EXPECT_EQ(r.error.error, ZJsonParseError::DocumentTooBig);
    EXPECT_EQ(r.error.offset, 1 + 3 * fits + 1);
}

TEST(ZJsonParser, EmptyContainersHaveNoTable)
{
    for (const char *t : {"[]", "{}", " [ ] ", "{ }"}) {
        SCOPED_TRACE(t);
        const Block b(ZJsonDocument::fromJson(t));
        ASSERT_EQ(b.bytes.size(), 20);
        EXPECT_EQ(b.bytes.left(4), ZByteArray("zbjs"));
        EXPECT_EQ(b.word(4), 1u);
        EXPECT_EQ(b.size(), 12u);
        EXPECT_EQ(b.length(), 0u);
        EXPECT_EQ(b.tableOffset(), 0u);
        EXPECT_EQ(b.isObject(), t[std::strspn(t, " ")] == '{');
    }
}

TEST(ZJsonParser, NumbersInlineOrEightBytes)
{
    struct Case {
        const char *text;
        bool inlineInt;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0}, {"-0", true, 0}, {"42", true, 42},
        {"33554431", true, 33554431}, {"-33554431", true, -33554431},
        {"33554432", false, 33554432}, {"-33554432", false, -33554432},
        {"0.5", false, 0.5}, {"1.0", false, 1.0}, {"2e3", false, 2000},
        {"-1.5E-3", false, -0.0015}, {"1.7976931348623157e308", false, 1.7976931348623157e308},
        {"4.9e-324", false, 4.9e-324}, {"123456789012345678901234567890", false, 1.2345678901234568e29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZJsonDocument doc = ZJsonDocument::fromJson(bytesOf(std::string("[") + c.text + "]"));
        ASSERT_TRUE(doc.isArray());
        const Block b(doc);
        const uint w = b.slot(0);
        EXPECT_EQ(typeOf(w), 2u);
        EXPECT_EQ(latinOrInt(w), c.inlineInt);
        if (c.inlineInt) {
            EXPECT_EQ(field(w), int(c.value));
            // Inline numbers take no payload: head and one slot.
            EXPECT_EQ(b.size(), 16u);
        } else {
            double d;
            std::memcpy(&d, b.bytes.constData() + 8 + field(w), 8);
            EXPECT_EQ(d, c.value);
            EXPECT_EQ(field(w) % 4, 0);
        }
        EXPECT_EQ(doc.array().at(0).toDouble(), c.value);
    }
    // The sign of an inline zero is not kept.
    EXPECT_FALSE(std::signbit(ZJsonDocument::fromJson("[-0]").array().at(0).toDouble()));
    EXPECT_TRUE(std::signbit(ZJsonDocument::fromJson("[-0.0]").array().at(0).toDouble()));
}

// String bodies, their decoded units and the stored form.
TEST(ZJsonParser, StringsDecodeToUnits)
{
    struct Case {
        const char *name;
        std::string body;
        std::u16string units;
        bool latin1;
    };
    const Case cases[] = {
        {"plain", "abc", u"abc", true},
        {"empty", "", u"", true},
        {"short escapes", "\\\"\\\\\\/\\b\\f\\n\\r\\t", u"\"\\/\b\f\n\r\t", true},
        {"unknown ASCII escape is the byte", "\\q\\a", u"qa", true},
        {"escaped Latin-1", "\\u00e9", u"\u00e9", true},
        {"escaped upper-case hex", "\\u00E9\\u00Ff", u"\u00e9\u00ff", true},
        {"escaped euro", "\\u20ac", u"\u20ac", false},
        {"escaped pair", "\\ud83d\\ude00", u"\U0001F600", false},
        {"lone escaped surrogate kept", "x\\ud800y", std::u16string(u"x") + char16_t(0xd800) + u"y", false},
        {"escaped NUL", "a\\u0000b", std::u16string(u"a") + char16_t(0) + u"b", true},
        {"raw two-byte", "\xc3\xa9", u"\u00e9", true},
        {"raw three-byte", "\xe2\x82\xac", u"\u20ac", false},
        {"raw four-byte", "\xf0\x9f\x98\x80", u"\U0001F600", false},
        {"raw U+FFFE accepted", "\xef\xbf\xbe", u"\ufffe", false},
        {"raw control byte accepted", "\x01\x1f", u"\x01\x1f", true},
        {"Latin-1 then wide", "\xc3\xa9z\xe2\x82\xac", u"\u00e9z\u20ac", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZJsonDocument doc = ZJsonDocument::fromJson(bytesOf("[\"" + c.body + "\"]"));
        ASSERT_TRUE(doc.isArray());
        const Block b(doc);
        EXPECT_EQ(typeOf(b.slot(0)), 3u);
        EXPECT_EQ(latinOrInt(b.slot(0)), c.latin1);
        const ZString s = doc.array().at(0).toString();
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())),
                  c.units);
    }
}

// Latin-1 texts count at most 32767 units; the first pass stops at 32768 input bytes.
TEST(ZJsonParser, LongStringsChangeForm)
{
    struct Case {
        int count;
        const char *unit;
        int units;
        bool latin1;
    };
    const Case cases[] = {
        {32767, "a", 32767, true},
        {32768, "a", 32768, false},
        {16383, "\xc3\xa9", 16383, true},
        {40000, "\xc3\xa9", 40000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        std::string body;
        for (int i = 0; i < c.count; ++i)
            body += c.unit;
        const ZJsonDocument doc = ZJsonDocument::fromJson(bytesOf("[\"" + body + "\"]"));
        ASSERT_TRUE(doc.isArray());
        EXPECT_EQ(latinOrInt(Block(doc).slot(0)), c.latin1);
        const ZString s = doc.array().at(0).toString();
        ASSERT_EQ(s.size(), c.units);
        EXPECT_EQ(s.at(c.units - 1).unicode(), ushort(std::strlen(c.unit) == 1 ? 'a' : 0xe9));
    }
}

TEST(ZJsonParser, MembersSortedAndLaterDuplicateWins)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson(
        "{\"b\":1,\"a\":2,\"\xc3\xa9\":3,\"\xe2\x82\xac\":4,\"ab\":5,\"A\":6,"
        "\"\xe2\x82\xac\":7,\"a\":8}");
    ASSERT_TRUE(doc.isObject());
    const ZJsonObject o = doc.object();
    const ZStringList keys = o.keys();
    const ZStringList expected = {ZString("A"), ZString("a"), ZString("ab"), ZString("b"),
                                  ZString::fromUtf8("\xc3\xa9"), ZString::fromUtf8("\xe2\x82\xac")};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(o.value("a").toDouble(), 8.0);
    EXPECT_EQ(o.value(ZString::fromUtf8("\xe2\x82\xac")).toDouble(), 7.0);
    EXPECT_EQ(o.value("b").toDouble(), 1.0);
    // The table holds one slot per key although eight members were read.
    EXPECT_EQ(Block(doc).length(), 6u);
    // Keys differing after an embedded NUL are distinct.
    const ZJsonObject n = ZJsonDocument::fromJson("{\"a\\u0000b\":1,\"a\\u0000c\":2,\"a\":3}").object();
    EXPECT_EQ(n.size(), 3);
}

TEST(ZJsonParser, ManyMembersAndElements)
{
    // Past the 64 entries kept in place, in reverse order so every insertion moves the list.
    std::string text = "{";
    for (int i = 999; i >= 0; --i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%04d", i);
        text += std::string("\"") + key + "\":[" + std::to_string(i) + "," + std::to_string(i) + ".5]";
        text += i ? "," : "}";
    }
    const ZJsonObject o = ZJsonDocument::fromJson(bytesOf(text)).object();
    ASSERT_EQ(o.size(), 1000);
    const ZStringList keys = o.keys();
    for (int i = 0; i < 1000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%04d", i);
        ASSERT_EQ(keys.at(i), ZString::fromLatin1(key));
        const ZJsonArray a = o.value(keys.at(i)).toArray();
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(a.at(0).toDouble(), double(i));
        EXPECT_EQ(a.at(1).toDouble(), i + 0.5);
    }
}

TEST(ZJsonParser, LiteralsAndNesting)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson(
        "[null,true,false,{\"x\":[{}],\"y\":null},[[]],\"s\"]");
    ASSERT_TRUE(doc.isArray());
    const ZJsonArray a = doc.array();
    ASSERT_EQ(a.size(), 6);
    EXPECT_TRUE(a.at(0).isNull());
    EXPECT_EQ(a.at(1), ZJsonValue(true));
    EXPECT_EQ(a.at(2), ZJsonValue(false));
    const ZJsonObject o = a.at(3).toObject();
    EXPECT_EQ(o.size(), 2);
    EXPECT_TRUE(o.value("x").toArray().at(0).isObject());
    EXPECT_TRUE(o.value("y").isNull());
    EXPECT_TRUE(a.at(4).toArray().at(0).toArray().isEmpty());
    EXPECT_EQ(a.at(5).toString(), ZString("s"));
    // The parsed block is valid binary JSON as it stands.
    EXPECT_EQ(ZJsonDocument::fromBinaryData(doc.toBinaryData()), doc);
    EXPECT_EQ(ZJsonDocument::fromBinaryData(doc.toBinaryData()).toBinaryData(), doc.toBinaryData());
}

// ---------------------------------------------------------------------------------------
// Agreement with RapidJSON and nlohmann-json.

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <random>
#include <set>

namespace {

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

// Random JSON text that all three parsers must accept: no lone surrogates, no raw
// control characters, unique keys (RapidJSON keeps duplicates).
class DocumentGenerator
{
public:
    explicit DocumentGenerator(unsigned seed) : rng(seed) {}

    std::string document()
    {
        std::string out;
        space(out);
        if (pick(2))
            array(out, 0);
        else
            object(out, 0);
        space(out);
        return out;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void space(std::string &out)
    {
        static const char blanks[] = {' ', '\t', '\n', '\r'};
        while (pick(4) == 0)
            out += blanks[pick(4)];
    }

    char32_t character()
    {
        switch (pick(6)) {
        case 0: return char32_t(0x20 + pick(0x5f));
        case 1: return char32_t(pick(0x20));
        case 2: return char32_t(0x80 + pick(0x80));
        case 3: return char32_t(0x100 + pick(0xd800 - 0x100));
        case 4: return char32_t(0xe000 + pick(0x2000));
        default: return char32_t(0x10000 + pick(0x100000));
        }
    }

    // The decoded text, written with a random mix of raw bytes and escapes.
    void string(std::string &out, std::u32string text)
    {
        out += '"';
        for (char32_t c : text) {
            const bool mustEscape = c < 0x20 || c == '"' || c == '\\';
            if (!mustEscape && pick(3)) {
                appendUtf8(out, c);
                continue;
            }
            static const char shortForms[] = "\"\\/\b\f\n\r\t";
            static const char shortNames[] = "\"\\/bfnrt";
            const char *sf = c < 0x80 && c ? std::strchr(shortForms, int(c)) : nullptr;
            char buf[16];
            if (sf && pick(2)) {
                out += '\\';
                out += shortNames[sf - shortForms];
            } else if (c >= 0x10000) {
                const unsigned v = unsigned(c) - 0x10000;
                std::snprintf(buf, sizeof buf, pick(2) ? "\\u%04x\\u%04x" : "\\u%04X\\u%04X",
                              0xd800 + (v >> 10), 0xdc00 + (v & 0x3ff));
                out += buf;
            } else {
                std::snprintf(buf, sizeof buf, pick(2) ? "\\u%04x" : "\\u%04X", unsigned(c));
                out += buf;
            }
        }
        out += '"';
    }

    std::u32string text()
    {
        std::u32string t;
        const int n = pick(50) == 0 ? 20000 + pick(30000) : pick(12);
        for (int i = 0; i < n; ++i)
            t += character();
        return t;
    }

    void number(std::string &out)
    {
        char buf[64];
        switch (pick(7)) {
        case 0: std::snprintf(buf, sizeof buf, "%d", pick(2001) - 1000); break;
        case 1: std::snprintf(buf, sizeof buf, "%d", (1 << 25) - 2 + pick(4)); break;
        case 2: std::snprintf(buf, sizeof buf, "-%d", (1 << 25) - 2 + pick(4)); break;
        case 3: std::snprintf(buf, sizeof buf, "%lld", (long long)(rng() % 4000000000000000000ull) - 2000000000000000000ll); break;
        case 4: std::snprintf(buf, sizeof buf, "%.*g", 1 + pick(17),
                              std::uniform_real_distribution<double>(-1e6, 1e6)(rng)); break;
        case 5: std::snprintf(buf, sizeof buf, "%d.%03d%c%c%d", pick(100), pick(1000),
                              "eE"[pick(2)], "+-"[pick(2)], pick(300)); break;
        default: std::snprintf(buf, sizeof buf, "%de%d", pick(10), pick(20)); break;
        }
        out += buf;
    }

    void value(std::string &out, int depth)
    {
        switch (pick(depth < 5 ? 8 : 6)) {
        case 0: out += "null"; break;
        case 1: out += pick(2) ? "true" : "false"; break;
        case 2:
        case 3: number(out); break;
        case 4:
        case 5: string(out, text()); break;
        case 6: array(out, depth + 1); break;
        default: object(out, depth + 1); break;
        }
    }

    void array(std::string &out, int depth)
    {
        out += '[';
        space(out);
        const int n = pick(8);
        for (int i = 0; i < n; ++i) {
            if (i) {
                out += ',';
                space(out);
            }
            value(out, depth);
            space(out);
        }
        out += ']';
    }

    void object(std::string &out, int depth)
    {
        out += '{';
        space(out);
        const int n = pick(8);
        std::set<std::u32string> keys;
        for (int i = 0; i < n; ++i) {
            std::u32string key = text();
            if (key.size() > 8)
                key.resize(8);
            if (!keys.insert(key).second)
                continue;
            if (keys.size() > 1) {
                out += ',';
                space(out);
            }
            string(out, key);
            space(out);
            out += ':';
            space(out);
            value(out, depth);
            space(out);
        }
        out += '}';
    }

    std::mt19937 rng;
};

std::string utf8(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

::testing::AssertionResult sameAsNlohmann(const ZJsonValue &v, const nlohmann::json &n,
                                          const std::string &path)
{
    auto fail = [&](const char *what) {
        return ::testing::AssertionFailure() << what << " differs at " << path;
    };
    switch (v.type()) {
    case ZJsonValue::Null:
        return n.is_null() ? ::testing::AssertionSuccess() : fail("null");
    case ZJsonValue::Bool:
        return n.is_boolean() && n.get<bool>() == v.toBool() ? ::testing::AssertionSuccess() : fail("bool");
    case ZJsonValue::Double:
        return n.is_number() && n.get<double>() == v.toDouble() ? ::testing::AssertionSuccess()
                                                                 : fail("number");
    case ZJsonValue::String:
        return n.is_string() && n.get<std::string>() == utf8(v.toString()) ? ::testing::AssertionSuccess()
                                                                           : fail("string");
    case ZJsonValue::Array: {
        const ZJsonArray a = v.toArray();
        if (!n.is_array() || size_t(a.size()) != n.size())
            return fail("array");
        for (int i = 0; i < a.size(); ++i) {
            auto r = sameAsNlohmann(a.at(i), n[size_t(i)], path + "/" + std::to_string(i));
            if (!r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }
    case ZJsonValue::Object: {
        const ZJsonObject o = v.toObject();
        if (!n.is_object() || size_t(o.size()) != n.size())
            return fail("object");
        for (auto it = n.begin(); it != n.end(); ++it) {
            auto r = sameAsNlohmann(o.value(ZString::fromUtf8(it.key().data(), int(it.key().size()))),
                                    it.value(), path + "/" + it.key());
            if (!r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }
    default:
        return fail("kind");
    }
}

::testing::AssertionResult sameAsRapid(const ZJsonValue &v, const rapidjson::Value &r,
                                       const std::string &path)
{
    auto fail = [&](const char *what) {
        return ::testing::AssertionFailure() << what << " differs at " << path;
    };
    switch (v.type()) {
    case ZJsonValue::Null:
        return r.IsNull() ? ::testing::AssertionSuccess() : fail("null");
    case ZJsonValue::Bool:
        return r.IsBool() && r.GetBool() == v.toBool() ? ::testing::AssertionSuccess() : fail("bool");
    case ZJsonValue::Double:
        return r.IsNumber() && r.GetDouble() == v.toDouble() ? ::testing::AssertionSuccess()
                                                             : fail("number");
    case ZJsonValue::String:
        return r.IsString() && std::string(r.GetString(), r.GetStringLength()) == utf8(v.toString())
                   ? ::testing::AssertionSuccess()
                   : fail("string");
    case ZJsonValue::Array: {
        const ZJsonArray a = v.toArray();
        if (!r.IsArray() || a.size() != int(r.Size()))
            return fail("array");
        for (int i = 0; i < a.size(); ++i) {
            auto res = sameAsRapid(a.at(i), r[rapidjson::SizeType(i)], path + "/" + std::to_string(i));
            if (!res)
                return res;
        }
        return ::testing::AssertionSuccess();
    }
    case ZJsonValue::Object: {
        const ZJsonObject o = v.toObject();
        if (!r.IsObject() || o.size() != int(r.MemberCount()))
            return fail("object");
        for (auto it = r.MemberBegin(); it != r.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            auto res = sameAsRapid(o.value(ZString::fromUtf8(key.data(), int(key.size()))), it->value,
                                   path + "/" + key);
            if (!res)
                return res;
        }
        return ::testing::AssertionSuccess();
    }
    default:
        return fail("kind");
    }
}

ZJsonValue rootOf(const ZJsonDocument &doc)
{
    return doc.isArray() ? ZJsonValue(doc.array()) : ZJsonValue(doc.object());
}

} // namespace

// Random documents read to the values both oracles read, and the text written back reads
// equal in both (and in ours).
TEST(ZJsonParser, RandomDocumentsAgreeWithOracles)
{
    DocumentGenerator gen(20261217);
    for (int i = 0; i < 300; ++i) {
        const std::string text = gen.document();
        SCOPED_TRACE("document " + std::to_string(i) + ": " + text.substr(0, 200));
        ZJsonParseError error;
        const ZJsonDocument doc = ZJsonDocument::fromJson(bytesOf(text), &error);
        ASSERT_EQ(error.error, ZJsonParseError::NoParseError) << "at " << error.offset;
        const nlohmann::json n = nlohmann::json::parse(text);
        rapidjson::Document r;
        r.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        ASSERT_FALSE(r.HasParseError());
        EXPECT_TRUE(sameAsNlohmann(rootOf(doc), n, ""));
        EXPECT_TRUE(sameAsRapid(rootOf(doc), r, ""));

        for (ZJsonDocument::JsonFormat format : {ZJsonDocument::CompactText, ZJsonDocument::IndentedText}) {
            const ZByteArray written = doc.toJson(format);
            const std::string w(written.constData(), size_t(written.size()));
            EXPECT_TRUE(nlohmann::json::accept(w));
            EXPECT_TRUE(sameAsNlohmann(rootOf(doc), nlohmann::json::parse(w, nullptr, false), ""));
            rapidjson::Document rw;
            rw.Parse<rapidjson::kParseFullPrecisionFlag>(w.data(), w.size());
            ASSERT_FALSE(rw.HasParseError());
            EXPECT_TRUE(sameAsRapid(rootOf(doc), rw, ""));
            EXPECT_EQ(ZJsonDocument::fromJson(written), doc);
        }
    }
}

// Where RFC 8259 and the two oracles disagree with this parser, by the parser's rules.
TEST(ZJsonParser, DifferencesFromOracles)
{
    using E = ZJsonParseError;
    struct Case {
        const char *name;
        std::string text;
        E::ErrorCode ours;
        bool nlohmannAccepts;
        bool rapidAccepts;
        const char *reason;
    };
    const Case cases[] = {
        {"top-level scalar", "1", E::ValueIllegal, true, true, "the top level must be a container"},
        {"top-level string", "\"a\"", E::ValueIllegal, true, true, "the top level must be a container"},
        {"trailing text", "[1] x", E::NoParseError, false, false, "bytes after the top-level value are not read"},
        {"unknown escape", "[\"\\a\"]", E::NoParseError, false, false, "other ASCII escapes stand for themselves"},
        {"lone high surrogate escape", "[\"\\ud800\"]", E::NoParseError, false, false, "escapes are taken as single units"},
        {"reversed surrogate escapes", "[\"\\udd1e\\ud834\"]", E::NoParseError, false, false, "escapes are taken as single units"},
        {"raw control byte", "[\"\x01\"]", E::NoParseError, false, false, "raw control characters are accepted"},
        {"fraction without digits", "[1.]", E::NoParseError, false, false, "the number text goes to the double reader as it stands"},
        {"fraction without integer", "[.5]", E::NoParseError, false, false, "the number text goes to the double reader as it stands"},
        {"nesting of 1025", std::string(1025, '[') + std::string(1025, ']'), E::NestingTooDeep, true, true, "nesting is capped at 1024"},
        {"overlong encoding", "[\"\xc0\x80\"]", E::Utf8Illegal, false, true, "RapidJSON does not check UTF-8 unless asked"},
        {"encoded surrogate", "[\"\xed\xa0\x80\"]", E::Utf8Illegal, false, true, "RapidJSON does not check UTF-8 unless asked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.reason);
        EXPECT_EQ(parse(c.text).error.error, c.ours);
        EXPECT_EQ(nlohmann::json::accept(c.text), c.nlohmannAccepts);
        rapidjson::Document r;
        r.Parse(c.text.data(), c.text.size());
        EXPECT_EQ(!r.HasParseError(), c.rapidAccepts);
    }
    // Duplicate keys: the later member wins, as in nlohmann-json; RapidJSON keeps both.
    const std::string dup = "{\"a\":1,\"a\":2}";
    EXPECT_EQ(ZJsonDocument::fromJson(bytesOf(dup)).object().value("a").toDouble(), 2.0);
    EXPECT_EQ(nlohmann::json::parse(dup)["a"].get<double>(), 2.0);
    rapidjson::Document r;
    r.Parse(dup.c_str());
    EXPECT_EQ(r.MemberCount(), 2u);
}
