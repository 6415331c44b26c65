#ifndef DIGEST_TEST_SUPPORT_H
#define DIGEST_TEST_SUPPORT_H

// Shared by the hash and message authentication tests: digests compare as hex text,
// and random inputs come from a seeded generator so a failure repeats.

#include "corelib/text/zbytearray.h"

#include <random>
#include <string>

namespace {

inline std::string hex(const ZByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes.size(); ++i) {
        out += digits[uchar(bytes.at(i)) >> 4];
        out += digits[uchar(bytes.at(i)) & 15];
    }
    return out;
}

inline ZByteArray randomBytes(std::mt19937 &rng, int n)
{
    ZByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out.data()[i] = char(rng());
    return out;
}

} // namespace

#endif // DIGEST_TEST_SUPPORT_H
