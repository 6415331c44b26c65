#include "corelib/plugin/zuuid.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zhash.h"

#include <gtest/gtest.h>
#include <uuid/uuid.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

inline void PrintTo(const ZUuid &id, std::ostream *os) { *os << id.toByteArray().constData(); }

namespace {

const ZUuid sample(0x12345678, 0x9abc, 0xdef0, 1, 2, 3, 4, 5, 6, 7, 8);

std::string str(const ZString &s) { return s.toStdString(); }
std::string str(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }

// libuuid's text form: 36 characters, no braces, lower case.
std::string libuuidText(const uuid_t u)
{
    char text[37];
    uuid_unparse_lower(u, text);
    return text;
}

TEST(ZUuid, TextFormOfFieldsAndNull)
{
    EXPECT_EQ(str(sample.toString()), "{12345678-9abc-def0-0102-030405060708}");
    EXPECT_EQ(str(sample.toByteArray()), "{12345678-9abc-def0-0102-030405060708}");
    EXPECT_EQ(str(ZUuid().toString()), "{00000000-0000-0000-0000-000000000000}");
    const ZUuid high(0xffffffff, 0xffff, 0xffff, 0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8);
    EXPECT_EQ(str(high.toByteArray()), "{ffffffff-ffff-ffff-fffe-fdfcfbfaf9f8}");
    EXPECT_TRUE(ZUuid().isNull());
    EXPECT_FALSE(sample.isNull());
}

// Every text goes through the three parsers; `ok` says whether it gives the sample.
TEST(ZUuid, ParseTable)
{
    struct Case {
        const char *text;
        bool ok;
        const char *why;
    } cases[] = {
        {"{12345678-9abc-def0-0102-030405060708}", true, "canonical"},
        {"12345678-9abc-def0-0102-030405060708", true, "no braces (36 characters)"},
        {"{12345678-9ABC-DEF0-0102-030405060708}", true, "upper-case digits"},
        {"{12345678-9abc-def0-0102-030405060708", true, "37 with '{' and no '}'"},
        {"12345678-9abc-def0-0102-030405060708}trailing", true, "text after the digits is ignored"},
        {"{12345678-9abc-def0-0102-030405060708)", true, "the closing character is not examined"},
        {"{12345678-9abc-def0-0102-03040506070", false, "36 characters starting with '{'"},
        {"12345678-9abc-def0-0102-03040506070", false, "35 characters"},
        {"{12345678-9abc-def0-0102-03040506070g}", false, "letter g in place of a digit"},
        {"{g2345678-9abc-def0-0102-030405060708}", false, "letter g first"},
        {"{12345678-9abc-def0-0102+030405060708}", false, "wrong separator"},
        {"{12345678-9abc-def00102-030405060708-}", false, "separator missing"},
        {"{1234567-89abc-def0-0102-030405060708}", false, "short first field"},
        {"{{12345678-9abc-def0-0102-030405060708}", false, "two braces"},
        {" {12345678-9abc-def0-0102-030405060708}", false, "leading space"},
        {"{12345678-9abc-def0-01 02-030405060708}", false, "space inside a field"},
        {"", false, "empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const ZUuid expected = c.ok ? sample : ZUuid();
        EXPECT_EQ(ZUuid(ZString::fromLatin1(c.text)), expected);
        EXPECT_EQ(ZUuid(ZByteArray(c.text)), expected);
        // Without the length tests the character parser agrees wherever those tests pass.
        const bool shortText = std::strlen(c.text) < 36 || (c.text[0] == '{' && std::strlen(c.text) < 37);
        if (!shortText) {
            EXPECT_EQ(ZUuid(c.text), expected);
        }
    }
    EXPECT_TRUE(ZUuid(static_cast<const char *>(nullptr)).isNull());
    // A short text stops at its terminating zero; nothing past it is read.
    EXPECT_TRUE(ZUuid("{12345678-9abc").isNull());
    EXPECT_TRUE(ZUuid(ZString()).isNull());
    EXPECT_TRUE(ZUuid(ZByteArray()).isNull());
}

TEST(ZUuid, WideCharactersAreNotDigits)
{
    // U+FF11 (fullwidth 1) and U+0131 look like digits or letters once truncated to 8 bits.
    for (ushort wide : {ushort(0xff11), ushort(0x0161), ushort(0x0231), ushort(0x0141)}) {
        ZString text = ZString::fromLatin1("{12345678-9abc-def0-0102-030405060708}");
        text[1] = ZChar(wide);
        EXPECT_TRUE(ZUuid(text).isNull()) << std::hex << wide;
    }
}

TEST(ZUuid, Rfc4122Bytes)
{
    const ZByteArray bytes = sample.toRfc4122();
    ASSERT_EQ(bytes.size(), 16);
    EXPECT_EQ(std::memcmp(bytes.constData(), "\x12\x34\x56\x78\x9a\xbc\xde\xf0\x01\x02\x03\x04\x05\x06\x07\x08", 16), 0);
    EXPECT_EQ(ZUuid::fromRfc4122(bytes), sample);
    for (int size : {0, 1, 15, 17, 32})
        EXPECT_TRUE(ZUuid::fromRfc4122(ZByteArray(size, '\x11')).isNull()) << size;
}

TEST(ZUuid, VariantAndVersion)
{
    struct Case {
        ushort data3;
        uchar byte0;
        ZUuid::Variant variant;
        ZUuid::Version version;
    } cases[] = {
        {0x4000, 0x80, ZUuid::VariantDce, ZUuid::VersionRandom},
        {0x1000, 0xbf, ZUuid::VariantDce, ZUuid::VersionTime},
        {0x2000, 0x80, ZUuid::VariantDce, ZUuid::VersionEmbeddedPosix},
        {0x3fff, 0x80, ZUuid::VariantDce, ZUuid::VersionMd5},
        {0x5000, 0x80, ZUuid::VariantDce, ZUuid::VersionSha1},
        {0x6000, 0x80, ZUuid::VariantDce, ZUuid::VersionUnknown},
        {0x0000, 0x80, ZUuid::VariantDce, ZUuid::VersionUnknown},
        {0x4000, 0x7f, ZUuid::VariantNcs, ZUuid::VersionUnknown},
        {0x4000, 0xc0, ZUuid::VariantMicrosoft, ZUuid::VersionUnknown},
        {0x4000, 0xdf, ZUuid::VariantMicrosoft, ZUuid::VersionUnknown},
        {0x4000, 0xe0, ZUuid::VariantReserved, ZUuid::VersionUnknown},
        {0x4000, 0xff, ZUuid::VariantReserved, ZUuid::VersionUnknown},
    };
    for (const Case &c : cases) {
        const ZUuid id(1, 2, c.data3, c.byte0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(id.variant(), c.variant) << std::hex << c.data3 << ' ' << int(c.byte0);
        EXPECT_EQ(id.version(), c.version) << std::hex << c.data3 << ' ' << int(c.byte0);
    }
    EXPECT_EQ(ZUuid().variant(), ZUuid::VariantUnknown);
    EXPECT_EQ(ZUuid().version(), ZUuid::VersionUnknown);
}

TEST(ZUuid, RandomIdentifiersAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    // Bits other than version and variant must all vary, or a source is stuck.
    uchar orBits[16] = {}, andBits[16];
    std::memset(andBits, 0xff, sizeof(andBits));
    for (int i = 0; i < 2000; ++i) {
        const ZUuid id = ZUuid::createUuid();
        ASSERT_EQ(id.variant(), ZUuid::VariantDce);
        ASSERT_EQ(id.version(), ZUuid::VersionRandom);
        ASSERT_TRUE(seen.insert(str(id.toByteArray())).second) << "collision";
        const ZByteArray b = id.toRfc4122();
        for (int k = 0; k < 16; ++k) {
            orBits[k] |= uchar(b[k]);
            andBits[k] &= uchar(b[k]);
        }
    }
    for (int k = 0; k < 16; ++k) {
        uchar fixedMask = 0;
        if (k == 6)
            fixedMask = 0xf0;
        if (k == 8)
            fixedMask = 0xc0;
        EXPECT_EQ(uchar(orBits[k] | fixedMask), 0xff) << "byte " << k;
        EXPECT_EQ(uchar(andBits[k] & ~fixedMask), 0) << "byte " << k;
    }
}

TEST(ZUuid, RandomIdentifiersDifferAcrossThreads)
{
    // Threads started together must not share a seed.
    std::vector<ZUuid> ids(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&ids, i] { ids[size_t(i)] = ZUuid::createUuid(); });
    for (std::thread &t : threads)
        t.join();
    std::set<std::string> seen;
    for (const ZUuid &id : ids)
        EXPECT_TRUE(seen.insert(str(id.toByteArray())).second);
}

// Expected values printed by python3's uuid.uuid3/uuid.uuid5 (names passed as str, so
// Python encodes them in UTF-8).
TEST(ZUuid, NameBasedMatchesPython)
{
    struct Case {
        const char *ns;
        const char *name;
        const char *v3;
        const char *v5;
    } cases[] = {
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "", "c87ee674-4ddc-3efe-a74e-dfe25da5d7b3", "4ebd0208-8328-5d69-8c44-ec50939c0967"},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "www.example.com", "5df41881-3aed-3515-88a7-2f4a814cf09e", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "python.org", "6fa459ea-ee8a-3ca4-894e-db77e160355e", "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "h\xc3\xa9llo \xe2\x82\xac", "a7a0f196-96e4-3b90-8c90-ec8fcc2e9ecf", "4885b746-ce25-59f6-bef7-b5735469bbd9"},
        {"6ba7b811-9dad-11d1-80b4-00c04fd430c8", "www.example.com", "a777199a-c522-31c4-8f4b-335feec7215b", "b63cdfa4-3df9-568e-97ae-006c5b8fd652"},
        {"6ba7b811-9dad-11d1-80b4-00c04fd430c8", "h\xc3\xa9llo \xe2\x82\xac", "0022114f-264a-3928-a3ff-1f958567eb4e", "de6a7c8f-826d-52e2-9b8c-fee41af84703"},
        {"6ba7b812-9dad-11d1-80b4-00c04fd430c8", "python.org", "edc9f521-7078-3737-aeed-76056ffc7959", "cd5d0bff-2444-5d26-ab53-4f7db1cb733d"},
        {"6ba7b814-9dad-11d1-80b4-00c04fd430c8", "", "7aaf118c-f174-3eba-9ec5-680cd791a020", "b4bdf874-8c03-5bd8-8fd7-5e409dfd82c0"},
        {"6ba7b814-9dad-11d1-80b4-00c04fd430c8", "python.org", "94c1b751-792a-3c8b-8eb7-95ea2c6645bb", "e9246a06-296f-5b50-be57-0519806c97e8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZUuid ns(c.ns);
        ASSERT_FALSE(ns.isNull());
        const ZByteArray name(c.name);
        const ZString wide = ZString::fromUtf8(c.name);
        const ZUuid v3 = ZUuid::createUuidV3(ns, name);
        const ZUuid v5 = ZUuid::createUuidV5(ns, name);
        EXPECT_EQ(str(v3.toByteArray()), "{" + std::string(c.v3) + "}");
        EXPECT_EQ(str(v5.toByteArray()), "{" + std::string(c.v5) + "}");
        EXPECT_EQ(ZUuid::createUuidV3(ns, wide), v3);
        EXPECT_EQ(ZUuid::createUuidV5(ns, wide), v5);
        EXPECT_EQ(v3.version(), ZUuid::VersionMd5);
        EXPECT_EQ(v5.version(), ZUuid::VersionSha1);
        EXPECT_EQ(v3.variant(), ZUuid::VariantDce);
        EXPECT_EQ(v5.variant(), ZUuid::VariantDce);
    }
}

// Both directions through libuuid: its text parses here, and ours (without braces) there.
TEST(ZUuid, TextAgreesWithLibuuid)
{
    for (int i = 0; i < 200; ++i) {
        uuid_t theirs;
        uuid_generate_random(theirs);
        const std::string text = libuuidText(theirs);
        const ZUuid parsed(text.c_str());
        EXPECT_EQ(std::memcmp(parsed.toRfc4122().constData(), theirs, 16), 0) << text;
        EXPECT_EQ(str(parsed.toByteArray()), "{" + text + "}");

        const ZUuid ours = ZUuid::createUuid();
        const std::string printed = str(ours.toByteArray());
        uuid_t back;
        ASSERT_EQ(uuid_parse(printed.substr(1, 36).c_str(), back), 0) << printed;
        EXPECT_EQ(std::memcmp(ours.toRfc4122().constData(), back, 16), 0) << printed;
        EXPECT_EQ(uuid_type(back), UUID_TYPE_DCE_RANDOM);
        EXPECT_EQ(uuid_variant(back), UUID_VARIANT_DCE);
    }
}

// Where libuuid differs by design: it wants exactly 36 characters without braces.
TEST(ZUuid, AcceptedFormsDifferFromLibuuid)
{
    struct Case {
        const char *text;
        bool ours;
        bool libuuid;
        const char *reason;
    } cases[] = {
        {"12345678-9abc-def0-0102-030405060708", true, true, "both read the bare form"},
        {"12345678-9ABC-DEF0-0102-030405060708", true, true, "both read upper case"},
        {"{12345678-9abc-def0-0102-030405060708}", true, false, "braces are our printed form"},
        {"12345678-9abc-def0-0102-030405060708x", true, false, "we ignore what follows the digits"},
        {"12345678-9abc-def0-0102-03040506070g", false, false, "neither reads a non-digit"},
    };
    for (const Case &c : cases) {
        uuid_t u;
        EXPECT_EQ(!ZUuid(c.text).isNull(), c.ours) << c.reason;
        EXPECT_EQ(uuid_parse(c.text, u) == 0, c.libuuid) << c.reason;
    }
}

TEST(ZUuid, OrderAndHash)
{
    const ZUuid ncs(0xffffffff, 0xffff, 0xffff, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff);
    const ZUuid dceLow(0, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0);
    const ZUuid dceHigh(0, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
    const ZUuid reserved(0, 0, 0, 0xe0, 0, 0, 0, 0, 0, 0, 0);
    // Ascending: the variant first, then the fields as unsigned numbers.
    const ZUuid ascending[] = {ZUuid(), ncs, dceLow, dceHigh,
                               ZUuid(0x80000000, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0), reserved};
    const int n = int(sizeof(ascending) / sizeof(ascending[0]));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << ' ' << j;
            EXPECT_EQ(ascending[i] > ascending[j], i > j) << i << ' ' << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << ' ' << j;
            EXPECT_EQ(ascending[i] != ascending[j], i != j) << i << ' ' << j;
        }
    }
    // 0x12345678 ^ 0x9abc ^ 0xdef00000 ^ 0x01020304 ^ 0x05060708
    EXPECT_EQ(zHash(sample), 0x12345678u ^ 0x9abcu ^ 0xdef00000u ^ 0x01020304u ^ 0x05060708u);
    EXPECT_EQ(zHash(sample, 7), zHash(sample) ^ 7u);
    ZHash<ZUuid, int> map;
    map.insert(sample, 1);
    map.insert(dceLow, 2);
    EXPECT_EQ(map.value(ZUuid(sample.toString())), 1);
    EXPECT_EQ(map.value(dceLow), 2);
}

TEST(ZUuid, StreamsInBothByteOrders)
{
    struct Case {
        ZDataStream::ByteOrder order;
        const char *bytes;
    } cases[] = {
        {ZDataStream::BigEndian, "\x12\x34\x56\x78\x9a\xbc\xde\xf0\x01\x02\x03\x04\x05\x06\x07\x08"},
        {ZDataStream::LittleEndian, "\x78\x56\x34\x12\xbc\x9a\xf0\xde\x01\x02\x03\x04\x05\x06\x07\x08"},
    };
    for (const Case &c : cases) {
        ZByteArray data;
        {
            ZDataStream out(&data, ZIODevice::WriteOnly);
            out.setByteOrder(c.order);
            out << sample;
            EXPECT_EQ(out.status(), ZDataStream::Ok);
        }
        ASSERT_EQ(data.size(), 16);
        EXPECT_EQ(std::memcmp(data.constData(), c.bytes, 16), 0) << int(c.order);
        ZDataStream in(data);
        in.setByteOrder(c.order);
        ZUuid back;
        in >> back;
        EXPECT_EQ(back, sample);
        EXPECT_EQ(in.status(), ZDataStream::Ok);
    }
}

TEST(ZUuid, ShortStreamLeavesTargetUnchanged)
{
    ZDataStream in(ZByteArray(15, '\x55'));
    ZUuid target = sample;
    in >> target;
    EXPECT_EQ(in.status(), ZDataStream::ReadPastEnd);
    EXPECT_EQ(target, sample);
}

TEST(ZUuid, FailedWriteSetsStatus)
{
    // A read-only buffer refuses the write.
    ZByteArray data;
    ZBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    ZDataStream out(&buffer);
    out << sample;
    EXPECT_EQ(out.status(), ZDataStream::WriteFailed);
}

TEST(ZUuid, DebugAndVariant)
{
    ZString text;
    ZDebug(&text) << sample << 1;
    EXPECT_EQ(str(text), "ZUuid(\"{12345678-9abc-def0-0102-030405060708}\") 1 ");

    const ZVariant v(sample);
    EXPECT_EQ(v.userType(), 30);
    EXPECT_EQ(v.toUuid(), sample);
    EXPECT_EQ(str(v.toString()), "{12345678-9abc-def0-0102-030405060708}");
    EXPECT_FALSE(v.isNull());
    EXPECT_TRUE(ZVariant(ZUuid()).isNull());
    EXPECT_EQ(ZVariant(sample), ZVariant(ZUuid(sample.toString())));

    ZVariant text2(ZString::fromLatin1("12345678-9abc-def0-0102-030405060708"));
    ASSERT_TRUE(text2.canConvert(ZMetaType::ZUuid));
    EXPECT_EQ(text2.toUuid(), sample);
    ZVariant junk(ZString::fromLatin1("not an identifier"));
    EXPECT_TRUE(junk.convert(ZMetaType::ZUuid));
    EXPECT_TRUE(junk.toUuid().isNull());

    // The variant's stream form is the type's own.
    ZByteArray data;
    {
        ZDataStream out(&data, ZIODevice::WriteOnly);
        out << v;
    }
    ZDataStream in(data);
    ZVariant back;
    in >> back;
    EXPECT_EQ(back.userType(), 30);
    EXPECT_EQ(back.toUuid(), sample);
}

} // namespace
