// Every code point of the generated tables against the UCD files themselves, read
// here independently of the generator.

#include "corelib/text/zchar.h"
#include "corelib/text/zunicodetables_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ZUnicodeTables;

constexpr uint CodePoints = 0x110000;

std::string ucdPath(const char *name)
{
    return std::string(ZO_UCD_DIR) + "/" + name;
}

std::string trim(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The ';'-separated fields of every data line of a UCD file, comments removed.
std::vector<std::vector<std::string>> readFields(const char *name)
{
    std::ifstream in(ucdPath(name));
    EXPECT_TRUE(in.good()) << ucdPath(name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (trim(line).empty())
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t semi; (semi = line.find(';', start)) != std::string::npos; start = semi + 1)
            fields.push_back(trim(line.substr(start, semi - start)));
        fields.push_back(trim(line.substr(start)));
        rows.push_back(fields);
    }
    return rows;
}

uint hex(const std::string &s)
{
    return uint(std::strtoul(s.c_str(), nullptr, 16));
}

std::vector<uint> hexList(const std::string &s)
{
    std::vector<uint> out;
    std::stringstream ss(s);
    std::string item;
    while (ss >> item)
        out.push_back(hex(item));
    return out;
}

void forRange(const std::string &range, const std::function<void(uint)> &f)
{
    const size_t dots = range.find("..");
    const uint first = hex(range.substr(0, dots));
    const uint last = dots == std::string::npos ? first : hex(range.substr(dots + 2));
    for (uint c = first; c <= last; ++c)
        f(c);
}

// A ranged property file mapped through `names`; unlisted code points get `missing`.
std::vector<int> rangedProperty(const char *file, const std::map<std::string, int> &names, int missing)
{
    std::vector<int> v(CodePoints, missing);
    for (const auto &row : readFields(file)) {
        auto it = names.find(row.at(1));
        EXPECT_NE(it, names.end()) << file << ": " << row.at(1);
        if (it == names.end())
            continue;
        forRange(row[0], [&](uint c) { v[c] = it->second; });
    }
    return v;
}

std::map<std::string, int> enumerate(std::initializer_list<const char *> names)
{
    std::map<std::string, int> m;
    int i = 0;
    for (const char *n : names)
        m[n] = i++;
    return m;
}

std::vector<ushort> utf16(const std::vector<uint> &cps)
{
    std::vector<ushort> out;
    for (uint c : cps) {
        if (c > 0xffff) {
            out.push_back(ZChar::highSurrogate(c));
            out.push_back(ZChar::lowSurrogate(c));
        } else {
            out.push_back(ushort(c));
        }
    }
    return out;
}

struct Ucd {
    std::vector<int> category = std::vector<int>(CodePoints, ZChar::Other_NotAssigned);
    std::vector<int> combining = std::vector<int>(CodePoints, 0);
    std::vector<int> digit = std::vector<int>(CodePoints, -1);
    std::vector<std::string> decomposition = std::vector<std::string>(CodePoints);
    // Simple (single code point) mappings, and the longer ones of the special casing.
    std::vector<uint> lower, upper, title, fold;
    std::map<uint, std::vector<uint>> lowerSeq, upperSeq, titleSeq;

