// ZString::fromUtf8 on arbitrary bytes. Valid UTF-8 (by a strict reference check here)
// must come back byte for byte from toUtf8, apart from a leading byte-order mark; invalid
// input must give at least one replacement character; the text never has more units than
// the input has bytes, and the string reader agrees with the UTF-8 codec.

#include "fuzz_common.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/text/zstring.h"

#include <cstdint>

namespace {

// RFC 3629: shortest forms only, no surrogates, nothing above U+10FFFF.
bool validUtf8(const uint8_t *s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const uint8_t b = s[i];
        size_t len;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const char *chars = reinterpret_cast<const char *>(data);
    const ZString text = ZString::fromUtf8(chars, int(size));
    FUZZ_CHECK(text.size() <= int(size));

    const bool bom = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    if (validUtf8(data, size)) {
        const ZByteArray expected(chars + (bom ? 3 : 0), int(size) - (bom ? 3 : 0));
        FUZZ_CHECK(text.toUtf8() == expected);
    } else {
        FUZZ_CHECK(text.contains(ZChar(0xFFFD)));
    }

    // The codec drops a byte-order mark that follows only invalid bytes too; the string
    // reader only one at the very start.
    static const ZTextCodec *const codec = ZTextCodec::codecForMib(106);
    FUZZ_CHECK(codec);
    if (!ZByteArray::fromRawData(chars, int(size)).mid(1).contains("\xEF\xBB\xBF"))
        FUZZ_CHECK(codec->toUnicode(chars, int(size)) == text);
    return 0;
}
