#include "nfc/znearfieldtagtype1_p.h"

#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zmap.h"
#include "nfc/ztlv_p.h"

#include <utility>

class ZNearFieldTagType1Private
{
public:
    enum ReadState {
        ReadIdle,
        ReadCheckingIdentification,
        ReadCheckingMagic,
        ReadReadingTlvs
    };
    enum WriteState {
        WriteIdle,
        WriteCheckingIdentification,
        WriteCheckingMagic,
        WriteReadingTlvs,
        WriteWritingTlvs,
        WriteFlushing
    };

    explicit ZNearFieldTagType1Private(ZNearFieldTagType1 *q) : z(q) {}
    ~ZNearFieldTagType1Private()
    {
        delete tlvReader;
        delete tlvWriter;
    }

    ZNearFieldTagType1 *z;
    ZMap<ZNearFieldTarget::RequestId, ZByteArray> pendingCommands;

    ReadState readState = ReadIdle;
    ZNearFieldTarget::RequestId readNdefMessageRequest;
    ZTlvReader *tlvReader = nullptr;
    ZNearFieldTarget::RequestId nextExpectedRequest;

    WriteState writeState = WriteIdle;
    ZNearFieldTarget::RequestId writeNdefMessageRequest;
    ZList<ZNdefMessage> messagesToWrite;
    ZTlvWriter *tlvWriter = nullptr;
    ZList<std::pair<zuint8, ZByteArray>> tlvsToKeep;

    void progressToNextNdefReadMessageState();
    void progressToNextNdefWriteMessageState();
    void failRead();
    void failWrite();
    // The answer of an identification or read-all request as bytes.
    ZByteArray rawAnswer() { return z->requestResponse(nextExpectedRequest).toByteArray(); }
};

namespace {

ZVariant decodeResponse(const ZByteArray &command, const ZByteArray &response)
{
    if (command.isEmpty())
        return ZVariant();
    const zuint8 cmd = zuint8(command.at(0));
    switch (cmd) {
    case 0x01: // read byte
        if (response.size() >= 2 && response.at(0) == command.at(1))
            return ZVariant(int(zuint8(response.at(1))));
        return ZVariant();
    case 0x02: // read block
        if (response.size() >= 1 && response.at(0) == command.at(1))
            return ZVariant(response.mid(1));
        return ZVariant();
    case 0x10: // read segment
        if (response.size() >= 1 && (zuint8(response.at(0)) & 0xF0) == (zuint8(command.at(1)) & 0xF0))
            return ZVariant(response.mid(1));
        return ZVariant();
    case 0x1A: { // write byte, no erase: bits may only be set
        if (response.size() < 2)
            return ZVariant(false);
        const zuint8 value = zuint8(command.at(2));
        return ZVariant(response.at(0) == command.at(1) && (zuint8(response.at(1)) & value) == value);
    }
    case 0x1B: { // write block, no erase
        if (response.size() < 1 || response.at(0) != command.at(1))
            return ZVariant(false);
        const ZByteArray written = command.mid(2, 8);
        const int n = zMin(int(response.size()) - 1, 8);
        for (int i = 0; i < n; ++i) {
            const zuint8 w = zuint8(written.at(i));
            if ((zuint8(response.at(i + 1)) & w) != w)
                return ZVariant(false);
        }
        return ZVariant(true);
    }
    case 0x53: // write byte, erase
        if (response.size() < 2)
            return ZVariant(false);
        return ZVariant(response.at(0) == command.at(1) && response.at(1) == command.at(2));
    case 0x54: // write block, erase
        if (response.size() < 1)
            return ZVariant(false);
        return ZVariant(response.at(0) == command.at(1) && response.mid(1) == command.mid(2, 8));
    default:
        return ZVariant();
    }
}

} // namespace

void ZNearFieldTagType1Private::failRead()
{
    readState = ReadIdle;
    nextExpectedRequest = ZNearFieldTarget::RequestId();
    const ZNearFieldTarget::RequestId id = readNdefMessageRequest;
    readNdefMessageRequest = ZNearFieldTarget::RequestId();
    z->error(ZNearFieldTarget::NdefReadError, id);
}

void ZNearFieldTagType1Private::failWrite()
{
    writeState = WriteIdle;
    nextExpectedRequest = ZNearFieldTarget::RequestId();
    const ZNearFieldTarget::RequestId id = writeNdefMessageRequest;
    writeNdefMessageRequest = ZNearFieldTarget::RequestId();
    z->error(ZNearFieldTarget::NdefWriteError, id);
}

