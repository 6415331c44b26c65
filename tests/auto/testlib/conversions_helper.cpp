// Reads "H <hex bytes>" and "U <hex UTF-16 code units>" lines and prints the library's dump of each,
// for conversions_check.py to compare with its own.
#include "testlib/ztestcase.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line.substr(1));
        std::vector<unsigned int> values;
        unsigned int v;
        while (in >> std::hex >> v)
            values.push_back(v);
        std::unique_ptr<char[]> text;
        if (line[0] == 'H') {
            std::string bytes(values.begin(), values.end());
            text.reset(ZTest::toHexRepresentation(bytes.data(), int(bytes.size())));
        } else {
            std::u16string units(values.begin(), values.end());
            text.reset(ZTest::toPrettyUnicode(units.data(), int(units.size())));
        }
        std::printf("%s\n", text.get());
    }
    return 0;
}
