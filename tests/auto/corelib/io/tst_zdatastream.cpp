#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/text/zbytearray.h"

#include "../../../shared/messagecapture.h"
#include "datastreamhelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using ZoTest::allocatedBytes;
using ZoTest::hexOf;
using ZoTest::AllocationWatchingDevice;

namespace {

struct EncodingCase
{
    const char *what;
    int version;
    ZDataStream::ByteOrder order;
    ZDataStream::FloatingPointPrecision precision;
    std::function<void(ZDataStream &)> write;
    const char *hex;
};

const auto BE = ZDataStream::BigEndian;
const auto LE = ZDataStream::LittleEndian;
const auto DP = ZDataStream::DoublePrecision;
const auto SP = ZDataStream::SinglePrecision;

TEST(ZDataStream, PrimitiveEncodingsAreByteExact)
{
    const EncodingCase cases[] = {
        {"int32 big", 15, BE, DP, [](ZDataStream &s) { s << zint32(1); }, "00000001"},
        {"int32 little", 15, LE, DP, [](ZDataStream &s) { s << zint32(1); }, "01000000"},
        {"uint16 big", 15, BE, DP, [](ZDataStream &s) { s << zuint16(0xABCD); }, "abcd"},
        {"uint16 little", 15, LE, DP, [](ZDataStream &s) { s << zuint16(0xABCD); }, "cdab"},
        {"int8", 15, LE, DP, [](ZDataStream &s) { s << zint8(-2) << zuint8(0x80); }, "fe80"},
        {"bool", 15, BE, DP, [](ZDataStream &s) { s << true << false; }, "0100"},
        {"int64 big", 15, BE, DP, [](ZDataStream &s) { s << zint64(0x0102030405060708LL); },
         "0102030405060708"},
        {"int64 little", 15, LE, DP, [](ZDataStream &s) { s << zuint64(0x0102030405060708ULL); },
         "0807060504030201"},
        // Old streams carry the high half first, in the stream's order.
        {"int64 version 5 big", 5, BE, DP, [](ZDataStream &s) { s << zint64(0x0102030405060708LL); },
         "0102030405060708"},
        {"int64 version 5 little", 5, LE, DP,
         [](ZDataStream &s) { s << zint64(0x0102030405060708LL); }, "0403020108070605"},
        {"float as double", 15, BE, DP, [](ZDataStream &s) { s << 1.5f; }, "3ff8000000000000"},
        {"float single", 15, BE, SP, [](ZDataStream &s) { s << 1.5f; }, "3fc00000"},
        {"float version 11 ignores precision", 11, BE, DP, [](ZDataStream &s) { s << 1.5f; },
         "3fc00000"},
        {"double", 15, BE, DP, [](ZDataStream &s) { s << 1.5; }, "3ff8000000000000"},
        {"double little", 15, LE, DP, [](ZDataStream &s) { s << 1.5; }, "000000000000f83f"},
        {"double as single", 12, BE, SP, [](ZDataStream &s) { s << 1.5; }, "3fc00000"},
        {"double version 11 single", 11, BE, SP, [](ZDataStream &s) { s << 1.5; },
         "3ff8000000000000"},
        {"c string", 15, BE, DP, [](ZDataStream &s) { s << "abc"; }, "0000000461626300"},
        {"c string little", 15, LE, DP, [](ZDataStream &s) { s << "abc"; }, "0400000061626300"},
        {"null c string", 15, BE, DP, [](ZDataStream &s) { s << static_cast<const char *>(nullptr); },
         "00000000"},
        {"writeBytes", 15, BE, DP, [](ZDataStream &s) { s.writeBytes("xy", 2); }, "000000027879"},
        {"writeBytes empty", 15, BE, DP, [](ZDataStream &s) { s.writeBytes("xy", 0); }, "00000000"},
        {"writeRawData", 15, BE, DP, [](ZDataStream &s) { s.writeRawData("xy", 2); }, "7879"},
    };
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.what);
        ZByteArray out;
        ZDataStream s(&out, ZIODevice::WriteOnly);
        s.setVersion(c.version);
        s.setByteOrder(c.order);
        s.setFloatingPointPrecision(c.precision);
        c.write(s);
        EXPECT_EQ(s.status(), ZDataStream::Ok);
        EXPECT_EQ(hexOf(out), c.hex);
    }
}

