#include "nfc/ztlv_p.h"

#include "shared/messagecapture.h"
#include "../ndef/bytes.h"
#include "../shared/nfcfixture.h"
#include "../shared/tagemulators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Tlv
{
    int tag;
    int length;
    ZByteArray data;
};

// Walks a buffer to its end the way the tag classes do.
std::vector<Tlv> walk(ZTlvReader &reader)
{
    std::vector<Tlv> out;
    while (!reader.atEnd()) {
        if (!reader.readNext())
            break;
        out.push_back({reader.tag(), reader.length(), reader.data()});
    }
    return out;
}

} // namespace

TEST(TlvReader, WalksBuffers)
{
    struct Case {
        const char *name;
        ZByteArray data;
        std::vector<int> tags;
        std::vector<int> lengths;
        bool atEnd;
    };
    const ZByteArray ndef300 = joined({bytes({0x03, 0xFF, 0x01, 0x2C}), ZByteArray(300, 'n'), bytes({0xFE})});
    const Case cases[] = {
        {"terminator only", bytes({0xFE}), {0xFE}, {0}, true},
        {"nulls stepped one by one", bytes({0x00, 0x00, 0x03, 0x01, 0x55, 0xFE}), {0x00, 0x00, 0x03, 0xFE},
         {0, 0, 1, 0}, true},
        {"empty ndef", bytes({0x03, 0x00, 0xFE}), {0x03, 0xFE}, {0, 0}, true},
        {"unknown tag carries a length", bytes({0x42, 0x02, 0x01, 0x02, 0xFE}), {0x42, 0xFE}, {2, 0}, true},
        {"three-byte length", ndef300, {0x03, 0xFE}, {300, 0}, true},
        {"no terminator: ends with the data", bytes({0xFD, 0x01, 0x00}), {0xFD}, {1}, true},
        {"value cut short", bytes({0x03, 0x05, 0x01}), {}, {}, false},
        {"length byte missing", bytes({0x03}), {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZTlvReader reader(c.data);
        const std::vector<Tlv> got = walk(reader);
        ASSERT_EQ(got.size(), c.tags.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].tag, c.tags[i]);
            EXPECT_EQ(got[i].length, c.lengths[i]);
            EXPECT_EQ(got[i].data.size(), c.lengths[i]);
        }
        EXPECT_EQ(reader.atEnd(), c.atEnd);
        EXPECT_FALSE(reader.requestId().isValid());
    }
}

TEST(TlvReader, ThreeByteLengthsAcrossTheirRange)
{
    for (int length : {0x00FF, 0x0100, 0x1234, 0xFFFE}) {
        SCOPED_TRACE(length);
        ZByteArray value;
        for (int i = 0; i < length; ++i)
            value.append(char(i * 13));
        const ZByteArray data = joined({bytes({0x03, 0xFF, length >> 8, length & 0xFF}), value, bytes({0xFE})});
        ZTlvReader reader(data);
        const std::vector<Tlv> got = walk(reader);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].length, length);
        EXPECT_TRUE(got[0].data == value);
        EXPECT_EQ(got[1].tag, 0xFE);
    }
}

// A bad three-byte length reads as 0: the walk goes on at the first length byte.
TEST(TlvReader, InvalidThreeByteLengths)
{
    for (int length : {0x0000, 0x0010, 0x00FE, 0xFFFF}) {
        SCOPED_TRACE(length);
        ZoTest::WarningCapture warnings;
        const ZByteArray data = bytes({0x03, 0xFF, length >> 8, length & 0xFF, 0x00, 0x00, 0xFE});
        ZTlvReader reader(data);
        ASSERT_TRUE(reader.readNext());
        EXPECT_EQ(reader.tag(), 0x03);
        EXPECT_EQ(reader.length(), 0);
        EXPECT_TRUE(reader.data().isEmpty());
        ASSERT_FALSE(warnings.seen.empty());
        EXPECT_EQ(warnings.last(), "Invalid 3 byte length");
        // Index + 2: the high length byte is read as a tag.
        ASSERT_TRUE(reader.readNext());
        EXPECT_EQ(reader.tag(), length >> 8);
    }
}

