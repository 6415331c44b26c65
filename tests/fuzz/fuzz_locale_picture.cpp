// Translation of the platform's date and time pictures (they come from the user's
// settings). The result never more than doubles. Translating it again changes nothing
// while its year runs are the framework's own "yy" and "yyyy": a longer run (from a long
// platform run, or runs joined where an era letter was dropped) is cut into pieces of
// at most five letters again, so it need not be a fixed point.
//
// Input: the picture as UTF-16 units, little-endian.

#include "fuzz_common.h"

#include "corelib/text/zlocale_platform_p.h"

#include <cstdint>

static int longestRun(const ZString &text, ZChar c)
{
    int longest = 0;
    int run = 0;
    for (int i = 0; i < text.size(); ++i) {
        run = text.at(i) == c ? run + 1 : 0;
        if (run > longest)
            longest = run;
    }
    return longest;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const ZString picture = in.utf16Rest();
    const ZString once = translateFormatPicture(picture);
    FUZZ_CHECK(once.size() <= 2 * picture.size() + 2);
    if (longestRun(once, ZLatin1Char('y')) <= 4)
        FUZZ_CHECK(translateFormatPicture(once) == once);
    return 0;
}
