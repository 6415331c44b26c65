#include "corelib/text/zunicodetools_p.h"

#include "corelib/text/zchar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of a UCD break test: the UTF-16 text and, per unit position 0..length,
// whether the file expects a boundary there (positions inside a surrogate pair: none).
struct BreakCase
{
    int line = 0;
    std::string source;
    std::vector<ushort> text;
    std::vector<bool> expected;
};

std::vector<BreakCase> readBreakTest(const char *name)
{
    std::vector<BreakCase> cases;
    std::ifstream in(std::string(ZO_UCD_DIR) + "/auxiliary/" + name);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string body = raw.substr(0, raw.find('#'));
        std::istringstream tokens(body);
        std::string token;
        BreakCase c;
        c.line = lineNumber;
        c.source = body;
        while (tokens >> token) {
            if (token == "\xc3\xb7") {          // DIVISION SIGN: a boundary
                c.expected.push_back(true);
            } else if (token == "\xc3\x97") {   // MULTIPLICATION SIGN: none
                c.expected.push_back(false);
            } else {
                const uint ucs4 = uint(std::strtoul(token.c_str(), nullptr, 16));
                if (ucs4 > 0xffff) {
                    c.text.push_back(ZChar::highSurrogate(ucs4));
                    c.text.push_back(ZChar::lowSurrogate(ucs4));
                    c.expected.push_back(false);
                } else {
                    c.text.push_back(ushort(ucs4));
                }
            }
        }
        if (!c.text.empty())
            cases.push_back(c);
    }
    return cases;
}

typedef bool (*AttributeBit)(const ZCharAttributes &);

const char *const breakMark = "\xc3\xb7";
const char *const noBreakMark = "\xc3\x97";

// The file's notation for a text and a set of boundaries.
std::string render(const std::vector<ushort> &text, const std::vector<bool> &boundaries)
{
    std::string out;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i > 0 && i < text.size() && ZChar::isLowSurrogate(text[i]) && ZChar::isHighSurrogate(text[i - 1]))
            continue;
        out += boundaries[i] ? breakMark : noBreakMark;
        if (i == text.size())
            break;
        uint ucs4 = text[i];
        if (ZChar::isHighSurrogate(ucs4) && i + 1 < text.size() && ZChar::isLowSurrogate(text[i + 1]))
            ucs4 = ZChar::surrogateToUcs4(text[i], text[i + 1]);
        char hex[16];
        std::snprintf(hex, sizeof hex, " %04X ", ucs4);
        out += hex;
    }
    return out;
}

// A line of a test file where our tailoring answers otherwise, with our answer.
struct ExpectedDifference
{
    const char *fileLine;
    const char *ours;
};

// Runs one pass over every line of a break test. Each line must match the file, or be
// listed in differences with exactly our answer; each listed difference must occur.
void checkBreakTest(const char *name, ZUnicodeTools::CharAttributeOption option, AttributeBit bit,
                    const std::vector<ExpectedDifference> &differences, size_t minimumLines)
{
    const std::vector<BreakCase> cases = readBreakTest(name);
    EXPECT_GE(cases.size(), minimumLines) << name;
    std::set<std::string> seen;
    for (const BreakCase &c : cases) {
        const int length = int(c.text.size());
        std::vector<ZCharAttributes> attributes(size_t(length) + 1);
        ZUnicodeTools::initCharAttributes(c.text.data(), length, nullptr, 0, attributes.data(),
                                          option);
        ASSERT_EQ(c.expected.size(), attributes.size()) << name << ':' << c.line;
        std::vector<bool> ours;
        for (const ZCharAttributes &a : attributes)
            ours.push_back(bit(a));
        const std::string file = render(c.text, c.expected);
        if (ours == c.expected)
            continue;
        const ExpectedDifference *listed = nullptr;
        for (const ExpectedDifference &d : differences) {
            if (file == d.fileLine)
                listed = &d;
        }
        if (!listed) {
            ADD_FAILURE() << name << ':' << c.line << " expected " << file << " got "
                          << render(c.text, ours);
            continue;
        }
        EXPECT_EQ(std::string(listed->ours), render(c.text, ours)) << name << ':' << c.line;
        seen.insert(listed->fileLine);
    }
    for (const ExpectedDifference &d : differences)
        EXPECT_TRUE(seen.count(d.fileLine)) << name << ": listed difference did not occur: " << d.fileLine;
}

} // namespace

