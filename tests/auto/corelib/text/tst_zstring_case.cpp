#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint> CodePoints;

std::u16string u16(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

ZString z(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

char16_t *writeUtf16(char16_t *out, uint cp)
{
    if (cp >= 0x10000) {
        *out++ = char16_t(ZChar::highSurrogate(cp));
        *out++ = char16_t(ZChar::lowSurrogate(cp));
    } else {
        *out++ = char16_t(cp);
    }
    return out;
}

void appendUtf16(std::u16string &out, uint cp)
{
    if (cp >= 0x10000) {
        out += char16_t(ZChar::highSurrogate(cp));
        out += char16_t(ZChar::lowSurrogate(cp));
    } else {
        out += char16_t(cp);
    }
}

CodePoints parseCodePoints(const std::string &field)
{
    CodePoints out;
    std::istringstream in(field);
    std::string hex;
    while (in >> hex)
        out.push_back(uint(std::stoul(hex, nullptr, 16)));
    return out;
}

// The ';'-separated fields of every data line of a UCD file, comments dropped.
std::vector<std::vector<std::string>> readUcd(const char *name)
{
    std::ifstream in(std::string(ZO_UCD_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::vector<std::string> fields;
        std::istringstream ls(line);
        std::string f;
        while (std::getline(ls, f, ';'))
            fields.push_back(f);
        lines.push_back(fields);
    }
    return lines;
}

// Full mappings of every code point, as the UCD defines them without context: a flat
// table of single code points, with the longer mappings beside it.
struct CaseTable
{
    enum : uint { Multi = 0xffffffff };
    std::vector<uint> single;
    std::map<uint, CodePoints> multi;

    CaseTable() : single(0x110000)
    {
        for (uint cp = 0; cp < single.size(); ++cp)
            single[cp] = cp;
    }
    void set(uint cp, const CodePoints &to)
    {
        if (to.size() == 1) {
            single[cp] = to[0];
            multi.erase(cp);
        } else {
            single[cp] = Multi;
            multi[cp] = to;
        }
    }
    char16_t *writeMapped(char16_t *out, uint cp) const
    {
        if (single[cp] != Multi)
            return writeUtf16(out, single[cp]);
        for (uint m : multi.at(cp))
            out = writeUtf16(out, m);
        return out;
    }
    void appendMapped(std::u16string &out, uint cp) const
    {
        char16_t buffer[8];
        out.append(buffer, writeMapped(buffer, cp));
    }
};

struct CaseData
{
    CaseTable lower, upper, fold;
    std::u16string allCodePoints;

    CaseData()
    {
        for (const auto &f : readUcd("UnicodeData.txt")) {
            const uint cp = uint(std::stoul(f[0], nullptr, 16));
            if (!f[12].empty())
                upper.set(cp, parseCodePoints(f[12]));
            if (!f[13].empty())
                lower.set(cp, parseCodePoints(f[13]));
        }
        for (const auto &f : readUcd("SpecialCasing.txt")) {
            // A fifth field holds conditions (final sigma, languages): those are not applied.
            if (f.size() > 4 && f[4].find_first_not_of(" \t") != std::string::npos)
                continue;
            const uint cp = uint(std::stoul(f[0], nullptr, 16));
            lower.set(cp, parseCodePoints(f[1]));
            upper.set(cp, parseCodePoints(f[3]));
        }
        // Folding to a single character: the common and simple foldings.
        for (const auto &f : readUcd("CaseFolding.txt")) {
            const std::string status = f[1].substr(f[1].find_first_not_of(' '), 1);
            if (status == "C" || status == "S")
                fold.set(uint(std::stoul(f[0], nullptr, 16)), parseCodePoints(f[2]));
        }
        allCodePoints.resize(0x110000 * 2);
        char16_t *end = &allCodePoints[0];
        for (uint cp = 0; cp <= 0x10ffff; ++cp) {
            if (cp < 0xd800 || cp > 0xdfff)
                end = writeUtf16(end, cp);
        }
        allCodePoints.resize(size_t(end - allCodePoints.data()));
    }

    static const CaseData &instance()
    {
        static const CaseData data;
        return data;
    }
};

// Maps all code points in one string and compares with the UCD; on a mismatch names the
// first code point that maps wrongly on its own.
void checkAllCodePoints(ZString (ZString::*mapping)() const, const CaseTable &table)
{
    // Room for the longest mappings (three code points) of every entry.
    std::u16string expected(CaseData::instance().allCodePoints.size() + 6 * table.multi.size(), 0);
    char16_t *end = &expected[0];
    for (uint cp = 0; cp <= 0x10ffff; ++cp) {
        if (cp < 0xd800 || cp > 0xdfff)
            end = table.writeMapped(end, cp);
    }
    expected.resize(size_t(end - expected.data()));
    const std::u16string got = u16((z(CaseData::instance().allCodePoints).*mapping)());
    if (got == expected)
        return;
    for (uint cp = 0; cp <= 0x10ffff; ++cp) {
        if (cp >= 0xd800 && cp <= 0xdfff)
            continue;
        std::u16string one, want;
        appendUtf16(one, cp);
        table.appendMapped(want, cp);
        if (u16((z(one).*mapping)()) != want) {
            ADD_FAILURE() << "code point " << std::hex << cp;
            return;
        }
    }
    ADD_FAILURE() << "whole-string mapping differs, single code points agree";
}

} // namespace

TEST(ZStringCase, ToUpperMatchesUcdForEveryCodePoint)
{
    checkAllCodePoints(&ZString::toUpper, CaseData::instance().upper);
}

TEST(ZStringCase, ToLowerMatchesUcdForEveryCodePoint)
{
    checkAllCodePoints(&ZString::toLower, CaseData::instance().lower);
}

TEST(ZStringCase, ToCaseFoldedMatchesUcdForEveryCodePoint)
{
    checkAllCodePoints(&ZString::toCaseFolded, CaseData::instance().fold);
}

TEST(ZStringCase, SurrogatesAndSpecialMappings)
{
    const struct {
        const char16_t *input;
        ZString (ZString::*mapping)() const;
        const char16_t *expected;
    } cases[] = {
        { u"stra\u00dfe", &ZString::toUpper, u"STRASSE" },
        { u"\u00df\u00df", &ZString::toUpper, u"SSSS" },
        { u"a\ufb03b", &ZString::toUpper, u"AFFIB" },
        { u"\u0130x", &ZString::toLower, u"i\u0307x" },
        { u"\u00df", &ZString::toCaseFolded, u"\u00df" },
        { u"\U00010400", &ZString::toLower, u"\U00010428" },
        { u"x\U00010428", &ZString::toUpper, u"X\U00010400" },
        { u"\U00010428A", &ZString::toLower, u"\U00010428a" },
        { u"\U00010400", &ZString::toCaseFolded, u"\U00010428" },
        // A trailing lone high surrogate stays; a lone low surrogate maps to itself.
        { u"AB\xd801", &ZString::toLower, u"ab\xd801" },
        { u"A\xdc00" u"B", &ZString::toLower, u"a\xdc00" u"b" },
        { u"\xd801\xd801", &ZString::toLower, u"\xd801\xd801" },
        // A high surrogate followed by a non-surrogate is looked up alone.
        { u"\xd801" u"A", &ZString::toLower, u"\xd801" u"a" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(u16((z(c.input).*c.mapping)()), c.expected);
    }
}

TEST(ZStringCase, UnchangedTextIsShared)
{
    const ZString lower = ZString::fromLatin1("already lower 123");
    const ZString mapped = lower.toLower();
    EXPECT_TRUE(mapped.isSharedWith(lower));
    EXPECT_FALSE(lower.toUpper().isSharedWith(lower));

    EXPECT_TRUE(ZString().toUpper().isNull());
    const ZString empty = ZString::fromLatin1("");
    EXPECT_FALSE(empty.toUpper().isNull());
    EXPECT_TRUE(empty.toUpper().isEmpty());

    // The source is left alone when the result is a copy.
    ZString mixed = ZString::fromLatin1("MiXeD");
    const ZString upper = mixed.toUpper();
    EXPECT_EQ(u16(mixed), u"MiXeD");
    EXPECT_EQ(u16(upper), u"MIXED");
}

TEST(ZStringPadding, JustifyAndTruncate)
{
    const ZString abc = ZString::fromLatin1("abc");
    const ZChar dot(ushort('.'));
    const struct {
        bool left;
        int width;
        bool truncate;
        const char16_t *expected;
    } cases[] = {
        { true, 5, false, u"abc.." },
        { false, 5, false, u"..abc" },
        { true, 2, true, u"ab" },
        { false, 2, true, u"ab" },
        { true, 2, false, u"abc" },
        { false, 2, false, u"abc" },
        { true, 3, true, u"abc" },
        { false, 0, true, u"" },
        { true, -1, true, u"abc" },
        { false, -4, false, u"abc" },
    };
    for (const auto &c : cases) {
        const ZString r = c.left ? abc.leftJustified(c.width, dot, c.truncate)
                                 : abc.rightJustified(c.width, dot, c.truncate);
        EXPECT_EQ(u16(r), c.expected) << c.left << " " << c.width << " " << c.truncate;
    }
    EXPECT_EQ(u16(ZString().rightJustified(3, ZChar(ushort('0')))), u"000");
    EXPECT_EQ(u16(ZString::fromLatin1("7").rightJustified(3)), u"  7");
}

TEST(ZStringWhole, Repeated)
{
    const ZString ab = ZString::fromLatin1("ab");
    EXPECT_EQ(u16(ab.repeated(3)), u"ababab");
    EXPECT_EQ(u16(ab.repeated(1)), u"ab");
    EXPECT_TRUE(ab.repeated(0).isNull());
    EXPECT_TRUE(ab.repeated(-2).isNull());
    for (int times : { 2, 5, 7, 8, 9, 100 }) {
        std::u16string want;
        for (int i = 0; i < times; ++i)
            want += u"xyz";
        EXPECT_EQ(u16(ZString::fromLatin1("xyz").repeated(times)), want) << times;
    }
    const ZString empty = ZString::fromLatin1("");
    EXPECT_TRUE(empty.repeated(5).isEmpty());
    EXPECT_FALSE(empty.repeated(5).isNull());
    EXPECT_TRUE(ZString().repeated(5).isNull());
    // The result length would not fit an int.
    EXPECT_TRUE(ab.repeated(0x40000000).isNull());
}

TEST(ZStringWhole, TextProperties)
{
    EXPECT_TRUE(ZString().isSimpleText());
    EXPECT_TRUE(z(u"hello \u0400").isSimpleText());
    EXPECT_FALSE(z(u"a\u05d0").isSimpleText());
    EXPECT_TRUE(z(u"\uac00").isSimpleText());
    EXPECT_FALSE(z(u"\ufb10").isSimpleText());

    const struct {
        const char16_t *text;
        bool rtl;
    } cases[] = {
        { u"", false },
        { u"123", false },
        { u"123 abc", false },
        { u"123 \u05d0", true },
        { u"\u0627 abc", true },
        { u"abc \u05d0", false },
        { u"1 \U00010800", true }, // Cypriot: a right-to-left letter outside the BMP
    };
    for (const auto &c : cases) {
        EXPECT_EQ(z(c.text).isRightToLeft(), c.rtl);
    }
}

TEST(ZStringWhole, HtmlEscaped)
{
    EXPECT_EQ(u16(z(u"a<b & \"c\">").toHtmlEscaped()), u"a&lt;b &amp; &quot;c&quot;&gt;");
    // An apostrophe stays: it is not markup in element text or double-quoted attributes.
    EXPECT_EQ(u16(z(u"it's").toHtmlEscaped()), u"it's");
    EXPECT_EQ(u16(z(u"\u00e9\U00010400").toHtmlEscaped()), u"\u00e9\U00010400");
    EXPECT_TRUE(ZString().toHtmlEscaped().isEmpty());
}
