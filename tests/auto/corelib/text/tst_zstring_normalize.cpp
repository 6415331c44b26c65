#include "corelib/text/zstring.h"
#include "corelib/text/zstring_normalize_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

ZString fromCodePoints(const std::vector<uint> &cps)
{
    // Built from units by hand: fromUcs4 would drop a leading U+FEFF.
    std::vector<ushort> u;
    for (uint c : cps) {
        if (ZChar::requiresSurrogates(c)) {
            u.push_back(ZChar::highSurrogate(c));
            u.push_back(ZChar::lowSurrogate(c));
        } else {
            u.push_back(ushort(c));
        }
    }
    return ZString(reinterpret_cast<const ZChar *>(u.data()), int(u.size()));
}

// Units of a string in the notation of the test cases: "0044 0307".
std::string hex(const ZString &s)
{
    std::string out;
    char buf[8];
    for (int i = 0; i < s.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %04X" : "%04X", s.at(i).unicode());
        out += buf;
    }
    return out;
}

bool sameUnits(const ZString &a, const ZString &b)
{
    return a.size() == b.size()
        && std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t *>(a.constData()),
                                               reinterpret_cast<const char16_t *>(b.constData()),
                                               size_t(a.size())) == 0;
}

// Code point notation of the cases below: "e 0301" or "U+11099": a token of one
// character stands for itself, longer tokens are hexadecimal code points.
ZString parse(const char *text)
{
    std::vector<uint> cps;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok.size() == 1)
            cps.push_back(uchar(tok[0]));
        else
            cps.push_back(uint(std::stoul(tok.rfind("U+", 0) == 0 ? tok.substr(2) : tok, nullptr, 16)));
    }
    return fromCodePoints(cps);
}

struct FormCase
{
    const char *input;
    ZString::NormalizationForm form;
    int version;
    const char *expected;
};

