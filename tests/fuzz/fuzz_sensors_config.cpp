// Sensors.conf bytes from untrusted input. Every default read has a type and an identifier
// free of spaces and "=", and none comes from a file without a "[Default]" line.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "sensors/zsensormanager_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZByteArray input(reinterpret_cast<const char *>(data), int(size));
    ZBuffer buffer(&input);
    if (!buffer.open(ZIODevice::ReadOnly))
        return 0;
    ZHash<ZByteArray, ZByteArray> defaults;
    zSensorsReadConfig(&buffer, &defaults);
    if (!input.contains("[Default]"))
        FUZZ_CHECK(defaults.isEmpty());
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        FUZZ_CHECK(!it.key().contains(' ') && !it.key().contains('='));
        FUZZ_CHECK(!it.value().contains(' ') && !it.value().contains('='));
    }
    return 0;
}
