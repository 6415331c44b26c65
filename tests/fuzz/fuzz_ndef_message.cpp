// NDEF message bytes from untrusted input. A message that decodes encodes again, and that
// encoding decodes to an equal message.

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
    FUZZ_CHECK(ZNdefMessage::fromByteArray(again) == message);
    return 0;
}
