#include "nfc/znearfieldtagtype2_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zmap.h"

struct PendingSectorSelect
{
    int timerId = -1;
    zuint8 sector = 0;
};

class ZNearFieldTagType2Private
{
public:
    ZMap<ZNearFieldTarget::RequestId, ZByteArray> pendingCommands;
    zuint8 currentSector = 0;
    ZMap<ZNearFieldTarget::RequestId, PendingSectorSelect> pendingSectorSelects;
};

namespace {
const char Ack = 0x0A;

ZVariant decodeResponse(const ZByteArray &command, const ZByteArray &response)
{
    if (command.isEmpty())
        return ZVariant();
    switch (zuint8(command.at(0))) {
    case 0xA2: // WRITE
    case 0xC2: // SECTOR SELECT, packet 1
        return ZVariant(!response.isEmpty() && response.at(0) == Ack);
    default:
        return ZVariant();
    }
}
} // namespace

ZNearFieldTagType2::ZNearFieldTagType2(ZObject *parent)
    : ZNearFieldTarget(parent), d_type2(new ZNearFieldTagType2Private)
{
}

ZNearFieldTagType2::~ZNearFieldTagType2()
{
    delete d_type2;
}

bool ZNearFieldTagType2::hasNdefMessage()
{
    zWarning("%s is unimplemeted", Z_FUNC_INFO);
    return false;
}

ZNearFieldTarget::RequestId ZNearFieldTagType2::readNdefMessages()
{
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType2::writeNdefMessages(const ZList<ZNdefMessage> &messages)
{
    Z_UNUSED(messages);
    return RequestId();
}

zuint8 ZNearFieldTagType2::version()
{
    Z_D(ZNearFieldTagType2);
    if (d->currentSector != 0) {
        const RequestId select = selectSector(0);
        if (!waitForRequestCompleted(select))
            return 0;
    }
    const RequestId id = readBlock(0);
    if (!waitForRequestCompleted(id))
        return 0;
    const ZByteArray data = requestResponse(id).toByteArray();
    return data.size() > 13 ? zuint8(data.at(13)) : 0;
}

int ZNearFieldTagType2::memorySize()
{
    Z_D(ZNearFieldTagType2);
    if (d->currentSector != 0) {
        const RequestId select = selectSector(0);
        if (!waitForRequestCompleted(select))
            return 0;
    }
    const RequestId id = readBlock(0);
    if (!waitForRequestCompleted(id))
        return 0;
    const ZByteArray data = requestResponse(id).toByteArray();
    return data.size() > 14 ? zuint8(data.at(14)) * 8 : 0;
}

ZNearFieldTarget::RequestId ZNearFieldTagType2::readBlock(zuint8 blockAddress)
{
    ZByteArray frame;
    frame.append(char(0x30));
    frame.append(char(blockAddress));
    return sendCommand(frame);
}

ZNearFieldTarget::RequestId ZNearFieldTagType2::writeBlock(zuint8 blockAddress, const ZByteArray &data)
{
    if (data.size() != 4)
        return RequestId();
    ZByteArray frame;
    frame.append(char(0xA2));
    frame.append(char(blockAddress));
    frame.append(data);
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType2::selectSector(zuint8 sector)
{
    const ZByteArray frame("\xC2\xFF", 2);
    const RequestId id = sendCommand(frame);
    Z_D(ZNearFieldTagType2);
    d->pendingCommands.insert(id, frame);
    PendingSectorSelect select;
    select.sector = sector;
    d->pendingSectorSelects.insert(id, select);
    return id;
}

bool ZNearFieldTagType2::handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response)
{
    Z_D(ZNearFieldTagType2);
    auto command = d->pendingCommands.find(id);
    if (command != d->pendingCommands.end()) {
        const ZByteArray frame = command.value();
        d->pendingCommands.erase(command);
        const ZVariant decoded = decodeResponse(frame, response);
        auto select = d->pendingSectorSelects.find(id);
        if (zuint8(frame.at(0)) == 0xC2 && select != d->pendingSectorSelects.end()) {
            if (decoded.toBool()) {
                // Packet 2 is acknowledged by silence: no answer within the timer means success.
                ZByteArray packet2;
                packet2.append(char(select.value().sector));
                packet2.append(ZByteArray(3, char(0x00)));
                sendCommand(packet2);
                select.value().timerId = startTimer(1, Zo::CoarseTimer);
                return true;
            }
            d->pendingSectorSelects.erase(select);
        }
        setResponseForRequest(id, decoded);
        return true;
    }

    auto select = d->pendingSectorSelects.find(id);
    if (select != d->pendingSectorSelects.end() && !response.isEmpty()) {
        // Any answer to packet 2 is a NACK.
        if (select.value().timerId != -1)
            killTimer(select.value().timerId);
        d->pendingSectorSelects.erase(select);
        setResponseForRequest(id, ZVariant(false));
        return true;
    }

    return ZNearFieldTarget::handleResponse(id, response);
}

void ZNearFieldTagType2::timerEvent(ZTimerEvent *event)
{
    Z_D(ZNearFieldTagType2);
    const int timerId = event->timerId();
    killTimer(timerId);
    for (auto it = d->pendingSectorSelects.begin(); it != d->pendingSectorSelects.end(); ++it) {
        if (it.value().timerId != timerId)
            continue;
        d->currentSector = it.value().sector;
        const RequestId id = it.key();
        d->pendingSectorSelects.erase(it);
        setResponseForRequest(id, ZVariant(true));
        return;
    }
}