const FormCase formCases[] = {
    // Composition and decomposition of Latin letters.
    { "e 0301", ZString::NFC, 0, "00E9" },
    { "00E9", ZString::NFD, 0, "e 0301" },
    { "00E9", ZString::NFC, 0, "00E9" },
    { "e 0301", ZString::NFD, 0, "e 0301" },
    { "00C5", ZString::NFD, 0, "A 030A" },
    { "212B", ZString::NFC, 0, "00C5" },
    { "212B", ZString::NFD, 0, "A 030A" },
    // Canonical ordering before composition: dot below (220) goes first and composes.
    { "a 0323 0307", ZString::NFC, 0, "1EA1 0307" },
    { "a 0307 0323", ZString::NFC, 0, "1EA1 0307" },
    { "a 0307 0323", ZString::NFD, 0, "a 0323 0307" },
    // A blocked mark of the same class stays apart.
    { "a 0301 0301", ZString::NFC, 0, "00E1 0301" },
    // Composition exclusions.
    { "0915 093C", ZString::NFC, 0, "0915 093C" },
    { "0958", ZString::NFC, 0, "0915 093C" },
    { "0344", ZString::NFC, 0, "0308 0301" },
    // Compatibility decompositions only in the K forms.
    { "FB01", ZString::NFC, 0, "FB01" },
    { "FB01", ZString::NFD, 0, "FB01" },
    { "FB01", ZString::NFKC, 0, "f i" },
    { "FB01", ZString::NFKD, 0, "f i" },
    { "1E9B 0323", ZString::NFKC, 0, "1E69" },
    { "1E9B 0323", ZString::NFKD, 0, "s 0323 0307" },
    // Hangul, computed both ways.
    { "AC00", ZString::NFD, 0, "1100 1161" },
    { "AC01", ZString::NFD, 0, "1100 1161 11A8" },
    { "1100 1161 11A8", ZString::NFC, 0, "AC01" },
    { "1100 1161", ZString::NFC, 0, "AC00" },
    { "AC00 11A8", ZString::NFC, 0, "AC01" },
    { "AC00 11A7", ZString::NFC, 0, "AC00 11A7" },
    { "AC00 11C3", ZString::NFC, 0, "AC00 11C3" },
    { "AC01 11A8", ZString::NFC, 0, "AC01 11A8" },
    { "1112 1175 11C2 1100", ZString::NFC, 0, "D7A3 1100" },
    // Two starters that compose.
    { "0B47 0B3E", ZString::NFC, 0, "0B4B" },
    { "0B4B", ZString::NFD, 0, "0B47 0B3E" },
    // Supplementary base and mark; what follows the removed pair is still looked at.
    { "U+11099 U+110BA", ZString::NFC, 0, "U+1109A" },
    { "U+11099 U+110BA e 0301", ZString::NFC, 0, "U+1109A 00E9" },
    { "U+1109A", ZString::NFD, 0, "U+11099 U+110BA" },
    { "U+1D15E", ZString::NFC, 0, "U+1D157 U+1D165" },
    // Ordering moves surrogate pairs as one code point.
    { "a 0301 U+1D167", ZString::NFD, 0, "a U+1D167 0301" },
    { "a 0301 U+1D167", ZString::NFC, 0, "00E1 U+1D167" },
    // ASCII before the first non-ASCII unit.
    { "a b c 0301", ZString::NFC, 0, "a b 0107" },
    { "x y z", ZString::NFKD, 0, "x y z" },
    // Lone surrogates pass through and do not stop the work around them.
    { "e 0301 D800", ZString::NFC, 0, "00E9 D800" },
    { "DC00 e 0301", ZString::NFC, 0, "DC00 00E9" },
    { "e D800 0301", ZString::NFC, 0, "e D800 0301" },
    { "00E9 D800", ZString::NFD, 0, "e 0301 D800" },
    // Characters newer than the requested version are left alone: 1D15E dates from 3.1,
    // 0358 (class 232) from 4.1, 1DCE (class 214) from 5.1.
    { "U+1D15E", ZString::NFD, ZChar::Unicode_3_0, "U+1D15E" },
    { "U+1D15E", ZString::NFD, ZChar::Unicode_3_1, "U+1D157 U+1D165" },
    { "a 0358 0316", ZString::NFD, 0, "a 0316 0358" },
    { "a 0358 0316", ZString::NFD, ZChar::Unicode_4_0, "a 0358 0316" },
    { "e 1DCE 0301", ZString::NFC, 0, "00E9 1DCE" },
    { "e 1DCE 0301", ZString::NFC, ZChar::Unicode_5_0, "e 1DCE 0301" },
    { "e 1DCE 0301", ZString::NFC, ZChar::Unicode_5_1, "00E9 1DCE" },
    // Decomposition corrections: before the release that corrected it a character maps
    // to its earlier code point.
    { "F951", ZString::NFD, 0, "964B" },
    { "F951", ZString::NFD, ZChar::Unicode_6_2, "964B" },
    { "F951", ZString::NFD, ZChar::Unicode_3_2, "964B" },
    { "F951", ZString::NFD, ZChar::Unicode_3_1, "96FB" },
    { "F951", ZString::NFC, ZChar::Unicode_3_1, "96FB" },
    { "U+2F874", ZString::NFC, ZChar::Unicode_3_2, "5F33" },
    { "U+2F874", ZString::NFC, ZChar::Unicode_4_0, "5F53" },
    { "U+2F868", ZString::NFC, ZChar::Unicode_3_2, "U+2136A" },
    { "U+2F868", ZString::NFC, 0, "36FC" },
    { "a U+2F874 b U+2F874 U+2F91F F951", ZString::NFKD, ZChar::Unicode_3_2,
      "a 5F33 b 5F33 43AB 964B" },
    { "a U+2F874 b U+2F874 U+2F91F F951", ZString::NFKD, ZChar::Unicode_3_1,
      "a 5F33 b 5F33 43AB 96FB" },
};

TEST(ZStringNormalize, forms)
{
    for (const FormCase &c : formCases) {
        const ZString in = parse(c.input);
        const ZString out = in.normalized(c.form, ZChar::UnicodeVersion(c.version));
        EXPECT_EQ(hex(out), hex(parse(c.expected)))
            << "input " << c.input << ", form " << int(c.form) << ", version " << c.version;
        EXPECT_EQ(hex(in), hex(parse(c.input))) << "the source string changed: " << c.input;
    }
}

