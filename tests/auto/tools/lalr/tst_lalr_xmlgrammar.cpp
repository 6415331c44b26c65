// The XML reader's grammar: the generator and bison agree on it, the packed tables give the
// constructed actions back, and a small driver over them accepts documents and stops at the
// right token on broken ones.
#include "lalr_testutil.h"
#include "zxmlstreamgrammar_tables_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace {

using G = ZXmlStreamGrammar;

lalr::Grammar xmlGrammar()
{
    lalr::Grammar g;
    std::string error;
    EXPECT_TRUE(lalr::parseGrammar(lalrtest::readFile(ZO_XML_GRAMMAR), &g, &error)) << error;
    return g;
}

struct Stats
{
    int states = -1, rules = -1;
    long long micros = -1;
};

Stats parseStats(const std::string &output)
{
    Stats s;
    const size_t at = output.find("states ");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, "states %d rules %d time_us %lld", &s.states, &s.rules, &s.micros);
    return s;
}

TEST(LalrXmlGrammar, SameStatesAndRulesAsBison)
{
    ASSERT_STRNE(ZO_BISON_EXECUTABLE, "") << "bison is the oracle of this test";
    const std::string dir = lalrtest::tempDir();
    ASSERT_FALSE(dir.empty());
    const lalrtest::RunResult r = lalrtest::run(std::string(ZO_LALR_EXECUTABLE) + " " + ZO_XML_GRAMMAR
                                                + " --stats --yacc " + dir + "/xml.y");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Stats ours = parseStats(r.output);
    const lalrtest::BisonReport bison = lalrtest::askBison(lalrtest::readFile(dir + "/xml.y"), dir, "xml2");
    ASSERT_TRUE(bison.ran) << bison.log;
    EXPECT_EQ(ours.states, bison.states);
    EXPECT_EQ(ours.rules, bison.rules);
    EXPECT_FALSE(bison.conflicts) << bison.log;
    EXPECT_EQ(ours.states, int(G::StateCount));
    EXPECT_EQ(ours.rules, int(G::RuleCount));
    // Its time is reported, not bounded: a loaded machine would make any bound flaky.
    EXPECT_GT(ours.micros, 0);
    std::cout << "xml grammar: states " << ours.states << " (bison " << bison.states << "), rules "
              << ours.rules << " (bison " << bison.rules << "), generator " << ours.micros << " us\n";
}

