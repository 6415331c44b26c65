// JSON text from outside. A text that parses must write, compact and indented, to text
// that parses to an equal document and writes back to the same bytes; a text that does
// not parse must report an offset within the input and a known error code.

#include "fuzz_common.h"

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size > 1 << 20)
        return 0;
    const ZByteArray text(reinterpret_cast<const char *>(data), int(size));

    ZJsonParseError error;
    const ZJsonDocument doc = ZJsonDocument::fromJson(text, &error);
    if (doc.isNull()) {
        FUZZ_CHECK(error.error > ZJsonParseError::NoParseError);
        FUZZ_CHECK(error.error <= ZJsonParseError::DocumentTooBig);
        FUZZ_CHECK(error.offset >= 0 && error.offset <= int(size));
        return 0;
    }
    FUZZ_CHECK(error.error == ZJsonParseError::NoParseError && error.offset == 0);
    FUZZ_CHECK(doc.isArray() != doc.isObject());
    // What the parser wrote is valid binary JSON.
    FUZZ_CHECK(ZJsonDocument::fromBinaryData(doc.toBinaryData()) == doc);

    for (ZJsonDocument::JsonFormat format : {ZJsonDocument::CompactText, ZJsonDocument::IndentedText}) {
        const ZByteArray written = doc.toJson(format);
        ZJsonParseError again;
        const ZJsonDocument back = ZJsonDocument::fromJson(written, &again);
        FUZZ_CHECK(again.error == ZJsonParseError::NoParseError);
        FUZZ_CHECK(back.isArray() == doc.isArray());
        // Unpaired surrogates are written as '?'; everything else reads back equal.
        if (!written.contains('?'))
            FUZZ_CHECK(back == doc);
        // Writing loses only unpaired surrogates and non-finite numbers, and writing is a
        // fixed point after one round.
        FUZZ_CHECK(back.toJson(format) == written);
    }
    return 0;
}
