#include "nfc/znearfieldtagtype1_p.h"

#include "shared/messagecapture.h"
#include "../ndef/bytes.h"
#include "../shared/nfcfixture.h"
#include "../shared/tagemulators.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RequestId = ZNearFieldTarget::RequestId;

ZByteArray blankImage(bool dynamic)
{
    ZByteArray image(dynamic ? 512 : 120, char(0));
    image.replace(0, 7, "\x01\x02\x03\x04\x05\x06\x07", 7);
    image[8] = char(0xE1);
    image[9] = char(0x10);
    image[10] = char(dynamic ? 0x3F : 0x0E);
    image[12] = char(0xFE);
    return image;
}

// What a tag's signals said, in order.
struct Events
{
    explicit Events(ZNearFieldTarget *t)
    {
        ZObject::connect(t, &ZNearFieldTarget::ndefMessageRead,
                         [this](const ZNdefMessage &m) { messages.push_back(m); });
        ZObject::connect(t, &ZNearFieldTarget::ndefMessagesWritten, [this] { ++written; });
        ZObject::connect(t, &ZNearFieldTarget::requestCompleted, [this](const RequestId &id) { completed.push_back(id); });
        ZObject::connect(t, &ZNearFieldTarget::error, [this](ZNearFieldTarget::Error e, const RequestId &id) {
            errors.push_back(e);
            errorIds.push_back(id);
        });
    }
    int completions(const RequestId &id) const
    {
        int n = 0;
        for (const RequestId &c : completed)
            n += c == id;
        return n;
    }
    bool completedOrFailed(const RequestId &id) const
    {
        for (const RequestId &c : completed)
            if (c == id)
                return true;
        for (const RequestId &c : errorIds)
            if (c == id)
                return true;
        return false;
    }
    std::vector<ZNdefMessage> messages;
    int written = 0;
    std::vector<RequestId> completed;
    std::vector<ZNearFieldTarget::Error> errors;
    std::vector<RequestId> errorIds;
};

// A tag whose transport sends nothing and never answers; answers are fed by hand.
class SilentType1 : public ZNearFieldTagType1
{
public:
    ZByteArray uid() const override { return ZByteArray("\xA1\xA2\xA3\xA4\xA5\xA6\xA7", 7); }
    AccessMethods accessMethods() const override { return TagTypeSpecificAccess; }
    RequestId sendCommand(const ZByteArray &command) override
    {
        frames.append(command);
        return RequestId(new RequestIdPrivate);
    }
    using ZNearFieldTagType1::handleResponse;
    ZList<ZByteArray> frames;
};

// The platform's own transport: the base sendCommand, which fails at once.
class InertType1 : public ZNearFieldTagType1
{
public:
    ZByteArray uid() const override { return ZByteArray("\x01\x02\x03\x04", 4); }
    AccessMethods accessMethods() const override { return UnknownAccess; }
};

// With a cap, waits are cut short (for answers that never come); the asked time-out is kept.
class QuickType1 : public NfcEmu::Type1Tag
{
public:
    using NfcEmu::Type1Tag::Type1Tag;
    bool waitForRequestCompleted(const RequestId &id, int msecs) override
    {
        askedTimeouts.push_back(msecs);
        return NfcEmu::Type1Tag::waitForRequestCompleted(id, cap < 0 ? msecs : zMin(msecs, cap));
    }
    std::vector<int> askedTimeouts;
    int cap = -1;
};

} // namespace

class TagType1 : public NfcTest
{
protected:
    bool finish(NfcEmu::Type1Tag &tag, Events &events, const RequestId &id)
    {
        return NfcEmu::pump(&tag, [&] { return events.completedOrFailed(id); });
    }
};

