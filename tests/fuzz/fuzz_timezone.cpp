// Time-zone entry points over outside bytes: the data-stream reader, construction from an
// id and the id conversions. Nothing may crash, and a zone that was read cleanly must write
// back to bytes that read to an equal zone.
//
// Input: a selector byte (bit 0: stream or id), a version byte, then the stream's bytes or
// the id.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"

#include <cstdint>

namespace {

const int Versions[] = {6, 7, 12, 13, 14, 15};

void fuzzStream(const ZByteArray &input, int version)
{
    ZDataStream in(input);
    in.setVersion(version);
    ZTimeZone tz;
    in >> tz;
    if (in.status() != ZDataStream::Ok || !tz.isValid())
        return;
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setVersion(version);
        out << tz;
        FUZZ_CHECK(out.status() == ZDataStream::Ok);
    }
    ZDataStream again(bytes);
    again.setVersion(version);
    ZTimeZone back;
    again >> back;
    FUZZ_CHECK(again.status() == ZDataStream::Ok);
    FUZZ_CHECK(back == tz);
    FUZZ_CHECK(back.offsetFromUtc(ZDateTime::fromMSecsSinceEpoch(0, Zo::UTC))
               == tz.offsetFromUtc(ZDateTime::fromMSecsSinceEpoch(0, Zo::UTC)));
}

void fuzzId(const ZByteArray &id)
{
    const ZTimeZone tz(id);
    if (tz.isValid())
        FUZZ_CHECK(ZTimeZone::isTimeZoneIdAvailable(id) && tz.id() == id);
    else
        FUZZ_CHECK(tz.id().isEmpty());
    const ZByteArray windows = ZTimeZone::ianaIdToWindowsId(id);
    if (!windows.isEmpty())
        FUZZ_CHECK(ZTimeZone::windowsIdToIanaIds(windows).contains(id));
    const ZByteArray iana = ZTimeZone::windowsIdToDefaultIanaId(id);
    if (!iana.isEmpty())
        FUZZ_CHECK(!ZTimeZone::windowsIdToIanaIds(id).isEmpty());
    const ZTimeZone custom(id, 3600, ZString(), ZString());
    FUZZ_CHECK(!custom.isValid() || !tz.isValid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const uint8_t selector = input.byte();
    const int version = Versions[input.byte() % (sizeof Versions / sizeof Versions[0])];
    if (selector & 1)
        fuzzId(input.rest());
    else
        fuzzStream(input.rest(), version);
    return 0;
}