#define B "\xc3\xb7"
#define N "\xc3\x97"

TEST(ZUnicodeTools, graphemeBreakTestFile)
{
    checkBreakTest("GraphemeBreakTest.txt", ZUnicodeTools::GraphemeBoundaries,
                   [](const ZCharAttributes &a) -> bool { return a.graphemeBoundary; }, {}, 400);
}

TEST(ZUnicodeTools, wordBreakTestFile)
{
    // COLON is Other here, not MidLetter: it never joins letters into one word.
    const std::vector<ExpectedDifference> colonIsOther = {
        { B " 0061 " N " 003A " N " 0041 " B, B " 0061 " B " 003A " B " 0041 " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0041 " B, B " 0061 " B " 003A " N " 0308 " B " 0041 " B },
        { B " 0061 " N " 003A " N " 05D0 " B, B " 0061 " B " 003A " B " 05D0 " B },
        { B " 0061 " N " 003A " N " 0308 " N " 05D0 " B, B " 0061 " B " 003A " N " 0308 " B " 05D0 " B },
        { B " 0061 " N " 003A " N " 0061 " N " 2060 " B, B " 0061 " B " 003A " B " 0061 " N " 2060 " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0061 " N " 2060 " B,
          B " 0061 " B " 003A " N " 0308 " B " 0061 " N " 2060 " B },
        { B " 0061 " N " 003A " N " 0061 " B " 003A " B, B " 0061 " B " 003A " B " 0061 " B " 003A " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0061 " B " 003A " B,
          B " 0061 " B " 003A " N " 0308 " B " 0061 " B " 003A " B },
        { B " 0061 " N " 003A " N " 0061 " B " 0027 " B, B " 0061 " B " 003A " B " 0061 " B " 0027 " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0061 " B " 0027 " B,
          B " 0061 " B " 003A " N " 0308 " B " 0061 " B " 0027 " B },
        { B " 0061 " N " 003A " N " 0061 " B " 0027 " N " 2060 " B,
          B " 0061 " B " 003A " B " 0061 " B " 0027 " N " 2060 " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0061 " B " 0027 " N " 2060 " B,
          B " 0061 " B " 003A " N " 0308 " B " 0061 " B " 0027 " N " 2060 " B },
        { B " 0061 " N " 003A " N " 0061 " B " 002C " B, B " 0061 " B " 003A " B " 0061 " B " 002C " B },
        { B " 0061 " N " 003A " N " 0308 " N " 0061 " B " 002C " B,
          B " 0061 " B " 003A " N " 0308 " B " 0061 " B " 002C " B },
    };
    checkBreakTest("WordBreakTest.txt", ZUnicodeTools::WordBoundaries,
                   [](const ZCharAttributes &a) -> bool { return a.wordBreak; }, colonIsOther, 1300);
}

TEST(ZUnicodeTools, sentenceBreakTestFile)
{
    checkBreakTest("SentenceBreakTest.txt", ZUnicodeTools::SentenceBoundaries,
                   [](const ZCharAttributes &a) -> bool { return a.sentenceBoundary; }, {}, 490);
}

TEST(ZUnicodeTools, lineBreakTestFile)
{
    // The file marks no opportunity at the start of the text, as the line pass does.
    // The stored class resolutions (AI, XX as AL; CJ as NS; NL as BK; SA and SG looked
    // up as AL) and the numeric-sequence handling change no line of this file.
    checkBreakTest("LineBreakTest.txt", ZUnicodeTools::LineBoundaries,
                   [](const ZCharAttributes &a) -> bool { return a.lineBreak; }, {}, 6000);
}

namespace {

std::vector<ushort> utf16(const std::u16string &s)
{
    return std::vector<ushort>(s.begin(), s.end());
}

} // namespace

TEST(ZUnicodeTools, initScripts)
{
    const uchar Common = ZChar::Script_Common, Latin = ZChar::Script_Latin,
                Hebrew = ZChar::Script_Hebrew, Deva = ZChar::Script_Devanagari,
                Italic = ZChar::Script_Old_Italic;
    const struct {
        const char *what;
        std::u16string text;
        std::vector<uchar> scripts;
    } cases[] = {
        { "runs split at each script change", u"ab \u05d0", { Latin, Latin, Common, Hebrew } },
        { "an inherited mark keeps its base", u"a\u0301b", { Latin, Latin, Latin } },
        { "a mark of another script keeps a real base", u"a\u093f", { Latin, Latin } },
        { "a script's mark gives pending common text its script", u" 1\u093f", { Deva, Deva, Deva } },
        { "digits between letters are common", u"a1\u05d0", { Latin, Common, Hebrew } },
        { "a surrogate pair counts once", u"x\U00010300y", { Latin, Italic, Italic, Latin } },
        { "a lone surrogate is looked up as itself", u"\xd800", { Common } },
    };
    for (const auto &c : cases) {
        const std::vector<ushort> text = utf16(c.text);
        std::vector<uchar> scripts(text.size(), 0xff);
        ZUnicodeTools::initScripts(text.data(), int(text.size()), scripts.data());
        EXPECT_EQ(c.scripts, scripts) << c.what;
    }
}

TEST(ZUnicodeTools, optionsSelectPassesAndKeepAttributes)
{
    const std::vector<ushort> text = utf16(u"ab c\u3000d\U00010400");
    const int length = int(text.size());
    std::vector<ZCharAttributes> a(size_t(length) + 1);
    std::memset(static_cast<void *>(a.data()), 0xff, a.size());

    ZUnicodeTools::initCharAttributes(text.data(), length, nullptr, 0, a.data(),
                                      ZUnicodeTools::WhiteSpace);
    for (int i = 0; i <= length; ++i) {
        EXPECT_EQ(i == 2 || i == 4, bool(a[size_t(i)].whiteSpace)) << i;
        EXPECT_FALSE(a[size_t(i)].graphemeBoundary) << "cleared before the passes: " << i;
    }

    // Keeping the white space while adding the grapheme pass.
    ZUnicodeTools::initCharAttributes(
        text.data(), length, nullptr, 0, a.data(),
        ZUnicodeTools::CharAttributeOption(ZUnicodeTools::GraphemeBoundaries
                                           | ZUnicodeTools::KeepAttributes));
    EXPECT_TRUE(a[2].whiteSpace);
    EXPECT_TRUE(a[6].graphemeBoundary);
    EXPECT_FALSE(a[7].graphemeBoundary) << "inside the surrogate pair";
    EXPECT_TRUE(a[size_t(length)].graphemeBoundary);
    EXPECT_FALSE(a[0].wordBreak);

    // A length of zero touches nothing.
    ZCharAttributes untouched;
    std::memset(static_cast<void *>(&untouched), 0xa5, 1);
    ZUnicodeTools::initCharAttributes(text.data(), 0, nullptr, 0, &untouched,
                                      ZUnicodeTools::GraphemeBoundaries);
    uchar raw;
    std::memcpy(&raw, &untouched, 1);
    EXPECT_EQ(0xa5, raw);
}

TEST(ZUnicodeTools, wordAndLineAttributes)
{
    // "Ab 12, x" with a mandatory break before the last word.
    const std::vector<ushort> text = utf16(u"Ab 12,\nx");
    const int length = int(text.size());
    std::vector<ZCharAttributes> a(size_t(length) + 1);
    ZUnicodeTools::initCharAttributes(
        text.data(), length, nullptr, 0, a.data(),
        ZUnicodeTools::CharAttributeOption(ZUnicodeTools::WordBoundaries
                                           | ZUnicodeTools::LineBoundaries));
    const struct { int pos; bool wordBreak, wordStart, wordEnd, lineBreak, mandatory; } expected[] = {
        { 0, true, true, false, false, false },
        { 1, false, false, false, false, false },
        { 2, true, false, true, false, false },
        { 3, true, true, false, true, false },
        { 4, false, false, false, false, false },
        { 5, true, false, true, false, false },
        { 6, true, false, false, false, false },
        { 7, true, true, false, true, true },
        { 8, true, false, true, true, true },
    };
    for (const auto &e : expected) {
        const ZCharAttributes &x = a[size_t(e.pos)];
        EXPECT_EQ(e.wordBreak, bool(x.wordBreak)) << e.pos;
        EXPECT_EQ(e.wordStart, bool(x.wordStart)) << e.pos;
        EXPECT_EQ(e.wordEnd, bool(x.wordEnd)) << e.pos;
        EXPECT_EQ(e.lineBreak, bool(x.lineBreak)) << e.pos;
        EXPECT_EQ(e.mandatory, bool(x.mandatoryBreak)) << e.pos;
    }
}

namespace {

std::vector<ZUnicodeTools::ShaperRun> recordedRuns;

void recordRuns(const ushort *, int, const ZUnicodeTools::ShaperRun *runs, int runCount,
                ZCharAttributes *attributes)
{
    recordedRuns.assign(runs, runs + runCount);
    // A tailoring may change what the plain passes found.
    attributes[1].graphemeBoundary = false;
}

struct TailoringInstalled
{
    TailoringInstalled() : previous(ZUnicodeTools::attributeTailoring())
    {
        recordedRuns.clear();
        ZUnicodeTools::setAttributeTailoring(recordRuns);
    }
    ~TailoringInstalled() { ZUnicodeTools::setAttributeTailoring(previous); }
    ZUnicodeTools::AttributeTailoring previous;
};

} // namespace

namespace ZUnicodeTools {
static bool operator==(const ShaperRun &a, const ShaperRun &b)
{
    return a.position == b.position && a.length == b.length && a.script == b.script
        && a.bidiLevel == b.bidiLevel;
}
static std::ostream &operator<<(std::ostream &out, const ShaperRun &r)
{
    return out << '{' << r.position << ',' << r.length << ',' << r.script << ',' << r.bidiLevel << '}';
}
} // namespace ZUnicodeTools

TEST(ZUnicodeTools, scriptItemsBecomeShaperRuns)
{
    typedef ZUnicodeTools::ScriptItem Item;
    const std::vector<ushort> text(10, 'a');
    const struct {
        const char *what;
        std::vector<Item> items;
        std::vector<ZUnicodeTools::ShaperRun> runs;
    } cases[] = {
        { "inherited joins the open run and unknown scripts map to common",
          { { 0, ZChar::Script_Latin }, { 3, ZChar::Script_Thai }, { 5, ZChar::Script_Inherited },
            { 6, ZChar::Script_Thai }, { 8, ZChar::Script_Han } },
          { { 0, 3, 0, 0 }, { 3, 5, 18, 0 }, { 8, 2, 0, 0 } } },
        { "a leading inherited item counts as common",
          { { 0, ZChar::Script_Inherited }, { 2, ZChar::Script_Common }, { 4, ZChar::Script_Khmer } },
          { { 0, 4, 0, 0 }, { 4, 6, 26, 0 } } },
        { "a last run of one unit is not handed over",
          { { 0, ZChar::Script_Greek }, { 9, ZChar::Script_Nko } },
          { { 0, 9, 1, 0 } } },
    };
    TailoringInstalled installed;
    for (const auto &c : cases) {
        std::vector<ZCharAttributes> a(text.size() + 1);
        ZUnicodeTools::initCharAttributes(text.data(), int(text.size()), c.items.data(),
                                          int(c.items.size()), a.data(),
                                          ZUnicodeTools::GraphemeBoundaries);
        EXPECT_EQ(c.runs, recordedRuns) << c.what;
        EXPECT_TRUE(a[2].graphemeBoundary) << c.what;
        EXPECT_FALSE(a[1].graphemeBoundary) << c.what << ": the tailoring's change stands";
    }

    recordedRuns.assign(1, { -1, -1, -1, -1 });
    std::vector<ZCharAttributes> a(text.size() + 1);
    ZUnicodeTools::initCharAttributes(text.data(), int(text.size()), nullptr, 0, a.data(),
                                      ZUnicodeTools::GraphemeBoundaries);
    EXPECT_EQ(1u, recordedRuns.size()) << "no items, no tailoring";
    EXPECT_TRUE(a[1].graphemeBoundary);
}

TEST(ZUnicodeTools, shaperScriptCodes)
{
    const struct { int script; int code; } cases[] = {
        { ZChar::Script_Common, 0 }, { ZChar::Script_Latin, 0 }, { ZChar::Script_Inherited, 28 },
        { ZChar::Script_Greek, 1 }, { ZChar::Script_Hebrew, 4 }, { ZChar::Script_Devanagari, 8 },
        { ZChar::Script_Thai, 18 }, { ZChar::Script_Hangul, 23 }, { ZChar::Script_Nko, 27 },
        { ZChar::Script_Han, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.code, ZUnicodeTools::shaperScript(c.script)) << c.script;
}
