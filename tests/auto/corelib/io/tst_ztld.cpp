#include "corelib/io/ztldalgorithm_p.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <libpsl.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

// The table is generated from the list in this folder; the tests read the same list.
#ifndef ZO_TEST_PSL_DIR
#error ZO_TEST_PSL_DIR must name the folder of the public suffix list
#endif

namespace {

ZString u(const std::string &s)
{
    return ZString::fromStdString(s);
}

std::string str(const ZString &s)
{
    return s.toStdString();
}

const std::vector<std::string> &listRules()
{
    static const std::vector<std::string> rules = [] {
        std::vector<std::string> out;
        std::ifstream in(ZO_TEST_PSL_DIR "/public_suffix_list.dat");
        std::string line;
        while (std::getline(in, line)) {
            const size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line.compare(start, 2, "//") == 0)
                continue;
            out.push_back(line.substr(start, line.find_first_of(" \t\r", start) - start));
        }
        return out;
    }();
    return rules;
}

} // namespace

TEST(ZTld, TableHoldsExactlyTheListedRules)
{
    const std::vector<std::string> &rules = listRules();
    ASSERT_GT(rules.size(), 9000u);
    const std::set<std::string> known(rules.begin(), rules.end());
    int wildcards = 0, exceptions = 0, unicode = 0;
    for (const std::string &rule : rules) {
        ASSERT_TRUE(zo_suffixTableContains(u(rule))) << rule;
        wildcards += rule.compare(0, 2, "*.") == 0;
        exceptions += rule[0] == '!';
        unicode += uchar(rule[0]) >= 0x80;
        // Near misses of a rule are not in the table unless listed themselves.
        for (const std::string &other : { rule + "x", rule.substr(1), "." + rule, rule + "." }) {
            if (!known.count(other)) {
                ASSERT_FALSE(zo_suffixTableContains(u(other))) << other;
            }
        }
    }
    EXPECT_GT(wildcards, 10);
    EXPECT_GT(exceptions, 5);
    EXPECT_GT(unicode, 100);

    // Comparison is exact: no case folding, no ACE form, no prefix match.
    EXPECT_TRUE(zo_suffixTableContains(ZString::fromUtf8("\xd1\x80\xd1\x84")));  // рф
    EXPECT_FALSE(zo_suffixTableContains(u("xn--p1ai")));
    EXPECT_FALSE(zo_suffixTableContains(u("COM")));
    EXPECT_FALSE(zo_suffixTableContains(u("c")));
    EXPECT_FALSE(zo_suffixTableContains(ZString()));
    EXPECT_FALSE(zo_suffixTableContains(u("")));
    // A lone surrogate or a character beyond the BMP never matches a stored rule.
    EXPECT_FALSE(zo_suffixTableContains(ZString(1, ZChar(ushort(0xd800)))));
    EXPECT_FALSE(zo_suffixTableContains(ZString::fromUtf8("\xf0\x9f\x98\x80")));
}

TEST(ZTld, IsEffectiveTld)
{
    struct Case { const char *domain; bool effective; } cases[] = {
        { "com", true },
        { "jp", true },
        { "uk", true },
        { "co.uk", true },
        { "example.com", false },
        { "example.co.uk", false },
        { "\xd1\x80\xd1\x84", true },           // рф
        { "example.\xd1\x80\xd1\x84", false },
        // Wildcard with exceptions: "*.kobe.jp" and "!city.kobe.jp".
        { "kobe.jp", false },
        { "b.kobe.jp", true },
        { "city.kobe.jp", false },
        { "a.b.kobe.jp", false },
        // "*.ck" and "!www.ck".
        { "test.ck", true },
        { "www.ck", false },
        // "*.sch.uk" under "uk".
        { "sch.uk", false },
        { "school.sch.uk", true },
        // An unlisted top-level label is a public suffix; names under it are not.
        { "localhost", true },
        { "example", true },
        { "a.example", false },
        { "", false },
        // Compared as given: callers lower-case and strip dots first.
        { "COM", true },
        { "EXAMPLE.COM", false },
        { ".com", false },
        { "com.", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.domain);
        EXPECT_EQ(zIsEffectiveTLD(ZString::fromUtf8(c.domain)), c.effective);
    }
    EXPECT_FALSE(zIsEffectiveTLD(ZString()));
}