TEST_F(TagType1, BuildsFramesAndRefusesBadArguments)
{
    SilentType1 tag;
    EXPECT_EQ(tag.type(), ZNearFieldTarget::NfcTagType1);
    struct Case {
        const char *name;
        std::function<RequestId()> call;
        const char *frame; // empty: refused, nothing sent
    };
    const Case cases[] = {
        {"identification", [&] { return tag.readIdentification(); }, "78 00 00 A1 A2 A3 A4"},
        {"read all", [&] { return tag.readAll(); }, "00 00 00 A1 A2 A3 A4"},
        {"read byte", [&] { return tag.readByte(0x7F); }, "01 7F 00 A1 A2 A3 A4"},
        {"read byte, bit 7", [&] { return tag.readByte(0x80); }, ""},
        {"write byte, erase", [&] { return tag.writeByte(0x10, 0x5A); }, "53 10 5A A1 A2 A3 A4"},
        {"write byte, no erase", [&] { return tag.writeByte(0x10, 0x5A, ZNearFieldTagType1::WriteNoErase); },
         "1A 10 5A A1 A2 A3 A4"},
        {"write byte, bit 7", [&] { return tag.writeByte(0x80, 1); }, ""},
        {"write byte, bad mode", [&] { return tag.writeByte(1, 1, ZNearFieldTagType1::WriteMode(2)); }, ""},
        {"read segment", [&] { return tag.readSegment(0x0F); },
         "10 F0 00 00 00 00 00 00 00 00 A1 A2 A3 A4"},
        {"read segment 0x10", [&] { return tag.readSegment(0x10); }, ""},
        {"read block", [&] { return tag.readBlock(0xFF); }, "02 FF 00 00 00 00 00 00 00 00 A1 A2 A3 A4"},
        {"write block, erase", [&] { return tag.writeBlock(3, "12345678"); },
         "54 03 31 32 33 34 35 36 37 38 A1 A2 A3 A4"},
        {"write block, no erase", [&] { return tag.writeBlock(3, "12345678", ZNearFieldTagType1::WriteNoErase); },
         "1B 03 31 32 33 34 35 36 37 38 A1 A2 A3 A4"},
        {"write block of 7", [&] { return tag.writeBlock(3, "1234567"); }, ""},
        {"write block of 9", [&] { return tag.writeBlock(3, "123456789"); }, ""},
        {"write block, bad mode", [&] { return tag.writeBlock(3, "12345678", ZNearFieldTagType1::WriteMode(7)); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = tag.frames.size();
        const RequestId id = c.call();
        if (*c.frame) {
            EXPECT_TRUE(id.isValid());
            ASSERT_EQ(tag.frames.size(), before + 1);
            EXPECT_EQ(hex(tag.frames.last()), c.frame);
        } else {
            EXPECT_FALSE(id.isValid());
            EXPECT_EQ(tag.frames.size(), before);
        }
    }
}

TEST_F(TagType1, DecodesAnswersByCommand)
{
    SilentType1 tag;
    struct Case {
        const char *name;
        std::function<RequestId()> send;
        ZByteArray answer;
        ZVariant expected; // invalid: no decoded value
    };
    const Case cases[] = {
        {"read byte", [&] { return tag.readByte(9); }, bytes({0x09, 0x10}), ZVariant(0x10)},
        {"read byte, other address", [&] { return tag.readByte(9); }, bytes({0x08, 0x10}), ZVariant()},
        {"read byte, short", [&] { return tag.readByte(9); }, bytes({0x09}), ZVariant()},
        {"read block", [&] { return tag.readBlock(20); }, bytes({20, 1, 2, 3, 4, 5, 6, 7, 8}),
         ZVariant(bytes({1, 2, 3, 4, 5, 6, 7, 8}))},
        {"read block, other block", [&] { return tag.readBlock(20); }, bytes({21, 1}), ZVariant()},
        {"read segment", [&] { return tag.readSegment(2); }, bytes({0x2F, 9, 9}), ZVariant(bytes({9, 9}))},
        {"read segment, other segment", [&] { return tag.readSegment(2); }, bytes({0x30, 9}), ZVariant()},
        {"write-erase echoes", [&] { return tag.writeByte(5, 0x0F); }, bytes({5, 0x0F}), ZVariant(true)},
        {"write-erase, other value", [&] { return tag.writeByte(5, 0x0F); }, bytes({5, 0x1F}), ZVariant(false)},
        {"write-erase, short", [&] { return tag.writeByte(5, 0x0F); }, bytes({5}), ZVariant(false)},
        {"write-no-erase, extra bits", [&] { return tag.writeByte(5, 0x0F, ZNearFieldTagType1::WriteNoErase); },
         bytes({5, 0xFF}), ZVariant(true)},
        {"write-no-erase, bit missing", [&] { return tag.writeByte(5, 0x0F, ZNearFieldTagType1::WriteNoErase); },
         bytes({5, 0x07}), ZVariant(false)},
        {"write block, erase", [&] { return tag.writeBlock(4, "abcdefgh"); }, ZByteArray("\x04" "abcdefgh"),
         ZVariant(true)},
        {"write block, erase, differs", [&] { return tag.writeBlock(4, "abcdefgh"); },
         ZByteArray("\x04" "abcdefgX"), ZVariant(false)},
        {"write block, no erase, extra bits", [&] { return tag.writeBlock(4, "@@@@@@@@", ZNearFieldTagType1::WriteNoErase); },
         ZByteArray("\x04" "ABCDEFGH"), ZVariant(true)},
        {"write block, no erase, bit missing", [&] { return tag.writeBlock(4, "AAAAAAAA", ZNearFieldTagType1::WriteNoErase); },
         ZByteArray("\x04" "AAAA@AAA"), ZVariant(false)},
        {"write block, other block", [&] { return tag.writeBlock(4, "abcdefgh"); }, ZByteArray("\x05" "abcdefgh"),
         ZVariant(false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RequestId id = c.send();
        ASSERT_TRUE(id.isValid());
        EXPECT_TRUE(tag.handleResponse(id, c.answer));
        const ZVariant got = tag.requestResponse(id);
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(got.userType(), c.expected.userType());
            EXPECT_TRUE(got == c.expected);
        }
    }
    // Identification and read-all answers are stored as they came.
    const RequestId rid = tag.readIdentification();
    tag.handleResponse(rid, bytes({0x11, 0x48, 1, 2, 3, 4}));
    EXPECT_EQ(tag.requestResponse(rid).toByteArray(), bytes({0x11, 0x48, 1, 2, 3, 4}));
}

TEST_F(TagType1, WritesThenReadsNdefUpToCapacity)
{
    // Dynamic tag of 512 bytes with a Memory Control TLV setting aside 200..215 and a Lock
    // Control TLV setting aside 240..247. Free for TLVs: 512 - 12 - 16 - 8 - 16 - 8 = 452;
    // less the two control TLVs (10), the Terminator (1) and a three-byte NDEF header (4).
    const int dynamicCapacity = 437;
    // Static tag: bytes 12..103, less the Terminator and a one-byte NDEF header.
    const int staticCapacity = 89;
    struct Case {
        bool dynamic;
        int size; // 0: the empty message
        bool fits;
    };
    const Case cases[] = {
        {false, 0, true}, {false, 6, true}, {false, staticCapacity, true}, {false, staticCapacity + 1, false},
        {true, 0, true}, {true, 100, true}, {true, 254, true}, {true, 255, true}, {true, 300, true},
        {true, dynamicCapacity, true}, {true, dynamicCapacity + 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dynamic ? "dynamic " : "static ") << c.size);
        ZByteArray image = blankImage(c.dynamic);
        if (c.dynamic) {
            const ZByteArray area = bytes({0x02, 0x03, 0xC8, 0x10, 0x04, 0x01, 0x03, 0xF0, 0x40, 0x04, 0xFE});
            image.replace(12, area.size(), area.constData(), area.size());
            image.replace(200, 16, ZByteArray(16, char(0xAA)).constData(), 16);
            image.replace(240, 8, ZByteArray(8, char(0xBB)).constData(), 8);
        }
        image.replace(104, 16, ZByteArray(16, char(0xCC)).constData(), 16);
        NfcEmu::Type1Tag tag(image, c.dynamic ? 0x12 : 0x11);
        Events events(&tag);
        const ZNdefMessage message = c.size ? messageOfSize(c.size) : ZNdefMessage();
        if (c.size) {
            ASSERT_EQ(message.toByteArray().size(), c.size);
        }

        const RequestId write = tag.writeNdefMessages({message});
        ASSERT_TRUE(write.isValid());
        ASSERT_TRUE(finish(tag, events, write));
        EXPECT_EQ(tag.memory.mid(104, 16), ZByteArray(16, char(0xCC)));
        if (c.dynamic) {
            EXPECT_EQ(tag.memory.mid(200, 16), ZByteArray(16, char(0xAA)));
            EXPECT_EQ(tag.memory.mid(240, 8), ZByteArray(8, char(0xBB)));
            EXPECT_EQ(hex(tag.memory.mid(12, 10)), "02 03 C8 10 04 01 03 F0 40 04"); // kept, first
        }
        if (!c.fits) {
            ASSERT_EQ(events.errors.size(), 1u);
            EXPECT_EQ(events.errors[0], ZNearFieldTarget::NdefWriteError);
            EXPECT_EQ(events.errorIds[0], write);
            EXPECT_EQ(events.written, 0);
            continue;
        }
        ASSERT_TRUE(events.errors.empty());
        EXPECT_EQ(events.written, 1);

        const RequestId read = tag.readNdefMessages();
        ASSERT_TRUE(finish(tag, events, read));
        ASSERT_TRUE(events.errors.empty());
        ASSERT_EQ(events.messages.size(), 1u);
        EXPECT_TRUE(events.messages[0] == message);
        EXPECT_EQ(events.completions(read), 1);
        EXPECT_EQ(events.completions(write), 1);
    }
}

TEST_F(TagType1, ReadsEveryNdefTlvThenCompletesOnce)
{
    ZByteArray image = blankImage(false);
    const ZByteArray one = messageOfSize(6).toByteArray();
    const ZByteArray two = messageOfSize(20).toByteArray();
    const ZByteArray area = joined({bytes({0x00, 0xFD, 0x01, 0x77, 0x03, one.size()}), one, bytes({0x03, two.size()}),
                                    two, bytes({0x03, 0x00, 0xFE})});
    image.replace(12, area.size(), area.constData(), area.size());
    NfcEmu::Type1Tag tag(image, 0x11);
    Events events(&tag);
    const RequestId read = tag.readNdefMessages();
    ASSERT_TRUE(finish(tag, events, read));
    ASSERT_EQ(events.messages.size(), 3u);
    EXPECT_EQ(events.messages[0].toByteArray(), one);
    EXPECT_EQ(events.messages[1].toByteArray(), two);
    EXPECT_TRUE(events.messages[2].isEmpty()); // a TLV of length 0
    EXPECT_EQ(events.completions(read), 1);
    EXPECT_EQ(events.completed.back(), read); // after the messages and the commands' own
}

TEST_F(TagType1, WriteKeepsControlAndProprietaryTlvsAndEndsWithOneTerminator)
{
    ZByteArray image = blankImage(true);
    const ZByteArray area = bytes({0x03, 0x03, 0xD0, 0x00, 0x00, 0xFD, 0x02, 0x11, 0x22, 0x01, 0x03, 0xF0, 0x40,
                                   0x04, 0x03, 0x00, 0xFE});
    image.replace(12, area.size(), area.constData(), area.size());
    NfcEmu::Type1Tag tag(image, 0x12);
    Events events(&tag);
    const ZNdefMessage a = messageOfSize(8), b = messageOfSize(9);
    const RequestId write = tag.writeNdefMessages({a, b});
    ASSERT_TRUE(finish(tag, events, write));
    ASSERT_TRUE(events.errors.empty());
    const ZByteArray expected = joined({bytes({0xFD, 0x02, 0x11, 0x22, 0x01, 0x03, 0xF0, 0x40, 0x04, 0x03, 8}),
                                        a.toByteArray(), bytes({0x03, 9}), b.toByteArray(), bytes({0xFE})});
    EXPECT_EQ(hex(tag.memory.mid(12, expected.size())), hex(expected));
    EXPECT_EQ(events.written, 1);
    EXPECT_EQ(events.completions(write), 1);
    EXPECT_EQ(events.completed.back(), write);
}

TEST_F(TagType1, RefusesTagsWithoutNdef)
{
    struct Case {
        const char *name;
        zuint8 hr0;
        zuint8 magic;
    };
    const Case cases[] = {
        {"header without bit 4", 0x01, 0xE1},
        {"magic number", 0x11, 0xE2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZByteArray image = blankImage(false);
        image[8] = char(c.magic);
        for (bool writing : {false, true}) {
            NfcEmu::Type1Tag tag(image, c.hr0);
            Events events(&tag);
            const RequestId id = writing ? tag.writeNdefMessages({messageOfSize(10)}) : tag.readNdefMessages();
            ASSERT_TRUE(finish(tag, events, id));
            ASSERT_EQ(events.errors.size(), 1u);
            EXPECT_EQ(events.errors[0], writing ? ZNearFieldTarget::NdefWriteError : ZNearFieldTarget::NdefReadError);
            EXPECT_EQ(events.errorIds[0], id);
            EXPECT_EQ(events.completions(id), 0);
            EXPECT_TRUE(tag.memory.left(image.size()) == image); // nothing written
        }
    }
}

// A second operation while one runs is refused with a new id; the running one keeps its own.
TEST_F(TagType1, OverlappingOperationsAreRefusedLater)
{
    ZByteArray image = blankImage(false);
    const ZByteArray msg = messageOfSize(12).toByteArray();
    image.replace(12, 2, bytes({0x03, msg.size()}).constData(), 2);
    image.replace(14, msg.size(), msg.constData(), msg.size());
    image[14 + msg.size()] = char(0xFE);
    NfcEmu::Type1Tag tag(image, 0x11);
    Events events(&tag);
    const RequestId first = tag.readNdefMessages();
    const RequestId second = tag.readNdefMessages();
    const RequestId write = tag.writeNdefMessages({messageOfSize(7)});
    ASSERT_TRUE(second.isValid());
    EXPECT_NE(first, second);
    EXPECT_TRUE(events.errors.empty()); // posted, not emitted during the calls
    ASSERT_TRUE(finish(tag, events, first));
    ASSERT_TRUE(NfcEmu::pump(&tag, [&] { return events.errors.size() == 2; }));
    EXPECT_EQ(events.errors[0], ZNearFieldTarget::NdefReadError);
    EXPECT_EQ(events.errorIds[0], second);
    EXPECT_EQ(events.errors[1], ZNearFieldTarget::NdefWriteError);
    EXPECT_EQ(events.errorIds[1], write);
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0].toByteArray(), msg);
    EXPECT_EQ(events.completed.back(), first);
    EXPECT_TRUE(tag.memory.mid(12, 2) == bytes({0x03, msg.size()})); // the refused write wrote nothing
}

TEST_F(TagType1, WithoutTransportEveryCommandFails)
{
    InertType1 tag;
    Events events(&tag);
    const RequestId read = tag.readNdefMessages();
    EXPECT_TRUE(read.isValid());
    ASSERT_EQ(events.errors.size(), 1u); // the base's, during the call
    EXPECT_EQ(events.errors[0], ZNearFieldTarget::UnsupportedError);
    EXPECT_FALSE(events.errorIds[0].isValid());
    const RequestId again = tag.readNdefMessages();
    const RequestId write = tag.writeNdefMessages({});
    ZCoreApplication::sendPostedEvents(&tag);
    ASSERT_EQ(events.errors.size(), 3u);
    EXPECT_EQ(events.errors[1], ZNearFieldTarget::NdefReadError);
    EXPECT_EQ(events.errorIds[1], again);
    EXPECT_EQ(events.errors[2], ZNearFieldTarget::NdefWriteError);
    EXPECT_EQ(events.errorIds[2], write);
    EXPECT_FALSE(tag.readByte(1).isValid());
}

TEST_F(TagType1, BlockingQueriesWaitFiveSecondsAtMost)
{
    ZByteArray image = blankImage(true);
    QuickType1 tag(image, 0x12);
    EXPECT_EQ(tag.version(), 0x10);
    EXPECT_EQ(tag.memorySize(), 512);
    EXPECT_TRUE(tag.hasNdefMessage());
    EXPECT_EQ(tag.askedTimeouts, std::vector<int>({5000, 5000, 5000}));

    struct Case {
        const char *name;
        NfcEmu::Faults faults;
    };
    const Case cases[] = {
        {"no answer", {1, 0, 0}},
        {"answer with a bad checksum", {0, 1, 0}},
        {"command with a bad checksum", {0, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int checksumErrors = 0;
        const auto connection = ZObject::connect(&tag, &ZNearFieldTarget::error, [&](ZNearFieldTarget::Error e, const RequestId &) {
            checksumErrors += e == ZNearFieldTarget::ChecksumMismatchError;
        });
        tag.cap = 20;
        tag.faults = c.faults;
        EXPECT_EQ(tag.version(), 0);
        tag.faults = c.faults;
        EXPECT_EQ(tag.memorySize(), 0);
        tag.faults = c.faults;
        EXPECT_FALSE(tag.hasNdefMessage());
        EXPECT_EQ(checksumErrors, c.faults.corruptAnswer ? 3 : 0);
        ZObject::disconnect(connection);
    }

    NfcEmu::Type1Tag noNdef(image, 0x01);
    EXPECT_FALSE(noNdef.hasNdefMessage());
}
