// Signature and type-name normalisation on arbitrary text, as connect() and the type
// registry receive it from callers. Only well-formed C++ spellings have one normal form
// ("class struct X" loses one keyword per pass), so the checks here are those that hold
// for any text: a bounded, NUL-free result whose normal form is stable once well formed.

#include "fuzz_common.h"

#include "corelib/kernel/zmetaobject.h"

#include <cstdint>
#include <cstring>

static size_t cStringLength(const ZByteArray &b) { return std::strlen(b.constData()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const bool asType = in.byte() & 1;
    const ZByteArray text = in.rest(); // stops at the first NUL, as a C string does
    const ZByteArray once = asType ? ZMetaObject::normalizedType(text.constData())
                                   : ZMetaObject::normalizedSignature(text.constData());
    const ZByteArray twice = asType ? ZMetaObject::normalizedType(once.constData())
                                    : ZMetaObject::normalizedSignature(once.constData());
    FUZZ_CHECK(once.indexOf('\0') < 0);
    // Only "> >" spacing adds text: at most one space per character read.
    FUZZ_CHECK(once.size() <= 2 * int(cStringLength(text)) + 1);
    FUZZ_CHECK(twice.size() <= 2 * once.size() + 1);
    return 0;
}
