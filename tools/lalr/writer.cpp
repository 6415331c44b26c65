#include "lalr.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace lalr {

namespace {

// Row displacement: each row's entries land at base + column of one shared array; the check
// array holds the row's key, so a slot that belongs to another row reads as absent.
struct Packed
{
    std::vector<int> base;
    std::vector<int> value;
    std::vector<int> check;
};

Packed pack(const std::vector<std::vector<std::pair<int, int>>> &rows, int columns)
{
    Packed p;
    p.base.assign(rows.size(), 0);
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].size() > rows[b].size(); });
    std::vector<bool> used;
    for (size_t row : order) {
        const auto &entries = rows[row];
        if (entries.empty())
            continue;
        // Bases stay non-negative so that every column of every row indexes the arrays.
        int base = 0;
        for (;; ++base) {
            bool fits = true;
            for (const auto &e : entries) {
                size_t slot = size_t(base + e.first);
                if (slot < used.size() && used[slot]) {
                    fits = false;
                    break;
                }
            }
            if (fits)
                break;
        }
        p.base[row] = base;
        for (const auto &e : entries) {
            size_t slot = size_t(base + e.first);
            if (slot >= used.size()) {
                used.resize(slot + 1, false);
                p.value.resize(slot + 1, 0);
                p.check.resize(slot + 1, -1);
            }
            used[slot] = true;
            p.value[slot] = e.second;
            p.check[slot] = int(row);
        }
    }
    // Any base plus any column stays inside the arrays.
    int maxBase = 0;
    for (int b : p.base)
        maxBase = std::max(maxBase, b);
    size_t size = size_t(maxBase + columns);
    p.value.resize(std::max(size, p.value.size()), 0);
    p.check.resize(p.value.size(), -1);
    return p;
}

std::string typeFor(const std::vector<int> &values)
{
    int lo = 0, hi = 0;
    for (int v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo >= 0 && hi <= 255)
        return "unsigned char";
    if (lo >= -32768 && hi <= 32767)
        return "short";
    return "int";
}

void writeArray(std::ostringstream &out, const std::string &className, const std::string &name,
                const std::string &type, const std::vector<int> &values)
{
    out << "const " << type << ' ' << className << "::" << name << '[' << std::max<size_t>(values.size(), 1)
        << "] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << values[i] << ',';
    }
    if (values.empty())
        out << "0";
    out << "\n};\n\n";
}

