// LALR(1) parser-table generator: grammar reader, table construction and writers.
#ifndef ZO_TOOLS_LALR_H
#define ZO_TOOLS_LALR_H

#include <string>
#include <vector>

namespace lalr {

// Symbols: terminals are 0 .. terminalCount()-1 (their declared numbers), nonterminals follow.
struct Rule
{
    int lhs = 0;
    std::vector<int> rhs;
    int line = 0;
};

struct Grammar
{
    std::vector<std::string> names;     // by symbol
    std::vector<std::string> spellings; // by terminal; empty when the terminal prints as nothing
    std::vector<bool> hasSpelling;
    std::vector<bool> isKeyword;        // by terminal: the scanner matches its spelling as a keyword
    int terminals = 0;
    int start = -1;
    std::vector<Rule> rules; // rules[0] is the added start rule: $accept -> start END

    int terminalCount() const { return terminals; }
    int nonterminalCount() const { return int(names.size()) - terminals; }
    bool isTerminal(int sym) const { return sym < terminals; }
    std::string ruleText(int rule) const;
    // The identifier the generated code gives a rule: its left-hand side and then its
    // right-hand side symbols, joined by '_' ("_empty" for an empty one). Editing a rule
    // renames it, so actions cannot silently run on a rule they were not written for.
    std::string ruleName(int rule) const;
};

// Reads the grammar text; on failure returns false with "line N: message" in *error.
bool parseGrammar(const std::string &text, Grammar *grammar, std::string *error);

enum ActionKind { Error, Shift, Reduce, Accept };

struct Tables
{
    int stateCount = 0;
    // action[state][terminal]: kind and target (state for Shift, rule for Reduce)
    std::vector<std::vector<ActionKind>> kind;
    std::vector<std::vector<int>> target;
    std::vector<int> defaultRule;        // by state, 0 when none
    std::vector<bool> needsLookahead;    // by state
    std::vector<std::vector<int>> gotos; // [state][nonterminal index], -1 when none
    std::vector<std::string> conflicts;  // one message per conflict; tables are unusable if any
};

// Builds the LR(0) automaton and its LALR(1) look-aheads, then the action and goto tables
// with default reductions.
Tables buildTables(const Grammar &grammar);

// Generated C++: a header declaring struct <className> and a source holding its arrays.
struct Output
{
    std::string header;
    std::string source;
};
Output writeCpp(const Grammar &grammar, const Tables &tables, const std::string &className,
                const std::string &headerName, const std::string &inputName);

// The same grammar as a yacc-style file, for comparing with other generators.
std::string writeYacc(const Grammar &grammar);

} // namespace lalr

#endif