TEST(ZTld, TopLevelDomain)
{
    struct Case { const char *domain; const char *tld; } cases[] = {
        { "shop.example.co.uk", ".co.uk" },
        { "EXAMPLE.COM", ".com" },
        { "www.Example.Co.UK", ".co.uk" },
        { "a.b.kobe.jp", ".b.kobe.jp" },
        { "city.kobe.jp", ".jp" },
        { "example.\xd1\x80\xd1\x84", ".\xd1\x80\xd1\x84" },
        { "EXAMPLE.\xd0\xa0\xd0\xa4", ".\xd1\x80\xd1\x84" },     // full Unicode lower-casing
        { "mail.nic.uk", ".uk" },
        { "www.ck", ".ck" },
        { "x.test.ck", ".test.ck" },
        { "localhost", ".localhost" },
        { "a.example", ".example" },
        { "..example..com..", ".com" },                      // empty labels are dropped
        { "com", ".com" },
        { "...", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.domain);
        const ZString tld = zTopLevelDomain(ZString::fromUtf8(c.domain));
        if (c.tld) {
            EXPECT_EQ(str(tld), c.tld);
        } else {
            EXPECT_TRUE(tld.isNull()) << str(tld);
        }
    }
    EXPECT_TRUE(zTopLevelDomain(ZString()).isNull());
}

namespace {

// The registrable domain the list's own tests expect: the public suffix with one more
// label, or nothing when the name is a public suffix itself.
ZString registrableDomain(const ZString &input)
{
    const ZString tld = zTopLevelDomain(input);
    if (tld.isNull())
        return ZString();
    const ZStringList labels = input.toLower().split(ZChar('.'), ZString::DropEmptySegments);
    const int suffixLabels = tld.count(ZChar('.'));
    if (labels.size() <= suffixLabels)
        return ZString();
    ZStringList kept;
    for (int i = labels.size() - suffixLabels - 1; i < labels.size(); ++i)
        kept.append(labels.at(i));
    return kept.join(ZString(1, ZChar('.')));
}

// "checkPublicSuffix('a', 'b');" as (a, b), "null" as an empty optional text.
bool parseCheckLine(const std::string &line, std::string *input, bool *inputNull,
                    std::string *expected, bool *expectedNull)
{
    static const std::string head = "checkPublicSuffix(";
    if (line.compare(0, head.size(), head) != 0)
        return false;
    size_t pos = head.size();
    auto field = [&](std::string *out, bool *isNull) {
        while (line[pos] == ' ' || line[pos] == ',')
            ++pos;
        if (line.compare(pos, 4, "null") == 0) {
            *isNull = true;
            pos += 4;
            return;
        }
        *isNull = false;
        const size_t end = line.find('\'', pos + 1);
        *out = line.substr(pos + 1, end - pos - 1);
        pos = end + 1;
    };
    field(input, inputNull);
    field(expected, expectedNull);
    return true;
}

} // namespace

