#include "corelib/io/zsettings_ini_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include "datastreamhelpers.h"
#include "shared/messagecapture.h"
#include "shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace ZSettingsIni;

namespace {

ZString t(const char *text)
{
    return ZoTest::fromEscapedUnits(text);
}

ZByteArray b(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

std::string show(const ZString &text)
{
    return ZoTest::toEscapedUnits(text);
}

std::string str(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

std::string show(const ZStringList &list)
{
    std::string out = "[";
    for (int i = 0; i < list.size(); ++i)
        out += (i ? "|" : "") + show(list.at(i));
    return out + "]";
}

ZTextCodec *utf8() { return ZTextCodec::codecForName("UTF-8"); }
ZTextCodec *latin1() { return ZTextCodec::codecForName("ISO-8859-1"); }

// ---- keys ----

TEST(ZSettingsIniKeys, EscapeAndUnescape)
{
    struct Case {
        const char *key;
        const char *bytes;
        bool lowercase;
    };
    const Case cases[] = {
        {"a/b c", "a\\b%20c", true},
        {"\\u00e9", "%E9", true},
        {"\\u00c9", "%C9", false}, // upper case met through an escape
        {"\\u20ac", "%U20AC", true},
        {"\\ud83d\\ude00", "%UD83D%UDE00", true}, // unit by unit
        {"AbC", "AbC", false},
        {"x_y-z.0", "x_y-z.0", true},
        {"%;=[]", "%25%3B%3D%5B%5D", true},
        {"a/b/", "a\\b%2F", true}, // a final backslash would escape the "=" after it
        {"", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ZByteArray out("pre");
        escapeIniKey(t(c.key), out);
        EXPECT_EQ(str(out), std::string("pre") + c.bytes);

        const ZByteArray in = b(std::string("xx") + c.bytes + "yy");
        ZString back = ZString::fromLatin1("k:");
        EXPECT_EQ(unescapeIniKey(in, 2, in.size() - 2, back), c.lowercase);
        EXPECT_EQ(show(back), "k:" + show(t(c.key)));
    }
}

// Bytes that do not form a key escape are read as ordinary characters.
TEST(ZSettingsIniKeys, MalformedEscapesStayLiteral)
{
    struct Case {
        const char *bytes;
        const char *key;
        bool lowercase;
    };
    const Case cases[] = {
        {"%u20ac", "%u20ac", true}, // only "U" starts four digits; "u2" is not hex
        {"%e9", "\\u00e9", true},
        {"%4", "%4", true},         // digits would run past the end
        {"%", "%", true},
        {"a%", "a%", true},
        {"%zz", "%zz", true},
        {"%U12", "%U12", false},    // four digits wanted; the U is an upper-case letter
        {"%U12G4", "%U12G4", false},
        {"\\\\", "//", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const ZByteArray in(c.bytes);
        ZString out;
        EXPECT_EQ(unescapeIniKey(in, 0, in.size(), out), c.lowercase);
        EXPECT_EQ(show(out), show(t(c.key)));
    }
}

// ---- values: writing ----

TEST(ZSettingsIniValues, EscapeWithoutCodec)
{
    struct Case {
        const char *text;
        const char *bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a;b", "\"a;b\""},
        {"a,b", "\"a,b\""},
        {"a=b", "\"a=b\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
        {"\\u0000" "1", "\\0\\x31"},
        {"\\u0000" "g", "\\0g"},
        {"\\u0001" "ab" "g", "\\x1\\x61\\x62g"}, // hex digits after a hex escape are escaped too
        {"\\u00fc", "\\xfc"},
        {"\\u20ac", "\\x20ac"},
        {"\\ud83d\\ude00", "\\xd83d\\xde00"},
        {"\\u007f", "\\x7f"},
        {"\"q\"\\", "\\\"q\\\"\\\\"},
        {"\a\b\f\n\r\v", "\\a\\b\\f\\n\\r\\v"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZByteArray out("k=");
        escapeIniValue(t(c.text), out, nullptr);
        EXPECT_EQ(str(out), std::string("k=") + c.bytes);
    }
}

// What the writer makes of a value, and that the reader gives the same value back. Blanks
// are the delicate part: the reader trims raw blanks at the end of an unquoted value, so
// raw spaces at either end need quotes, while a tab is written as an escape and kept.
TEST(ZSettingsIniValues, EncodingsReadBack)
{
    struct Case {
        const char *text;
        const char *bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"tab\t", "tab\\t"},
        {"\tlead", "\\tlead"},
        {"tab\t ", "\"tab\\t \""},
        {" \t", "\" \\t\""},
        {"in\tside", "in\\tside"},
        {"end\n", "end\\n"},
        {"a;b", "\"a;b\""},
        {"a, b", "\"a, b\""},
        {"\\\"", "\\\\\\\""},
        {"\\u0000" "7", "\\0\\x37"},
        {"\\u0001" "z", "\\x1z"},
        {"\\u00e9\\u20ac", "\\xe9\\x20ac"},
        {"@at", "@at"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZByteArray out;
        escapeIniValue(t(c.text), out, nullptr);
        EXPECT_EQ(str(out), c.bytes);

        ZString back;
        ZStringList list;
        EXPECT_FALSE(unescapeIniValue(out, 0, out.size(), back, list, nullptr));
        EXPECT_EQ(show(back), show(t(c.text)));
    }
}

TEST(ZSettingsIniValues, EscapeWithCodec)
{
    struct Case {
        const char *text;
        const char *utf8Bytes;
        const char *latin1Bytes;
    };
    const Case cases[] = {
        {"\\u00fc", "\xc3\xbc", "\xfc"},
        {"a\\u20acb", "a\xe2\x82\xac" "b", "a?b"},
        // a surrogate pair reaches the codec whole
        {"\\ud83d\\ude00", "\xf0\x9f\x98\x80", "??"},
        {"\\u0001\\u00e9", "\\x1\xc3\xa9", "\\x1\xe9"}, // controls are still escaped
        {"x;y", "\"x;y\"", "\"x;y\""},
        // byte images are never re-encoded
        {"@ByteArray(\\u00ff)", "@ByteArray(\\xff)", "@ByteArray(\\xff)"},
        {"@Variant(\\u0080)", "@Variant(\\x80)", "@Variant(\\x80)"},
        {"@@ByteArray(\\u00ff)", "@@ByteArray(\xc3\xbf)", "@@ByteArray(\xff)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZByteArray out;
        escapeIniValue(t(c.text), out, utf8());
        EXPECT_EQ(str(out), c.utf8Bytes);
        out.clear();
        escapeIniValue(t(c.text), out, latin1());
        EXPECT_EQ(str(out), c.latin1Bytes);
    }
}

TEST(ZSettingsIniValues, EscapeList)
{
    ZByteArray out;
    escapeIniValueList(ZStringList(), out, nullptr);
    EXPECT_EQ(str(out), "@Invalid()");

    out.clear();
    escapeIniValueList(ZStringList{t("a"), t("b c"), t(" d"), t("e,f")}, out, nullptr);
    EXPECT_EQ(str(out), "a, b c, \" d\", \"e,f\"");

    out.clear();
    escapeIniValueList(ZStringList{t("one")}, out, nullptr);
    EXPECT_EQ(str(out), "one");
}

// ---- values: reading ----

struct ReadCase {
    std::string bytes;
    const char *text;                  // when a single text
    std::vector<const char *> list;    // when a list
    bool isList;
};

void checkRead(const ReadCase &c, const ZTextCodec *codec)
{
    SCOPED_TRACE(c.bytes);
    // Surround the range so that reading past either end would show.
    const ZByteArray in = b("\"x,\\" + c.bytes + "\\,\"x");
    ZString text;
    ZStringList list;
    EXPECT_EQ(unescapeIniValue(in, 4, in.size() - 4, text, list, codec), c.isList);
    if (c.isList) {
        ZStringList want;
        for (const char *e : c.list)
            want.append(t(e));
        EXPECT_EQ(show(list), show(want));
    } else {
        EXPECT_EQ(show(text), show(t(c.text)));
    }
}

TEST(ZSettingsIniValues, Unescape)
{
    const ReadCase cases[] = {
        {"a , b", nullptr, {"a", "b"}, true},
        {"\"a, b\"", "a, b", {}, false},
        {"\"x\" y", "xy", {}, false},
        {"\"\"", "", {}, false},
        {"\\q", "", {}, false},
        {"", "", {}, false},
        {"  v  ", "v", {}, false},
        {"\"v  \"", "v  ", {}, false},
        {"\\0\\x31", "\\u0000" "1", {}, false},
        {"a\\x20", "a ", {}, false},           // a blank from an escape is content
        {"a\\t \t", "a\t", {}, false},          // raw blanks after it are not
        {"a\\x", "a", {}, false},
        {"\\xg", "g", {}, false},
        {"\\xFc\\xfC", "\\u00fc\\u00fc", {}, false},
        {"\\101" "8", "A8", {}, false},
        {"\\7", "\\u0007", {}, false},
        {"a\\\r\nb", "ab", {}, false},        // line continuation
        {"a\\\n\rb", "ab", {}, false},
        {"a\\\n\nb", "a\nb", {}, false},
        {"\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\", "\a\b\f\n\r\t\v\"?'\\", {}, false},
        {"\"open, x", "open, x", {}, false},  // unterminated quote runs to the end
        {"a,", nullptr, {"a", ""}, true},
        {",", nullptr, {"", ""}, true},
        {"\"a \" , b\\t,c", nullptr, {"a ", "b\t", "c"}, true},
        {"@Invalid()", "@Invalid()", {}, false},
        {"\xc3\xbc", "\\u00c3\\u00bc", {}, false},
    };
    for (const ReadCase &c : cases)
        checkRead(c, nullptr);
}

TEST(ZSettingsIniValues, UnescapeWithCodec)
{
    const ReadCase cases[] = {
        {"\xc3\xbc", "\\u00fc", {}, false},
        {"\xf0\x9f\x98\x80, \"\xc3\xa9,\"", nullptr, {"\\ud83d\\ude00", "\\u00e9,"}, true},
        {"\\xfc\xc3\xbc", "\\u00fc\\u00fc", {}, false},
        // a U+FEFF at the start of a run is text, not a byte-order mark
        {"\xef\xbb\xbf" "a, \"\xef\xbb\xbf\"", nullptr, {"\\ufeffa", "\\ufeff"}, true},
        {"\xc3", "\\ufffd", {}, false},
    };
    for (const ReadCase &c : cases)
        checkRead(c, utf8());
}

// Long escapes keep the low 16 bits of their value instead of overflowing.
TEST(ZSettingsIniValues, LongEscapesWrap)
{
    const ReadCase cases[] = {
        {"\\x123456789abcdef0123456789abcdef0041z", "Az", {}, false},
        {"\\xffffffffffffffffffffffff", "\\uffff", {}, false},
        {"\\7777777777777777777777777101", "\\ufe41", {}, false},
        {"\\0000000000000000000000000101", "A", {}, false},
    };
    for (const ReadCase &c : cases)
        checkRead(c, nullptr);
}

// ---- text forms ----

TEST(ZSettingsIniTextForms, ValuesToTextAndBack)
{
    ZVariantMap map;
    map.insert(t("k"), ZVariant(3));
    struct Case {
        ZVariant value;
        const char *text; // null: an "@Variant(" form
        ZVariant readBack;
    };
    const Case cases[] = {
        {ZVariant(), "@Invalid()", ZVariant()},
        {ZVariant(ZByteArray("\0A\xff", 3)), "@ByteArray(\\u0000A\\u00ff)", ZVariant(ZByteArray("\0A\xff", 3))},
        {ZVariant(ZByteArray()), "@ByteArray()", ZVariant(ZByteArray())},
        {ZVariant(ZRect(1, 2, 3, 4)), "@Rect(1 2 3 4)", ZVariant(ZRect(1, 2, 3, 4))},
        {ZVariant(ZRect(-1, -2, 0, 0)), "@Rect(-1 -2 0 0)", ZVariant(ZRect(-1, -2, 0, 0))},
        {ZVariant(ZSize(5, -6)), "@Size(5 -6)", ZVariant(ZSize(5, -6))},
        {ZVariant(ZPoint(-7, 8)), "@Point(-7 8)", ZVariant(ZPoint(-7, 8))},
        {ZVariant(t("@home")), "@@home", ZVariant(t("@home"))},
        {ZVariant(t("home")), "home", ZVariant(t("home"))},
        {ZVariant(42), "42", ZVariant(t("42"))},
        {ZVariant(true), "true", ZVariant(t("true"))},
        {ZVariant(zint64(-5)), "-5", ZVariant(t("-5"))},
        {ZVariant(map), nullptr, ZVariant(map)},
        {ZVariant(ZChar(0x263A)), nullptr, ZVariant(ZChar(0x263A))},
    };
    for (const Case &c : cases) {
        const ZString text = variantToText(c.value);
        SCOPED_TRACE(show(text));
        if (c.text)
            EXPECT_EQ(show(text), show(t(c.text)));
        else
            EXPECT_TRUE(text.startsWith(ZLatin1String("@Variant(")) && text.endsWith(ZLatin1Char(')')));
        const ZVariant back = textToVariant(text);
        EXPECT_EQ(back.userType(), c.readBack.userType());
        EXPECT_TRUE(back == c.readBack);
    }
}

// Texts that look like a form but do not match it stay texts.
TEST(ZSettingsIniTextForms, MismatchesStayText)
{
    const char *texts[] = {
        "@Rect(1  2 3 4)", "@Rect(1 2 3)", "@Size(1)2)", "@Size()", "@Point(1 2 3)",
        "@Invalid( )", "@Unknown(1)", "@Rect(1 2 3 4", "@", "@)",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const ZVariant v = textToVariant(t(text));
        EXPECT_EQ(v.userType(), int(ZMetaType::ZString));
        EXPECT_EQ(show(v.toString()), text);
    }
    // Non-numbers in a form with the right count read as 0.
    EXPECT_TRUE(textToVariant(t("@Rect(a 2 b 4)")) == ZVariant(ZRect(0, 2, 0, 4)));
    EXPECT_TRUE(textToVariant(t("@@Rect(1 2 3 4)")) == ZVariant(t("@Rect(1 2 3 4)")));
    // A broken byte image reads as whatever the stream gives, without stopping.
    EXPECT_FALSE(textToVariant(t("@Variant(\\u00ff)")).isValid());
}

TEST(ZSettingsIniTextForms, SplitArguments)
{
    struct Case {
        const char *text;
        int paren;
        std::vector<const char *> args;
    };
    const Case cases[] = {
        {"@Rect(1 2 3 4)", 5, {"1", "2", "3", "4"}},
        {"@Size(1  2)", 5, {"1", "", "2"}},
        {"@Size()", 5, {""}},
        {"@Size(1)2)", 5, {"1)2"}},
        {"@Point( )", 6, {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZStringList want;
        for (const char *a : c.args)
            want.append(t(a));
        EXPECT_EQ(show(splitTextFormArguments(t(c.text), c.paren)), show(want));
    }
}

TEST(ZSettingsIniTextForms, Lists)
{
    // Only "@@" elements: a string list with one "@" removed from each.
    ZVariant v = textsToVariant(ZStringList{t("a"), t("@@b"), t("c@")});
    ASSERT_EQ(v.userType(), int(ZMetaType::ZStringList));
    EXPECT_EQ(show(v.toStringList()), show(ZStringList{t("a"), t("@b"), t("c@")}));

    // Any other "@" element makes the whole list a variant list of text forms.
    v = textsToVariant(ZStringList{t("@@a"), t("@Rect(1 2 3 4)"), t("@Invalid()"), t("@")});
    ASSERT_EQ(v.userType(), int(ZMetaType::ZVariantList));
    const ZVariantList l = v.toList();
    ASSERT_EQ(l.size(), 4);
    EXPECT_TRUE(l.at(0) == ZVariant(t("@a")));
    EXPECT_TRUE(l.at(1) == ZVariant(ZRect(1, 2, 3, 4)));
    EXPECT_FALSE(l.at(2).isValid());
    EXPECT_TRUE(l.at(3) == ZVariant(t("@")));

    const ZStringList texts = variantListToTexts(
        ZVariantList{ZVariant(t("@x")), ZVariant(ZSize(1, 2)), ZVariant(), ZVariant(ZByteArray("q"))});
    EXPECT_EQ(show(texts), show(ZStringList{t("@@x"), t("@Size(1 2)"), t("@Invalid()"), t("@ByteArray(q)")}));
}

void chop(ZString s, const char *want)
{
    chopTrailingBlanks(s);
    EXPECT_EQ(show(s), want);
}

TEST(ZSettingsIniTextForms, ChopTrailingBlanks)
{
    chop(t("a \t \t"), "a");
    chop(t(" \t"), "");
    chop(t("a\n"), "a\\u000A");
    chop(t(""), "");
}

// ---- lines and sections ----

struct Line {
    std::string text;
    bool hasEquals;
    std::string key; // the text before "=" when hasEquals
};

std::vector<Line> lines(const std::string &file)
{
    const ZByteArray data = b(file);
    std::vector<Line> result;
    int pos = 0, start, len, eq;
    while (nextIniLine(data, pos, start, len, eq)) {
        Line l{str(data.mid(start, len)), eq != -1, std::string()};
        if (eq != -1) {
            EXPECT_GE(eq, start);
            EXPECT_LT(eq, start + len);
            l.key = str(data.mid(start, eq - start));
        }
        result.push_back(l);
    }
    EXPECT_EQ(pos, data.size());
    return result;
}

TEST(ZSettingsIniLines, NextLine)
{
    struct Case {
        std::string file;
        std::vector<Line> want;
    };
    const Case cases[] = {
        {"k = v\r\n\r\n  x=y", {{"k = v", true, "k "}, {"x=y", true, "x"}}},
        {"k=v ; note\n", {{"k=v ", true, "k"}, }},
        {"; c1\n;c2\r\nk=v", {{"k=v", true, "k"}}},
        {"; c\n  k=v", {{"  k=v", true, "  k"}}},     // blanks after a comment stay
        {"; c\n  [s]", {{"  [s]", false, ""}}},
        {"; c\n   \nk=v", {{"   ", false, ""}, {"k=v", true, "k"}}},
        {"k=\"a\nb\"\nz=1", {{"k=\"a\nb\"", true, "k"}, {"z=1", true, "z"}}},
        {"k=a\\\r\nb\nz=1", {{"k=a\\\r\nb", true, "k"}, {"z=1", true, "z"}}},
        {"k=\"a;b\"=c", {{"k=\"a;b\"=c", true, "k"}}},
        {"k\\=x=1", {{"k\\=x=1", true, "k\\=x"}}},  // an escaped "=" is not the separator
        {"\"a=b\"=c", {{"\"a=b\"=c", true, "\"a=b\""}}},
        {"text\n[sec]\n", {{"text", false, ""}, {"[sec]", false, ""}}},
        {"k=v\\", {{"k=v\\", true, "k"}}},
        {"k=\"open\n;still\nz", {{"k=\"open\n;still\nz", true, "k"}}},
        {"", {}},
        {" \r\n\t;only\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<Line> got = lines(c.file);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text);
            EXPECT_EQ(got[i].hasEquals, c.want[i].hasEquals);
            EXPECT_EQ(got[i].key, c.want[i].key);
        }
    }
}

struct Section {
    const char *name;  // comparison text
    const char *given;
    int position;
    std::string bytes;
};

void checkSections(const std::string &file, bool wantOk, const std::vector<Section> &want)
{
    SCOPED_TRACE(file);
    ZUnparsedSettingsMap sections;
    EXPECT_EQ(splitIniSections(b(file), sections), wantOk);
    ASSERT_EQ(size_t(sections.size()), want.size());
    size_t i = 0;
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it, ++i) {
        EXPECT_EQ(show(it.key()), show(t(want[i].name)));
        EXPECT_EQ(show(it.key().givenKey), show(t(want[i].given)));
        EXPECT_EQ(it.key().position, want[i].position);
        EXPECT_EQ(str(it.value()), want[i].bytes);
    }
}

TEST(ZSettingsIniSections, Split)
{
    checkSections("a=1\n[Grp]\nb=2\n", true, {{"", "", 0, "a=1\n"}, {"grp/", "Grp/", 2, "\nb=2\n"}});
    // [general] in any case and spacing is the root; [%General] is the group General.
    checkSections("[general]\na=1\n[ GENERAL ]\nb=2\n[%General]\nc=3\n", true,
                  {{"", "", 0, "\na=1\n\n\nb=2\n"}, {"general/", "General/", 7, "\nc=3\n"}});
    // A repeated section collects its parts and keeps its first spelling and position.
    checkSections("[S]\nx=1\n[t]\ny=2\n[s]\nz=3", true,
                  {{"", "", 0, ""}, {"s/", "S/", 1, "\nx=1\n\n\nz=3"}, {"t/", "t/", 4, "\ny=2\n"}});
    // Section names are decoded like keys.
    checkSections("[a\\b%20c]\nk=v", true, {{"", "", 0, ""}, {"a/b c/", "a/b c/", 1, "\nk=v"}});
    // A header without "]" still opens a section named by the rest of its line.
    checkSections("[open\nk=v\n[x] trailing\nq=1", false,
                  {{"", "", 0, ""}, {"open/", "open/", 1, "\nk=v\n"}, {"x/", "x/", 4, "\nq=1"}});
    // Comments and empty lines take no position.
    checkSections(";c\n\n\n[a]\n;c\n[b]", true, {{"", "", 0, ";c\n\n\n"}, {"a/", "a/", 1, "\n;c\n"}, {"b/", "b/", 3, ""}});
    checkSections("", true, {{"", "", 0, ""}});
}

struct Entry {
    const char *given;
    bool caseSensitive;
    int position;
    ZVariant value;
};

void checkParsed(const ZParsedSettingsMap &map, const std::vector<Entry> &want)
{
    ASSERT_EQ(size_t(map.size()), want.size());
    size_t i = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i) {
        SCOPED_TRACE(show(it.key().givenKey));
        EXPECT_EQ(show(it.key().givenKey), show(t(want[i].given)));
        EXPECT_EQ(show(it.key()), show(want[i].caseSensitive ? t(want[i].given) : t(want[i].given).toLower()));
        EXPECT_EQ(it.key().position, want[i].position);
        EXPECT_EQ(it.value().userType(), want[i].value.userType());
        EXPECT_TRUE(it.value() == want[i].value) << show(it.value().toString());
    }
}

// Splits and parses every section, the way a file back end reads a whole file.
bool readAll(const ZByteArray &file, ZParsedSettingsMap &map, const ZTextCodec *codec, bool *splitOk = nullptr)
{
    ZUnparsedSettingsMap sections;
    const bool ok = splitIniSections(file, sections);
    if (splitOk)
        *splitOk = ok;
    bool parsedOk = true;
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
        parsedOk = parseIniSection(it.key(), it.value(), map, codec) && parsedOk;
    return parsedOk;
}

ZVariant s(const char *text) { return ZVariant(t(text)); }

TEST(ZSettingsIniParse, HandWrittenFile)
{
    const std::string file =
        "; settings\r\n"
        "  top = v ; note\r\n"
        "Upper=1\r\n"
        "lower=\"a, b\"\r\n"
        "list = a , b,c\r\n"
        "bad line\r\n"
        "\r\n"
        "[Win]\r\n"
        "geo=@Rect(1 2 3 4)\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "esc=\\q\\x41\\101\r\n"
        "multi=\"one\r\ntwo\"\r\n"
        "cont=x\\\r\ny\r\n"
        "[other]\r\n"
        "k%20ey=@@at\r\n"
        "[win]\r\n"
        "late=1\r\n";
    ZParsedSettingsMap map;
    bool splitOk = false;
    EXPECT_FALSE(readAll(b(file), map, nullptr, &splitOk)); // "bad line" has no "="
    EXPECT_TRUE(splitOk);
    // Blanks after a comment line belong to the next line, so that key is "  top". Keys of
    // a section count on from its header's position, whatever part of the file they are in.
    checkParsed(map, {
        {"  top", true, 0, s("v")},
        {"list", true, 3, ZVariant(ZStringList{t("a"), t("b"), t("c")})},
        {"lower", true, 2, s("a, b")},
        {"other/k ey", true, 14, s("@at")},
        {"Upper", false, 1, s("1")},
        {"Win/cont", false, 11, s("xy")},
        {"Win/dup", false, 7, s("second")},
        {"Win/esc", false, 9, s("AA")},
        {"Win/geo", false, 6, ZVariant(ZRect(1, 2, 3, 4))},
        {"Win/late", false, 12, s("1")},
        {"Win/multi", false, 10, s("one\r\ntwo")},
    });
}

// Which files report a format error; the keys they hold are read all the same.
TEST(ZSettingsIniParse, FormatErrors)
{
    struct Case {
        std::string file;
        bool splitOk;
        bool parseOk;
        int keys;
    };
    const Case cases[] = {
        {"; only a comment\n\n\n", true, true, 0},
        {"k=v\ntext\nz=1", true, false, 2},
        {"k=v\n; c\n   \nz=1", true, false, 2},   // blanks after a comment form a line
        {"; c\n  [s]\nk=v", true, false, 1},      // so does an indented header
        {"[s\nk=v", false, true, 1},
        {"[s]]\nk=v", true, true, 1},
        {"k=v ; note", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ZParsedSettingsMap map;
        bool splitOk = !c.splitOk;
        EXPECT_EQ(readAll(b(c.file), map, nullptr, &splitOk), c.parseOk);
        EXPECT_EQ(splitOk, c.splitOk);
        EXPECT_EQ(map.size(), c.keys);
    }
}

TEST(ZSettingsIniParse, SectionKeyCaseAndPositions)
{
    // A lower-case section keeps lower-case keys case-sensitive; the key position
    // counts on from the section's own.
    ZParsedSettingsMap map;
    EXPECT_TRUE(parseIniSection(ZSettingsMapKey(t("grp/"), Zo::CaseInsensitive, 10), b("a=1\nB=2\n;c\nc=3"), map,
                                nullptr));
    checkParsed(map, {{"grp/a", true, 10, s("1")}, {"grp/B", false, 11, s("2")}, {"grp/c", true, 12, s("3")}});

    // Keys met again keep their first spelling and position and take the last value.
    EXPECT_TRUE(parseIniSection(ZSettingsMapKey(t("Grp/"), Zo::CaseInsensitive, 20), b("A=x\nb=y"), map, nullptr));
    checkParsed(map, {{"grp/a", true, 10, s("x")}, {"grp/B", false, 11, s("y")}, {"grp/c", true, 12, s("3")}});
}

TEST(ZSettingsIniParse, KeyEndsBeforeBlanks)
{
    ZParsedSettingsMap map;
    EXPECT_TRUE(parseIniSection(ZSettingsMapKey(), b("a \t = 1\n\t b\t=2\n"), map, nullptr));
    checkParsed(map, {{"a", true, -1, s("1")}, {"b", true, 0, s("2")}});
}

TEST(ZSettingsIniParse, Codec)
{
    const ZByteArray file = b("k=\xc3\xbc\n[\xc3\xbc]\nx=1\n");
    ZParsedSettingsMap map;
    EXPECT_TRUE(readAll(file, map, utf8()));
    // Keys are never decoded by the codec, values are.
    checkParsed(map, {{"k", true, 0, s("\\u00fc")}, {"\\u00c3\\u00bc/x", false, 2, s("1")}});
}

// ---- writing ----

struct WriteEntry {
    const char *key;
    int position;
    ZVariant value;
};

ZByteArray written(const std::vector<WriteEntry> &entries, const ZTextCodec *codec = nullptr,
                   Zo::CaseSensitivity cs = Zo::CaseSensitive)
{
    ZParsedSettingsMap map;
    for (const WriteEntry &e : entries)
        map.insert(ZSettingsMapKey(t(e.key), cs, e.position), e.value);
    ZByteArray out;
    ZBuffer buffer(&out);
    EXPECT_TRUE(buffer.open(ZIODevice::WriteOnly));
    EXPECT_TRUE(writeIniText(buffer, map, codec));
    buffer.close();
    return out;
}

TEST(ZSettingsIniWrite, ByteExactFiles)
{
    struct Case {
        const char *name;
        std::vector<WriteEntry> entries;
        std::string file;
    };
    const Case cases[] = {
        {"sections follow their first key",
         {{"a", 3, s("1")}, {"grp/b", 1, s("2")}, {"c", 1073741824, s("3")}},
         "[grp]\r\nb=2\r\n\r\n[General]\r\na=1\r\nc=3\r\n"},
        {"escapes",
         {{"a b/c;d", 0, s("x;y")}, {"e\\u00e9", 1, s(" sp")}, {"nul", 2, s("\\u0000" "1\\u20ac")}},
         "[a%20b]\r\nc%3Bd=\"x;y\"\r\n\r\n[General]\r\ne%E9=\" sp\"\r\nnul=\\0\\x31\\x20ac\r\n"},
        {"typed forms",
         {{"r", 0, ZVariant(ZRect(1, 2, 3, 4))},
          {"s", 1, ZVariant(ZSize(5, 6))},
          {"p", 2, ZVariant(ZPoint(7, 8))},
          {"ba", 3, ZVariant(ZByteArray("\0A\xff", 3))},
          {"at", 4, s("@home")},
          {"inv", 5, ZVariant()},
          {"i", 6, ZVariant(-12)}},
         "[General]\r\nr=@Rect(1 2 3 4)\r\ns=@Size(5 6)\r\np=@Point(7 8)\r\nba=@ByteArray(\\0\\x41\\xff)\r\n"
         "at=@@home\r\ninv=@Invalid()\r\ni=-12\r\n"},
        {"lists",
         {{"l", 0, ZVariant(ZStringList{t("a"), t("@b"), t("c d")})},
          {"one", 1, ZVariant(ZStringList{t("x")})},
          {"none", 2, ZVariant(ZStringList())},
          {"vl", 3, ZVariant(ZVariantList{ZVariant(ZSize(1, 2)), s("z")})},
          {"vl0", 4, ZVariant(ZVariantList())}},
         "[General]\r\nl=a, @@b, c d\r\none=x\r\nnone=@Invalid()\r\nvl=@Size(1 2), z\r\nvl0=@Invalid()\r\n"},
        {"general as a group name, and case kept",
         {{"General/k", 0, s("1")}, {"Top", 1, s("2")}, {"sub/Deep/Key", 2, s("3")}},
         "[%General]\r\nk=1\r\n\r\n[General]\r\nTop=2\r\n\r\n[sub]\r\nDeep\\Key=3\r\n"},
        {"unknown positions come first, then by text",
         {{"z", -1, s("1")}, {"y", -1, s("2")}, {"s/x", 0, s("3")}},
         "[General]\r\ny=2\r\nz=1\r\n\r\n[s]\r\nx=3\r\n"},
        {"keys ending in a slash",
         {{"g/k/", 0, s("1")}, {"g/", 1, s("2")}, {"/", 2, s("3")}},
         "[g]\r\nk%2F=1\r\n=2\r\n\r\n[General]\r\n=3\r\n"},
        {"empty map", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(written(c.entries)), c.file);
    }
}

// A key read from "%2F" ends in "/"; written back, it must still have its key line.
TEST(ZSettingsIniWrite, KeyEndingInSlashReadsBack)
{
    ZParsedSettingsMap map;
    EXPECT_TRUE(readAll(b("[g]\nk%2F=1\n"), map, nullptr));
    checkParsed(map, {{"g/k/", true, 1, s("1")}});

    ZByteArray file;
    ZBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    ASSERT_TRUE(writeIniText(buffer, map, nullptr));
    ZParsedSettingsMap back;
    EXPECT_TRUE(readAll(file, back, nullptr)) << str(file);
    checkParsed(back, {{"g/k/", true, 1, s("1")}});
}

TEST(ZSettingsIniWrite, VariantListOfOneIsAVariantForm)
{
    const ZByteArray file = written({{"v", 0, ZVariant(ZVariantList{ZVariant(t("only"))})}});
    ASSERT_TRUE(file.startsWith("[General]\r\nv=@Variant("));
    ZParsedSettingsMap map;
    EXPECT_TRUE(readAll(file, map, nullptr));
    ASSERT_EQ(map.size(), 1);
    EXPECT_TRUE(map.first() == ZVariant(ZVariantList{ZVariant(t("only"))}));
}

TEST(ZSettingsIniWrite, Codec)
{
    EXPECT_EQ(str(written({{"k\\u00fc", 0, s("\\u00fc\\ud83d\\ude00")}}, utf8())),
              "[General]\r\nk%FC=\xc3\xbc\xf0\x9f\x98\x80\r\n");
    EXPECT_EQ(str(written({{"k", 0, s("\\u00fc")}}, latin1())), "[General]\r\nk=\xfc\r\n");
}

// Appends to a byte array, except that one write call (counting from 0) fails.
class OneFailedWriteDevice : public ZIODevice
{
public:
    OneFailedWriteDevice(ZByteArray *target, int failing) : m_target(target), m_failing(failing)
    {
        open(WriteOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }
    int calls() const { return m_calls; }

protected:
    zint64 readData(char *, zint64) override { return -1; }
    zint64 writeData(const char *data, zint64 maxSize) override
    {
        if (m_calls++ == m_failing)
            return -1;
        m_target->append(data, int(maxSize));
        return maxSize;
    }

private:
    ZByteArray *m_target;
    int m_failing;
    int m_calls = 0;
};

// Every write counts: a header that does not reach the device stops the file, so no
// key lands in the section before it.
TEST(ZSettingsIniWrite, FailedWritesAreReported)
{
    ZParsedSettingsMap map;
    map.insert(ZSettingsMapKey(t("a"), Zo::CaseSensitive, 0), s("1"));
    map.insert(ZSettingsMapKey(t("g/b"), Zo::CaseSensitive, 1), s("2"));
    const std::string full = "[General]\r\na=1\r\n\r\n[g]\r\nb=2\r\n";

    // Cut at every length: the file is reported as failed unless it was all written.
    for (int limit = 0; limit <= int(full.size()); ++limit) {
        SCOPED_TRACE(limit);
        ZByteArray out;
        ZoTest::LimitedDevice device(&out, limit);
        EXPECT_EQ(writeIniText(device, map, nullptr), limit == int(full.size()));
        EXPECT_EQ(str(out), full.substr(0, size_t(limit)));
    }

    // One write fails and the device takes the rest again: the writer stops at the
    // failed one, whether it was a header or a key line.
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        ZByteArray out;
        OneFailedWriteDevice device(&out, failing);
        EXPECT_FALSE(writeIniText(device, map, nullptr));
        EXPECT_EQ(device.calls(), failing + 1);
        EXPECT_TRUE(full.compare(0, size_t(out.size()), str(out)) == 0) << str(out);
    }

    // Nothing open for writing.
    ZBuffer readOnly;
    ASSERT_TRUE(readOnly.open(ZIODevice::ReadOnly));
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(writeIniText(readOnly, map, nullptr));
    EXPECT_EQ(warnings.last(), "ZIODevice::write: ReadOnly device");
}

// ---- round trips ----

// Writes random settings and reads them back: every value the writer puts out must come
// back equal, key spelling included.
class ZSettingsIniRoundTrip : public ::testing::TestWithParam<const char *>
{
protected:
    const ZTextCodec *codec() const
    {
        const std::string name = GetParam();
        return name == "none" ? nullptr : ZTextCodec::codecForName(GetParam());
    }

    // Units the codec (if any) can carry: Latin-1 only up to 0xFF, UTF-8 no lone surrogates.
    ZString randomText(int maxLen)
    {
        const bool latin1Only = std::string(GetParam()) == "ISO-8859-1";
        const bool pairsOnly = std::string(GetParam()) == "UTF-8";
        static const char specials[] = " \t\r\n\"\\;,=@%[]()0123456789abcdefxX";
        ZString out;
        const int len = int(rng() % uint(maxLen + 1));
        while (out.size() < len) {
            const uint kind = rng() % 8;
            if (kind < 3) {
                out += ZLatin1Char(specials[rng() % (sizeof specials - 1)]);
            } else if (kind < 5) {
                out += ZLatin1Char(char('a' + rng() % 26));
            } else if (kind == 5) {
                out += ZChar(ushort(rng() % 0x20)); // controls, NUL included
            } else if (kind == 6 || latin1Only) {
                out += ZChar(ushort(0x7F + rng() % 0x81));
            } else if (rng() % 2 || pairsOnly) {
                out += ZChar(ushort(0xD800 + rng() % 0x400));
                out += ZChar(ushort(0xDC00 + rng() % 0x400));
            } else {
                out += ZChar(ushort(0x100 + rng() % 0xFF00)); // lone surrogates too
            }
        }
        return out;
    }

    ZVariant randomValue()
    {
        switch (rng() % 6) {
        case 0: {
            ZByteArray a;
            const int len = int(rng() % 12);
            for (int i = 0; i < len; ++i)
                a += char(rng() % 256);
            return ZVariant(a);
        }
        case 1:
            return ZVariant(ZRect(int(rng() % 2000) - 1000, int(rng() % 2000) - 1000, int(rng() % 500),
                                  int(rng() % 500)));
        case 2: { // two or more texts: one would read back as a text, none as invalid
            ZStringList l;
            const int n = 2 + int(rng() % 3);
            for (int i = 0; i < n; ++i)
                l.append(randomText(6));
            return ZVariant(l);
        }
        case 3:
            return ZVariant(ZVariantList{ZVariant(ZPoint(int(rng() % 100), -3)), ZVariant(randomText(5)),
                                         ZVariant(ZSize(1, int(rng() % 100)))});
        default:
            return ZVariant(randomText(12));
        }
    }

    std::mt19937 rng{1234};
};

TEST_P(ZSettingsIniRoundTrip, RandomValues)
{
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ZParsedSettingsMap map;
        const char *groups[] = {"", "grp/", "a b/", "deep/er/"};
        const int n = 1 + int(rng() % 12);
        for (int i = 0; i < n; ++i) {
            // Distinct lower-case keys, so that a case-insensitive read cannot merge them.
            ZString key = t(groups[rng() % 4]) + ZString::number(i) + ZLatin1Char('_') + randomText(4).toLower();
            key.replace(ZLatin1Char('/'), ZLatin1Char('_'));
            key.prepend(t(groups[rng() % 4]));
            map.insert(ZSettingsMapKey(key, Zo::CaseSensitive, int(rng() % 5) - 1), randomValue());
        }

        ZByteArray file;
        ZBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
        ASSERT_TRUE(writeIniText(buffer, map, codec()));
        buffer.close();

        ZParsedSettingsMap back;
        bool splitOk = false;
        EXPECT_TRUE(readAll(file, back, codec(), &splitOk)) << str(file);
        EXPECT_TRUE(splitOk);
        ASSERT_EQ(back.size(), map.size()) << str(file);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const auto found = back.constFind(ZSettingsMapKey(it.key().givenKey, Zo::CaseInsensitive));
            ASSERT_TRUE(found != back.constEnd()) << show(it.key().givenKey) << "\n" << str(file);
            EXPECT_EQ(show(found.key().givenKey), show(it.key().givenKey));
            EXPECT_EQ(found.value().userType(), it.value().userType()) << str(file);
            EXPECT_TRUE(found.value() == it.value()) << show(it.key().givenKey) << "\n" << str(file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, ZSettingsIniRoundTrip, ::testing::Values("none", "UTF-8", "ISO-8859-1"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == "none" ? std::string("NoCodec")
                                    : std::string(info.param) == "UTF-8" ? std::string("Utf8")
                                                                          : std::string("Latin1");
                         });

} // namespace
