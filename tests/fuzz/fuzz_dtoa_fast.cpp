// Digits of doubles: zdtoa, which tries its multiply-based paths first, must give exactly
// the digits of the exact integer path in the shortest modes and in the significant-digit
// mode, and the shortest digits must read back to the same double.
//
// Input: groups of nine bytes, each a double's bits (little-endian) and a digit count.

#include "fuzz_common.h"

#include "corelib/text/zlocale_tools_p.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Digits
{
    std::string text;
    int point = 0;
    int sign = 0;
    bool operator==(const Digits &o) const { return text == o.text && point == o.point && sign == o.sign; }
};

template <typename Convert>
Digits digitsOf(Convert convert, double v, int mode, int count)
{
    Digits d;
    char *buffer = nullptr;
    char *end = nullptr;
    const char *s = convert(v, mode, count, &d.point, &d.sign, &end, &buffer);
    d.text.assign(s, size_t(end - s));
    std::free(buffer);
    return d;
}

void check(double v, int count)
{
    for (int mode : { 0, 1 }) {
        const Digits fast = digitsOf(zdtoa, v, mode, 0);
        FUZZ_CHECK(fast == digitsOf(zdtoaExact, v, mode, 0));
        if (mode == 0 && std::isfinite(v) && v != 0) {
            const std::string text = fast.text + "e" + std::to_string(fast.point - int(fast.text.size()));
            const double back = zstrtod(text.c_str(), nullptr, nullptr);
            FUZZ_CHECK(std::fabs(back) == std::fabs(v));
        }
    }
    for (int c : { count, 17 })
        FUZZ_CHECK(digitsOf(zdtoa, v, 2, c) == digitsOf(zdtoaExact, v, 2, c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    do {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(in.byte()) << (8 * i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        check(v, 1 + in.byte() % 20);
    } while (in.remaining() >= 9);
    return 0;
}
