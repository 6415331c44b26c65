// Translation of the platform's date and time pictures (they come from the user's
// settings). The result never more than doubles, and translating it again changes
// nothing: it is already in the framework's pattern language.
//
// Input: the picture as UTF-16 units, little-endian.

#include "fuzz_common.h"

#include "corelib/text/zlocale_platform_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const ZString picture = in.utf16Rest();
    const ZString once = translateFormatPicture(picture);
    FUZZ_CHECK(once.size() <= 2 * picture.size() + 2);
    FUZZ_CHECK(translateFormatPicture(once) == once);
    return 0;
}