    Ucd()
    {
        static const auto cats = enumerate({"Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc",
                                            "Cf", "Cs", "Co", "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Pc",
                                            "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So"});
        lower.resize(CodePoints);
        upper.resize(CodePoints);
        title.resize(CodePoints);
        fold.resize(CodePoints);
        for (uint c = 0; c < CodePoints; ++c)
            lower[c] = upper[c] = fold[c] = c;
        std::vector<bool> hasTitle(CodePoints);
        uint rangeStart = 0;
        for (const auto &f : readFields("UnicodeData.txt")) {
            const uint c = hex(f[0]);
            const bool last = f[1].find(", Last>") != std::string::npos;
            const uint first = last ? rangeStart : c;
            rangeStart = c;
            for (uint u = first; u <= c; ++u) {
                category[u] = cats.at(f[2]);
                combining[u] = std::atoi(f[3].c_str());
                decomposition[u] = f[5];
                digit[u] = f[7].empty() ? -1 : std::atoi(f[7].c_str());
                if (!f[12].empty())
                    upper[u] = hex(f[12]);
                if (!f[13].empty())
                    lower[u] = hex(f[13]);
                if (!f[14].empty()) {
                    title[u] = hex(f[14]);
                    hasTitle[u] = true;
                }
            }
        }
        for (uint c = 0; c < CodePoints; ++c) {
            if (!hasTitle[c])
                title[c] = upper[c];
        }
        // Unconditional special casings replace the simple mappings where they expand.
        for (const auto &f : readFields("SpecialCasing.txt")) {
            if (f.size() > 4 && !f[4].empty())
                continue;
            const uint c = hex(f[0]);
            const auto l = hexList(f[1]), t = hexList(f[2]), u = hexList(f[3]);
            if (l.size() > 1)
                lowerSeq[c] = l;
            if (t.size() > 1)
                titleSeq[c] = t;
            if (u.size() > 1)
                upperSeq[c] = u;
        }
        for (const auto &f : readFields("CaseFolding.txt")) {
            if (f[1] == "C" || f[1] == "S")
                fold[hex(f[0])] = hex(f[2]);
        }
    }
};

// Per-code-point checks report only failures: a trace object per code point would
// dominate the run time under the sanitizers.
#define CHECK_CP(c, actual, expected) \
    do { \
        if (!((actual) == (expected))) { \
            ADD_FAILURE() << std::hex << "U+" << (c) << ": " #actual " is " << (actual) \
                          << ", expected " << (expected); \
            return; \
        } \
    } while (false)

const Ucd &ucd()
{
    static const Ucd data;
    return data;
}

