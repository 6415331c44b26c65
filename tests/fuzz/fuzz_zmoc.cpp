// libFuzzer target: the meta-object code generator's parser and writer on any header
// text. Refusing the input with zmoc::Error is fine; anything else is a fault.

#include "generator.h"
#include "parser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string source(reinterpret_cast<const char *>(data), size);
    try {
        const std::string code = zmoc::generate(zmoc::parse(source), "fuzz.h");
        (void)code;
    } catch (const zmoc::Error &) {
    }
    return 0;
}