TEST(TlvReader, ControlTlvsSetMemoryAside)
{
    struct Case {
        const char *name;
        ZByteArray value;
        int address;
        int length;
    };
    const Case lockCases[] = {
        {"page 0xF, offset 0, 16-byte pages, 64 bits", bytes({0xF0, 0x40, 0x04}), 240, 8},
        {"size 0 is 256 bits", bytes({0x12, 0x00, 0x03}), 1 * 8 + 2, 32},
        {"exponent 0", bytes({0x12, 0x40, 0x00}), 0, 0},
        {"value of two bytes: nothing read past it", bytes({0x12, 0x40}), 0, 0},
    };
    for (const Case &c : lockCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseLockControlTlv(c.value), std::make_pair(c.address, c.length));
    }
    const Case memoryCases[] = {
        {"page 0xC, offset 8, 16-byte pages", bytes({0xC8, 0x10, 0x04}), 200, 16},
        {"size 0 is 256 bytes", bytes({0x10, 0x00, 0x05}), 32, 256},
        {"exponent 0", bytes({0xC8, 0x10, 0x00}), 0, 0},
        {"high nibble of byte 2 ignored", bytes({0x21, 0x04, 0xF2}), 9, 4},
    };
    for (const Case &c : memoryCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseMemoryControlTlv(c.value), std::make_pair(c.address, c.length));
    }

    // A range found cuts the bytes fetched after it: the first fetch stops at the reserved
    // byte 7, and the NDEF value then jumps over bytes 10..13 that the Memory Control TLV names.
    const ZByteArray data = bytes({0x02, 0x03, 0x22, 0x04, 0x02, 0x03, 0x03, 0xDD, 'a', 'b', 0xEE, 0xEE, 0xEE,
                                   0xEE, 'c', 0xFE});
    ZTlvReader reader(data);
    reader.addReservedMemory(7, 1);
    const std::vector<Tlv> got = walk(reader);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].data, ZByteArray("abc"));
    EXPECT_EQ(got[2].tag, 0xFE);
    EXPECT_EQ(reader.reservedMemorySize(), 5);

    // Exponent 0 records nothing: a range at address 0 keeps its length.
    ZTlvReader zero(bytes({0x01, 0x03, 0x12, 0x40, 0x00, 0xFE}));
    zero.addReservedMemory(0, 0);
    zero.addReservedMemory(100, 5);
    walk(zero);
    EXPECT_EQ(zero.reservedMemorySize(), 5);
}

TEST(TlvWriter, EncodesIntoBuffers)
{
    {
        ZByteArray buffer(320, char(0));
        {
            ZTlvWriter writer(&buffer);
            writer.writeTlv(0x00);
            writer.writeTlv(0x03, ZByteArray(300, 'v'));
            writer.writeTlv(0xFE);
            EXPECT_TRUE(writer.process(true));
        }
        EXPECT_EQ(hex(buffer.left(5)), "00 03 FF 01 2C");
        EXPECT_EQ(buffer.mid(5, 300), ZByteArray(300, 'v'));
        EXPECT_EQ(zuint8(buffer.at(305)), 0xFE);
    }
    {
        // Reserved ranges are skipped, and a Memory Control TLV adds its own after it is queued.
        ZByteArray buffer(24, char(0x77));
        {
            ZTlvWriter writer(&buffer);
            writer.addReservedMemory(0, 2);
            writer.writeTlv(0x02, bytes({0x21, 0x04, 0x02})); // bytes 9..12 set aside
            writer.writeTlv(0x03, ZByteArray("abcdef"));
            writer.writeTlv(0xFE);
        } // the destructor flushes
        EXPECT_EQ(hex(buffer), "77 77 02 03 21 04 02 03 06 77 77 77 77 61 62 63 64 65 66 FE 77 77 77 77");
    }
}

TEST(TlvWriter, RefusesWhatDoesNotFit)
{
    ZByteArray buffer(8, char(0));
    ZTlvWriter writer(&buffer);
    writer.addReservedMemory(4, 2);
    writer.writeTlv(0x03, ZByteArray("abcdef"));
    EXPECT_FALSE(writer.process(true));
    EXPECT_FALSE(writer.requestId().isValid()); // a failure, not a wait
    EXPECT_EQ(hex(buffer), "03 06 61 62 00 00 63 64");
}

// The reader and writer over a Type 1 tag: requests for the bytes a step lacks.
class TlvOverType1 : public NfcTest
{
protected:
    static ZByteArray staticImage()
    {
        ZByteArray image(120, char(0));
        image.replace(0, 7, "\x01\x02\x03\x04\x05\x06\x07", 7);
        image[8] = char(0xE1);
        image[9] = char(0x10);
        image[10] = char(0x0E);
        return image;
    }
    static ZByteArray dynamicImage()
    {
        ZByteArray image = staticImage();
        image[10] = char(0x3F); // 512 bytes
        image.append(ZByteArray(512 - 120, char(0)));
        return image;
    }

    // Calls step until it succeeds or fails without a pending request.
    template <typename Step, typename Obj>
    bool drive(NfcEmu::Type1Tag &tag, Obj &obj, Step step)
    {
        for (int i = 0; i < 10000; ++i) {
            if (step())
                return true;
            const ZNearFieldTarget::RequestId id = obj.requestId();
            if (!id.isValid())
                return false;
            if (!NfcEmu::pump(&tag, [&] { return tag.requestResponse(id).isValid(); }))
                return false;
        }
        return false;
    }
};