TEST(ZUnicodeTables, TrieShapeAndTableSizes)
{
    EXPECT_EQ(propertyRecordCount, 2010u);
    std::set<uint> blocks32, blocks256;
    for (uint i = 0; i < BmpTrieBlocks; ++i)
        blocks32.insert(propertyTrie[i]);
    for (uint i = BmpTrieBlocks; i < BmpTrieBlocks + 4080; ++i)
        blocks256.insert(propertyTrie[i]);
    EXPECT_EQ(blocks32.size(), 489u);
    EXPECT_EQ(blocks256.size(), 48u);
    EXPECT_EQ(*blocks32.begin(), 6256u); // the first block follows the 6256 index entries
    EXPECT_LE(*blocks256.rbegin() + 256, propertyTrieSize);
    for (uint i = 6256; i < propertyTrieSize; ++i)
        ASSERT_LT(propertyTrie[i], propertyRecordCount) << i;

    // The special case table: an empty sequence at 0, then 101 sequences of 1 to 3 units.
    ASSERT_EQ(specialCaseTable[0], 0);
    int sequences = 0;
    for (uint i = 1; i < specialCaseTableSize; i += specialCaseTable[i] + 1) {
        EXPECT_GE(specialCaseTable[i], 1);
        EXPECT_LE(specialCaseTable[i], 3);
        ++sequences;
    }
    EXPECT_EQ(sequences, 101);

    // Every record is reached; the 16-bit path agrees with the 32-bit one.
    std::vector<bool> used(propertyRecordCount);
    for (uint c = 0; c < CodePoints; ++c)
        used[properties(c) - propertyRecords] = true;
    for (uint c = 0; c <= 0xffff; ++c)
        ASSERT_EQ(properties(ushort(c)), properties(c));
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

TEST(ZUnicodeTables, GeneralPropertiesOfEveryCodePoint)
{
    const Ucd &d = ucd();
    static const auto dirs = enumerate({"L", "R", "EN", "ES", "ET", "AN", "CS", "B", "S", "WS", "ON", "LRE",
                                        "LRO", "AL", "RLE", "RLO", "PDF", "NSM", "BN", "LRI", "RLI", "FSI",
                                        "PDI"});
    static const auto joinings = enumerate({"U", "C", "D", "R", "L", "T"});
    static const auto ages = enumerate({"", "1.1", "2.0", "2.1", "3.0", "3.1", "3.2", "4.0", "4.1", "5.0",
                                        "5.1", "5.2", "6.0", "6.1", "6.2", "6.3"});
    const auto direction = rangedProperty("extracted/DerivedBidiClass.txt", dirs, ZChar::DirL);
    const auto joining = rangedProperty("extracted/DerivedJoiningType.txt", joinings, ZChar::Joining_None);
    const auto age = rangedProperty("DerivedAge.txt", ages, 0);
    std::vector<uint> mirror(CodePoints);
    for (uint c = 0; c < CodePoints; ++c)
        mirror[c] = c;
    for (const auto &f : readFields("BidiMirroring.txt"))
        mirror[hex(f[0])] = hex(f[1]);
    std::vector<int> quickCheck(CodePoints, 0);
    static const std::map<std::string, int> forms = {{"NFD_QC", 0}, {"NFC_QC", 1}, {"NFKD_QC", 2}, {"NFKC_QC", 3}};
    for (const auto &f : readFields("DerivedNormalizationProps.txt")) {
        auto form = forms.find(f[1]);
        if (form == forms.end())
            continue;
        const int value = f.at(2) == "N" ? 1 : 3;
        forRange(f[0], [&](uint c) { quickCheck[c] |= value << (2 * form->second); });
    }

    for (uint c = 0; c < CodePoints; ++c) {
        const Properties *p = properties(c);
        CHECK_CP(c, int(ZChar::category(c)), d.category[c]);
        CHECK_CP(c, int(ZChar::combiningClass(c)), d.combining[c]);
        CHECK_CP(c, ZChar::digitValue(c), d.digit[c]);
        CHECK_CP(c, int(ZChar::direction(c)), direction[c]);
        CHECK_CP(c, int(ZChar::joiningType(c)), joining[c]);
        CHECK_CP(c, int(ZChar::unicodeVersion(c)), age[c]);
        CHECK_CP(c, ZChar::mirroredChar(c), mirror[c]);
        CHECK_CP(c, ZChar::hasMirrored(c), mirror[c] != c);
        CHECK_CP(c, int(p->quickCheck), quickCheck[c]);
    }
}

TEST(ZUnicodeTables, ScriptsOfEveryCodePoint)
{
    std::map<std::string, int> names;
    const char *list[] = {
        "Unknown", "Inherited", "Common", "Latin", "Greek", "Cyrillic", "Armenian", "Hebrew", "Arabic",
        "Syriac", "Thaana", "Devanagari", "Bengali", "Gurmukhi", "Gujarati", "Oriya", "Tamil", "Telugu",
        "Kannada", "Malayalam", "Sinhala", "Thai", "Lao", "Tibetan", "Myanmar", "Georgian", "Hangul",
        "Ethiopic", "Cherokee", "Canadian_Aboriginal", "Ogham", "Runic", "Khmer", "Mongolian", "Hiragana",
        "Katakana", "Bopomofo", "Han", "Yi", "Old_Italic", "Gothic", "Deseret", "Tagalog", "Hanunoo",
        "Buhid", "Tagbanwa", "Coptic", "Limbu", "Tai_Le", "Linear_B", "Ugaritic", "Shavian", "Osmanya",
        "Cypriot", "Braille", "Buginese", "New_Tai_Lue", "Glagolitic", "Tifinagh", "Syloti_Nagri",
        "Old_Persian", "Kharoshthi", "Balinese", "Cuneiform", "Phoenician", "Phags_Pa", "Nko", "Sundanese",
        "Lepcha", "Ol_Chiki", "Vai", "Saurashtra", "Kayah_Li", "Rejang", "Lycian", "Carian", "Lydian", "Cham",
        "Tai_Tham", "Tai_Viet", "Avestan", "Egyptian_Hieroglyphs", "Samaritan", "Lisu", "Bamum", "Javanese",
        "Meetei_Mayek", "Imperial_Aramaic", "Old_South_Arabian", "Inscriptional_Parthian",
        "Inscriptional_Pahlavi", "Old_Turkic", "Kaithi", "Batak", "Brahmi", "Mandaic", "Chakma",
        "Meroitic_Cursive", "Meroitic_Hieroglyphs", "Miao", "Sharada", "Sora_Sompeng", "Takri"};
    for (int i = 0; i < int(sizeof(list) / sizeof(list[0])); ++i)
        names[list[i]] = i;
    ASSERT_EQ(names.size(), 103u);
    const auto script = rangedProperty("Scripts.txt", names, ZChar::Script_Unknown);
    for (uint c = 0; c < CodePoints; ++c)
        CHECK_CP(c, int(ZChar::script(c)), script[c]);
    EXPECT_EQ(ZChar::script(0x41u), ZChar::Script_Latin);
    EXPECT_EQ(ZChar::script(0x11680u), ZChar::Script_Takri);
}

// A mapping's stored form: an offset, or a special sequence when it expands or its
// distance does not fit 16 signed bits; and the single-character result.
void checkMapping(uint c, const uint *expected, size_t n, int offset, bool special, uint result)
{
    ushort units[6];
    size_t unitCount = 0;
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] > 0xffff) {
            units[unitCount++] = ZChar::highSurrogate(expected[i]);
            units[unitCount++] = ZChar::lowSurrogate(expected[i]);
        } else {
            units[unitCount++] = ushort(expected[i]);
        }
    }
    const bool needsSpecial = n > 1 || std::abs(int(expected[0]) - int(c)) > 0x7fff;
    CHECK_CP(c, special, needsSpecial);
    if (special) {
        CHECK_CP(c, c <= 0xffff, true);
        const ushort *seq = specialCaseTable + offset;
        CHECK_CP(c, size_t(seq[0]), unitCount);
        CHECK_CP(c, std::equal(units, units + unitCount, seq + 1), true);
    } else {
        CHECK_CP(c, c + offset, expected[0]);
    }
    CHECK_CP(c, result, n == 1 ? expected[0] : c);
}