// Long runs of marks in reverse order and long texts that change throughout: the
// ordering must stay stable and the in-place rewriting must keep every unit.
TEST(ZStringNormalize, longText)
{
    // 'a', then 999 marks cycling through classes 230, 220, 1 (a surrogate pair) and 230
    // again with another mark, so that a sort that is not stable shows.
    const struct { uint mark; int cls; } cycle[] = { { 0x301, 230 }, { 0x316, 220 },
                                                     { 0x1D167, 1 }, { 0x300, 230 } };
    std::vector<uint> in = { 'a' };
    for (int k = 0; k < 999; ++k)
        in.push_back(cycle[k % 4].mark);
    std::vector<uint> nfd = { 'a' };
    for (int cls : { 1, 220, 230 }) {
        for (int k = 0; k < 999; ++k) {
            if (cycle[k % 4].cls == cls)
                nfd.push_back(cycle[k % 4].mark);
        }
    }
    const ZString marks = fromCodePoints(in);
    EXPECT_EQ(hex(marks.normalized(ZString::NFD)), hex(fromCodePoints(nfd)));
    // The first acute composes with the base; every later mark of its class is blocked.
    std::vector<uint> nfc = nfd;
    const auto acute = std::find(nfc.begin(), nfc.end(), 0x301u);
    nfc.erase(acute);
    nfc[0] = 0xE1;
    EXPECT_EQ(hex(marks.normalized(ZString::NFC)), hex(fromCodePoints(nfc)));

    // Round trips over a long text mixing Latin, Hangul, a supplementary composite and ASCII.
    const char *chunks[][2] = {
        { "00E9", "e 0301" }, { "AC01", "1100 1161 11A8" }, { "U+1109A", "U+11099 U+110BA" },
        { "x", "x" }, { "1EA1 0307", "a 0323 0307" },
    };
    std::string composed, decomposed;
    for (int k = 0; k < 20000; ++k) {
        composed += std::string(chunks[k % 5][0]) + " ";
        decomposed += std::string(chunks[k % 5][1]) + " ";
    }
    const ZString c = parse(composed.c_str());
    const ZString d = parse(decomposed.c_str());
    EXPECT_TRUE(sameUnits(c.normalized(ZString::NFD), d));
    EXPECT_TRUE(sameUnits(d.normalized(ZString::NFC), c));
    EXPECT_TRUE(sameUnits(d.normalized(ZString::NFKC), c));
}

// Random text over characters that interact (Hangul jamo and syllables, marks of several
// classes, supplementary bases and marks, lone surrogates, a character newer than the
// default version, corrected characters) must satisfy the relations between the forms.
TEST(ZStringNormalize, formsAgreeOnRandomText)
{
    const uint pool[] = { 'a', 'e', 'A', 0x300, 0x301, 0x316, 0x323, 0x307, 0x345, 0x1D167,
                          0xE9, 0x1EA1, 0x212B, 0x1100, 0x1161, 0x11A8, 0x11A7, 0xAC00, 0xAC01,
                          0x0B47, 0x0B3E, 0x0B57, 0x11099, 0x110BA, 0x1109A, 0x1D15E, 0x1D165,
                          0xFB01, 0x1E9B, 0x0344, 0x0958, 0x093C, 0x061C, 0xD800, 0xDC00,
                          0xF951, 0x2F874, 0x3099, 0x304B, 0xFF76, 0xFF9E };
    const int poolSize = int(sizeof pool / sizeof pool[0]);
    uint state = 12345;
    auto random = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint(n));
    };
    const auto N = [](const ZString &x, ZString::NormalizationForm f) { return x.normalized(f); };
    int failures = 0;
    for (int round = 0; round < 3000 && failures < 10; ++round) {
        std::vector<uint> cps(size_t(1 + random(10)));
        for (uint &c : cps)
            c = pool[random(poolSize)];
        const ZString x = fromCodePoints(cps);
        const ZString nfc = N(x, ZString::NFC), nfd = N(x, ZString::NFD);
        const ZString nfkc = N(x, ZString::NFKC), nfkd = N(x, ZString::NFKD);
        const bool ok = sameUnits(N(nfd, ZString::NFC), nfc) && sameUnits(N(nfc, ZString::NFC), nfc)
            && sameUnits(N(nfc, ZString::NFD), nfd) && sameUnits(N(nfd, ZString::NFD), nfd)
            && sameUnits(N(nfkd, ZString::NFKC), nfkc) && sameUnits(N(nfkd, ZString::NFC), nfkc)
            && sameUnits(N(nfkc, ZString::NFKC), nfkc) && sameUnits(N(nfc, ZString::NFKD), nfkd)
            && sameUnits(N(nfkd, ZString::NFD), nfkd) && sameUnits(N(nfkd, ZString::NFKD), nfkd);
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "input " << hex(x) << ": NFC " << hex(nfc) << ", NFD " << hex(nfd)
                          << ", NFKC " << hex(nfkc) << ", NFKD " << hex(nfkd);
        }
    }
}

