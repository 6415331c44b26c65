// Signature and type-name normalisation on arbitrary text, as connect() and the type
// registry receive it from callers. Normalising is idempotent and never grows a
// signature by more than the spellings it expands ("unsigned" forms, "void" argument).

#include "fuzz_common.h"

#include "corelib/kernel/zmetaobject.h"

#include <cstdint>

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
    FUZZ_CHECK(once == twice);
    FUZZ_CHECK(once.indexOf('\0') < 0);
    return 0;
}