TEST(ZUnicodeTables, CaseMappingsOfEveryCodePoint)
{
    const Ucd &d = ucd();
    auto seq = [](const std::map<uint, std::vector<uint>> &m, const std::vector<uint> &simple, uint c,
                  size_t *n) -> const uint * {
        auto it = m.find(c);
        if (it == m.end()) {
            *n = 1;
            return &simple[c];
        }
        *n = it->second.size();
        return it->second.data();
    };
    for (uint c = 0; c < CodePoints && !HasFailure(); ++c) {
        const Properties *p = properties(c);
        size_t n;
        const uint *m = seq(d.lowerSeq, d.lower, c, &n);
        checkMapping(c, m, n, p->lowerCaseOffset, p->caseSpecialFlags & LowerCaseSpecial, ZChar::toLower(c));
        m = seq(d.upperSeq, d.upper, c, &n);
        checkMapping(c, m, n, p->upperCaseOffset, p->caseSpecialFlags & UpperCaseSpecial, ZChar::toUpper(c));
        m = seq(d.titleSeq, d.title, c, &n);
        checkMapping(c, m, n, p->titleCaseOffset, p->caseSpecialFlags & TitleCaseSpecial, ZChar::toTitleCase(c));
        checkMapping(c, &d.fold[c], 1, p->caseFoldOffset, p->caseSpecialFlags & CaseFoldSpecial,
                     ZChar::toCaseFolded(c));
        CHECK_CP(c, foldCase(c), ZChar::toCaseFolded(c));
    }

    struct Case { uint c; uint lower, upper, title, fold; };
    const Case cases[] = {
        {0x41, 0x61, 0x41, 0x41, 0x61},
        {0xdf, 0xdf, 0xdf, 0xdf, 0xdf},        // upper "SS", title "Ss": no single character
        {0x130, 0x130, 0x130, 0x130, 0x130},   // lower "i" + dot; folding (full) is left out
        {0x1c5, 0x1c6, 0x1c4, 0x1c5, 0x1c6},   // title case letter
        {0x265, 0x265, 0xa78d, 0xa78d, 0x265}, // distance beyond 16 bits
        {0x1d79, 0x1d79, 0xa77d, 0xa77d, 0x1d79},
        {0xa77d, 0x1d79, 0xa77d, 0xa77d, 0x1d79},
        {0x1e9e, 0xdf, 0x1e9e, 0x1e9e, 0xdf},  // simple folding
        {0x10400, 0x10428, 0x10400, 0x10400, 0x10428},
        {0x10428, 0x10428, 0x10400, 0x10400, 0x10428},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(ZChar::toLower(k.c), k.lower) << std::hex << k.c;
        EXPECT_EQ(ZChar::toUpper(k.c), k.upper) << std::hex << k.c;
        EXPECT_EQ(ZChar::toTitleCase(k.c), k.title) << std::hex << k.c;
        EXPECT_EQ(ZChar::toCaseFolded(k.c), k.fold) << std::hex << k.c;
    }
    // The full sequence stays available to string conversions.
    const Properties *sharpS = properties(0xdfu);
    ASSERT_TRUE(sharpS->caseSpecialFlags & UpperCaseSpecial);
    const ushort *ss = specialCaseTable + sharpS->upperCaseOffset;
    EXPECT_EQ(std::vector<ushort>(ss, ss + 3), (std::vector<ushort>{2, 'S', 'S'}));
}

