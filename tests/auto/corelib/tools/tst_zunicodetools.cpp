#include "corelib/tools/zunicodetools_p.h"

#include "corelib/tools/zchar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
