// Smart-poster payloads from untrusted input: parsing, every accessor, and a rebuild whose
// payload parses back to the same parts.

#include "fuzz_common.h"

#include "corelib/io/zurl.h"
#include "nfc/zndefnfcsmartposterrecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZNdefNfcSmartPosterRecord sp;
    sp.setPayload(ZByteArray(reinterpret_cast<const char *>(data), int(size)));
    const int titles = sp.titleCount();
    for (int i = 0; i < titles; ++i)
        (void)sp.titleRecord(i).text();
    (void)sp.uri();
    (void)sp.action();
    (void)sp.size();
    (void)sp.icon();
    const int icons = sp.iconCount();
    sp.setTypeInfo(sp.typeInfo()); // rebuilds the payload from the parts
    ZNdefNfcSmartPosterRecord back;
    back.setPayload(sp.payload());
    FUZZ_CHECK(back.titleCount() == titles);
    FUZZ_CHECK(back.iconCount() == icons);
    FUZZ_CHECK(back.uri() == sp.uri());
    FUZZ_CHECK(back.action() == sp.action());
    FUZZ_CHECK(back.size() == sp.size());
    return 0;
}