TEST(ZUnicodeTables, FoldingJoinsSurrogatePairs)
{
    const ZChar text[] = {ZChar(ushort(0xd801)), ZChar(ushort(0xdc00)), ZChar(ushort(0xdc00)), ZChar('A')};
    EXPECT_EQ(foldCaseAt(text, 0, 0), 0xd801u);
    EXPECT_EQ(foldCaseAt(text, 1, 0), 0x10428u); // U+10400 folds to U+10428
    EXPECT_EQ(foldCaseAt(text, 1, 1), 0xdc00u);  // the high surrogate lies before the start
    EXPECT_EQ(foldCaseAt(text, 2, 0), 0xdc00u);  // a low surrogate after a low one stays alone
    EXPECT_EQ(foldCaseAt(text, 3, 0), uint('a'));
}

TEST(ZUnicodeTables, BreakClassesOfEveryCodePoint)
{
    auto grapheme = rangedProperty("auxiliary/GraphemeBreakProperty.txt",
                                   enumerate({"Other", "CR", "LF", "Control", "Extend", "Regional_Indicator",
                                              "Prepend", "SpacingMark", "L", "V", "T", "LV", "LVT"}),
                                   GraphemeBreak_Other);
    auto wordNames = enumerate({"Other", "CR", "LF", "Newline", "Extend", "Regional_Indicator", "Katakana",
                                "Hebrew_Letter", "ALetter", "Single_Quote", "Double_Quote", "MidNumLet",
                                "MidLetter", "MidNum", "Numeric", "ExtendNumLet"});
    wordNames["Format"] = WordBreak_Extend;
    auto word = rangedProperty("auxiliary/WordBreakProperty.txt", wordNames, WordBreak_Other);
    EXPECT_EQ(word['.'], WordBreak_MidNumLet);
    EXPECT_EQ(word[':'], WordBreak_MidLetter);
    word['.'] = WordBreak_MidNum;
    word[':'] = WordBreak_Other;
    auto sentenceNames = enumerate({"Other", "CR", "LF", "Sep", "Extend", "Sp", "Lower", "Upper", "OLetter",
                                    "Numeric", "ATerm", "SContinue", "STerm", "Close"});
    sentenceNames["Format"] = SentenceBreak_Extend;
    const auto sentence = rangedProperty("auxiliary/SentenceBreakProperty.txt", sentenceNames, SentenceBreak_Other);
    auto lineNames = enumerate({"OP", "CL", "CP", "QU", "GL", "NS", "EX", "SY", "IS", "PR", "PO", "NU", "AL",
                                "HL", "ID", "IN", "HY", "BA", "BB", "B2", "ZW", "CM", "WJ", "H2", "H3", "JL",
                                "JV", "JT", "RI", "CB", "SA", "SG", "SP", "CR", "LF", "BK"});
    lineNames["AI"] = LineBreak_AL;
    lineNames["XX"] = LineBreak_AL;
    lineNames["CJ"] = LineBreak_NS;
    lineNames["NL"] = LineBreak_BK;
    const auto line = rangedProperty("LineBreak.txt", lineNames, LineBreak_AL);

    for (uint c = 0; c < CodePoints; ++c) {
        CHECK_CP(c, int(graphemeBreakClass(c)), grapheme[c]);
        CHECK_CP(c, int(wordBreakClass(c)), word[c]);
        CHECK_CP(c, int(sentenceBreakClass(c)), sentence[c]);
        CHECK_CP(c, int(lineBreakClass(c)), line[c]);
    }

    // The departures, by name.
    EXPECT_EQ(wordBreakClass(0xadu), WordBreak_Extend);      // Format in the file
    EXPECT_EQ(sentenceBreakClass(0xadu), SentenceBreak_Extend);
    EXPECT_EQ(lineBreakClass(0x85u), LineBreak_BK);          // NL
    EXPECT_EQ(lineBreakClass(0x3041u), LineBreak_NS);        // CJ
    EXPECT_EQ(lineBreakClass(0x2010u), LineBreak_BA);
    EXPECT_EQ(lineBreakClass(0x378u), LineBreak_AL);         // XX
    EXPECT_EQ(lineBreakClass(0xa7u), LineBreak_AL);          // AI
    EXPECT_EQ(lineBreakClass(0xe01u), LineBreak_SA);         // stays
    EXPECT_EQ(lineBreakClass(0xd800u), LineBreak_SG);        // stays
    EXPECT_EQ(lineBreakClass(0x9fffu), LineBreak_ID);        // unassigned CJK default
    EXPECT_EQ(graphemeBreakClass(0x1f1e6u), GraphemeBreak_Regional_Indicator);
}

