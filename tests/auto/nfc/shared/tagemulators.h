#ifndef ZO_TESTS_NFC_TAGEMULATORS_H
#define ZO_TESTS_NFC_TAGEMULATORS_H

// In-memory Type 1 and Type 2 tags. Each is the target class of its tag type with a transport
// of its own: sendCommand appends the CRC-A a reader puts on the air, the tag checks it and
// answers from its memory image with a CRC-A of its own, and the answer (checked and stripped)
// is posted to handleResponse, as a back-end delivers answers from its radio.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "nfc/znearfieldtagtype1_p.h"
#include "nfc/znearfieldtagtype2_p.h"

#include <functional>
#include <set>

namespace NfcEmu {

inline ZByteArray withCrc(ZByteArray frame)
{
    const zuint16 crc = zNfcChecksum(frame.constData(), uint(frame.size()));
    frame.append(char(crc & 0xFF)); // least significant byte first on the air
    frame.append(char(crc >> 8));
    return frame;
}

// The frame without its CRC, or an empty array when the CRC does not match.
inline ZByteArray checkCrc(const ZByteArray &frame)
{
    if (frame.size() < 3)
        return ZByteArray();
    const ZByteArray body = frame.left(frame.size() - 2);
    return withCrc(body) == frame ? body : ZByteArray();
}

// What the radio does with the next frames; shared by both emulators.
struct Faults
{
    int dropAnswers = 0;   // that many next commands get no answer
    int corruptAnswer = 0; // that many next answers arrive with a bad CRC
    int corruptCommand = 0; // that many next commands reach the tag with a bad CRC
};

inline void postAnswer(ZNearFieldTarget *target, const ZNearFieldTarget::RequestId &id, const ZByteArray &answer)
{
    ZMetaObject::invokeMethod(target, "handleResponse", Zo::QueuedConnection,
                              Z_ARG(ZNearFieldTarget::RequestId, id), Z_ARG(ZByteArray, answer));
}

// Delivers posted answers until pred holds or nothing more is posted; no waiting.
inline bool pump(ZObject *target, const std::function<bool()> &pred, int rounds = 100000)
{
    for (int i = 0; i < rounds && !pred(); ++i) {
        if (!ZCoreApplication::hasPendingEvents())
            break;
        ZCoreApplication::sendPostedEvents(target);
    }
    return pred();
}

// Header ROM 0x11: static memory of 120 bytes; 0x12: dynamic memory, size from the capability
// container. Bytes 0..6 hold the identifier.
class Type1Tag : public ZNearFieldTagType1
{
public:
    Type1Tag(const ZByteArray &image, zuint8 hr0) : memory(image), headerRom0(hr0)
    {
        if (memory.size() < 128)
            memory.append(ZByteArray(128 - memory.size(), char(0)));
    }

    ZByteArray uid() const override { return memory.left(7); }
    AccessMethods accessMethods() const override { return NdefAccess | TagTypeSpecificAccess; }

    RequestId sendCommand(const ZByteArray &command) override
    {
        const RequestId id(new RequestIdPrivate);
        ++commandsSent;
        sentFrames.append(command);
        const ZByteArray onAir = faults.corruptCommand-- > 0 ? corrupt(withCrc(command)) : withCrc(command);
        const ZByteArray frame = checkCrc(onAir);
        if (frame.isEmpty() || faults.dropAnswers-- > 0)
            return id; // a tag stays silent on a bad frame
        ZByteArray answer = answerFor(frame);
        if (answer.isEmpty())
            return id;
        answer = withCrc(answer);
        if (faults.corruptAnswer-- > 0)
            answer = corrupt(answer);
        const ZByteArray body = checkCrc(answer);
        if (body.isEmpty()) {
            ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection,
                                      Z_ARG(ZNearFieldTarget::Error, ChecksumMismatchError),
                                      Z_ARG(ZNearFieldTarget::RequestId, id));
            return id;
        }
        postAnswer(this, id, body);
        return id;
    }

    ZByteArray memory;
    zuint8 headerRom0;
    zuint8 headerRom1 = 0x48;
    std::set<int> lockedBytes; // writes to these leave the byte as it is
    Faults faults;
    int commandsSent = 0;
    ZList<ZByteArray> sentFrames;

private:
    static ZByteArray corrupt(ZByteArray frame)
    {
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
        return frame;
    }

    bool uidMatches(const ZByteArray &frame) const { return frame.right(4) == memory.left(4); }

    void store(int address, zuint8 value, bool erase)
    {
        if (address >= memory.size() || lockedBytes.count(address))
            return;
        memory[address] = char(erase ? value : (zuint8(memory.at(address)) | value));
    }

    ZByteArray header() const
    {
        ZByteArray h;
        h.append(char(headerRom0));
        h.append(char(headerRom1));
        return h;
    }