void ZNearFieldTagType1Private::progressToNextNdefReadMessageState()
{
    switch (readState) {
    case ReadIdle:
        readState = ReadCheckingIdentification;
        nextExpectedRequest = z->readIdentification();
        break;
    case ReadCheckingIdentification: {
        const ZByteArray data = rawAnswer();
        if (data.isEmpty() || !(zuint8(data.at(0)) & 0x10)) {
            failRead();
            break;
        }
        readState = ReadCheckingMagic;
        nextExpectedRequest = z->readByte(8);
        break;
    }
    case ReadCheckingMagic: {
        const uint magic = z->requestResponse(nextExpectedRequest).toUInt();
        nextExpectedRequest = ZNearFieldTarget::RequestId();
        if ((magic & 0xFF) != 0xE1) {
            failRead();
            break;
        }
        readState = ReadReadingTlvs;
        delete tlvReader;
        tlvReader = new ZTlvReader(z);
        progressToNextNdefReadMessageState();
        break;
    }
    case ReadReadingTlvs:
        while (!tlvReader->atEnd()) {
            if (!tlvReader->readNext())
                break;
            if (tlvReader->tag() == 0x03)
                z->ndefMessageRead(ZNdefMessage::fromByteArray(tlvReader->data()));
        }
        nextExpectedRequest = tlvReader->requestId();
        if (nextExpectedRequest.isValid())
            break;
        delete tlvReader;
        tlvReader = nullptr;
        readState = ReadIdle;
        {
            const ZNearFieldTarget::RequestId id = readNdefMessageRequest;
            readNdefMessageRequest = ZNearFieldTarget::RequestId();
            z->requestCompleted(id);
        }
        break;
    }
}

void ZNearFieldTagType1Private::progressToNextNdefWriteMessageState()
{
    switch (writeState) {
    case WriteIdle:
        writeState = WriteCheckingIdentification;
        nextExpectedRequest = z->readIdentification();
        break;
    case WriteCheckingIdentification: {
        const ZByteArray data = rawAnswer();
        if (data.isEmpty() || !(zuint8(data.at(0)) & 0x10)) {
            failWrite();
            break;
        }
        writeState = WriteCheckingMagic;
        nextExpectedRequest = z->readByte(8);
        break;
    }
    case WriteCheckingMagic: {
        const uint magic = z->requestResponse(nextExpectedRequest).toUInt();
        nextExpectedRequest = ZNearFieldTarget::RequestId();
        if ((magic & 0xFF) != 0xE1) {
            failWrite();
            break;
        }
        writeState = WriteReadingTlvs;
        tlvsToKeep.clear();
        delete tlvReader;
        tlvReader = new ZTlvReader(z);
        progressToNextNdefWriteMessageState();
        break;
    }
    case WriteReadingTlvs:
        while (!tlvReader->atEnd()) {
            if (!tlvReader->readNext())
                break;
            const zuint8 tag = tlvReader->tag();
            if (tag == 0x01 || tag == 0x02 || tag == 0xFD)
                tlvsToKeep.append(std::make_pair(tag, tlvReader->data()));
        }
        nextExpectedRequest = tlvReader->requestId();
        if (nextExpectedRequest.isValid())
            break;
        delete tlvReader;
        tlvReader = nullptr;
        writeState = WriteWritingTlvs;
        progressToNextNdefWriteMessageState();
        break;
    case WriteWritingTlvs:
        delete tlvWriter;
        tlvWriter = new ZTlvWriter(z);
        for (const auto &tlv : tlvsToKeep)
            tlvWriter->writeTlv(tlv.first, tlv.second);
        for (const ZNdefMessage &message : messagesToWrite)
            tlvWriter->writeTlv(0x03, message.toByteArray());
        tlvWriter->writeTlv(0xFE);
        writeState = WriteFlushing;
        progressToNextNdefWriteMessageState();
        break;
    case WriteFlushing:
        if (tlvWriter->process(true)) {
            nextExpectedRequest = ZNearFieldTarget::RequestId();
            writeState = WriteIdle;
            delete tlvWriter;
            tlvWriter = nullptr;
            const ZNearFieldTarget::RequestId id = writeNdefMessageRequest;
            writeNdefMessageRequest = ZNearFieldTarget::RequestId();
            z->ndefMessagesWritten();
            z->requestCompleted(id);
        } else {
            nextExpectedRequest = tlvWriter->requestId();
            if (!nextExpectedRequest.isValid()) {
                delete tlvWriter;
                tlvWriter = nullptr;
                failWrite();
            }
        }
        break;
    }
}

ZNearFieldTagType1::ZNearFieldTagType1(ZObject *parent)
    : ZNearFieldTarget(parent), d_type1(new ZNearFieldTagType1Private(this))
{
}

ZNearFieldTagType1::~ZNearFieldTagType1()
{
    delete d_type1;
}