TEST(ZStringNormalize, unchangedTextSharesData)
{
    // Text already in the forms of the mask (bit = form) comes back sharing its data.
    const struct
    {
        const char *input;
        int forms;
    } cases[] = {
        { "h e l l o", 0xf },
        { "00E9 0041", 1 << ZString::NFC | 1 << ZString::NFKC },
        { "e 0301", 1 << ZString::NFD | 1 << ZString::NFKD },
        { "AC01", 1 << ZString::NFC | 1 << ZString::NFKC },
        { "e D800", 0xf },
        { "", 0xf },
    };
    for (const auto &c : cases) {
        const ZString in = parse(c.input);
        for (int form = ZString::NFD; form <= ZString::NFKC; ++form) {
            const ZString out = in.normalized(ZString::NormalizationForm(form));
            EXPECT_EQ(out.isSharedWith(in), bool(c.forms & (1 << form))) << c.input << " in form " << form;
        }
    }
    const ZString null;
    EXPECT_TRUE(null.normalized(ZString::NFC).isNull());

    // Long ASCII text.
    const ZString ascii(100000, ZChar('q'));
    EXPECT_TRUE(ascii.normalized(ZString::NFKC).isSharedWith(ascii));

    const ZString changed = parse("e 0301");
    EXPECT_FALSE(changed.normalized(ZString::NFC).isSharedWith(changed));
}

TEST(ZStringNormalize, borrowedDataIsCopiedBeforeWriting)
{
    const ushort raw[] = { 'e', 0x301, 'x' };
    const ZString borrowed = ZString::fromRawData(reinterpret_cast<const ZChar *>(raw), 3);
    EXPECT_EQ(hex(borrowed.normalized(ZString::NFC)), "00E9 0078");
    EXPECT_EQ(raw[0], 'e');
    EXPECT_EQ(raw[1], 0x301);
}

TEST(ZStringNormalize, inPlaceLeavesUnitsBeforeStartAlone)
{
    struct Case
    {
        const char *input;
        ZString::NormalizationForm form;
        int from;
        const char *expected;
    } cases[] = {
        { "e 0301 e 0301", ZString::NFC, 2, "e 0301 00E9" },
        { "00E9 00E9", ZString::NFD, 1, "00E9 e 0301" },
        { "00E9 e 0301", ZString::NFC, 1, "00E9 00E9" },
        // The ASCII letter before the first non-ASCII unit still composes with it.
        { "00E9 x x e 0301", ZString::NFC, 2, "00E9 x x 00E9" },
        { "00E9 x x e 0301", ZString::NFC, 4, "00E9 x x e 0301" },
        { "e 0301", ZString::NFC, 7, "e 0301" },
        { "e 0301", ZString::NFC, -3, "00E9" },
    };
    for (const Case &c : cases) {
        ZString s = parse(c.input);
        const ZString original = s;
        normalizeInPlace(&s, c.form, ZChar::Unicode_Unassigned, c.from);
        EXPECT_EQ(hex(s), hex(parse(c.expected))) << c.input << " from " << c.from;
        EXPECT_EQ(hex(original), hex(parse(c.input))) << "shared copy changed";
    }
}

// The conformance file of the Unicode Character Database: every line in every form,
// and every assigned code point not in its character-by-character section unchanged.
class NormalizationConformance : public ::testing::Test
{
protected:
    struct Line
    {
        int number;
        ZString c[5];
    };

