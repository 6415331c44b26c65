#include "lalr.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

namespace lalr {

std::string Grammar::ruleText(int rule) const
{
    const Rule &r = rules[size_t(rule)];
    std::string s = names[size_t(r.lhs)] + ":";
    if (r.rhs.empty())
        s += " <empty>";
    for (int sym : r.rhs)
        s += " " + names[size_t(sym)];
    return s;
}

std::string Grammar::ruleName(int rule) const
{
    const Rule &r = rules[size_t(rule)];
    std::string s = names[size_t(r.lhs)];
    if (r.rhs.empty())
        s += "_empty";
    for (int sym : r.rhs)
        s += "_" + names[size_t(sym)];
    return s;
}

namespace {

bool directive(const std::string &line, const char *name)
{
    const size_t n = std::char_traits<char>::length(name);
    return line.compare(0, n, name) == 0 && (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool validName(const std::string &s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    return std::all_of(s.begin(), s.end(), isNameChar);
}

std::vector<std::string> words(const std::string &s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

bool parseGrammar(const std::string &text, Grammar *g, std::string *error)
{
    *g = Grammar();
    struct PendingRule
    {
        std::string lhs;
        std::vector<std::string> rhs;
        int line;
    };
    std::vector<PendingRule> pending;
    std::map<int, std::pair<std::string, std::pair<bool, std::string>>> tokens;
    std::map<std::string, int> keywordLines;
    std::vector<int> keywordNumbers;
    std::string startName;
    int startLine = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](int n, const std::string &msg) {
        *error = "line " + std::to_string(n) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const bool keyword = directive(t, "%keyword");
        if (keyword || directive(t, "%token")) {
            std::istringstream ls(t.substr(keyword ? 8 : 6));
            std::string num, name;
            ls >> num >> name;
            const bool digits = std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (num.empty() || num.size() > 5 || !digits)
                return fail(lineNo, "token number expected");
            if (!validName(name))
                return fail(lineNo, "token name expected");
            std::string rest;
            std::getline(ls, rest);
            rest = trim(rest);
            bool hasSpelling = !rest.empty();
            if (hasSpelling) {
                if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
                    return fail(lineNo, "spelling must be in double quotes");
                rest = rest.substr(1, rest.size() - 2);
            }
            if (keyword) {
                // The scanner matches the text itself: it must be something it can read.
                if (!hasSpelling || rest.empty())
                    return fail(lineNo, "keyword text expected");
                if (rest.find_first_of(" \t\"\\") != std::string::npos)
                    return fail(lineNo, "keyword text must not hold spaces, quotes or backslashes");
                if (keywordLines.count(rest))
                    return fail(lineNo, "keyword \"" + rest + "\" declared twice");
                keywordLines[rest] = lineNo;
            }
            int n = std::stoi(num);
            if (tokens.count(n))
                return fail(lineNo, "token number " + num + " declared twice");
            tokens[n] = {name, {hasSpelling, rest}};
            if (keyword)
                keywordNumbers.push_back(n);
        } else if (t.compare(0, 6, "%start") == 0) {
            std::vector<std::string> w = words(t.substr(6));
            if (w.size() != 1 || !validName(w[0]))
                return fail(lineNo, "one start symbol expected");
            startName = w[0];
            startLine = lineNo;
        } else if (t[0] == '%') {
            return fail(lineNo, "unknown directive");
        } else {
            size_t colon = t.find(':');
            if (colon == std::string::npos)
                return fail(lineNo, "':' expected");
            std::string lhs = trim(t.substr(0, colon));
            if (!validName(lhs))
                return fail(lineNo, "rule name expected before ':'");
            std::vector<std::string> rhs = words(t.substr(colon + 1));
            for (const std::string &w : rhs) {
                if (!validName(w))
                    return fail(lineNo, "invalid symbol '" + w + "'");
            }
            pending.push_back({lhs, rhs, lineNo});
        }
    }
    if (tokens.empty())
        return fail(lineNo, "no tokens declared");
    // Token numbers index the tables directly, so they must be dense.
    int expected = 0;
    for (const auto &[n, tok] : tokens) {
        if (n != expected)
            return fail(lineNo, "token numbers must run from 0 without gaps; " + std::to_string(expected) + " is missing");
        ++expected;
    }
    std::map<std::string, int> ids;
    for (const auto &[n, tok] : tokens) {
        if (ids.count(tok.first))
            return fail(lineNo, "token " + tok.first + " declared twice");
        ids[tok.first] = n;
        g->names.push_back(tok.first);
        g->hasSpelling.push_back(tok.second.first);
        g->spellings.push_back(tok.second.second);
    }
    g->terminals = int(g->names.size());
    g->isKeyword.assign(size_t(g->terminals), false);
    for (int n : keywordNumbers)
        g->isKeyword[size_t(n)] = true;
    if (pending.empty())
        return fail(lineNo, "no rules");
    for (const PendingRule &r : pending) {
        auto it = ids.find(r.lhs);
        if (it == ids.end()) {
            ids[r.lhs] = int(g->names.size());
            g->names.push_back(r.lhs);
        } else if (it->second < g->terminals) {
            return fail(r.line, "token " + r.lhs + " used as a rule name");
        }
    }
    for (const PendingRule &r : pending) {
        for (const std::string &w : r.rhs) {
            if (!ids.count(w))
                return fail(r.line, "undefined symbol " + w);
        }
    }
    if (startName.empty())
        return fail(lineNo, "no %start");
    auto st = ids.find(startName);
    if (st == ids.end() || st->second < g->terminals)
        return fail(startLine, "start symbol " + startName + " has no rules");
    g->start = st->second;
    int accept = int(g->names.size());
    g->names.push_back("$accept");
    g->rules.push_back({accept, {g->start, 0}, startLine});
    std::map<std::string, int> ruleNames;
    for (const PendingRule &r : pending) {
        Rule rule;
        rule.lhs = ids[r.lhs];
        rule.line = r.line;
        for (const std::string &w : r.rhs)
            rule.rhs.push_back(ids[w]);
        g->rules.push_back(rule);
        // Actions switch on these names, so two rules must never share one.
        const std::string name = g->ruleName(int(g->rules.size()) - 1);
        auto [it, fresh] = ruleNames.emplace(name, r.line);
        if (!fresh)
            return fail(r.line, "rule name " + name + " also names the rule on line " + std::to_string(it->second));
    }
    // A nonterminal that derives no terminal string would leave states without exits.
    std::vector<bool> productive(g->names.size(), false);
    for (int t = 0; t < g->terminals; ++t)
        productive[size_t(t)] = true;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &r : g->rules) {
            if (productive[size_t(r.lhs)])
                continue;
            if (std::all_of(r.rhs.begin(), r.rhs.end(), [&](int s) { return bool(productive[size_t(s)]); })) {
                productive[size_t(r.lhs)] = true;
                changed = true;
            }
        }
    }
    for (size_t s = size_t(g->terminals); s + 1 < g->names.size(); ++s) {
        if (!productive[s])
            return fail(lineNo, "nonterminal " + g->names[s] + " derives no string of tokens");
    }
    return true;
}

namespace {

using Bits = std::vector<uint64_t>;

void setBit(Bits &b, int i) { b[size_t(i) / 64] |= uint64_t(1) << (i % 64); }
bool testBit(const Bits &b, int i) { return (b[size_t(i) / 64] >> (i % 64)) & 1; }
void unite(Bits &a, const Bits &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] |= b[i];
}

// The digraph traversal: F(x) = F'(x) united with F(y) for every y with x R y, strongly
// connected components sharing one set.
void digraph(std::vector<Bits> &f, const std::vector<std::vector<int>> &rel)
{
    const int n = int(f.size());
    std::vector<int> depth(size_t(n), 0);
    std::vector<int> stack;
    const int infinity = n + 2;
    std::function<void(int)> traverse = [&](int x) {
        stack.push_back(x);
        const int d = int(stack.size());
        depth[size_t(x)] = d;
        for (int y : rel[size_t(x)]) {
            if (depth[size_t(y)] == 0)
                traverse(y);
            depth[size_t(x)] = std::min(depth[size_t(x)], depth[size_t(y)]);
            unite(f[size_t(x)], f[size_t(y)]);
        }
        if (depth[size_t(x)] == d) {
            for (;;) {
                int top = stack.back();
                stack.pop_back();
                depth[size_t(top)] = infinity;
                if (top == x)
                    break;
                f[size_t(top)] = f[size_t(x)];
            }
        }
    };
    for (int x = 0; x < n; ++x) {
        if (depth[size_t(x)] == 0)
            traverse(x);
    }
}

} // namespace

Tables buildTables(const Grammar &g)
{
    const int symbols = int(g.names.size());
    const int nrules = int(g.rules.size());
    // Items are numbered densely: itemBase[r] + dot.
    std::vector<int> itemBase(static_cast<size_t>(nrules));
    int items = 0;
    for (int r = 0; r < nrules; ++r) {
        itemBase[size_t(r)] = items;
        items += int(g.rules[size_t(r)].rhs.size()) + 1;
    }
    std::vector<int> itemRule(static_cast<size_t>(items)), itemDot(static_cast<size_t>(items));
    for (int r = 0; r < nrules; ++r) {
        for (int d = 0; d <= int(g.rules[size_t(r)].rhs.size()); ++d) {
            itemRule[size_t(itemBase[size_t(r)] + d)] = r;
            itemDot[size_t(itemBase[size_t(r)] + d)] = d;
        }
    }
    auto nextSymbol = [&](int item) {
        const Rule &r = g.rules[size_t(itemRule[size_t(item)])];
        int d = itemDot[size_t(item)];
        return d < int(r.rhs.size()) ? r.rhs[size_t(d)] : -1;
    };
    std::vector<std::vector<int>> rulesOf(static_cast<size_t>(symbols));
    for (int r = 0; r < nrules; ++r)
        rulesOf[size_t(g.rules[size_t(r)].lhs)].push_back(r);
    // For each nonterminal, the nonterminals that can start it (itself included).
    std::vector<std::vector<int>> leftClosure(static_cast<size_t>(symbols));
    for (int a = g.terminals; a < symbols; ++a) {
        std::vector<bool> seen(size_t(symbols), false);
        std::vector<int> work{a};
        seen[size_t(a)] = true;
        while (!work.empty()) {
            int b = work.back();
            work.pop_back();
            leftClosure[size_t(a)].push_back(b);
            for (int r : rulesOf[size_t(b)]) {
                const Rule &rule = g.rules[size_t(r)];
                if (!rule.rhs.empty() && !g.isTerminal(rule.rhs[0]) && !seen[size_t(rule.rhs[0])]) {
                    seen[size_t(rule.rhs[0])] = true;
                    work.push_back(rule.rhs[0]);
                }
            }
        }
    }

    // LR(0) automaton.
    std::vector<std::vector<int>> kernels;
    std::vector<std::map<int, int>> transitions;
    std::map<std::vector<int>, int> known;
    kernels.push_back({itemBase[0]});
    known[kernels[0]] = 0;
    transitions.emplace_back();
    auto closure = [&](const std::vector<int> &kernel) {
        std::vector<int> out = kernel;
        std::vector<bool> added(size_t(symbols), false);
        for (int item : kernel) {
            int s = nextSymbol(item);
            if (s < 0 || g.isTerminal(s))
                continue;
            for (int b : leftClosure[size_t(s)]) {
                if (added[size_t(b)])
                    continue;
                added[size_t(b)] = true;
                for (int r : rulesOf[size_t(b)])
                    out.push_back(itemBase[size_t(r)]);
            }
        }
        return out;
    };
    for (size_t s = 0; s < kernels.size(); ++s) {
        std::map<int, std::vector<int>> next;
        for (int item : closure(kernels[s])) {
            int sym = nextSymbol(item);
            if (sym >= 0)
                next[sym].push_back(item + 1);
        }
        for (auto &[sym, kernel] : next) {
            std::sort(kernel.begin(), kernel.end());
            auto it = known.find(kernel);
            int target;
            if (it == known.end()) {
                target = int(kernels.size());
                known.emplace(kernel, target);
                kernels.push_back(kernel);
                transitions.emplace_back();
            } else {
                target = it->second;
            }
            transitions[s][sym] = target;
        }
    }
    const int nstates = int(kernels.size());

    std::vector<bool> nullable(size_t(symbols), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &r : g.rules) {
            if (!nullable[size_t(r.lhs)]
                && std::all_of(r.rhs.begin(), r.rhs.end(), [&](int s) { return bool(nullable[size_t(s)]); })) {
                nullable[size_t(r.lhs)] = true;
                changed = true;
            }
        }
    }

