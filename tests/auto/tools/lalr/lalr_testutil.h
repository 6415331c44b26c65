// Shared helpers of the generator tests: running programs, asking bison, a table-driven parser.
#ifndef TST_LALR_TESTUTIL_H
#define TST_LALR_TESTUTIL_H

#include "lalr.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lalrtest {

struct RunResult
{
    int exitCode = -1;
    std::string output; // standard output and error together
};

inline RunResult run(const std::string &command)
{
    RunResult r;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A fresh folder for one test's files.
inline std::string tempDir()
{
    std::string pattern = std::string(P_tmpdir) + "/tst_lalr_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char *d = mkdtemp(buf.data());
    return d ? std::string(d) : std::string();
}

struct BisonReport
{
    bool ran = false;
    int states = 0;
    int rules = 0; // without its own start rule
    bool conflicts = false;
    std::string log;
};

// Runs bison on a yacc file and reads its verbose report.
inline BisonReport askBison(const std::string &yaccText, const std::string &dir, const std::string &name)
{
    BisonReport b;
    const std::string y = dir + "/" + name + ".y";
    writeFile(y, yaccText);
    RunResult r = run(std::string(ZO_BISON_EXECUTABLE) + " -v -o " + dir + "/" + name + ".tab.c " + y);
    b.log = r.output;
    if (r.exitCode != 0)
        return b;
    std::istringstream report(readFile(dir + "/" + name + ".output"));
    const std::regex stateLine("^State ([0-9]+)$");
    const std::regex ruleLine("^ *([0-9]+) .*$");
    std::string line;
    bool inGrammar = false;
    while (std::getline(report, line)) {
        std::smatch m;
        if (line == "Grammar")
            inGrammar = true;
        else if (line.rfind("Terminals", 0) == 0)
            inGrammar = false;
        if (std::regex_match(line, m, stateLine))
            ++b.states;
        else if (inGrammar && std::regex_match(line, m, ruleLine))
            b.rules = std::stoi(m[1]);
        if (line.find(" conflicts: ") != std::string::npos)
            b.conflicts = true;
    }
    b.ran = b.states > 0;
    return b;
}

// Token numbers of a sentence written as terminal names; the end token is appended.
inline std::vector<int> tokens(const lalr::Grammar &g, const std::string &sentence)
{
    std::vector<int> out;
    std::istringstream in(sentence);
    std::string w;
    while (in >> w) {
        int found = -1;
        for (int k = 0; k < g.terminalCount(); ++k) {
            if (g.names[size_t(k)] == w)
                found = k;
        }
        out.push_back(found);
    }
    out.push_back(0);
    return out;
}

} // namespace lalrtest

#endif
