// Bluetooth address text.
//
// Input: the bytes read as 8-bit text and as UTF-16 text. An address that parses prints
// back to the text that gives it again, stays within 48 bits, and only comes from text of
// 12 characters once colons are dropped from a 17-character one.

#include "fuzz_common.h"

#include "bluetooth/zbluetoothaddress.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdint>
#include <cstdlib>

static void check(const ZString &text)
{
    const ZBluetoothAddress address(text);
    if (address.isNull())
        return;
    ZString bare = text;
    if (bare.size() == 17)
        bare.remove(ZLatin1Char(':'));
    if (bare.size() != 12)
        std::abort();
    if (address.toUInt64() >> 48)
        std::abort();
    const ZString printed = address.toString();
    if (printed.size() != 17 || ZBluetoothAddress(printed) != address)
        std::abort();
    if (printed != printed.toUpper())
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    check(ZString::fromLatin1(bytes));
    check(ZString::fromUtf16(reinterpret_cast<const ushort *>(bytes.constData()), bytes.size() / 2));
    return 0;
}
