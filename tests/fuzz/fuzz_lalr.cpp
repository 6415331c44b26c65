// libFuzzer target: the parse-table generator on any grammar text. Refusing the grammar or
// reporting conflicts is fine; anything else is a fault.

#include "lalr.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lalr::Grammar grammar;
    std::string error;
    if (!lalr::parseGrammar(std::string(reinterpret_cast<const char *>(data), size), &grammar, &error))
        return 0;
    const lalr::Tables tables = lalr::buildTables(grammar);
    const std::string yacc = lalr::writeYacc(grammar);
    if (tables.conflicts.empty()) {
        const lalr::Output out = lalr::writeCpp(grammar, tables, "T", "t.h", "fuzz.txt");
        (void)out;
    }
    (void)yacc;
    return 0;
}
