#include "corelib/text/zbytearray.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

ZByteArray bytes(std::initializer_list<int> list)
{
    ZByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

std::string str(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

// Captures the platform debug output (standard error here) around one call.
template <typename F>
std::string capturedWarnings(F &&f)
{
    ::testing::internal::CaptureStderr();
    f();
    return ::testing::internal::GetCapturedStderr();
}

TEST(ZByteArrayNumbers, IntegerParsing)
{
    struct Case { const char *text; int base; bool ok; zlonglong value; };
    const Case cases[] = {
        { " 42", 10, true, 42 },        { "42 ", 10, false, 0 },       { "", 10, false, 0 },
        { "0x1f", 0, true, 31 },        { "0x1f", 16, true, 31 },      { "1f", 16, true, 31 },
        { "017", 0, true, 15 },         { "017", 10, true, 17 },       { "-12", 10, true, -12 },
        { "+7", 10, true, 7 },          { "0x", 16, false, 0 },        { "12\xb2", 10, false, 0 },
        { "2147483648", 10, false, 0 }, { "-2147483648", 10, true, -2147483647 - 1 },
        { "zz", 36, true, 35 * 36 + 35 }, { "102", 2, false, 0 },      { "-", 10, false, 0 },
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(ZByteArray(c.text).toInt(&ok, c.base), int(c.value)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }

    bool ok = false;
    EXPECT_EQ(ZByteArray("2147483648").toLongLong(&ok), 2147483648LL);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("-9223372036854775808").toLongLong(&ok), std::numeric_limits<zlonglong>::min());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("9223372036854775808").toLongLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("18446744073709551615").toULongLong(&ok), ~0ULL);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("18446744073709551616").toULongLong(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("4294967295").toUInt(&ok), 4294967295u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("4294967296").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("65536").toUShort(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("-32768").toShort(&ok), -32768);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("32768").toShort(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("-9000000000").toLong(&ok), -9000000000L);
    EXPECT_TRUE(ok);
    // A raw-data array has no terminator of its own; parsing must stop at its end.
    const char digits[] = "12345";
    EXPECT_EQ(ZByteArray::fromRawData(digits, 3).toInt(&ok), 123);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray().toInt(&ok), 0);
    EXPECT_FALSE(ok);
}

TEST(ZByteArrayNumbers, FloatingPointParsing)
{
    bool ok = false;
    EXPECT_EQ(ZByteArray("inf").toDouble(&ok), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("+inf").toDouble(&ok), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ZByteArray("-inf").toDouble(&ok), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::isnan(ZByteArray("nan").toDouble(&ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("INF").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("0.1").toDouble(&ok), 0.1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("-1.5e3").toDouble(&ok), -1500.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("1.5x").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("1,5").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);

    EXPECT_EQ(ZByteArray("1e39").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("inf").toFloat(&ok), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("3.4028234663852886e38").toFloat(&ok), std::numeric_limits<float>::max());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("-3.4028236e38").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("0.1").toFloat(&ok), 0.1f);
}

TEST(ZByteArrayNumbers, IntegerFormatting)
{
    struct Case { zlonglong n; int base; const char *expected; };
    const Case wide[] = {
        { 0, 10, "0" }, { -255, 10, "-255" }, { 255, 16, "ff" }, { 255, 2, "11111111" },
        { std::numeric_limits<zlonglong>::min(), 10, "-9223372036854775808" },
        { -1, 16, "ffffffffffffffff" }, { 35, 36, "z" },
    };
    for (const Case &c : wide)
        EXPECT_EQ(str(ZByteArray::number(c.n, c.base)), c.expected) << c.n << " base " << c.base;

    ZByteArray a("old content");
    EXPECT_EQ(str(a.setNum(-255, 16)), "ffffff01");
    EXPECT_EQ(str(a.setNum(short(-1), 16)), "ffff");
    EXPECT_EQ(str(a.setNum(short(-1), 10)), "-1");
    EXPECT_EQ(str(a.setNum(ushort(65535), 16)), "ffff");
    EXPECT_EQ(str(a.setNum(uint(4294967295u), 10)), "4294967295");
    EXPECT_EQ(str(ZByteArray::number(-255)), "-255");
    EXPECT_EQ(str(ZByteArray::number(~0ULL, 10)), "18446744073709551615");
    EXPECT_EQ(str(ZByteArray::number(~0ULL, 2)), std::string(64, '1'));
}

TEST(ZByteArrayNumbers, FloatingPointFormattingRoundTrips)
{
    EXPECT_EQ(str(ZByteArray::number(1.5)), "1.5");
    EXPECT_EQ(str(ZByteArray::number(1234567.0, 'g', 6)), "1.23457e+06");
    EXPECT_EQ(str(ZByteArray::number(1234567.0, 'G', 6)), "1.23457E+06");
    EXPECT_EQ(str(ZByteArray::number(0.5, 'f', 3)), "0.500");
    EXPECT_EQ(str(ZByteArray::number(0.5, 'e', 2)), "5.00e-01");
    EXPECT_EQ(str(ZByteArray::number(0.5, 'x', 1)), "0.5");
    EXPECT_EQ(str(ZByteArray::number(std::numeric_limits<double>::infinity())), "inf");
    EXPECT_EQ(str(ZByteArray::number(-std::numeric_limits<double>::infinity(), 'E')), "-INF");
    EXPECT_EQ(str(ZByteArray::number(std::nan(""))), "nan");
    ZByteArray a;
    EXPECT_EQ(str(a.setNum(0.25f, 'f', 2)), "0.25");

    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i) {
        double d;
        const zuint64 bits = rng();
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        bool ok = false;
        EXPECT_EQ(ZByteArray::number(d, 'g', 17).toDouble(&ok), d);
        EXPECT_TRUE(ok);
    }
}

TEST(ZByteArrayEncodings, Base64)
{
    struct Case { ZByteArray in; int options; const char *expected; };
    const Case cases[] = {
        { "M", 0, "TQ==" }, { "Ma", 0, "TWE=" }, { "Man", 0, "TWFu" },
        { "M", ZByteArray::Base64OmitPadding, "TQ" }, { "Ma", ZByteArray::Base64OmitPadding, "TWE" },
        { bytes({ 0xfb, 0xff }), 0, "+/8=" }, { bytes({ 0xfb, 0xff }), ZByteArray::Base64UrlAlphabet, "-_8=" },
        { bytes({ 0xfb, 0xff }), ZByteArray::Base64UrlAlphabet | ZByteArray::Base64OmitPadding, "-_8" },
        { "", 0, "" },
    };
    for (const Case &c : cases) {
        const ZByteArray::Base64Options opts{ ZFlag(c.options) };
        EXPECT_EQ(str(c.in.toBase64(opts)), c.expected);
        EXPECT_EQ(ZByteArray::fromBase64(ZByteArray(c.expected), opts), c.in) << c.expected;
    }
    EXPECT_FALSE(ZByteArray("").toBase64().isNull());

    EXPECT_EQ(str(ZByteArray::fromBase64("TW E=\n")), "Ma");
    EXPECT_EQ(str(ZByteArray::fromBase64("TQ")), "M");
    // The other alphabet's two characters are skipped, not decoded.
    EXPECT_EQ(ZByteArray::fromBase64("-_8="), ZByteArray::fromBase64("8="));
    EXPECT_EQ(ZByteArray::fromBase64("+/8=", ZByteArray::Base64UrlAlphabet), ZByteArray::fromBase64("8="));

    std::mt19937 rng(11);
    for (int len = 0; len < 70; ++len) {
        ZByteArray data;
        for (int i = 0; i < len; ++i)
            data.append(char(rng()));
        for (int o = 0; o < 4; ++o) {
            const ZByteArray::Base64Options opts{ ZFlag(o) };
            const ZByteArray enc = data.toBase64(opts);
            EXPECT_EQ(ZByteArray::fromBase64(enc, opts), data) << len << " " << o;
            EXPECT_EQ(enc.size(), (o & 2) ? (len * 4 + 2) / 3 : (len + 2) / 3 * 4);
        }
    }
}

TEST(ZByteArrayEncodings, Hex)
{
    EXPECT_EQ(str(bytes({ 0x00, 0x4a, 0xff, 0x10 }).toHex()), "004aff10");
    EXPECT_EQ(ZByteArray::fromHex("4a4B"), bytes({ 0x4a, 0x4b }));
    EXPECT_EQ(ZByteArray::fromHex("abc"), bytes({ 0x0a, 0xbc }));
    EXPECT_EQ(ZByteArray::fromHex("a b:c"), bytes({ 0x0a, 0xbc }));
    EXPECT_TRUE(ZByteArray::fromHex("zz").isEmpty());
    EXPECT_TRUE(ZByteArray::fromHex("").isEmpty());
    ZByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(ZByteArray::fromHex(all.toHex()), all);
    EXPECT_EQ(ZByteArray::fromHex(all.toHex().toUpper()), all);
}

TEST(ZByteArrayEncodings, PercentEncoding)
{
    EXPECT_EQ(str(ZByteArray::fromPercentEncoding("%41%4")), "A%4");
    EXPECT_EQ(str(ZByteArray::fromPercentEncoding("%%41")), "T1");
    EXPECT_EQ(str(ZByteArray::fromPercentEncoding("a%2fb%2F")), "a/b/");
    EXPECT_EQ(str(ZByteArray::fromPercentEncoding("x#41", '#')), "xA");
    EXPECT_TRUE(ZByteArray::fromPercentEncoding(ZByteArray()).isNull());
    EXPECT_FALSE(ZByteArray::fromPercentEncoding(ZByteArray("")).isNull());

    EXPECT_EQ(str(ZByteArray("a b~").toPercentEncoding()), "a%20b~");
    EXPECT_EQ(str(ZByteArray("a b~").toPercentEncoding("", "~")), "a%20b%7E");
    EXPECT_EQ(str(ZByteArray("a b/").toPercentEncoding("/ ")), "a b/");
    EXPECT_EQ(str(ZByteArray("a b").toPercentEncoding("", "", 'a')), "a61a20b");
    EXPECT_EQ(str(bytes({ 0x00, 0xff }).toPercentEncoding()), "%00%FF");
    EXPECT_TRUE(ZByteArray().toPercentEncoding().isNull());
    EXPECT_FALSE(ZByteArray("").toPercentEncoding().isNull());

    ZByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const ZByteArray enc = all.toPercentEncoding();
    for (char c : str(enc))
        EXPECT_TRUE(std::isalnum(uchar(c)) || std::strchr("-._~%", c)) << c;
    EXPECT_EQ(ZByteArray::fromPercentEncoding(enc), all);
}

TEST(ZByteArrayChecksum, Crc16X25)
{
    EXPECT_EQ(zChecksum("123456789", 9), 0x906e);
    EXPECT_EQ(zChecksum("", 0), 0x0000);
    EXPECT_EQ(zChecksum(nullptr, 0), 0x0000);
    // Bit-at-a-time reference of the same CRC.
    std::mt19937 rng(3);
    for (int len = 1; len < 40; ++len) {
        std::string data;
        for (int i = 0; i < len; ++i)
            data.push_back(char(rng()));
        zuint16 crc = 0xffff;
        for (char ch : data) {
            crc ^= uchar(ch);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? zuint16((crc >> 1) ^ 0x8408) : zuint16(crc >> 1);
        }
        EXPECT_EQ(zChecksum(data.data(), uint(len)), zuint16(~crc));
    }
}

TEST(ZByteArrayCompression, RoundTripsAndHeader)
{
    EXPECT_EQ(zCompress(nullptr, 0), bytes({ 0, 0, 0, 0 }));
    EXPECT_EQ(zCompress(ZByteArray("")), bytes({ 0, 0, 0, 0 }));

    std::mt19937 rng(9);
    for (int len : { 1, 10, 1000, 100000 }) {
        for (bool random : { false, true }) {
            ZByteArray data;
            for (int i = 0; i < len; ++i)
                data.append(random ? char(rng()) : char('a' + i % 7));
            for (int level : { -1, 0, 1, 9, 42, -5 }) {
                const ZByteArray z = zCompress(data, level);
                ASSERT_GT(z.size(), 4);
                const uint header = (uint(uchar(z[0])) << 24) | (uint(uchar(z[1])) << 16)
                                  | (uint(uchar(z[2])) << 8) | uint(uchar(z[3]));
                EXPECT_EQ(header, uint(len));
                // The body is a plain zlib stream.
                std::string plain(size_t(len), '\0');
                uLongf plainLen = uLongf(len);
                ASSERT_EQ(::uncompress(reinterpret_cast<Bytef *>(&plain[0]), &plainLen,
                                       reinterpret_cast<const Bytef *>(z.constData()) + 4, uLong(z.size() - 4)),
                          Z_OK);
                EXPECT_EQ(plain, str(data));
                const ZByteArray back = zUncompress(z);
                EXPECT_EQ(back, data);
                EXPECT_EQ(back.constData()[back.size()], '\0');
            }
        }
    }
}

TEST(ZByteArrayCompression, WrongSizeHeaderStillDecompresses)
{
    ZByteArray data(5000, 'q');
    ZByteArray z = zCompress(data);
    for (int fake : { 0, 1, 4999, 5001, 100000 }) {
        ZByteArray patched = z;
        patched[0] = char(uint(fake) >> 24);
        patched[1] = char((uint(fake) >> 16) & 0xff);
        patched[2] = char((uint(fake) >> 8) & 0xff);
        patched[3] = char(uint(fake) & 0xff);
        EXPECT_EQ(zUncompress(patched), data) << fake;
    }
}

TEST(ZByteArrayCompression, BadInputWarnsAndGivesNull)
{
    struct Case { ZByteArray input; const char *warning; };
    ZByteArray plain(2000, 'x');
    plain.append("tail");
    ZByteArray good = zCompress(plain);
    ZByteArray corrupt = good;
    corrupt[6] = char(corrupt[6] ^ 0x55);
    corrupt[7] = char(corrupt[7] ^ 0x55);
    const Case cases[] = {
        { bytes({ 0, 0, 0, 0 }), "" },
        { bytes({ 1, 2, 3 }), "zUncompress: Input data is corrupted" },
        { bytes({ 0, 0, 0, 1 }), "zUncompress: Input data is corrupted" },
        { good.left(good.size() - 3), "zUncompress: Z_DATA_ERROR: Input data is corrupted" },
        { good.left(8), "zUncompress: Z_DATA_ERROR: Input data is corrupted" },
        { corrupt, "zUncompress: Z_DATA_ERROR: Input data is corrupted" },
        { bytes({ 0, 0, 0, 9, 'n', 'o', 't', ' ', 'z' }), "zUncompress: Z_DATA_ERROR: Input data is corrupted" },
        // A length near 2^31 is refused before anything is allocated.
        { bytes({ 0xff, 0xff, 0xff, 0xff, 0x78, 0x9c, 0 }), "zUncompress: Input data is corrupted" },
    };
    for (const Case &c : cases) {
        ZByteArray result("sentinel");
        const std::string log = capturedWarnings([&] { result = zUncompress(c.input); });
        EXPECT_TRUE(result.isNull()) << c.warning;
        if (*c.warning)
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
    ZByteArray result("x");
    std::string log = capturedWarnings([&] { result = zUncompress(nullptr, 10); });
    EXPECT_TRUE(result.isNull());
    EXPECT_NE(log.find("zUncompress: Data is null"), std::string::npos);
    log = capturedWarnings([&] { result = zCompress(nullptr, 10); });
    EXPECT_TRUE(result.isNull());
    EXPECT_NE(log.find("zCompress: Data is null"), std::string::npos);
}

} // namespace
