// NMEA text from an untrusted device: each line through the sentence parser, and the whole
// input through the position source's line reading. Every reported update is a valid fix.

#include "fuzz_common.h"

#include "corelib/io/ziodevice.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeapositioninfosource.h"
#include "positioning/znmeasentenceparser_p.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Sequential device over the input, offered to the source in one piece.
class InputDevice : public ZIODevice
{
public:
    InputDevice(const uint8_t *data, size_t size) : m_data(reinterpret_cast<const char *>(data)), m_size(size) {}
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return zint64(m_size - m_pos) + ZIODevice::bytesAvailable(); }
    bool canReadLine() const override
    {
        return std::memchr(m_data + m_pos, '\n', m_size - m_pos) || ZIODevice::canReadLine();
    }
    void offer() { readyRead(); }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const size_t n = std::min(size_t(maxSize), m_size - m_pos);
        std::memcpy(data, m_data + m_pos, n);
        m_pos += n;
        return zint64(n);
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    const char *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void checkUpdate(const ZGeoPositionInfo &info)
{
    FUZZ_CHECK(info.isValid());
    const double lat = info.coordinate().latitude();
    const double lng = info.coordinate().longitude();
    FUZZ_CHECK(lat >= -90 && lat <= 90 && lng >= -180 && lng <= 180);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (fuzzSilenceMessages(), true);
    (void)once;
    const char *text = reinterpret_cast<const char *>(data);
    size_t start = 0;
    while (start < size) {
        const void *lf = std::memchr(text + start, '\n', size - start);
        const size_t end = lf ? size_t(static_cast<const char *>(lf) - text) + 1 : size;
        ZGeoPositionInfo info;
        bool fix = false;
        // A line that is no known sentence leaves the update untouched.
        if (!ZNmeaSentenceParser::parsePositionSentence(text + start, int(end - start), &info, 4.0, &fix))
            FUZZ_CHECK(info == ZGeoPositionInfo() && !fix);
        start = end;
    }

    ZNmeaPositionInfoSource source(ZNmeaPositionInfoSource::RealTimeMode);
    InputDevice device(data, size);
    device.open(ZIODevice::ReadOnly);
    source.setDevice(&device);
    int reported = 0;
    ZObject::connect(&source, &ZGeoPositionInfoSource::positionUpdated, [&reported](const ZGeoPositionInfo &info) {
        checkUpdate(info);
        ++reported;
    });
    source.startUpdates();
    device.offer();
    FUZZ_CHECK(reported == 0 || source.lastKnownPosition().isValid());
    return 0;
}