TEST(ZUnicodeTables, DecompositionOfEveryCodePoint)
{
    const Ucd &d = ucd();
    static const auto tags = enumerate({"", "canonical", "font", "noBreak", "initial", "medial", "final",
                                        "isolated", "circle", "super", "sub", "vertical", "wide", "narrow",
                                        "small", "square", "compat", "fraction"});
    for (uint c = 0; c < CodePoints; ++c) {
        ushort buffer[3];
        int length = -1;
        int tag = -1;
        const ushort *units = decomposition(c, buffer, &length, &tag);
        if (c >= 0xac00 && c <= 0xd7a3) {
            const uint s = c - 0xac00;
            const ushort expected[] = {ushort(0x1100 + s / 588), ushort(0x1161 + (s % 588) / 28),
                                       ushort(0x11a7 + s % 28)};
            CHECK_CP(c, length, s % 28 ? 3 : 2);
            CHECK_CP(c, std::equal(units, units + length, expected), true);
            CHECK_CP(c, tag, int(ZChar::Canonical));
            continue;
        }
        if (d.decomposition[c].empty()) {
            CHECK_CP(c, length, 0);
            CHECK_CP(c, units == nullptr, true);
            CHECK_CP(c, tag, int(ZChar::NoDecomposition));
            CHECK_CP(c, int(ZChar::decompositionTag(c)), int(ZChar::NoDecomposition));
            continue;
        }
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c);
        std::string text = d.decomposition[c];
        std::string tagName = "canonical";
        if (text[0] == '<') {
            const size_t end = text.find('>');
            tagName = text.substr(1, end - 1);
            text = text.substr(end + 1);
        }
        ASSERT_EQ(tag, tags.at(tagName));
        ASSERT_EQ(ZChar::decompositionTag(c), tags.at(tagName));
        ASSERT_EQ(std::vector<ushort>(units, units + length), utf16(hexList(text)));
    }
    EXPECT_EQ(ZChar::decompositionTag(0x110000u), ZChar::NoDecomposition);
}

} // namespace
