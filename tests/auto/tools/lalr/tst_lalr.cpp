// The generator on small grammars: which it accepts and refuses, the conflict messages, the
// languages its tables accept, and agreement with bison on states, rules and conflicts.
#include "lalr_testutil.h"
#include "keywordgrammar_tables_p.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Parses a token sequence with the unpacked tables, taking default reductions as the
// generated code does. Returns the index of the offending token, or -1 when accepted.
int drive(const lalr::Grammar &g, const lalr::Tables &t, const std::vector<int> &input)
{
    std::vector<int> stack{0};
    size_t pos = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        const int s = stack.back();
        const int tok = input[pos];
        if (tok < 0)
            return int(pos);
        lalr::ActionKind kind = t.kind[size_t(s)][size_t(tok)];
        int target = t.target[size_t(s)][size_t(tok)];
        if (kind == lalr::Error && t.defaultRule[size_t(s)]) {
            kind = lalr::Reduce;
            target = t.defaultRule[size_t(s)];
        }
        switch (kind) {
        case lalr::Accept:
            return pos + 1 == input.size() ? -1 : int(pos);
        case lalr::Error:
            return int(pos);
        case lalr::Shift:
            stack.push_back(target);
            ++pos;
            break;
        case lalr::Reduce: {
            const lalr::Rule &rule = g.rules[size_t(target)];
            stack.resize(stack.size() - rule.rhs.size());
            const int next = t.gotos[size_t(stack.back())][size_t(rule.lhs - g.terminalCount())];
            if (next < 0)
                return -2; // a missing goto is a fault of the tables
            stack.push_back(next);
            break;
        }
        }
    }
    return -3;
}

struct Sentence
{
    const char *tokens;
    int errorAt; // -1: accepted
};

struct GrammarCase
{
    const char *name;
    const char *text;
    // Empty when the grammar must be accepted; else fragments every one of which some
    // conflict message must contain.
    std::vector<const char *> conflicts;
    std::vector<Sentence> sentences;
};

const char tokensEnd[] = "%token 0 END \"end of file\"\n";

std::vector<GrammarCase> grammarCases()
{
    return {
        {"LalrNotSlr", // SLR would see EQ after l both as s -> l . EQ r and as FOLLOW(r)
         "%token 1 EQ\n%token 2 STAR\n%token 3 ID\n%start s\n"
         "s: l EQ r\ns: r\nl: STAR r\nl: ID\nr: l\n",
         {},
         {{"ID", -1}, {"ID EQ ID", -1}, {"STAR ID EQ STAR STAR ID", -1}, {"ID EQ", 2}, {"EQ ID", 0},
          {"ID EQ ID EQ ID", 3}}},
        {"NullableLookahead", // look-aheads that pass through empty rules (reads and includes)
         "%token 1 A\n%token 2 B\n%token 3 C\n%start s\n"
         "s: a b c\ns: s a b c\na: A\na:\nb: B\nb:\nc: C\n",
         {},
         {{"C", -1}, {"A C", -1}, {"B C", -1}, {"A B C C A C", -1}, {"A A C", 1}, {"A B", 2}, {"", 0}}},
        {"LeftAndRightRecursion",
         "%token 1 X\n%token 2 COMMA\n%token 3 LP\n%token 4 RP\n%start list\n"
         "list: item\nlist: list COMMA item\nitem: X\nitem: LP list RP\nitem: LP RP\n",
         {},
         {{"X", -1}, {"LP LP X RP COMMA X RP", -1}, {"LP RP", -1}, {"X COMMA", 2}, {"LP X COMMA RP", 3}}},
        {"DanglingElse",
         "%token 1 IF\n%token 2 ELSE\n%token 3 X\n%start s\n"
         "s: IF s\ns: IF s ELSE s\ns: X\n",
         {"token ELSE: shift/reduce conflict between rule 2 (s: IF s ELSE s) and rule 1 (s: IF s)"},
         {}},
        {"ReduceReduce",
         "%token 1 X\n%start s\ns: a\ns: b\na: X\nb: X\n",
         {"token END: reduce/reduce conflict between rule 3 (a: X) and rule 4 (b: X)"},
         {}},
        {"AmbiguousEmptyList", // a list with both an empty and a one-item start
         "%token 1 X\n%token 2 SEMI\n%start s\ns: list SEMI\nlist: X\nlist: list X\nlist:\n",
         {"token X: shift/reduce conflict between rule 2 (list: X) and rule 4 (list: <empty>)"},
         {}},
        {"Lr1NotLalr", // the two states reached by C merge and mix their look-aheads
         "%token 1 A\n%token 2 B\n%token 3 C\n%token 4 D\n%token 5 E\n%start s\n"
         "s: A x D\ns: B y D\ns: A y E\ns: B x E\nx: C\ny: C\n",
         {"reduce/reduce conflict between rule 5 (x: C) and rule 6 (y: C)", "token D:", "token E:"},
         {}},
    };
}

