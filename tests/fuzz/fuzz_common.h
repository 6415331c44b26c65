#ifndef ZO_FUZZ_COMMON_H
#define ZO_FUZZ_COMMON_H

// Shared pieces of the fuzz targets: an input reader that never runs past the end, and
// a check that ends the process (libFuzzer then keeps the input as a crash).

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstddef>
#include <cstdint>

// Aborts with the failed condition; used for invariants, never for expected errors.
[[noreturn]] void fuzzCheckFailed(const char *condition, const char *file, int line);
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzzCheckFailed(#cond, __FILE__, __LINE__))

// Drops the library's warnings (malformed input makes many); fatal messages still end
// the process.
void fuzzSilenceMessages();

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    size_t remaining() const { return m_size - m_pos; }
    // 0 once the input is used up, so every input is a complete case.
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Up to n bytes.
    ZByteArray bytes(size_t n);
    ZByteArray rest() { return bytes(remaining()); }
    // Bytes up to the next NUL (consumed, not returned) or the end.
    ZByteArray untilNul();
    // UTF-16 units read little-endian from the remaining bytes, so the text may hold
    // lone surrogates and every unit value.
    ZString utf16Rest();

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// UTF-16 units of bytes read little-endian; an odd last byte is dropped.
ZString fuzzUtf16(const ZByteArray &bytes);

#endif
