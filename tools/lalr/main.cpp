// lalr: writes LALR(1) parse tables for a grammar file as C++ source.
//   lalr GRAMMAR --header FILE --source FILE --class NAME   the tables, with the names of the
//                                                            terminals and rules and the keywords
//   lalr GRAMMAR --yacc FILE                                 the grammar in yacc form
//   lalr GRAMMAR --stats                                     "states N rules M" on stdout
// Fails, naming state, token and rules, on any conflict: the grammar must be LALR(1) as it stands.
#include "lalr.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return bool(out);
}

std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char **argv)
{
    std::string input, header, source, className, yacc;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string *out) {
            if (i + 1 >= argc) {
                std::cerr << "lalr: " << a << " needs a value\n";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "--header") {
            if (!value(&header))
                return 2;
        } else if (a == "--source") {
            if (!value(&source))
                return 2;
        } else if (a == "--class") {
            if (!value(&className))
                return 2;
        } else if (a == "--yacc") {
            if (!value(&yacc))
                return 2;
        } else if (a == "--stats") {
            stats = true;
        } else if (!a.empty() && a[0] != '-' && input.empty()) {
            input = a;
        } else {
            std::cerr << "lalr: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (input.empty() || (header.empty() != source.empty()) || (!header.empty() && className.empty())) {
        std::cerr << "usage: lalr GRAMMAR [--header FILE --source FILE --class NAME] [--yacc FILE] [--stats]\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "lalr: cannot read " << input << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    lalr::Grammar grammar;
    std::string error;
    if (!lalr::parseGrammar(text.str(), &grammar, &error)) {
        std::cerr << input << ": " << error << "\n";
        return 1;
    }
    if (!yacc.empty() && !writeFile(yacc, lalr::writeYacc(grammar))) {
        std::cerr << "lalr: cannot write " << yacc << "\n";
        return 1;
    }
    lalr::Tables tables = lalr::buildTables(grammar);
    if (stats) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started).count();
        std::printf("states %d rules %d time_us %lld\n", tables.stateCount, int(grammar.rules.size()) - 1,
                    static_cast<long long>(us));
    }
    if (!tables.conflicts.empty()) {
        for (const std::string &c : tables.conflicts)
            std::cerr << input << ": " << c << "\n";
        std::cerr << input << ": " << tables.conflicts.size() << " conflicts; the grammar is not LALR(1)\n";
        return 1;
    }
    if (!header.empty()) {
        lalr::Output out = lalr::writeCpp(grammar, tables, className, baseName(header), baseName(input));
        if (!writeFile(header, out.header) || !writeFile(source, out.source)) {
            std::cerr << "lalr: cannot write " << header << " or " << source << "\n";
            return 1;
        }
    }
    return 0;
}