TEST(Lalr, SmallGrammars)
{
    const std::string dir = lalrtest::tempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_STRNE(ZO_BISON_EXECUTABLE, "") << "bison is the oracle of these tests";
    int n = 0;
    for (const GrammarCase &c : grammarCases()) {
        SCOPED_TRACE(c.name);
        lalr::Grammar g;
        std::string error;
        ASSERT_TRUE(lalr::parseGrammar(std::string(tokensEnd) + c.text, &g, &error)) << error;
        lalr::Tables t = lalr::buildTables(g);
        if (c.conflicts.empty()) {
            EXPECT_TRUE(t.conflicts.empty()) << t.conflicts.front();
        } else {
            EXPECT_FALSE(t.conflicts.empty());
            for (const char *fragment : c.conflicts) {
                bool found = false;
                for (const std::string &m : t.conflicts)
                    found = found || m.find(fragment) != std::string::npos;
                EXPECT_TRUE(found) << fragment;
            }
        }
        for (const Sentence &s : c.sentences)
            EXPECT_EQ(drive(g, t, lalrtest::tokens(g, s.tokens)), s.errorAt) << s.tokens;

        const lalrtest::BisonReport b = lalrtest::askBison(lalr::writeYacc(g), dir, "g" + std::to_string(n++));
        ASSERT_TRUE(b.ran) << b.log;
        EXPECT_EQ(t.stateCount, b.states);
        EXPECT_EQ(int(g.rules.size()) - 1, b.rules);
        EXPECT_EQ(!t.conflicts.empty(), b.conflicts);
    }
}

// The defaults: the most frequent reduction of a state, and no look-ahead where nothing else
// can happen.
TEST(Lalr, DefaultReductions)
{
    lalr::Grammar g;
    std::string error;
    ASSERT_TRUE(lalr::parseGrammar(std::string(tokensEnd)
                                       + "%token 1 X\n%token 2 Y\n%token 3 Z\n%start s\n"
                                         "s: a X\ns: a Y\ns: b\na: W\nb: W Z\nW: X\n",
                                   &g, &error))
        << error;
    lalr::Tables t = lalr::buildTables(g);
    ASSERT_TRUE(t.conflicts.empty());
    // After W: a -> W on X and on Y, and Z shifts for b; the reduction by rule 4 is the
    // default and the state still needs its look-ahead.
    const int afterW = [&] {
        for (int s = 0; s < t.stateCount; ++s) {
            if (t.defaultRule[size_t(s)] == 4)
                return s;
        }
        return -1;
    }();
    ASSERT_GE(afterW, 0);
    EXPECT_TRUE(t.needsLookahead[size_t(afterW)]);
    EXPECT_EQ(t.kind[size_t(afterW)][3], lalr::Shift);
    EXPECT_EQ(t.kind[size_t(afterW)][1], lalr::Error); // left to the default
    // States with one reduction and nothing to shift read nothing.
    int pure = 0;
    for (int s = 0; s < t.stateCount; ++s) {
        bool any = false;
        for (int k = 0; k < g.terminalCount(); ++k)
            any = any || t.kind[size_t(s)][size_t(k)] != lalr::Error;
        if (t.defaultRule[size_t(s)] && !any) {
            EXPECT_FALSE(t.needsLookahead[size_t(s)]) << s;
            ++pure;
        }
        if (!t.needsLookahead[size_t(s)]) {
            EXPECT_NE(t.defaultRule[size_t(s)], 0) << s;
        }
    }
    EXPECT_GE(pure, 3); // W: X, b: W Z, s: a X ...
}