    ZByteArray answerFor(const ZByteArray &frame)
    {
        if (frame.size() < 7 || !uidMatches(frame))
            return ZByteArray();
        const zuint8 cmd = zuint8(frame.at(0));
        const int arg = zuint8(frame.at(1));
        ZByteArray a;
        switch (cmd) {
        case 0x78: // RID
            return ZByteArray(header()).append(memory.left(4));
        case 0x00: // RALL
            return ZByteArray(header()).append(memory.left(120));
        case 0x01: // READ
            a.append(char(arg));
            a.append(memory.at(arg));
            return a;
        case 0x53:   // WRITE-E
        case 0x1A: { // WRITE-NE
            store(arg, zuint8(frame.at(2)), cmd == 0x53);
            a.append(char(arg));
            a.append(memory.at(arg));
            return a;
        }
        case 0x10: { // RSEG
            const int start = (arg >> 4) * 128;
            a.append(char(arg));
            a.append(memory.mid(start, 128));
            a.append(ZByteArray(129 - a.size(), char(0)));
            return a;
        }
        case 0x02: { // READ8
            a.append(char(arg));
            a.append(memory.mid(arg * 8, 8));
            a.append(ZByteArray(9 - a.size(), char(0)));
            return a;
        }
        case 0x54:   // WRITE-E8
        case 0x1B: { // WRITE-NE8
            if (frame.size() != 14)
                return ZByteArray();
            for (int i = 0; i < 8; ++i)
                store(arg * 8 + i, zuint8(frame.at(2 + i)), cmd == 0x54);
            a.append(char(arg));
            a.append(memory.mid(arg * 8, 8));
            return a;
        }
        default:
            return ZByteArray();
        }
    }
};

// Sectors of 256 blocks of 4 bytes. A READ answers 16 bytes and rolls over at the sector end.
class Type2Tag : public ZNearFieldTagType2
{
public:
    explicit Type2Tag(const ZList<ZByteArray> &sectorImages) : sectors(sectorImages)
    {
        for (ZByteArray &s : sectors) {
            if (s.size() < 1024)
                s.append(ZByteArray(1024 - s.size(), char(0)));
        }
    }

    ZByteArray uid() const override { return sectors.at(0).left(7); }
    AccessMethods accessMethods() const override { return TagTypeSpecificAccess; }

    RequestId sendCommand(const ZByteArray &command) override
    {
        const RequestId id(new RequestIdPrivate);
        ++commandsSent;
        sentFrames.append(command);
        if (faults.dropAnswers-- > 0)
            return id;
        if (awaitingPacket2.isValid()) {
            // Packet 2 of a selection: silence accepts, any answer refuses.
            const RequestId selection = awaitingPacket2;
            awaitingPacket2 = RequestId();
            const int sector = command.isEmpty() ? -1 : zuint8(command.at(0));
            if (sector >= 0 && sector < sectors.size() && command.size() == 4)
                current = sector;
            else
                postAnswer(this, selection, ZByteArray(1, char(0x00)));
            return id;
        }
        const zuint8 cmd = command.isEmpty() ? 0 : zuint8(command.at(0));
        if (cmd == 0x30 && command.size() == 2) {
            const ZByteArray &mem = sectors.at(current);
            const int start = zuint8(command.at(1)) * 4;
            ZByteArray data = ZByteArray(mem).append(mem).mid(start, 16);
            ZByteArray onAir = withCrc(data);
            if (faults.corruptAnswer-- > 0)
                onAir[0] = char(onAir.at(0) ^ 1);
            const ZByteArray body = checkCrc(onAir);
            if (body.isEmpty()) {
                ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection,
                                          Z_ARG(ZNearFieldTarget::Error, ChecksumMismatchError),
                                          Z_ARG(ZNearFieldTarget::RequestId, id));
                return id;
            }
            postAnswer(this, id, body);
        } else if (cmd == 0xA2 && command.size() == 6) {
            const int block = zuint8(command.at(1));
            const bool ok = !lockedBlocks.count(block);
            if (ok)
                sectors[current].replace(block * 4, 4, command.constData() + 2, 4);
            postAnswer(this, id, ZByteArray(1, ok ? char(0x0A) : char(0x00)));
        } else if (cmd == 0xC2 && command.size() == 2 && zuint8(command.at(1)) == 0xFF) {
            if (refuseSelect) {
                postAnswer(this, id, ZByteArray(1, char(0x00)));
            } else {
                awaitingPacket2 = id;
                postAnswer(this, id, ZByteArray(1, char(0x0A)));
            }
        }
        return id;
    }

    ZList<ZByteArray> sectors;
    int current = 0;
    std::set<int> lockedBlocks; // of the current sector
    bool refuseSelect = false;
    Faults faults;
    int commandsSent = 0;
    ZList<ZByteArray> sentFrames;

private:
    RequestId awaitingPacket2;
};

} // namespace NfcEmu

#endif
