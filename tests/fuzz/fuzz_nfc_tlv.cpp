// A tag memory image from untrusted input, read back through the tag emulators: the Type 2
// blocks go into the TLV reader over a buffer, and a Type 1 tag is read (and written) through
// its NDEF state machines, which walk the TLV area with requests. Every walk must end, and
// every TLV read whole must give as many value bytes as its length says.

#include "fuzz_common.h"

#include "../auto/nfc/shared/tagemulators.h"
#include "nfc/ztlv_p.h"

#include <cstdint>
#include <memory>

namespace {

void walkBuffer(const ZByteArray &memory)
{
    ZTlvReader reader(memory);
    reader.addReservedMemory(0, 16); // identifier, lock bytes and capability container
    int steps = 0;
    while (!reader.atEnd()) {
        if (!reader.readNext())
            break;
        FUZZ_CHECK(++steps <= memory.size()); // every step moves forward
        const int length = reader.length();
        FUZZ_CHECK(length >= 0);
        FUZZ_CHECK(reader.data().size() == length);
    }
    FUZZ_CHECK(!reader.requestId().isValid()); // a buffer never waits
}

void readType2(const ZByteArray &image)
{
    NfcEmu::Type2Tag tag({image});
    ZByteArray memory;
    for (int block = 0; block < 256; block += 4) {
        const ZNearFieldTarget::RequestId id = tag.readBlock(zuint8(block));
        FUZZ_CHECK(NfcEmu::pump(&tag, [&] { return tag.requestResponse(id).isValid(); }));
        const ZByteArray answer = tag.requestResponse(id).toByteArray();
        FUZZ_CHECK(answer.size() == 16);
        memory.append(answer);
    }
    FUZZ_CHECK(memory == image);
    walkBuffer(memory);
}

void type1(const ZByteArray &image, bool dynamic, bool write)
{
    NfcEmu::Type1Tag tag(image, dynamic ? 0x12 : 0x11);
    bool done = false;
    ZNearFieldTarget::RequestId id;
    ZObject::connect(&tag, &ZNearFieldTarget::error,
                     [&](ZNearFieldTarget::Error, const ZNearFieldTarget::RequestId &r) { done |= r == id; });
    ZObject::connect(&tag, &ZNearFieldTarget::requestCompleted,
                     [&](const ZNearFieldTarget::RequestId &r) { done |= r == id; });
    if (write) {
        ZNdefRecord record;
        record.setTypeNameFormat(ZNdefRecord::Mime);
        record.setType("a/b");
        record.setPayload(image.mid(20, 40));
        id = tag.writeNdefMessages({ZNdefMessage(record)});
    } else {
        id = tag.readNdefMessages();
    }
    // Every answer comes at once, so the operation ends once nothing more is posted.
    FUZZ_CHECK(NfcEmu::pump(&tag, [&] { return done; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_nfc_tlv";
    static char *argv[] = {arg0, nullptr};
    static ZCoreApplication *app = nullptr;
    if (!app) {
        fuzzSilenceMessages();
        app = new ZCoreApplication(argc, argv);
    }
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ZByteArray image(reinterpret_cast<const char *>(data + 1), int(zMin<size_t>(size - 1, 1024)));
    if (image.size() < 1024)
        image.append(ZByteArray(1024 - image.size(), char(0)));

    readType2(image);

    // The Type 1 tag keeps its magic number, so that the TLV walk is reached.
    const bool dynamic = mode & 1;
    ZByteArray t1 = image.left(dynamic ? 1024 : 120);
    t1[8] = char(0xE1);
    if (!dynamic)
        t1[10] = char(0x0E);
    type1(t1, dynamic, mode & 2);
    return 0;
}