bool ZNearFieldTagType1::hasNdefMessage()
{
    const RequestId id = readAll();
    if (!waitForRequestCompleted(id))
        return false;
    const ZByteArray data = requestResponse(id).toByteArray();
    if (data.size() < 11)
        return false;
    if (!(zuint8(data.at(0)) & 0x10))
        return false;
    return zuint8(data.at(10)) == 0xE1;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readNdefMessages()
{
    Z_D(ZNearFieldTagType1);
    const RequestId id(new RequestIdPrivate);
    if (d->readState != ZNearFieldTagType1Private::ReadIdle) {
        // The running read keeps its own id, so its caller still sees it complete. Posted, so a
        // caller can connect to error after the call returns.
        ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection, Z_ARG(ZNearFieldTarget::Error, NdefReadError),
                                  Z_ARG(ZNearFieldTarget::RequestId, id));
        return id;
    }
    d->readNdefMessageRequest = id;
    d->progressToNextNdefReadMessageState();
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::writeNdefMessages(const ZList<ZNdefMessage> &messages)
{
    Z_D(ZNearFieldTagType1);
    const RequestId id(new RequestIdPrivate);
    if (d->readState != ZNearFieldTagType1Private::ReadIdle
        || d->writeState != ZNearFieldTagType1Private::WriteIdle) {
        // As for reads, the running operation keeps its id.
        ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection, Z_ARG(ZNearFieldTarget::Error, NdefWriteError),
                                  Z_ARG(ZNearFieldTarget::RequestId, id));
        return id;
    }
    d->writeNdefMessageRequest = id;
    d->messagesToWrite = messages;
    d->progressToNextNdefWriteMessageState();
    return id;
}

zuint8 ZNearFieldTagType1::version()
{
    const RequestId id = readByte(9);
    if (!waitForRequestCompleted(id))
        return 0;
    return zuint8(requestResponse(id).toUInt() & 0xFF);
}

int ZNearFieldTagType1::memorySize()
{
    const RequestId id = readByte(10);
    if (!waitForRequestCompleted(id))
        return 0;
    return (zuint8(requestResponse(id).toUInt()) + 1) * 8;
}

static ZByteArray withUid(ZByteArray frame, const ZByteArray &uid)
{
    frame.append(uid.left(4));
    return frame;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readIdentification()
{
    return sendCommand(withUid(ZByteArray("\x78\x00\x00", 3), uid()));
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readAll()
{
    return sendCommand(withUid(ZByteArray("\x00\x00\x00", 3), uid()));
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readByte(zuint8 address)
{
    if (address & 0x80)
        return RequestId();
    ZByteArray frame;
    frame.append(char(0x01));
    frame.append(char(address));
    frame.append(char(0x00));
    frame = withUid(frame, uid());
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::writeByte(zuint8 address, zuint8 data, WriteMode mode)
{
    if (address & 0x80)
        return RequestId();
    ZByteArray frame;
    if (mode == WriteErase)
        frame.append(char(0x53));
    else if (mode == WriteNoErase)
        frame.append(char(0x1A));
    else
        return RequestId();
    frame.append(char(address));
    frame.append(char(data));
    frame = withUid(frame, uid());
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readSegment(zuint8 segmentAddress)
{
    if (segmentAddress & 0xF0)
        return RequestId();
    ZByteArray frame;
    frame.append(char(0x10));
    frame.append(char(segmentAddress << 4));
    frame.append(ZByteArray(8, char(0x00)));
    frame = withUid(frame, uid());
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::readBlock(zuint8 blockAddress)
{
    ZByteArray frame;
    frame.append(char(0x02));
    frame.append(char(blockAddress));
    frame.append(ZByteArray(8, char(0x00)));
    frame = withUid(frame, uid());
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

ZNearFieldTarget::RequestId ZNearFieldTagType1::writeBlock(zuint8 blockAddress, const ZByteArray &data, WriteMode mode)
{
    if (data.size() != 8)
        return RequestId();
    ZByteArray frame;
    if (mode == WriteErase)
        frame.append(char(0x54));
    else if (mode == WriteNoErase)
        frame.append(char(0x1B));
    else
        return RequestId();
    frame.append(char(blockAddress));
    frame.append(data);
    frame = withUid(frame, uid());
    const RequestId id = sendCommand(frame);
    d_func()->pendingCommands.insert(id, frame);
    return id;
}

bool ZNearFieldTagType1::handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response)
{
    Z_D(ZNearFieldTagType1);
    bool handled;
    auto it = d->pendingCommands.find(id);
    if (it != d->pendingCommands.end()) {
        const ZByteArray command = it.value();
        d->pendingCommands.erase(it);
        setResponseForRequest(id, decodeResponse(command, response));
        handled = true;
    } else {
        handled = ZNearFieldTarget::handleResponse(id, response);
    }

    if (id.isValid() && id == d->nextExpectedRequest) {
        if (d->readState != ZNearFieldTagType1Private::ReadIdle)
            d->progressToNextNdefReadMessageState();
        else if (d->writeState != ZNearFieldTagType1Private::WriteIdle)
            d->progressToNextNdefWriteMessageState();
    }
    return handled;
}