TEST(Lalr, GrammarErrors)
{
    struct Case
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"%token 0 END\n%start s\ns: X\n", "line 3: undefined symbol X"},
        {"%token 0 END\n%token 2 X\n%start s\ns: X\n", "1 is missing"},
        {"%token 1 X\n%start s\ns: X\n", "0 is missing"},
        {"%token 0 END\n%token 1 X\n%start s\nX: s\n", "line 4: token X used as a rule name"},
        {"%token 0 END\n%token 1 X\ns: X\n", "no %start"},
        {"%token 0 END\n%token 1 X\n%start X\ns: X\n", "start symbol X has no rules"},
        {"%token 0 END\n%token 1 X\n%start s\ns: X\ns: t X\nt: t X\n", "nonterminal t derives no string"},
        {"%token 0 END\n%token 0 X\n", "line 2: token number 0 declared twice"},
        {"%token 0 END\n%token 1 END\n", "token END declared twice"},
        {"%token 0 END \"x\n", "line 1: spelling must be in double quotes"},
        {"%token 0 END\n%start s\ns X\n", "line 3: ':' expected"},
        {"%token 0 END\n%start s\ns: a-b\n", "invalid symbol 'a-b'"},
        {"%token 0 END\n%prec s\n", "line 2: unknown directive"},
        {"", "no tokens declared"},
        {"%token 0 END\n%keyword 1 IF\n", "line 2: keyword text expected"},
        {"%token 0 END\n%keyword 1 IF \"\"\n", "line 2: keyword text expected"},
        {"%token 0 END\n%keyword 1 IF \"i f\"\n", "line 2: keyword text must not hold spaces"},
        {"%token 0 END\n%keyword 1 IF \"if\"\n%keyword 2 IF2 \"if\"\n", "line 3: keyword \"if\" declared twice"},
        {"%token 0 END\n%token 1 b\n%token 2 c\n%token 3 b_c\n%start a\na: b c\na: b_c\n",
         "line 7: rule name a_b_c also names the rule on line 6"},
        {"%token 0 END\n%token 1 empty\n%start a\na:\na: empty\n", "line 5: rule name a_empty also names"},
    };
    for (const Case &c : cases) {
        lalr::Grammar g;
        std::string error;
        EXPECT_FALSE(lalr::parseGrammar(c.text, &g, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

// The program itself: a refused grammar fails with the messages, and writes nothing.
TEST(Lalr, ProgramFailsOnConflict)
{
    const std::string dir = lalrtest::tempDir();
    ASSERT_FALSE(dir.empty());
    lalrtest::writeFile(dir + "/if.txt", std::string(tokensEnd)
                                             + "%token 1 IF\n%token 2 ELSE\n%token 3 X\n%start s\n"
                                               "s: IF s\ns: IF s ELSE s\ns: X\n");
    const lalrtest::RunResult r = lalrtest::run(std::string(ZO_LALR_EXECUTABLE) + " " + dir + "/if.txt --header "
                                                + dir + "/t.h --source " + dir + "/t.cpp --class T");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("if.txt: state "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("token ELSE: shift/reduce conflict between rule 2 (s: IF s ELSE s) and rule 1 (s: IF s)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(access((dir + "/t.h").c_str(), F_OK), 0);
}

// The generated names: each rule's enumerator is the number its reduction carries, so an
// action switching on it sees the rule it names.
TEST(Lalr, GeneratedRuleNames)
{
    using T = KeywordGrammar;
    using N = T::Nonterminal;
    const struct
    {
        T::Rule rule;
        int number;
        N lhs;
        int length;
    } rules[] = {
        {T::Rule::list_list_stmt, 1, N::list, 2},
        {T::Rule::list_empty, 2, N::list, 0},
        {T::Rule::stmt_KW_IF_NAME_SEMI, 3, N::stmt, 3},
        {T::Rule::stmt_KW_IFDEF_NAME_SEMI, 4, N::stmt, 3},
        {T::Rule::stmt_KW_ELSE_SEMI, 5, N::stmt, 2},
        {T::Rule::stmt_KW_BLOCK_list_SEMI, 6, N::stmt, 3},
    };
    EXPECT_EQ(int(T::RuleCount), 6);
    for (const auto &r : rules) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(int(r.rule), r.number);
        EXPECT_EQ(T::ruleLhs(int(r.rule)), r.lhs);
        EXPECT_EQ(T::ruleLength(int(r.rule)), r.length);
    }
    EXPECT_EQ(int(T::KW_IFDEF), 4);
    EXPECT_EQ(int(T::KW_BLOCK), 6);
}

// The keyword table: terminals declared as keywords and only those, found by their exact
// text, including texts that are prefixes of one another and texts read from a longer buffer.
TEST(Lalr, GeneratedKeywordTable)
{
    using T = KeywordGrammar;
    EXPECT_EQ(int(T::KeywordCount), 4);
    EXPECT_EQ(int(T::KeywordMaxLength), 7);
    const struct
    {
        const char *text;
        int length;
        int token;
    } lookups[] = {
        {"if", 2, T::KW_IF},
        {"ifdef", 5, T::KW_IFDEF},
        {"else", 4, T::KW_ELSE},
        {"[block[", 7, T::KW_BLOCK},
        {"ifdef", 2, T::KW_IF}, // a counted text inside a longer one
        {"elsewhere", 4, T::KW_ELSE},
        {"ifd", 3, -1},
        {"i", 1, -1},
        {"ifdefs", 6, -1},
        {"IF", 2, -1},
        {";", 1, -1}, // a spelling, not a keyword
        {"", 0, -1},
        {"zzz", 3, -1},
    };
    for (const auto &l : lookups)
        EXPECT_EQ(T::keywordToken(l.text, l.length), l.token) << l.text << " / " << l.length;

    const char *const texts[] = {nullptr, nullptr, "if", "else", "ifdef", nullptr, "[block["};
    ASSERT_EQ(int(T::TerminalCount), 7);
    for (int t = 0; t < T::TerminalCount; ++t) {
        SCOPED_TRACE(t);
        if (!texts[t]) {
            EXPECT_EQ(T::keywordText(t), nullptr);
            continue;
        }
        ASSERT_NE(T::keywordText(t), nullptr);
        EXPECT_STREQ(T::keywordText(t), texts[t]);
        EXPECT_STREQ(T::spelling(t), texts[t]); // syntax errors print the keyword
    }
    for (int i = 1; i < T::KeywordCount; ++i)
        EXPECT_LT(std::strcmp(T::keywords[i - 1].text, T::keywords[i].text), 0) << i;
}

// A grammar without keywords still gives a table that compiles and finds nothing.
TEST(Lalr, WriterWithoutKeywords)
{
    lalr::Grammar g;
    std::string error;
    ASSERT_TRUE(lalr::parseGrammar("%token 0 END\n%token 1 X\n%start s\ns: X\ns:\n", &g, &error)) << error;
    const lalr::Output out = lalr::writeCpp(g, lalr::buildTables(g), "T", "t.h", "t.txt");
    EXPECT_NE(out.header.find("KeywordCount = 0, KeywordMaxLength = 0"), std::string::npos) << out.header;
    EXPECT_NE(out.header.find("        s_X = 1,\n        s_empty = 2,\n"), std::string::npos) << out.header;
    EXPECT_NE(out.source.find("const T::Keyword T::keywords[] = {\n    {nullptr, T::Terminal(0)},\n};"),
              std::string::npos)
        << out.source;
    EXPECT_NE(out.source.find("const char *const T::keywordTexts[] = {\n    nullptr,\n    nullptr,\n};"),
              std::string::npos)
        << out.source;
}

} // namespace