// Written down with a one-item start beside an empty one in the declaration list, and with
// text items directly in the content list, the grammar is ambiguous: both are refused, and
// bison sees conflicts in the same automaton.
TEST(LalrXmlGrammar, AmbiguousFormIsRefused)
{
    const std::string dir = lalrtest::tempDir();
    ASSERT_FALSE(dir.empty());
    const std::string fixture = std::string(ZO_LALR_TEST_DIR) + "/ambiguous_xml_grammar.txt";
    const lalrtest::RunResult r = lalrtest::run(std::string(ZO_LALR_EXECUTABLE) + " " + fixture
                                                + " --stats --yacc " + dir + "/amb.y --header " + dir
                                                + "/t.h --source " + dir + "/t.cpp --class T");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("30 conflicts"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("token TEXTCHAR: shift/reduce conflict between rule 128 (content_char: TEXTCHAR) "
                            "and rule 140 (char_data: char_data_list)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("token LESS: shift/reduce conflict between rule 99 (markup_open: LESS EXCLAM) and "
                            "rule 30 (markup_list: <empty>)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(access((dir + "/t.cpp").c_str(), F_OK), 0);
    const lalrtest::BisonReport bison = lalrtest::askBison(lalrtest::readFile(dir + "/amb.y"), dir, "amb2");
    ASSERT_TRUE(bison.ran) << bison.log;
    EXPECT_TRUE(bison.conflicts);
    EXPECT_EQ(parseStats(r.output).states, bison.states);
}

// Every packed entry gives back what the construction decided.
TEST(LalrXmlGrammar, PackedTablesMatchConstruction)
{
    const lalr::Grammar g = xmlGrammar();
    const lalr::Tables t = lalr::buildTables(g);
    ASSERT_TRUE(t.conflicts.empty());
    ASSERT_EQ(t.stateCount, int(G::StateCount));
    ASSERT_EQ(g.terminalCount(), int(G::TerminalCount));
    ASSERT_EQ(g.nonterminalCount() - 1, int(G::NonterminalCount));
    int accepts = 0;
    for (int s = 0; s < t.stateCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(G::defaultReduction(s), t.defaultRule[size_t(s)]);
        EXPECT_EQ(G::needsLookahead(s), bool(t.needsLookahead[size_t(s)]));
        for (int k = 0; k < g.terminalCount(); ++k) {
            int expected = 0;
            switch (t.kind[size_t(s)][size_t(k)]) {
            case lalr::Shift: expected = t.target[size_t(s)][size_t(k)]; break;
            case lalr::Reduce: expected = -t.target[size_t(s)][size_t(k)]; break;
            case lalr::Accept: expected = G::AcceptAction; ++accepts; break;
            case lalr::Error: expected = -t.defaultRule[size_t(s)]; break;
            }
            EXPECT_EQ(G::action(s, k), expected) << g.names[size_t(k)];
            if (!G::needsLookahead(s)) {
                EXPECT_EQ(G::action(s, k), -G::defaultReduction(s));
            }
        }
        for (int a = 0; a < int(G::NonterminalCount); ++a) {
            const int q = t.gotos[size_t(s)][size_t(a)];
            if (q >= 0) {
                EXPECT_EQ(G::gotoState(s, G::Nonterminal(a)), q) << g.names[size_t(g.terminalCount() + a)];
            }
        }
    }
    EXPECT_EQ(accepts, 1);
    for (int r = 1; r <= int(G::RuleCount); ++r) {
        EXPECT_EQ(int(G::ruleLhs(r)), g.rules[size_t(r)].lhs - g.terminalCount()) << r;
        EXPECT_EQ(G::ruleLength(r), int(g.rules[size_t(r)].rhs.size())) << r;
    }
    EXPECT_EQ(int(G::ruleLhs(1)), int(G::Nonterminal::document));
    EXPECT_EQ(G::ruleLength(1), 2);
    EXPECT_STREQ(G::spelling(G::END), "end of file");
    EXPECT_STREQ(G::spelling(G::QUOT), "\"");
    EXPECT_STREQ(G::spelling(G::XMLDECL_OPEN), "<?xml");
    EXPECT_EQ(G::spelling(G::BADCTRL), nullptr);
    EXPECT_EQ(G::spelling(G::SPARE), nullptr);
    EXPECT_EQ(int(G::KW_VERSION), 55);
}

struct Parse
{
    int errorAt = -1;                  // index of the token the parse stopped at, -1 when accepted
    std::vector<std::string> expected; // spellings of the tokens the error state could shift
    int reads = 0;                     // look-ups that needed a token
    int blindReductions = 0;           // reductions taken without one
};

// The reader's loop in small: read a token only where the state needs one.
Parse drive(const std::vector<int> &input)
{
    Parse p;
    std::vector<int> stack{0};
    size_t pos = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        const int s = stack.back();
        int act;
        if (!G::needsLookahead(s)) {
            act = -G::defaultReduction(s);
            ++p.blindReductions;
        } else {
            ++p.reads;
            act = input[pos] < 0 ? 0 : G::action(s, input[pos]);
        }
        if (act == G::AcceptAction) {
            p.errorAt = pos + 1 == input.size() ? -1 : int(pos);
            return p;
        }
        if (act > 0) {
            stack.push_back(act);
            ++pos;
        } else if (act < 0) {
            const int rule = -act;
            stack.resize(stack.size() - size_t(G::ruleLength(rule)));
            stack.push_back(G::gotoState(stack.back(), G::ruleLhs(rule)));
        } else {
            p.errorAt = int(pos);
            for (int k = 0; k < G::TerminalCount; ++k) {
                const int a = G::action(s, k);
                if (a > 0 && a != G::AcceptAction && G::spelling(k))
                    p.expected.push_back(G::spelling(k));
            }
            return p;
        }
    }
    p.errorAt = -3;
    return p;
}

struct XmlCase
{
    const char *name;
    const char *tokens;
    int errorAt;
    std::vector<std::string> expected;
};

TEST(LalrXmlGrammar, DriverOverTokenSequences)
{
    const lalr::Grammar g = xmlGrammar();
    const XmlCase cases[] = {
        {"empty element", "LESS TEXTCHAR SLASH GREATER", -1, {}},
        {"empty input", "", -1, {}},
        {"declaration, text, end tag",
         "XMLDECL_OPEN KW_VERSION EQUALS QUOT DIGIT DOT DIGIT QUOT SPACE TEXTCHAR EQUALS QUOT TEXTCHAR MINUS DIGIT "
         "QUOT QUESTION GREATER SPACE LESS TEXTCHAR GREATER TEXTCHAR SPACE TEXTCHAR LESS SLASH TEXTCHAR GREATER",
         -1,
         {}},
        {"attributes, comment, pi, cdata, references, child",
         "LESS TEXTCHAR SPACE TEXTCHAR EQUALS APOS TEXTCHAR AMP HASH DIGIT SEMICOLON APOS SPACE TEXTCHAR EQUALS "
         "QUOT AMP TEXTCHAR SEMICOLON QUOT GREATER LESS EXCLAM MINUS MINUS GREATER LESS QUESTION TEXTCHAR SPACE "
         "LESS EXCLAM CDATA_OPEN TEXTCHAR AMP TEXTCHAR SEMICOLON AMP HASH TEXTCHAR DIGIT SEMICOLON SPACE LESS "
         "TEXTCHAR SLASH GREATER LESS SLASH TEXTCHAR SPACE GREATER SPACE LESS EXCLAM MINUS MINUS GREATER",
         -1,
         {}},
        {"internal subset",
         "LESS EXCLAM KW_DOCTYPE TEXTCHAR SPACE LBRACKET LESS EXCLAM KW_ELEMENT TEXTCHAR SPACE LPAREN HASH "
         "KW_PCDATA RPAREN GREATER SPACE LESS EXCLAM KW_ATTLIST TEXTCHAR SPACE TEXTCHAR SPACE KW_CDATA HASH "
         "KW_IMPLIED GREATER LESS EXCLAM KW_ENTITY TEXTCHAR SPACE QUOT TEXTCHAR QUOT GREATER PERCENT TEXTCHAR "
         "SEMICOLON RBRACKET GREATER LESS TEXTCHAR SLASH GREATER",
         -1,
         {}},
        {"public external id",
         "LESS EXCLAM KW_DOCTYPE TEXTCHAR SPACE KW_PUBLIC QUOT TEXTCHAR QUOT SPACE QUOT TEXTCHAR QUOT GREATER LESS "
         "TEXTCHAR SLASH GREATER",
         -1,
         {}},
        {"entity replacement text", "ENTITY_START TEXTCHAR ENTITY_END LESS TEXTCHAR GREATER LESS SLASH TEXTCHAR GREATER",
         -1,
         {}},
        {"unresolved entity in content",
         "LESS TEXTCHAR GREATER ENTITY_UNRESOLVED TEXTCHAR LESS SLASH TEXTCHAR GREATER",
         -1,
         {}},
        {"tag without a name", "LESS GREATER", 1, {"?", "!", "[a-zA-Z]"}},
        {"attribute without a value", "LESS TEXTCHAR SPACE TEXTCHAR EQUALS GREATER", 5, {"'", "\""}},
        {"comment with one dash", "LESS EXCLAM MINUS GREATER", 3, {"-"}},
        {"comment with -- inside", "LESS EXCLAM MINUS MINUS MINUS", 4, {">"}},
        {"text runs into the end", "LESS TEXTCHAR GREATER TEXTCHAR", 4, {}},
        {"control character in content", "LESS TEXTCHAR GREATER BADCTRL", 3, {}},
        {"non-character in content", "LESS TEXTCHAR GREATER NONCHAR", 3, {}},
        {"text before the root", "TEXTCHAR", 0, {}},
        {"declaration without version", "XMLDECL_OPEN EQUALS", 1, {"version"}},
        {"empty character reference", "LESS TEXTCHAR GREATER AMP HASH SEMICOLON", 5, {"[a-zA-Z]", "[0-9]"}},
        {"end tag with two names", "LESS TEXTCHAR GREATER LESS SLASH TEXTCHAR SPACE TEXTCHAR", 7, {">"}},
        {"entity start twice", "ENTITY_START ENTITY_START", 1, {}},
    };
    for (const XmlCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> input = lalrtest::tokens(g, c.tokens);
        for (int tok : input)
            ASSERT_GE(tok, 0) << "unknown token name in " << c.tokens;
        const Parse p = drive(input);
        EXPECT_EQ(p.errorAt, c.errorAt);
        if (c.errorAt >= 0 && !c.expected.empty()) {
            EXPECT_EQ(p.expected, c.expected);
        }
    }
}

// Default reductions save reads: states that can only reduce never ask for a token, and
// every token still gets looked up before it is shifted.
TEST(LalrXmlGrammar, LookaheadOnlyWhereNeeded)
{
    const lalr::Grammar g = xmlGrammar();
    const std::vector<int> input = lalrtest::tokens(g, "LESS TEXTCHAR GREATER LESS SLASH TEXTCHAR GREATER");
    const Parse p = drive(input);
    EXPECT_EQ(p.errorAt, -1);
    EXPECT_GT(p.blindReductions, 0);
    EXPECT_GE(p.reads, int(input.size()));
}

// The reader's scanners take keyword text from this table: every keyword terminal is found by
// its own text and prints as it, and every terminal with a word for a spelling is a keyword.
TEST(LalrXmlGrammar, KeywordTableRoundTrips)
{
    int keywords = 0;
    for (int t = 0; t < G::TerminalCount; ++t) {
        SCOPED_TRACE(t);
        const char *text = G::keywordText(t);
        if (!text) {
            // A word spelling left as a plain token would never be produced by any scanner.
            const char *spelling = G::spelling(t);
            bool word = spelling && *spelling;
            for (const char *c = spelling; word && *c; ++c)
                word = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
            EXPECT_FALSE(word) << spelling;
            continue;
        }
        ++keywords;
        EXPECT_EQ(G::keywordToken(text, int(std::strlen(text))), t) << text;
        ASSERT_NE(G::spelling(t), nullptr);
        EXPECT_STREQ(G::spelling(t), text);
    }
    EXPECT_EQ(keywords, int(G::KeywordCount));
    EXPECT_EQ(G::keywordToken("IDREF", 5), int(G::KW_IDREF));
    EXPECT_EQ(G::keywordToken("IDREFS", 6), int(G::KW_IDREFS));
    EXPECT_EQ(G::keywordToken("IDREFS", 2), int(G::KW_ID));
    EXPECT_EQ(G::keywordToken("<?xml", 5), int(G::XMLDECL_OPEN));
    EXPECT_EQ(G::keywordToken("[CDATA[", 7), int(G::CDATA_OPEN));
    EXPECT_EQ(G::keywordToken("[a-zA-Z]", 8), -1); // a spelling, not a keyword
}

} // namespace