TEST(ZTld, ListTestCases)
{
    // Lines where the answer here differs from the list's own algorithm, with the reason.
    struct Difference { const char *input; const char *ours; const char *why; } differences[] = {
        // Leading dots: callers strip them; the split drops empty labels.
        { ".example.com", "example.com", "a leading dot is dropped" },
        { ".example.example", "example.example", "a leading dot is dropped" },
        // An exception rule makes no public suffix of its parent here: "kobe.jp" is
        // no rule, so the suffix is "jp".
        { "city.kobe.jp", "kobe.jp", "an exception rule's parent is no public suffix" },
        { "www.city.kobe.jp", "kobe.jp", "an exception rule's parent is no public suffix" },
        // The table holds internationalised rules in Unicode; URLs pass the host in
        // Unicode, so ACE labels are not decoded here.
        { "xn--85x722f.xn--55qx5d.cn", "xn--55qx5d.cn", "ACE rule \"xn--55qx5d.cn\" is not matched" },
        { "www.xn--85x722f.xn--55qx5d.cn", "xn--55qx5d.cn", "ACE rule not matched" },
        { "shishi.xn--55qx5d.cn", "xn--55qx5d.cn", "ACE rule not matched" },
        { "xn--55qx5d.cn", "xn--55qx5d.cn", "ACE rule not matched" },
    };
    std::map<std::string, const Difference *> byInput;
    for (const Difference &d : differences)
        byInput[d.input] = &d;

    std::ifstream in(ZO_TEST_PSL_DIR "/test_psl.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    std::set<std::string> seenDifferences;
    while (std::getline(in, line)) {
        std::string input, expected;
        bool inputNull = false, expectedNull = false;
        if (!parseCheckLine(line, &input, &inputNull, &expected, &expectedNull))
            continue;
        SCOPED_TRACE(line);
        ++checked;
        const ZString ours = registrableDomain(inputNull ? ZString() : ZString::fromStdString(input));
        const auto diff = byInput.find(input);
        if (diff != byInput.end()) {
            seenDifferences.insert(input);
            const Difference &d = *diff->second;
            if (d.ours) {
                EXPECT_EQ(str(ours), d.ours) << d.why;
            } else {
                EXPECT_TRUE(ours.isNull()) << str(ours) << ": " << d.why;
            }
            // It is a real difference, not a stale entry.
            EXPECT_TRUE(expectedNull ? !ours.isNull() : str(ours) != expected) << d.why;
            continue;
        }
        if (expectedNull) {
            EXPECT_TRUE(ours.isNull()) << str(ours);
        } else {
            EXPECT_EQ(str(ours), expected);
        }
    }
    EXPECT_GT(checked, 70);
    EXPECT_EQ(seenDifferences.size(), sizeof differences / sizeof differences[0]);
}

namespace {

struct PslContext
{
    PslContext() : psl(psl_load_file(ZO_TEST_PSL_DIR "/public_suffix_list.dat")) {}
    ~PslContext() { psl_free(psl); }
    psl_ctx_t *psl;
};

bool hasAceLabel(const std::string &domain)
{
    return domain.compare(0, 4, "xn--") == 0 || domain.find(".xn--") != std::string::npos;
}

} // namespace

TEST(ZTld, AgainstLibpsl)
{
    PslContext ctx;
    ASSERT_NE(ctx.psl, nullptr);

    // Every rule as written (with '*' as a label and '!' dropped), with a label added in
    // front and with its first label removed.
    std::set<std::string> domains;
    for (const std::string &rule : listRules()) {
        std::string name = rule[0] == '!' ? rule.substr(1) : rule;
        if (name.compare(0, 2, "*.") == 0)
            name = "w" + name.substr(1);
        domains.insert(name);
        domains.insert("x." + name);
        const size_t dot = name.find('.');
        if (dot != std::string::npos)
            domains.insert(name.substr(dot + 1));
    }

    // Classes of differences, each with an example that must differ as stated.
    struct Difference { const char *domain; bool ours; const char *why; } differences[] = {
        // libpsl also treats the parent of a wildcard rule as a public suffix.
        { "kobe.jp", false, "parent of \"*.kobe.jp\"" },
        { "advisor.ws", false, "parent of \"*.advisor.ws\"" },
        // libpsl adds the ACE form of every internationalised rule.
        { "xn--55qx5d.cn", false, "ACE form of \"\xe5\x85\xac\xe5\x8f\xb8.cn\"" },
    };
    for (const Difference &d : differences) {
        SCOPED_TRACE(d.why);
        EXPECT_EQ(zIsEffectiveTLD(ZString::fromUtf8(d.domain)), d.ours) << d.domain;
        EXPECT_EQ(psl_is_public_suffix(ctx.psl, d.domain) != 0, !d.ours) << d.domain;
    }

    std::set<std::string> wildcardParents;
    for (const std::string &rule : listRules()) {
        if (rule.compare(0, 2, "*.") == 0)
            wildcardParents.insert(rule.substr(2));
    }

    int compared = 0;
    for (const std::string &domain : domains) {
        const bool ours = zIsEffectiveTLD(ZString::fromStdString(domain));
        const bool theirs = psl_is_public_suffix(ctx.psl, domain.c_str()) != 0;
        ++compared;
        if (ours == theirs)
            continue;
        // Each difference belongs to one of the classes above.
        const bool known = (!ours && wildcardParents.count(domain)) || (!ours && hasAceLabel(domain));
        EXPECT_TRUE(known) << domain << ": ours " << ours << ", libpsl " << theirs;
    }
    EXPECT_GT(compared, int(2 * listRules().size()));
}
