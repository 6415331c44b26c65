#include "corelib/io/zdatastream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include "datastreamhelpers.h"

#include <gtest/gtest.h>

#include <functional>

using ZoTest::allocatedBytes;
using ZoTest::hexOf;

namespace {

const auto BE = ZDataStream::BigEndian;
const auto LE = ZDataStream::LittleEndian;

template <typename T>
std::string written(const T &value, int version, ZDataStream::ByteOrder order = BE)
{
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    s.setVersion(version);
    s.setByteOrder(order);
    s << value;
    EXPECT_EQ(s.status(), ZDataStream::Ok);
    return hexOf(out);
}

template <typename T>
T readFrom(const ZByteArray &hex, int version, ZDataStream::Status expected,
           ZDataStream::ByteOrder order = BE)
{
    ZDataStream s(ZByteArray::fromHex(hex));
    s.setVersion(version);
    s.setByteOrder(order);
    T value;
    s >> value;
    EXPECT_EQ(s.status(), expected) << hex.constData();
    return value;
}

TEST(ZDataStreamTypes, ByteArrayEncodings)
{
    struct Case { const char *what; ZByteArray value; int version; const char *hex; };
    const Case cases[] = {
        {"null, current", ZByteArray(), 15, "ffffffff"},
        {"null, version 6", ZByteArray(), 6, "ffffffff"},
        {"null, version 5", ZByteArray(), 5, "00000000"},
        {"empty", ZByteArray(""), 15, "00000000"},
        {"bytes", ZByteArray("ab\0c", 4), 15, "0000000461620063"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(written(c.value, c.version), c.hex);
    }
    EXPECT_EQ(written(ZByteArray("ab"), 15, LE), "020000006162");

    const ZByteArray null = readFrom<ZByteArray>("ffffffff", 15, ZDataStream::Ok);
    EXPECT_TRUE(null.isNull());
    const ZByteArray empty = readFrom<ZByteArray>("00000000", 15, ZDataStream::Ok);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(readFrom<ZByteArray>("00000003616263", 15, ZDataStream::Ok), ZByteArray("abc"));
    const ZByteArray shortRead = readFrom<ZByteArray>("000000056162", 15, ZDataStream::ReadPastEnd);
    EXPECT_TRUE(shortRead.isNull());
}

TEST(ZDataStreamTypes, StringEncodings)
{
    struct Case { const char *what; ZString value; int version; ZDataStream::ByteOrder order; const char *hex; };
    const Case cases[] = {
        {"null", ZString(), 15, BE, "ffffffff"},
        {"null, version 3", ZString(), 3, BE, "ffffffff"},
        {"null, version 2", ZString(), 2, BE, "00000000"},
        {"empty", ZString(""), 15, BE, "00000000"},
        {"ab big", ZString("ab"), 15, BE, "0000000400610062"},
        {"ab little", ZString("ab"), 15, LE, "0400000061006200"},
        {"non-Latin", ZString::fromUtf8("\xe2\x82\xac"), 15, BE, "0000000220ac"},
        {"version 1 Latin-1", ZString::fromUtf8("a\xc3\xa9"), 1, BE, "0000000261e9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(written(c.value, c.version, c.order), c.hex);
    }

    // Longer than the stack buffer of the swapping writer.
    ZString longText;
    for (int i = 0; i < 700; ++i)
        longText += ZChar(ushort(0x100 + i));
    for (auto order : {BE, LE}) {
        ZByteArray data;
        {
            ZDataStream w(&data, ZIODevice::WriteOnly);
            w.setByteOrder(order);
            w << longText;
        }
        EXPECT_EQ(data.size(), 4 + 1400);
        EXPECT_EQ(readFrom<ZString>(data.toHex(), 15, ZDataStream::Ok, order), longText);
    }
}

TEST(ZDataStreamTypes, StringReading)
{
    EXPECT_TRUE(readFrom<ZString>("ffffffff", 15, ZDataStream::Ok).isNull());
    const ZString empty = readFrom<ZString>("00000000", 15, ZDataStream::Ok);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(readFrom<ZString>("0000000400610062", 15, ZDataStream::Ok), ZString("ab"));
    EXPECT_EQ(readFrom<ZString>("0400000061006200", 15, ZDataStream::Ok, LE), ZString("ab"));
    EXPECT_TRUE(readFrom<ZString>("00000003006100", 15, ZDataStream::ReadCorruptData).isNull());
    EXPECT_TRUE(readFrom<ZString>("000000060061", 15, ZDataStream::ReadPastEnd).isNull());
    EXPECT_EQ(readFrom<ZString>("0000000261e9", 1, ZDataStream::Ok), ZString::fromUtf8("a\xc3\xa9"));
    // A null byte array read in version 1 becomes an empty string.
    const ZString fromNull = readFrom<ZString>("ffffffff", 1, ZDataStream::Ok);
    EXPECT_TRUE(fromNull.isEmpty());
}

TEST(ZDataStreamTypes, HugeStringLengthsAllocateOnlyWhatArrives)
{
    ZByteArray input("\xff\xff\xff\xfe", 4); // 2^31 - 1 units announced
    input.append(ZByteArray(2 * 1024 * 1024 + 6, 'z'));
    ZoTest::AllocationWatchingDevice dev(input);
    ZDataStream s(&dev);
    const zint64 before = allocatedBytes();
    ZString str("previous");
    s >> str;
    EXPECT_TRUE(str.isNull());
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    EXPECT_LT(dev.peakAllocated() - before, zint64(24) * 1024 * 1024);

    ZByteArray arrayInput("\xff\xff\xff\xfe", 4);
    arrayInput.append(ZByteArray(100, 'z'));
    ZoTest::AllocationWatchingDevice arrayDev(arrayInput);
    ZDataStream t(&arrayDev);
    const zint64 arrayBefore = allocatedBytes();
    ZByteArray ba;
    t >> ba;
    EXPECT_TRUE(ba.isNull());
    EXPECT_EQ(t.status(), ZDataStream::ReadPastEnd);
    EXPECT_LT(arrayDev.peakAllocated() - arrayBefore, zint64(8) * 1024 * 1024);
}

TEST(ZDataStreamTypes, CharIsOneUnit)
{
    EXPECT_EQ(written(ZChar(ushort(0x20AC)), 15), "20ac");
    EXPECT_EQ(written(ZChar(ushort(0x20AC)), 15, LE), "ac20");
    EXPECT_EQ(readFrom<ZChar>("20ac", 15, ZDataStream::Ok).unicode(), 0x20AC);
    EXPECT_EQ(readFrom<ZChar>("20", 15, ZDataStream::ReadPastEnd).unicode(), 0);
}

TEST(ZDataStreamTypes, BitArrays)
{
    ZBitArray bits(11);
    bits.setBit(0);
    bits.setBit(9);
    bits.setBit(10);
    EXPECT_EQ(written(bits, 15), "0000000b0106");
    EXPECT_EQ(written(ZBitArray(), 15), "00000000");
    EXPECT_EQ(readFrom<ZBitArray>("0000000b0106", 15, ZDataStream::Ok), bits);

    const ZBitArray padded = readFrom<ZBitArray>("000000030f", 15, ZDataStream::ReadCorruptData);
    EXPECT_TRUE(padded.isEmpty());
    const ZBitArray shortRead = readFrom<ZBitArray>("0000001001", 15, ZDataStream::ReadPastEnd);
    EXPECT_TRUE(shortRead.isEmpty());
    const ZBitArray none = readFrom<ZBitArray>("00000000", 15, ZDataStream::Ok);
    EXPECT_EQ(none.size(), 0);

    ZByteArray input("\x7f\xff\xff\xff", 4); // 2^31 - 1 bits announced, 5 bytes present
    input.append("\x01\x02\x03\x04\x05");
    ZoTest::AllocationWatchingDevice dev(input);
    ZDataStream s(&dev);
    const zint64 before = allocatedBytes();
    ZBitArray big;
    s >> big;
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    EXPECT_TRUE(big.isEmpty());
    EXPECT_LT(dev.peakAllocated() - before, zint64(12) * 1024 * 1024);
}

TEST(ZDataStreamTypes, GeometryEncodings)
{
    struct Case { const char *what; std::function<std::string(int)> write; int version; const char *hex; };
    const Case cases[] = {
        {"point", [](int v) { return written(ZPoint(1, -2), v); }, 15, "00000001fffffffe"},
        {"point version 1", [](int v) { return written(ZPoint(1, -2), v); }, 1, "0001fffe"},
        {"point truncated", [](int v) { return written(ZPoint(70000, 0), v); }, 1, "11700000"},
        {"size", [](int v) { return written(ZSize(3, 4), v); }, 15, "0000000300000004"},
        {"size version 1", [](int v) { return written(ZSize(3, 4), v); }, 1, "00030004"},
        {"rect corners", [](int v) { return written(ZRect(1, 2, 10, 20), v); }, 15,
         "00000001000000020000000a00000015"},
        {"rect version 1", [](int v) { return written(ZRect(1, 2, 10, 20), v); }, 1,
         "00010002000a0015"},
        {"line", [](int v) { return written(ZLine(1, 2, 3, 4), v); }, 1, "0001000200030004"},
        {"margins ignore version 1", [](int v) { return written(ZMargins(1, 2, 3, 4), v); }, 1,
         "00000001000000020000000300000004"},
        {"pointf", [](int v) { return written(ZPointF(1.5, -2), v); }, 15,
         "3ff8000000000000c000000000000000"},
        {"rectf origin and extent", [](int v) { return written(ZRectF(0, 1, 2, 0.5), v); }, 15,
         "00000000000000003ff000000000000040000000000000003fe0000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(c.version), c.hex);
    }
    // Version 1 sign-extends on reading.
    EXPECT_EQ(readFrom<ZPoint>("11700000", 1, ZDataStream::Ok), ZPoint(4464, 0));
    EXPECT_EQ(readFrom<ZPoint>("fffe0001", 1, ZDataStream::Ok), ZPoint(-2, 1));
}

template <typename T>
void expectRoundTrip(const T &value)
{
    for (int version : {1, 15}) {
        for (auto order : {BE, LE}) {
            ZByteArray data;
            {
                ZDataStream w(&data, ZIODevice::WriteOnly);
                w.setVersion(version);
                w.setByteOrder(order);
                w << value;
            }
            ZDataStream r(data);
            r.setVersion(version);
            r.setByteOrder(order);
            T back;
            r >> back;
            EXPECT_EQ(r.status(), ZDataStream::Ok);
            EXPECT_TRUE(r.atEnd());
            EXPECT_TRUE(back == value) << "version " << version << " order " << order;
        }
    }
}

TEST(ZDataStreamTypes, GeometryRoundTrips)
{
    expectRoundTrip(ZPoint(-300, 300));
    expectRoundTrip(ZPointF(0.125, -1e10));
    expectRoundTrip(ZSize(-1, 7));
    expectRoundTrip(ZSizeF(2.5, 0));
    expectRoundTrip(ZRect(5, 6, 0, 0)); // an empty rectangle keeps its corners
    expectRoundTrip(ZRectF(-1, 2, 3.5, 4));
    expectRoundTrip(ZLine(1, 2, -3, 4));
    expectRoundTrip(ZLineF(0.5, 1, 2, 3));
    expectRoundTrip(ZMargins(100000, -2, 3, 4));
    expectRoundTrip(ZMarginsF(0.25, 1, 2, 3));
}

} // namespace
