// Wire layout of one record: header (MB ME CF SR IL TNF), TYPE_LENGTH, PAYLOAD_LENGTH (1 byte
// with SR, else 4, big-endian), ID_LENGTH when IL, then TYPE, ID and PAYLOAD. TNF 6 marks a
// middle or final chunk.
#include "nfc/zndefmessage.h"

#include "corelib/global/zlogging.h"

namespace {
enum : zuint8 {
    MbFlag = 0x80,
    MeFlag = 0x40,
    CfFlag = 0x20,
    SrFlag = 0x10,
    IlFlag = 0x08,
    TnfUnchanged = 0x06
};
}

bool ZNdefMessage::operator==(const ZNdefMessage &other) const
{
    if (isEmpty() && other.isEmpty())
        return true;
    if (isEmpty() && other.count() == 1 && other.first().typeNameFormat() == ZNdefRecord::Empty)
        return true;
    if (other.isEmpty() && count() == 1 && first().typeNameFormat() == ZNdefRecord::Empty)
        return true;
    if (count() != other.count())
        return false;
    for (int i = 0; i < count(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

ZByteArray ZNdefMessage::toByteArray() const
{
    if (isEmpty())
        return ZNdefMessage(ZNdefRecord()).toByteArray();

    ZByteArray out;
    for (int i = 0; i < count(); ++i) {
        const ZNdefRecord &record = at(i);
        const ZByteArray type = record.type();
        const ZByteArray id = record.id();
        const ZByteArray payload = record.payload();
        if (type.size() > 255 || id.size() > 255) {
            zWarning("ZNdefMessage::toByteArray: record %d has a type or id longer than 255 bytes", i);
            return ZByteArray();
        }
        zuint8 header = zuint8(record.typeNameFormat());
        if (i == 0)
            header |= MbFlag;
        if (i == count() - 1)
            header |= MeFlag;
        if (payload.size() < 255)
            header |= SrFlag;
        if (!id.isEmpty())
            header |= IlFlag;

        out.append(char(header));
        out.append(char(type.size()));
        if (header & SrFlag) {
            out.append(char(payload.size()));
        } else {
            const zuint32 length = zuint32(payload.size());
            out.append(char(length >> 24));
            out.append(char(length >> 16));
            out.append(char(length >> 8));
            out.append(char(length));
        }
        if (header & IlFlag)
            out.append(char(id.size()));
        if (!type.isEmpty())
            out.append(type);
        if (!id.isEmpty())
            out.append(id);
        if (!payload.isEmpty())
            out.append(payload);
    }
    return out;
}

ZNdefMessage ZNdefMessage::fromByteArray(const ZByteArray &message)
{
    ZNdefMessage result;
    bool seenMessageBegin = false;
    bool seenMessageEnd = false;
    ZByteArray partialChunk;
    ZNdefRecord record;
    bool inChunkedRecord = false;

    const zint64 size = message.size();
    const zuint8 *data = reinterpret_cast<const zuint8 *>(message.constData());
    zint64 pos = 0;
    while (pos < size) {
        const zuint8 header = data[pos];
        const bool mb = header & MbFlag;
        const bool me = header & MeFlag;
        const bool cf = header & CfFlag;
        const bool sr = header & SrFlag;
        const bool il = header & IlFlag;
        const zuint8 tnf = header & 0x07;

        if (mb && seenMessageBegin) {
            zWarning("Got message begin but already parsed some records");
            return ZNdefMessage();
        } else if (!mb && !seenMessageBegin) {
            zWarning("Haven't got message begin yet");
            return ZNdefMessage();
        } else if (mb) {
            seenMessageBegin = true;
        }
        if (me && seenMessageEnd) {
            zWarning("Got message end but already parsed final record");
            return ZNdefMessage();
        } else if (me) {
            seenMessageEnd = true;
        }
        if (cf && tnf != TnfUnchanged && !partialChunk.isEmpty()) {
            zWarning("partial chunk not empty or typeNameFormat not 0x06 as expected");
            return ZNdefMessage();
        }

        const zint64 headerLength = 1 + (sr ? 1 : 4) + (il ? 1 : 0);
        if (pos + 1 + headerLength > size) {
            zWarning("Unexpected end of message");
            return ZNdefMessage();
        }
        zint64 p = pos + 1;
        const zuint8 typeLength = data[p++];
        if (tnf == TnfUnchanged && typeLength != 0) {
            zWarning("Invalid chunked data, TYPE_LENGTH != 0");
            return ZNdefMessage();
        }
        zuint32 payloadLength;
        if (sr) {
            payloadLength = data[p++];
        } else {
            payloadLength = (zuint32(data[p]) << 24) | (zuint32(data[p + 1]) << 16)
                | (zuint32(data[p + 2]) << 8) | zuint32(data[p + 3]);
            p += 4;
        }
        const zuint8 idLength = il ? data[p++] : 0;

        // 64-bit sum: a 4-byte length must not wrap around.
        if (p + zint64(typeLength) + zint64(idLength) + zint64(payloadLength) > size) {
            zWarning("Unexpected end of message");
            return ZNdefMessage();
        }
        if (tnf == TnfUnchanged && idLength != 0) {
            zWarning("Invalid chunked data, IL != 0");
            return ZNdefMessage();
        }

        if (tnf != TnfUnchanged)
            record.setTypeNameFormat(ZNdefRecord::TypeNameFormat(tnf));
        if (typeLength > 0)
            record.setType(ZByteArray(reinterpret_cast<const char *>(data + p), typeLength));
        p += typeLength;
        if (idLength > 0)
            record.setId(ZByteArray(reinterpret_cast<const char *>(data + p), idLength));
        p += idLength;

        const ZByteArray payload(reinterpret_cast<const char *>(data + p), int(payloadLength));
        if (cf) {
            partialChunk.append(payload);
        } else if (tnf == TnfUnchanged) {
            // A final chunk completes the record, also when it carries no bytes itself.
            partialChunk.append(payload);
            if (!partialChunk.isEmpty()) {
                record.setPayload(partialChunk);
                partialChunk.clear();
            }
        } else if (!payload.isEmpty()) {
            record.setPayload(payload);
        }
        p += payloadLength;

        inChunkedRecord = cf;
        if (!cf) {
            result.append(record);
            record = ZNdefRecord();
            if (seenMessageEnd)
                break;
        }
        pos = p;
    }

    if (!seenMessageBegin || !seenMessageEnd) {
        zWarning("Malformed NDEF Message, missing begin or end.");
        return ZNdefMessage();
    }
    // ME on a chunk with no final chunk after it: the record never completed.
    if (inChunkedRecord) {
        zWarning("Unexpected end of message");
        return ZNdefMessage();
    }
    return result;
}
