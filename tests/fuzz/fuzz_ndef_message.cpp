// NDEF message bytes from untrusted input. A message that decodes encodes again; those bytes
// decode to the same records and encode to the same bytes. Records are compared field by field:
// the format codes 6 and 7 are written as 5, and a record that never had data comes back as an
// Empty record with data, which record equality tells apart.

#include "fuzz_common.h"

#include "nfc/zndefmessage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ZByteArray input(reinterpret_cast<const char *>(data), int(size));
    const ZNdefMessage message = ZNdefMessage::fromByteArray(input);
    if (message.isEmpty())
        return 0;
    const ZByteArray again = message.toByteArray();
    FUZZ_CHECK(!again.isEmpty());
    const ZNdefMessage decoded = ZNdefMessage::fromByteArray(again);
    FUZZ_CHECK(decoded.count() == message.count());
    for (int i = 0; i < message.count(); ++i) {
        const ZNdefRecord &a = message.at(i);
        const ZNdefRecord &b = decoded.at(i);
        FUZZ_CHECK(a.typeNameFormat() == b.typeNameFormat());
        FUZZ_CHECK(a.type() == b.type());
        FUZZ_CHECK(a.id() == b.id());
        FUZZ_CHECK(a.payload() == b.payload());
    }
    FUZZ_CHECK(decoded.toByteArray() == again);
    return 0;
}