    static void SetUpTestSuite()
    {
        std::ifstream in(ZO_UCD_DIR "/NormalizationTest.txt");
        ASSERT_TRUE(in.good());
        std::string text;
        int number = 0;
        bool characterSection = false;
        while (std::getline(in, text)) {
            ++number;
            if (text.empty() || text[0] == '#')
                continue;
            if (text[0] == '@') {
                characterSection = text.rfind("@Part1", 0) == 0;
                continue;
            }
            Line line;
            line.number = number;
            const char *p = text.c_str();
            for (int col = 0; col < 5; ++col) {
                std::vector<uint> cps;
                while (*p && *p != ';') {
                    char *end = nullptr;
                    const unsigned long cp = std::strtoul(p, &end, 16);
                    if (end == p) {
                        ++p;  // the space between code points
                        continue;
                    }
                    cps.push_back(uint(cp));
                    p = end;
                }
                ASSERT_EQ(*p, ';') << "line " << number;
                ++p;
                if (col == 0 && characterSection && cps.size() == 1)
                    (*listed)[cps[0]] = true;
                line.c[col] = fromCodePoints(cps);
            }
            lines->push_back(line);
        }
    }
    static void TearDownTestSuite()
    {
        lines->clear();
    }

    static std::vector<Line> *lines;
    static std::vector<bool> *listed;
};

std::vector<NormalizationConformance::Line> *NormalizationConformance::lines =
    new std::vector<NormalizationConformance::Line>;
std::vector<bool> *NormalizationConformance::listed = new std::vector<bool>(0x110000);

TEST_F(NormalizationConformance, everyLineInEveryForm)
{
    ASSERT_GT(lines->size(), 18000u);
    // Expected column for each form and the columns it applies to (1-based as in the file).
    struct Invariant
    {
        ZString::NormalizationForm form;
        int expected;
        std::vector<int> sources;
    } const invariants[] = {
        { ZString::NFC, 2, { 1, 2, 3 } },
        { ZString::NFC, 4, { 4, 5 } },
        { ZString::NFD, 3, { 1, 2, 3 } },
        { ZString::NFD, 5, { 4, 5 } },
        { ZString::NFKC, 4, { 1, 2, 3, 4, 5 } },
        { ZString::NFKD, 5, { 1, 2, 3, 4, 5 } },
    };
    // The file holds none of the code points new in 6.3, so both versions must pass it.
    const ZChar::UnicodeVersion versions[] = { ZChar::Unicode_Unassigned, ZChar::Unicode_6_3 };
    int failures = 0;
    for (ZChar::UnicodeVersion version : versions) {
        for (const Line &line : *lines) {
            for (const Invariant &inv : invariants) {
                const ZString &expected = line.c[inv.expected - 1];
                for (int col : inv.sources) {
                    const ZString out = line.c[col - 1].normalized(inv.form, version);
                    if (!sameUnits(out, expected) && ++failures <= 20) {
                        ADD_FAILURE() << "line " << line.number << ", form " << int(inv.form)
                                      << ", version " << int(version) << ": c" << col
                                      << " gives " << hex(out) << ", expected c" << inv.expected
                                      << " " << hex(expected);
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(NormalizationConformance, unlistedCodePointsAreInvariant)
{
    int failures = 0;
    int checked = 0;
    for (uint c = 0; c <= 0x10FFFF; ++c) {
        if (ZChar::unicodeVersion(c) == ZChar::Unicode_Unassigned || (*listed)[c])
            continue;
        ++checked;
        const ZString x = fromCodePoints({ c });
        for (int form = ZString::NFD; form <= ZString::NFKC; ++form) {
            const ZString out = x.normalized(ZString::NormalizationForm(form), ZChar::Unicode_6_3);
            if (!sameUnits(out, x) && ++failures <= 20)
                ADD_FAILURE() << "U+" << std::hex << c << " changes in form " << form << ": "
                              << hex(out);
        }
    }
    EXPECT_EQ(failures, 0);
    // That section lists about 17000 of them; the rest of the 6.3 repertoire is checked here.
    EXPECT_GT(checked, 230000);
}

} // namespace