// Writes every primitive with the given settings and reads it back.
void roundTrip(int version, ZDataStream::ByteOrder order, ZDataStream::FloatingPointPrecision p)
{
    SCOPED_TRACE(testing::Message() << "version " << version << " order " << order
                                    << " precision " << p);
    ZByteArray data;
    {
        ZDataStream w(&data, ZIODevice::WriteOnly);
        w.setVersion(version);
        w.setByteOrder(order);
        w.setFloatingPointPrecision(p);
        w << zint8(-5) << zuint8(250) << zint16(-12345) << zuint16(54321) << zint32(-7)
          << zuint32(4000000000u) << zint64(-1234567890123LL) << zuint64(~0ULL) << true
          << 0.25f << -2.5;
    }
    ZDataStream r(data);
    r.setVersion(version);
    r.setByteOrder(order);
    r.setFloatingPointPrecision(p);
    zint8 a; zuint8 b; zint16 c; zuint16 d; zint32 e; zuint32 f; zint64 g; zuint64 h;
    bool i; float j; double k;
    r >> a >> b >> c >> d >> e >> f >> g >> h >> i >> j >> k;
    EXPECT_EQ(r.status(), ZDataStream::Ok);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(a, -5);
    EXPECT_EQ(b, 250);
    EXPECT_EQ(c, -12345);
    EXPECT_EQ(d, 54321);
    EXPECT_EQ(e, -7);
    EXPECT_EQ(f, 4000000000u);
    EXPECT_EQ(g, -1234567890123LL);
    EXPECT_EQ(h, ~0ULL);
    EXPECT_TRUE(i);
    EXPECT_EQ(j, 0.25f);
    EXPECT_EQ(k, -2.5);
}

TEST(ZDataStream, PrimitivesRoundTripInEveryMode)
{
    for (int version : {4, 5, 6, 11, 12, 15})
        for (auto order : {BE, LE})
            for (auto p : {SP, DP})
                roundTrip(version, order, p);
}

TEST(ZDataStream, DefaultsAndSettings)
{
    ZDataStream s;
    EXPECT_EQ(s.device(), nullptr);
    EXPECT_EQ(s.byteOrder(), ZDataStream::BigEndian);
    EXPECT_EQ(s.version(), 15);
    EXPECT_EQ(s.status(), ZDataStream::Ok);
    EXPECT_EQ(s.floatingPointPrecision(), ZDataStream::DoublePrecision);
    EXPECT_TRUE(s.atEnd());

    s.setStatus(ZDataStream::ReadPastEnd);
    s.setStatus(ZDataStream::WriteFailed); // the first failure stays
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    s.resetStatus();
    EXPECT_EQ(s.status(), ZDataStream::Ok);
}

TEST(ZDataStream, AnyNonZeroByteReadsAsTrue)
{
    ZDataStream s(ZByteArray("\x02\x00\xff", 3));
    bool a = false, b = true, c = false;
    s >> a >> b >> c;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

TEST(ZDataStream, ReadingPastTheEndGivesZeroAndKeepsTheFirstStatus)
{
    ZDataStream s(ZByteArray("\x00\x01\x02", 3));
    zint32 v = 99;
    s >> v;
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    s.setStatus(ZDataStream::WriteFailed);
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);

    // Reads still go to the device after a failure.
    ZDataStream t(ZByteArray("\x01\x02\x03\x04\x05\x06", 6));
    zint32 big = 0;
    zint16 small = 0;
    t >> big >> big; // the second one fails, consuming the last two bytes
    EXPECT_EQ(t.status(), ZDataStream::ReadPastEnd);
    t >> small;
    EXPECT_EQ(small, 0);
}

TEST(ZDataStream, WritesStopAfterAFailure)
{
    ZByteArray target;
    ZoTest::LimitedDevice dev(&target, 6);
    ZDataStream s(&dev);
    s << zint32(0x01020304);
    EXPECT_EQ(s.status(), ZDataStream::Ok);
    s << zint32(0x05060708); // only two bytes fit
    EXPECT_EQ(s.status(), ZDataStream::WriteFailed);
    const ZByteArray before = target;
    dev.setLimit(100);
    s << zint32(1) << "text";
    s.writeBytes("ab", 2);
    EXPECT_EQ(s.writeRawData("ab", 2), -1);
    EXPECT_EQ(target, before);
    s.resetStatus();
    s << zint8(9);
    EXPECT_EQ(target.size(), before.size() + 1);
}