std::string cString(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

Output writeCpp(const Grammar &g, const Tables &t, const std::string &className,
                const std::string &headerName, const std::string &inputName)
{
    const int terminals = g.terminalCount();
    const int nonterminals = g.nonterminalCount() - 1; // without $accept
    const int rules = int(g.rules.size()) - 1;
    const int acceptValue = t.stateCount; // never a shift target: state 0 is never entered by a shift

    // Action rows: explicit entries only; everything else is the default reduction or an error.
    std::vector<std::vector<std::pair<int, int>>> actionRows(static_cast<size_t>(t.stateCount));
    for (int s = 0; s < t.stateCount; ++s) {
        for (int k = 0; k < terminals; ++k) {
            int v = 0;
            switch (t.kind[size_t(s)][size_t(k)]) {
            case Shift: v = t.target[size_t(s)][size_t(k)]; break;
            case Reduce: v = -t.target[size_t(s)][size_t(k)]; break;
            case Accept: v = acceptValue; break;
            case Error: continue;
            }
            actionRows[size_t(s)].emplace_back(k, v);
        }
    }
    // Goto columns by nonterminal: the most common target is the default, the rest explicit.
    std::vector<std::vector<std::pair<int, int>>> gotoRows(static_cast<size_t>(nonterminals));
    std::vector<int> gotoDefault(size_t(nonterminals), 0);
    for (int a = 0; a < nonterminals; ++a) {
        std::map<int, int> count;
        for (int s = 0; s < t.stateCount; ++s) {
            if (t.gotos[size_t(s)][size_t(a)] >= 0)
                ++count[t.gotos[size_t(s)][size_t(a)]];
        }
        int best = -1, bestCount = 0;
        for (const auto &[q, n] : count) {
            if (n > bestCount) {
                best = q;
                bestCount = n;
            }
        }
        gotoDefault[size_t(a)] = std::max(best, 0);
        for (int s = 0; s < t.stateCount; ++s) {
            int q = t.gotos[size_t(s)][size_t(a)];
            if (q >= 0 && q != best)
                gotoRows[size_t(a)].emplace_back(s, q);
        }
    }
    Packed action = pack(actionRows, terminals);
    Packed go = pack(gotoRows, t.stateCount);

    std::vector<int> lhs{0}, length{0}, defaults, flags;
    for (int r = 1; r <= rules; ++r) {
        lhs.push_back(g.rules[size_t(r)].lhs - terminals);
        length.push_back(int(g.rules[size_t(r)].rhs.size()));
    }
    for (int s = 0; s < t.stateCount; ++s) {
        defaults.push_back(t.defaultRule[size_t(s)]);
        flags.push_back(t.needsLookahead[size_t(s)] ? 1 : 0);
    }

    const std::string actionType = typeFor(action.value), checkType = typeFor(action.check);
    const std::string baseType = typeFor(action.base), gotoType = typeFor(go.value);
    const std::string gotoCheckType = typeFor(go.check), gotoBaseType = typeFor(go.base);
    const std::string defaultType = typeFor(defaults), gotoDefaultType = typeFor(gotoDefault);
    const std::string lengthType = typeFor(length), lhsType = typeFor(lhs);

    // Sorted bytewise, as keywordToken searches them.
    std::vector<int> keywords;
    for (int k = 0; k < terminals; ++k) {
        if (g.isKeyword[size_t(k)])
            keywords.push_back(k);
    }
    size_t keywordMax = 0;
    for (int k : keywords)
        keywordMax = std::max(keywordMax, g.spellings[size_t(k)].size());
    std::sort(keywords.begin(), keywords.end(),
              [&](int a, int b) { return g.spellings[size_t(a)] < g.spellings[size_t(b)]; });

    std::string guard;
    for (char c : headerName)
        guard += isalnum(static_cast<unsigned char>(c)) ? char(toupper(static_cast<unsigned char>(c))) : '_';

    std::ostringstream h;
    h << "// Generated by lalr from " << inputName << "; do not edit.\n"
      << "#ifndef " << guard << "\n#define " << guard << "\n\n"
      << "struct " << className << "\n{\n"
      << "    enum Terminal {\n";
    for (int k = 0; k < terminals; ++k)
        h << "        " << g.names[size_t(k)] << " = " << k << ",\n";
    h << "        TerminalCount = " << terminals << "\n    };\n\n"
      << "    enum class Nonterminal {\n";
    for (int a = 0; a < nonterminals; ++a)
        h << "        " << g.names[size_t(terminals + a)] << " = " << a << ",\n";
    h << "    };\n\n"
      << "    enum {\n"
      << "        NonterminalCount = " << nonterminals << ",\n"
      << "        StateCount = " << t.stateCount << ",\n"
      << "        RuleCount = " << rules << ",\n"
      << "        StartState = 0,\n"
      << "        AcceptAction = " << acceptValue << "\n"
      << "    };\n\n"
      << "    // Rules by number, as reduce actions see them; each is named by its left-hand side\n"
      << "    // and right-hand side.\n"
      << "    enum class Rule {\n";
    for (int r = 1; r <= rules; ++r)
        h << "        " << g.ruleName(r) << " = " << r << ",\n";
    h << "    };\n\n"
      << "    // Keywords the scanner matches, sorted by text.\n"
      << "    struct Keyword\n    {\n        const char *text;\n        Terminal token;\n    };\n"
      << "    enum { KeywordCount = " << keywords.size() << ", KeywordMaxLength = " << keywordMax << " };\n"
      << "    static const Keyword keywords[];\n"
      << "    // The keyword's text for a keyword terminal, null for any other.\n"
      << "    static const char *keywordText(int terminal) { return keywordTexts[terminal]; }\n"
      << "    // The terminal whose keyword is the `length` chars at `text`, -1 when none is.\n"
      << "    static int keywordToken(const char *text, int length)\n    {\n"
      << "        int lo = 0, hi = KeywordCount;\n"
      << "        while (lo < hi) {\n"
      << "            const int mid = (lo + hi) / 2;\n"
      << "            const int c = compareKeyword(keywords[mid].text, text, length);\n"
      << "            if (c == 0)\n                return keywords[mid].token;\n"
      << "            if (c < 0)\n                lo = mid + 1;\n            else\n                hi = mid;\n"
      << "        }\n        return -1;\n    }\n\n"
      << "    // > 0 and not AcceptAction: shift to that state; < 0: reduce by rule -value; 0: error.\n"
      << "    static int action(int state, int terminal)\n    {\n"
      << "        const int slot = actionBase[state] + terminal;\n"
      << "        if (actionCheck[slot] == state)\n"
      << "            return actionValue[slot];\n"
      << "        return -int(defaultRule[state]);\n    }\n\n"
      << "    // The state reached from `state` after reducing to `nonterminal`.\n"
      << "    static int gotoState(int state, Nonterminal nonterminal)\n    {\n"
      << "        const int a = int(nonterminal);\n"
      << "        const int slot = gotoBase[a] + state;\n"
      << "        if (gotoCheck[slot] == a)\n"
      << "            return gotoValue[slot];\n"
      << "        return gotoDefault[a];\n    }\n\n"
      << "    // The rule reduced when no explicit action matches, 0 when that is an error.\n"
      << "    static int defaultReduction(int state) { return defaultRule[state]; }\n"
      << "    // False when the state reduces by its default rule whatever comes next.\n"
      << "    static bool needsLookahead(int state) { return lookaheadFlags[state] != 0; }\n"
      << "    static Nonterminal ruleLhs(int rule) { return Nonterminal(ruleLhsTable[rule]); }\n"
      << "    static int ruleLength(int rule) { return ruleLengthTable[rule]; }\n"
      << "    // What syntax errors print for a terminal; null for a terminal that prints as nothing.\n"
      << "    static const char *spelling(int terminal) { return spellings[terminal]; }\n\n"
      << "    static const " << actionType << " actionValue[];\n"
      << "    static const " << checkType << " actionCheck[];\n"
      << "    static const " << baseType << " actionBase[];\n"
      << "    static const " << defaultType << " defaultRule[];\n"
      << "    static const unsigned char lookaheadFlags[];\n"
      << "    static const " << gotoType << " gotoValue[];\n"
      << "    static const " << gotoCheckType << " gotoCheck[];\n"
      << "    static const " << gotoBaseType << " gotoBase[];\n"
      << "    static const " << gotoDefaultType << " gotoDefault[];\n"
      << "    static const " << lhsType << " ruleLhsTable[];\n"
      << "    static const " << lengthType << " ruleLengthTable[];\n"
      << "    static const char *const spellings[];\n"
      << "    static const char *const keywordTexts[];\n\n"
      << "private:\n"
      << "    // Orders a keyword against a counted text as strcmp would against its own copy.\n"
      << "    static int compareKeyword(const char *keyword, const char *text, int length)\n    {\n"
      << "        for (int i = 0; i < length; ++i) {\n"
      << "            const unsigned char k = static_cast<unsigned char>(keyword[i]);\n"
      << "            const unsigned char t = static_cast<unsigned char>(text[i]);\n"
      << "            if (k != t)\n                return k < t ? -1 : 1;\n"
      << "        }\n"
      << "        return keyword[length] ? 1 : 0;\n    }\n"
      << "};\n\n#endif\n";

    std::ostringstream c;
    c << "// Generated by lalr from " << inputName << "; do not edit.\n"
      << "#include \"" << headerName << "\"\n\n";
    writeArray(c, className, "actionValue", actionType, action.value);
    writeArray(c, className, "actionCheck", checkType, action.check);
    writeArray(c, className, "actionBase", baseType, action.base);
    writeArray(c, className, "defaultRule", defaultType, defaults);
    writeArray(c, className, "lookaheadFlags", "unsigned char", flags);
    writeArray(c, className, "gotoValue", gotoType, go.value);
    writeArray(c, className, "gotoCheck", gotoCheckType, go.check);
    writeArray(c, className, "gotoBase", gotoBaseType, go.base);
    writeArray(c, className, "gotoDefault", gotoDefaultType, gotoDefault);
    writeArray(c, className, "ruleLhsTable", lhsType, lhs);
    writeArray(c, className, "ruleLengthTable", lengthType, length);
    c << "const char *const " << className << "::spellings[] = {\n";
    for (int k = 0; k < terminals; ++k)
        c << "    " << (g.hasSpelling[size_t(k)] ? cString(g.spellings[size_t(k)]) : "nullptr") << ",\n";
    c << "};\n\n";
    c << "const " << className << "::Keyword " << className << "::keywords[] = {\n";
    for (int k : keywords)
        c << "    {" << cString(g.spellings[size_t(k)]) << ", " << className << "::" << g.names[size_t(k)] << "},\n";
    if (keywords.empty())
        c << "    {nullptr, " << className << "::Terminal(0)},\n";
    c << "};\n\n";
    c << "const char *const " << className << "::keywordTexts[] = {\n";
    for (int k = 0; k < terminals; ++k)
        c << "    " << (g.isKeyword[size_t(k)] ? cString(g.spellings[size_t(k)]) : "nullptr") << ",\n";
    c << "};\n";
    return {h.str(), c.str()};
}

std::string writeYacc(const Grammar &g)
{
    // Terminal 0 is the end of input, which yacc-style generators add themselves.
    std::ostringstream out;
    for (int k = 1; k < g.terminalCount(); ++k)
        out << "%token " << g.names[size_t(k)] << "\n";
    out << "%start " << g.names[size_t(g.start)] << "\n%%\n";
    for (size_t r = 1; r < g.rules.size(); ++r) {
        out << g.names[size_t(g.rules[r].lhs)] << ":";
        if (g.rules[r].rhs.empty())
            out << " %empty";
        for (int sym : g.rules[r].rhs)
            out << ' ' << g.names[size_t(sym)];
        out << " ;\n";
    }
    return out.str();
}

} // namespace lalr
