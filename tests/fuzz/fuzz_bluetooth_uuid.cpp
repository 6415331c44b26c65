// Bluetooth UUID text and the 128-bit form.
//
// Input: the bytes read as 8-bit text and, when there are 16 or more, their first 16 bytes
// as the big-endian form. Whatever parses must agree with its short forms: a 2- or 4-byte
// minimum size rebuilds the same UUID from the short value, a 16-byte one has none, and
// the big-endian form reads back to the same UUID.

#include "fuzz_common.h"

#include "bluetooth/zbluetoothuuid.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static void check(const ZBluetoothUuid &uuid)
{
    bool ok16 = false;
    bool ok32 = false;
    const zuint16 short16 = uuid.toUInt16(&ok16);
    const zuint32 short32 = uuid.toUInt32(&ok32);
    switch (uuid.minimumSize()) {
    case 0:
        if (!uuid.isNull() || ok16 || ok32)
            std::abort();
        break;
    case 2:
        if (!ok16 || !ok32 || short32 != short16 || ZBluetoothUuid(short16) != uuid)
            std::abort();
        break;
    case 4:
        if (ok16 || !ok32 || short32 < 0x10000 || ZBluetoothUuid(short32) != uuid)
            std::abort();
        break;
    case 16:
        if (uuid.isNull() || ok16 || ok32 || short16 || short32)
            std::abort();
        break;
    default:
        std::abort();
    }
    if (ZBluetoothUuid(uuid.toUInt128()) != uuid)
        std::abort();
    if (ZBluetoothUuid(uuid.toString()) != uuid)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    check(ZBluetoothUuid(ZString::fromLatin1(bytes)));
    if (size >= 16) {
        zuint128 raw;
        std::memcpy(raw.data, data, 16);
        const ZBluetoothUuid uuid(raw);
        const zuint128 back = uuid.toUInt128();
        if (std::memcmp(back.data, raw.data, 16) != 0)
            std::abort();
        check(uuid);
    }
    return 0;
}