TEST(ZDataStream, WithoutDeviceWarnsAndChangesNothing)
{
    ZoTest::WarningCapture warnings;
    ZDataStream s;
    zint32 v = 5;
    s >> v;
    EXPECT_EQ(v, 0);
    s << zint32(1);
    char buf[4];
    EXPECT_EQ(s.readRawData(buf, 4), -1);
    EXPECT_EQ(s.writeRawData(buf, 4), -1);
    EXPECT_EQ(s.skipRawData(4), -1);
    char *str = reinterpret_cast<char *>(1);
    uint len = 7;
    s.readBytes(str, len);
    EXPECT_EQ(str, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(s.status(), ZDataStream::Ok);
    ASSERT_EQ(warnings.seen.size(), 6u);
    for (const std::string &w : warnings.seen)
        EXPECT_EQ(w, "ZDataStream: No device");
}

TEST(ZDataStream, DeviceOwnership)
{
    ZByteArray a;
    ZDataStream s(&a, ZIODevice::WriteOnly);
    ZIODevice *owned = s.device();
    ASSERT_NE(owned, nullptr);
    EXPECT_TRUE(owned->signalsBlocked());
    s << zint16(0x4142);
    EXPECT_EQ(a, ZByteArray("AB"));

    // Setting another device deletes the owned buffer; the new one is not owned.
    ZBuffer outside;
    outside.open(ZIODevice::ReadWrite);
    {
        ZDataStream t(&a, ZIODevice::ReadOnly);
        t.setDevice(&outside);
        t << zint8(1);
        t.unsetDevice();
        EXPECT_EQ(t.device(), nullptr);
    }
    EXPECT_TRUE(outside.isOpen()); // not deleted by the stream
    EXPECT_EQ(outside.data(), ZByteArray("\x01", 1));

    // The constant-array form reads a copy.
    ZByteArray source("\x00\x07", 2);
    ZDataStream r(source);
    source[1] = 'x';
    zint16 v;
    r >> v;
    EXPECT_EQ(v, 7);
}

TEST(ZDataStream, CStringsRoundTrip)
{
    ZByteArray data;
    {
        ZDataStream w(&data, ZIODevice::WriteOnly);
        w << "hello" << static_cast<const char *>(nullptr) << "";
    }
    ZDataStream r(data);
    char *a = nullptr, *b = nullptr, *c = nullptr;
    r >> a >> b >> c;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "hello");
    EXPECT_EQ(b, nullptr); // length 0
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c, "");
    delete[] a;
    delete[] c;

    ZDataStream raw(ZByteArray("\x00\x00\x00\x03xyz", 7));
    char *s = nullptr;
    uint len = 0;
    raw.readBytes(s, len);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(len, 3u);
    EXPECT_EQ(std::memcmp(s, "xyz", 4), 0); // terminated after the data
    delete[] s;
}

TEST(ZDataStream, HugeDeclaredLengthsAllocateOnlyWhatArrives)
{
    // Length 0x7FFFFFF0 followed by a few bytes: the reader must fail without ever
    // holding more than a block or two.
    ZByteArray input("\x7f\xff\xff\xf0", 4);
    input.append(ZByteArray(3 * 1024 * 1024 + 17, 'z'));
    AllocationWatchingDevice dev(input);
    ZDataStream s(&dev);
    const zint64 before = allocatedBytes();
    char *p = reinterpret_cast<char *>(1);
    uint len = 1;
    s.readBytes(p, len);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    EXPECT_LT(dev.peakAllocated() - before, zint64(16) * 1024 * 1024);
    EXPECT_GT(dev.readCalls(), 0);
}

TEST(ZDataStream, SkipRawData)
{
    ZBuffer buffer;
    buffer.setData(ZByteArray("0123456789"));
    buffer.open(ZIODevice::ReadOnly);
    ZDataStream s(&buffer);
    EXPECT_EQ(s.skipRawData(3), 3);
    zint8 c;
    s >> c;
    EXPECT_EQ(c, '3');
    EXPECT_EQ(s.skipRawData(100), 6); // clamped to the end
    EXPECT_TRUE(s.atEnd());

    ZByteArray input(10000, 'q');
    ZoTest::SequentialDevice seq(input);
    ZDataStream t(&seq);
    EXPECT_EQ(t.skipRawData(9000), 9000);
    EXPECT_EQ(t.skipRawData(5000), 1000);
    EXPECT_EQ(t.skipRawData(10), 0);
}

TEST(ZDataStream, ShortReadsOfRawDataReportTheCount)
{
    ZDataStream s(ZByteArray("abc"));
    char buf[8];
    EXPECT_EQ(s.readRawData(buf, 8), 3);
    EXPECT_EQ(s.status(), ZDataStream::Ok); // raw reads leave the status alone
}

} // namespace