    // Nonterminal transitions (p, A) and the look-ahead relations over them.
    std::vector<std::pair<int, int>> ntTrans;
    std::vector<std::map<int, int>> ntIndex(static_cast<size_t>(nstates));
    for (int p = 0; p < nstates; ++p) {
        for (const auto &[sym, q] : transitions[size_t(p)]) {
            if (!g.isTerminal(sym)) {
                ntIndex[size_t(p)][sym] = int(ntTrans.size());
                ntTrans.emplace_back(p, sym);
            }
        }
    }
    const size_t words = size_t(g.terminals + 63) / 64;
    const int nt = int(ntTrans.size());
    std::vector<Bits> follow(size_t(nt), Bits(words, 0));
    std::vector<std::vector<int>> reads(static_cast<size_t>(nt)), includes(static_cast<size_t>(nt));
    for (int i = 0; i < nt; ++i) {
        int r = transitions[size_t(ntTrans[size_t(i)].first)].at(ntTrans[size_t(i)].second);
        for (const auto &[sym, q] : transitions[size_t(r)]) {
            if (g.isTerminal(sym))
                setBit(follow[size_t(i)], sym);
            else if (nullable[size_t(sym)])
                reads[size_t(i)].push_back(ntIndex[size_t(r)].at(sym));
        }
    }
    digraph(follow, reads);
    // lookback[(state, rule)] -> nonterminal transitions whose follow sets are the look-aheads.
    std::map<std::pair<int, int>, std::vector<int>> lookback;
    for (int i = 0; i < nt; ++i) {
        const int p = ntTrans[size_t(i)].first, b = ntTrans[size_t(i)].second;
        for (int r : rulesOf[size_t(b)]) {
            const std::vector<int> &rhs = g.rules[size_t(r)].rhs;
            int q = p;
            for (size_t k = 0; k < rhs.size(); ++k) {
                int sym = rhs[k];
                if (!g.isTerminal(sym)) {
                    bool restNullable = std::all_of(rhs.begin() + long(k) + 1, rhs.end(),
                                                    [&](int s) { return bool(nullable[size_t(s)]); });
                    if (restNullable)
                        includes[size_t(ntIndex[size_t(q)].at(sym))].push_back(i);
                }
                q = transitions[size_t(q)].at(sym);
            }
            lookback[{q, r}].push_back(i);
        }
    }
    digraph(follow, includes);

