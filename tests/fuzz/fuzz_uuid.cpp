// Identifier parsing from text and from bytes.
//
// Input: the bytes read as 8-bit text, as UTF-16 text, as a zero-terminated text, as the
// 16-byte form and from a data stream. Whatever parses must print back to a text that
// parses to the same identifier, and the three text parsers must agree where their length
// rules do.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    const ZUuid fromBytes(bytes);
    if (!fromBytes.isNull() && ZUuid(fromBytes.toByteArray()) != fromBytes)
        std::abort();
    if (ZUuid(fromBytes.toString()) != fromBytes)
        std::abort();

    // Zero-terminated copy: the parser must stop at the zero.
    const std::string text(reinterpret_cast<const char *>(data), size);
    const ZUuid fromChars(text.c_str());
    if (std::strlen(text.c_str()) == size && size > 0) {
        const bool shortText = size < 36 || (data[0] == '{' && size < 37);
        if (!shortText && fromChars != fromBytes)
            std::abort();
    }

    // Pairs of bytes as UTF-16 code units; non-ASCII units are never digits.
    const ZString wide = ZString::fromUtf16(reinterpret_cast<const ushort *>(bytes.constData()),
                                            bytes.size() / 2);
    const ZUuid fromWide(wide);
    if (ZUuid(fromWide.toString()) != fromWide)
        std::abort();

    const ZUuid rfc = ZUuid::fromRfc4122(bytes);
    if (size != 16 ? !rfc.isNull() : ZUuid::fromRfc4122(rfc.toRfc4122()) != rfc)
        std::abort();

    for (ZDataStream::ByteOrder order : {ZDataStream::BigEndian, ZDataStream::LittleEndian}) {
        ZDataStream in(bytes);
        in.setByteOrder(order);
        ZUuid id(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
        const ZUuid before = id;
        in >> id;
        if ((in.status() == ZDataStream::Ok) != (size >= 16))
            std::abort();
        if (size < 16 && id != before)
            std::abort();
    }
    return 0;
}