TEST_F(TlvOverType1, ReadsAcrossSegmentsAfterReadAll)
{
    ZByteArray image = dynamicImage();
    // NDEF TLV at 12 with 100 bytes: 92 in static memory up to 103, the rest from 128 on.
    image[12] = 0x03;
    image[13] = char(100);
    ZByteArray value;
    for (int i = 0; i < 100; ++i)
        value.append(char(i + 1));
    image.replace(14, 90, value.constData(), 90);
    image.replace(104, 24, ZByteArray(24, char(0xEE)).constData(), 24);
    image.replace(128, 10, value.constData() + 90, 10);
    image[138] = char(0xFE);
    NfcEmu::Type1Tag tag(image, 0x12);

    ZTlvReader reader(&tag);
    EXPECT_FALSE(reader.readNext()); // needs the read-all first
    ASSERT_TRUE(reader.requestId().isValid());
    EXPECT_EQ(zuint8(tag.sentFrames.last().at(0)), 0x00);
    ASSERT_TRUE(drive(tag, reader, [&] { return reader.readNext(); }));
    EXPECT_EQ(reader.tag(), 0x03);
    EXPECT_EQ(reader.data(), value);
    EXPECT_EQ(hex(tag.sentFrames.last().left(3)), "10 10 00"); // segment 1
    ASSERT_TRUE(drive(tag, reader, [&] { return reader.readNext(); }));
    EXPECT_EQ(reader.tag(), 0xFE);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.reservedMemorySize(), 12 + 16 + 8);
}

TEST_F(TlvOverType1, WritesStaticBytesAndDynamicBlocks)
{
    NfcEmu::Type1Tag tag(dynamicImage(), 0x12);
    tag.memory.replace(104, 24, ZByteArray(24, char(0xEE)).constData(), 24);
    ZByteArray value;
    for (int i = 0; i < 120; ++i)
        value.append(char(0x80 + i));
    {
        ZTlvWriter writer(&tag);
        writer.writeTlv(0x03, value);
        writer.writeTlv(0xFE);
        ASSERT_TRUE(drive(tag, writer, [&] { return writer.process(true); }));
    }
    EXPECT_EQ(tag.memory.mid(12, 2), bytes({0x03, 120}));
    EXPECT_EQ(tag.memory.mid(14, 90), value.left(90));
    EXPECT_EQ(tag.memory.mid(104, 24), ZByteArray(24, char(0xEE))); // reserved, untouched
    EXPECT_EQ(tag.memory.mid(128, 30), value.mid(90));
    EXPECT_EQ(zuint8(tag.memory.at(158)), 0xFE);
    EXPECT_EQ(tag.memory.mid(159, 10), ZByteArray(10, char(0)));

    // The tail block was read, merged from its in-block offset on and written whole.
    bool sawRead = false, sawMergedWrite = false;
    for (const ZByteArray &f : tag.sentFrames) {
        sawRead |= zuint8(f.at(0)) == 0x02 && zuint8(f.at(1)) == 19;
        sawMergedWrite |= zuint8(f.at(0)) == 0x54 && zuint8(f.at(1)) == 19;
    }
    EXPECT_TRUE(sawRead);
    EXPECT_TRUE(sawMergedWrite);
}

TEST_F(TlvOverType1, AFailedByteWriteStopsTheWriter)
{
    NfcEmu::Type1Tag tag(staticImage(), 0x11);
    tag.lockedBytes.insert(14);
    ZTlvWriter writer(&tag);
    writer.writeTlv(0x03, ZByteArray("abc"));
    EXPECT_FALSE(drive(tag, writer, [&] { return writer.process(true); }));
    EXPECT_EQ(tag.memory.mid(12, 3), bytes({0x03, 0x03, 0x00}));
}

TEST_F(TlvOverType1, MergesIntoABlockFromAnUnalignedAddress)
{
    NfcEmu::Type1Tag tag(dynamicImage(), 0x12);
    // Bytes 128..132 are set aside (and hold data of their own): dynamic writing starts at 133,
    // in the middle of block 16.
    tag.memory.replace(128, 5, "KEEP!", 5);
    tag.memory.replace(104, 24, ZByteArray(24, char(0xEE)).constData(), 24);
    ZByteArray value;
    for (int i = 0; i < 100; ++i)
        value.append(char(0x20 + i));
    {
        ZTlvWriter writer(&tag);
        writer.addReservedMemory(128, 5);
        writer.writeTlv(0x03, value);
        writer.writeTlv(0xFE);
        ASSERT_TRUE(drive(tag, writer, [&] { return writer.process(true); }));
    }
    EXPECT_EQ(tag.memory.mid(14, 90), value.left(90));
    EXPECT_EQ(tag.memory.mid(128, 5), ZByteArray("KEEP!"));
    EXPECT_EQ(tag.memory.mid(133, 10), value.mid(90));
    EXPECT_EQ(zuint8(tag.memory.at(143)), 0xFE);
    EXPECT_EQ(tag.memory.mid(144, 8), ZByteArray(8, char(0)));

    // And the reader, told of the same range, gets the value back whole.
    ZTlvReader reader(&tag);
    reader.addReservedMemory(128, 5);
    ASSERT_TRUE(drive(tag, reader, [&] { return reader.readNext(); }));
    EXPECT_EQ(reader.data(), value);
}