    Tables t;
    t.stateCount = nstates;
    t.kind.assign(size_t(nstates), std::vector<ActionKind>(size_t(g.terminals), Error));
    t.target.assign(size_t(nstates), std::vector<int>(size_t(g.terminals), 0));
    t.defaultRule.assign(size_t(nstates), 0);
    t.needsLookahead.assign(size_t(nstates), true);
    t.gotos.assign(size_t(nstates), std::vector<int>(size_t(g.nonterminalCount()), -1));
    const int acceptSymbol = symbols - 1;
    for (int s = 0; s < nstates; ++s) {
        std::vector<int> items = closure(kernels[size_t(s)]);
        // The rule of an item that shifts each terminal, for conflict messages.
        std::vector<int> shiftRule(size_t(g.terminals), -1);
        for (int item : items) {
            int sym = nextSymbol(item);
            if (sym >= 0 && g.isTerminal(sym) && shiftRule[size_t(sym)] < 0)
                shiftRule[size_t(sym)] = itemRule[size_t(item)];
        }
        for (const auto &[sym, q] : transitions[size_t(s)]) {
            if (g.isTerminal(sym)) {
                if (sym == 0 && shiftRule[0] == 0) {
                    t.kind[size_t(s)][0] = Accept;
                } else {
                    t.kind[size_t(s)][size_t(sym)] = Shift;
                    t.target[size_t(s)][size_t(sym)] = q;
                }
            } else if (sym != acceptSymbol) {
                t.gotos[size_t(s)][size_t(sym - g.terminals)] = q;
            }
        }
        std::map<int, int> reduceCount;
        int shifts = 0;
        for (int k = 0; k < g.terminals; ++k)
            shifts += t.kind[size_t(s)][size_t(k)] != Error;
        for (int item : items) {
            if (nextSymbol(item) >= 0)
                continue;
            int r = itemRule[size_t(item)];
            if (r == 0)
                continue;
            Bits la(words, 0);
            auto lb = lookback.find({s, r});
            if (lb != lookback.end()) {
                for (int i : lb->second)
                    unite(la, follow[size_t(i)]);
            }
            for (int k = 0; k < g.terminals; ++k) {
                if (!testBit(la, k))
                    continue;
                ActionKind &kind = t.kind[size_t(s)][size_t(k)];
                int &target = t.target[size_t(s)][size_t(k)];
                if (kind == Shift || kind == Accept) {
                    t.conflicts.push_back("state " + std::to_string(s) + ", token " + g.names[size_t(k)]
                                          + ": shift/reduce conflict between rule "
                                          + std::to_string(shiftRule[size_t(k)]) + " ("
                                          + g.ruleText(shiftRule[size_t(k)]) + ") and rule "
                                          + std::to_string(r) + " (" + g.ruleText(r) + ")");
                } else if (kind == Reduce) {
                    t.conflicts.push_back("state " + std::to_string(s) + ", token " + g.names[size_t(k)]
                                          + ": reduce/reduce conflict between rule "
                                          + std::to_string(target) + " (" + g.ruleText(target)
                                          + ") and rule " + std::to_string(r) + " (" + g.ruleText(r) + ")");
                } else {
                    kind = Reduce;
                    target = r;
                    ++reduceCount[r];
                }
            }
            // A reduction with no look-ahead at all is still the state's only way on.
            if (reduceCount.find(r) == reduceCount.end())
                reduceCount[r] = 0;
        }
        // The most frequent reduction becomes the default; ties go to the lower rule.
        int best = 0, bestCount = -1;
        for (const auto &[r, n] : reduceCount) {
            if (n > bestCount) {
                best = r;
                bestCount = n;
            }
        }
        if (best) {
            t.defaultRule[size_t(s)] = best;
            for (int k = 0; k < g.terminals; ++k) {
                if (t.kind[size_t(s)][size_t(k)] == Reduce && t.target[size_t(s)][size_t(k)] == best) {
                    t.kind[size_t(s)][size_t(k)] = Error;
                    t.target[size_t(s)][size_t(k)] = 0;
                }
            }
            t.needsLookahead[size_t(s)] = shifts > 0 || reduceCount.size() > 1;
        }
    }
    return t;
}

} // namespace lalr
