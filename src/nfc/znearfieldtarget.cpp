#include "nfc/znearfieldtarget.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zmap.h"

#include <chrono>
#include <thread>

class ZNearFieldTargetPrivate
{
public:
    ZMap<ZNearFieldTarget::RequestId, ZVariant> decodedResponses;
};

ZNearFieldTarget::RequestId::RequestId() = default;

ZNearFieldTarget::RequestId::RequestId(const RequestId &other) = default;

ZNearFieldTarget::RequestId::RequestId(RequestIdPrivate *p) : d(p) {}

ZNearFieldTarget::RequestId::~RequestId() = default;

ZNearFieldTarget::RequestId &ZNearFieldTarget::RequestId::operator=(const RequestId &other)
{
    d = other.d;
    return *this;
}

bool ZNearFieldTarget::RequestId::isValid() const
{
    return bool(d);
}

int ZNearFieldTarget::RequestId::refCount() const
{
    return d ? d->ref.load(std::memory_order_relaxed) : 0;
}

bool ZNearFieldTarget::RequestId::operator<(const RequestId &other) const
{
    return std::less<const void *>()(d.constData(), other.d.constData());
}

bool ZNearFieldTarget::RequestId::operator==(const RequestId &other) const
{
    return d == other.d;
}

bool ZNearFieldTarget::RequestId::operator!=(const RequestId &other) const
{
    return d != other.d;
}

ZNearFieldTarget::ZNearFieldTarget(ZObject *parent) : ZObject(parent), d_target(new ZNearFieldTargetPrivate)
{
    zRegisterMetaType<ZNearFieldTarget::RequestId>("ZNearFieldTarget::RequestId");
    zRegisterMetaType<ZNearFieldTarget::Error>("ZNearFieldTarget::Error");
}

ZNearFieldTarget::~ZNearFieldTarget()
{
    delete d_target;
}

ZUrl ZNearFieldTarget::url() const
{
    return ZUrl();
}

bool ZNearFieldTarget::isProcessingCommand() const
{
    return false;
}

bool ZNearFieldTarget::hasNdefMessage()
{
    return false;
}

ZNearFieldTarget::RequestId ZNearFieldTarget::readNdefMessages()
{
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTarget::writeNdefMessages(const ZList<ZNdefMessage> &messages)
{
    Z_UNUSED(messages);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTarget::sendCommand(const ZByteArray &command)
{
    Z_UNUSED(command);
    error(UnsupportedError, RequestId());
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTarget::sendCommands(const ZList<ZByteArray> &commands)
{
    Z_UNUSED(commands);
    error(UnsupportedError, RequestId());
    return RequestId();
}

bool ZNearFieldTarget::waitForRequestCompleted(const RequestId &id, int msecs)
{
    Z_D(const ZNearFieldTarget);
    ZTime timer;
    timer.start();
    do {
        if (d->decodedResponses.contains(id))
            return true;
        ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, 1);
        if (d->decodedResponses.contains(id))
            return true;
        // Posted answers wake the loop above on the next pass; do not spin the processor.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (timer.elapsed() <= msecs);
    return false;
}

ZVariant ZNearFieldTarget::requestResponse(const RequestId &id)
{
    Z_D(ZNearFieldTarget);
    return d->decodedResponses.value(id);
}

void ZNearFieldTarget::setResponseForRequest(const RequestId &id, const ZVariant &response, bool emitRequestCompleted)
{
    Z_D(ZNearFieldTarget);
    for (auto it = d->decodedResponses.begin(); it != d->decodedResponses.end();) {
        // Only the map still holds this id: nobody can ask for its response any more.
        if (it.key().refCount() == 1)
            it = d->decodedResponses.erase(it);
        else
            ++it;
    }
    d->decodedResponses.insert(id, response);
    if (emitRequestCompleted)
        requestCompleted(id);
}

bool ZNearFieldTarget::handleResponse(const RequestId &id, const ZByteArray &response)
{
    setResponseForRequest(id, ZVariant(response));
    return true;
}

ZString ZNearFieldTarget::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZNearFieldTarget", sourceText, disambiguation, n);
}

ZString ZNearFieldTarget::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

// Table of the reflected polynomial, one entry per nibble.
zuint16 zNfcChecksum(const char *data, uint len)
{
    static const zuint16 table[16] = {
        0x0000, 0x1081, 0x2102, 0x3183, 0x4204, 0x5285, 0x6306, 0x7387,
        0x8408, 0x9489, 0xA50A, 0xB58B, 0xC60C, 0xD68D, 0xE70E, 0xF78F,
    };
    zuint16 crc = 0x6363;
    for (uint i = 0; i < len; ++i) {
        const zuint8 c = zuint8(data[i]);
        crc = zuint16((crc >> 4) ^ table[(crc ^ c) & 0x0F]);
        crc = zuint16((crc >> 4) ^ table[(crc ^ (c >> 4)) & 0x0F]);
    }
    return crc;
}
