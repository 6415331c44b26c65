#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zregexp.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"

#include "../../../shared/messagecapture.h"
#include "datastreamhelpers.h"

#include <gtest/gtest.h>

using ZoTest::hexOf;

namespace {

struct Pixel
{
    int x = 0;
    int y = 0;
};

struct Unstreamed
{
    int v = 0;
};

int pixelSaves = 0;
int pixelLoads = 0;

void savePixel(ZDataStream &s, const void *p)
{
    ++pixelSaves;
    const Pixel *px = static_cast<const Pixel *>(p);
    s << zint16(px->x) << zint16(px->y);
}

void loadPixel(ZDataStream &s, void *p)
{
    ++pixelLoads;
    Pixel *px = static_cast<Pixel *>(p);
    zint16 x, y;
    s >> x >> y;
    px->x = x;
    px->y = y;
}

} // namespace

Z_DECLARE_METATYPE(Pixel)
Z_DECLARE_METATYPE(Unstreamed)

namespace {

ZByteArray savedBytes(int type, const void *value, bool *ok, int version = 15)
{
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    s.setVersion(version);
    *ok = ZMetaType::save(s, type, value);
    return out;
}

TEST(ZDataStreamMetaType, CoreValuesByteExact)
{
    bool ok = false;
    int i = 258;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Int, &i, &ok)), "00000102");
    EXPECT_TRUE(ok);
    bool b = true;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Bool, &b, &ok)), "01");
    long l = -1;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Long, &l, &ok)), "ffffffffffffffff");
    ulong ul = 0x123456789ULL;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::ULong, &ul, &ok)), "0000000123456789");
    short sh = -2;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Short, &sh, &ok)), "fffe");
    char c = 'A';
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Char, &c, &ok)), "41");
    float f = 1.5f;
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Float, &f, &ok)), "3ff8000000000000");
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::Float, &f, &ok, 11)), "3fc00000");
    ZStringList list;
    list << ZString("a") << ZString();
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::ZStringList, &list, &ok)), "000000020000000200" "61ffffffff");
    // Pattern, then case sensitivity, syntax and minimal as a byte each.
    ZRegExp rx(ZString("a"), Zo::CaseInsensitive, ZRegExp::GlobPattern);
    rx.setMinimal(true);
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::ZRegExp, &rx, &ok)), "00000002" "0061" "00" "01" "01");
    EXPECT_TRUE(ok);
    ZRegExp back;
    ZByteArray bytes = savedBytes(ZMetaType::ZRegExp, &rx, &ok);
    ZDataStream in(bytes);
    in.setVersion(15);
    EXPECT_TRUE(ZMetaType::load(in, ZMetaType::ZRegExp, &back));
    EXPECT_TRUE(back == rx);
    EXPECT_TRUE(back.isMinimal());
    // Dates are Julian day numbers: 32 bits before version 13, 64 bits from it on.
    ZDate date(2014, 3, 9);
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::ZDate, &date, &ok)), "0000000000257c96");
    EXPECT_TRUE(ok);
    EXPECT_EQ(hexOf(savedBytes(ZMetaType::ZDate, &date, &ok, 7)), "00257c96");
}

TEST(ZDataStreamMetaType, LoadingCoreValues)
{
    {
        ZDataStream s(ZByteArray("\x02", 1));
        bool b = false;
        EXPECT_TRUE(ZMetaType::load(s, ZMetaType::Bool, &b));
        EXPECT_TRUE(b);
    }
    {
        // A stored long loads whole, not cut to 32 bits.
        ZDataStream s(ZByteArray::fromHex("0000000100000005"));
        long l = 0;
        EXPECT_TRUE(ZMetaType::load(s, ZMetaType::Long, &l));
        EXPECT_EQ(l, 0x100000005L);
    }
    {
        ZDataStream s(ZByteArray::fromHex("8000000000000001"));
        ulong ul = 0;
        EXPECT_TRUE(ZMetaType::load(s, ZMetaType::ULong, &ul));
        EXPECT_EQ(ul, 0x8000000000000001UL);
    }
    {
        // The read error shows only in the status.
        ZDataStream s(ZByteArray("\x01", 1));
        int i = 7;
        EXPECT_TRUE(ZMetaType::load(s, ZMetaType::Int, &i));
        EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
        EXPECT_EQ(i, 0);
    }
}

TEST(ZDataStreamMetaType, RefusesWhatHasNoStreamForm)
{
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    int dummy = 0;
    void *ptr = nullptr;
    EXPECT_FALSE(ZMetaType::save(s, ZMetaType::ZObjectStar, &ptr));
    EXPECT_FALSE(ZMetaType::save(s, ZMetaType::Void, &dummy));
    EXPECT_FALSE(ZMetaType::save(s, ZMetaType::VoidStar, &ptr));
    EXPECT_FALSE(ZMetaType::save(s, ZMetaType::Int, nullptr));
    EXPECT_FALSE(ZMetaType::save(s, 5000, &dummy)); // not registered
    EXPECT_FALSE(ZMetaType::load(s, 5000, &dummy));
    if (!zMetaTypeGuiHelper) {
        EXPECT_FALSE(ZMetaType::save(s, ZMetaType::ZFont, &dummy));
    }
    EXPECT_TRUE(out.isEmpty());
}

TEST(ZDataStreamMetaType, CustomTypesStreamOnceOperatorsAreRegistered)
{
    const int unstreamed = zRegisterMetaType<Unstreamed>("Unstreamed");
    Unstreamed u;
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    EXPECT_FALSE(ZMetaType::save(s, unstreamed, &u));
    EXPECT_FALSE(ZMetaType::load(s, unstreamed, &u));

    const int id = zRegisterMetaType<Pixel>("Pixel");
    ZMetaType::registerStreamOperators("Pixel", savePixel, loadPixel);
    pixelSaves = pixelLoads = 0;
    Pixel p;
    p.x = 3;
    p.y = -4;
    EXPECT_TRUE(ZMetaType::save(s, id, &p));
    EXPECT_EQ(pixelSaves, 1);
    EXPECT_EQ(hexOf(out), "0003fffc");

    ZDataStream r(out);
    Pixel back;
    EXPECT_TRUE(ZMetaType::load(r, id, &back));
    EXPECT_EQ(pixelLoads, 1);
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.y, -4);

    // Null operators switch streaming off again; built-in ids are never replaced.
    ZMetaType::registerStreamOperators(id, nullptr, nullptr);
    EXPECT_FALSE(ZMetaType::save(s, id, &p));
    ZMetaType::registerStreamOperators(ZMetaType::Int, savePixel, loadPixel);
    int i = 1;
    ZByteArray intOut;
    ZDataStream t(&intOut, ZIODevice::WriteOnly);
    EXPECT_TRUE(ZMetaType::save(t, ZMetaType::Int, &i));
    EXPECT_EQ(hexOf(intOut), "00000001");
    ZMetaType::registerStreamOperators("NoSuchTypeAnywhere", savePixel, loadPixel); // no effect
    ZMetaType::registerStreamOperators(id, savePixel, loadPixel);
}

TEST(ZDataStreamMetaType, MapsGoOutInDescendingKeyOrder)
{
    ZVariantMap map;
    map.insert(ZString("a"), ZVariant(1));
    map.insert(ZString("b"), ZVariant(2));
    bool ok = false;
    const ZByteArray bytes = savedBytes(ZMetaType::ZVariantMap, &map, &ok);
    ASSERT_TRUE(ok);
    // count, "b" -> int 2, "a" -> int 1
    EXPECT_EQ(hexOf(bytes), "00000002" "0000000200620000000200" "00000002"
                            "0000000200610000000200" "00000001");

    ZVariantMap multi;
    multi.insertMulti(ZString("k"), ZVariant(1));
    multi.insertMulti(ZString("k"), ZVariant(2));
    multi.insert(ZString("j"), ZVariant(ZString("x")));
    const ZByteArray multiBytes = savedBytes(ZMetaType::ZVariantMap, &multi, &ok);
    ZDataStream r(multiBytes);
    ZVariantMap back;
    ASSERT_TRUE(ZMetaType::load(r, ZMetaType::ZVariantMap, &back));
    EXPECT_EQ(r.status(), ZDataStream::Ok);
    EXPECT_EQ(back, multi);
    EXPECT_EQ(back.values(ZString("k")), multi.values(ZString("k")));

    ZVariantHash hash;
    for (int i = 0; i < 20; ++i)
        hash.insert(ZString::number(i), ZVariant(i));
    const ZByteArray hashBytes = savedBytes(ZMetaType::ZVariantHash, &hash, &ok);
    ZDataStream hr(hashBytes);
    ZVariantHash hashBack;
    ASSERT_TRUE(ZMetaType::load(hr, ZMetaType::ZVariantHash, &hashBack));
    EXPECT_EQ(hashBack, hash);
}

TEST(ZDataStreamMetaType, MapLoadKeepsAnEarlierFailureAndClearsOnItsOwn)
{
    ZVariantMap map;
    map.insert(ZString("a"), ZVariant(1));
    bool ok = false;
    const ZByteArray bytes = savedBytes(ZMetaType::ZVariantMap, &map, &ok);

    ZDataStream s(bytes);
    s.setStatus(ZDataStream::WriteFailed);
    ZVariantMap back;
    ASSERT_TRUE(ZMetaType::load(s, ZMetaType::ZVariantMap, &back));
    EXPECT_EQ(back, map); // read anyway
    EXPECT_EQ(s.status(), ZDataStream::WriteFailed);

    ZDataStream cut(bytes.left(bytes.size() - 2));
    ZVariantMap partial;
    partial.insert(ZString("old"), ZVariant(0));
    ASSERT_TRUE(ZMetaType::load(cut, ZMetaType::ZVariantMap, &partial));
    EXPECT_TRUE(partial.isEmpty());
    EXPECT_EQ(cut.status(), ZDataStream::ReadPastEnd);
}

TEST(ZDataStreamMetaType, ListCountsAreNotTrusted)
{
    ZVariantList list;
    list << ZVariant(1) << ZVariant(2) << ZVariant(3);
    bool ok = false;
    ZByteArray bytes = savedBytes(ZMetaType::ZVariantList, &list, &ok);
    // Keep the count of 3 but only the first element.
    bytes.truncate(4 + 9);
    ZDataStream s(bytes);
    ZVariantList back;
    ASSERT_TRUE(ZMetaType::load(s, ZMetaType::ZVariantList, &back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.at(0).toInt(), 1);

    // A count near 2^32 with a handful of bytes behind it reserves nothing big.
    ZByteArray huge = ZByteArray::fromHex("fffffff0");
    huge.append(ZByteArray::fromHex("000000020061"));
    ZoTest::AllocationWatchingDevice dev(huge);
    ZDataStream h(&dev);
    const zint64 before = ZoTest::allocatedBytes();
    ZStringList strings;
    ASSERT_TRUE(ZMetaType::load(h, ZMetaType::ZStringList, &strings));
    EXPECT_LT(dev.peakAllocated() - before, zint64(4) * 1024 * 1024);
    ASSERT_EQ(strings.size(), 1);
    EXPECT_EQ(strings.at(0), ZString("a"));
}

// --- variants ---

std::string variantHex(const ZVariant &v, int version)
{
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    s.setVersion(version);
    s << v;
    return hexOf(out);
}

ZVariant variantFrom(const char *hex, int version, ZDataStream::Status expected = ZDataStream::Ok)
{
    ZDataStream s(ZByteArray::fromHex(ZByteArray(hex)));
    s.setVersion(version);
    ZVariant v(42);
    s >> v;
    EXPECT_EQ(s.status(), expected) << hex;
    return v;
}

TEST(ZDataStreamVariant, HeaderPerVersion)
{
    const long longValue = -2;
    struct Case { const char *what; ZVariant value; int version; const char *hex; };
    const Case cases[] = {
        {"int", ZVariant(5), 13, "00000002" "00" "00000005"},
        {"int version 7", ZVariant(5), 7, "00000002" "00000005"},
        {"int oldest", ZVariant(5), 6, "00000010" "00000005"},
        {"null string", ZVariant(ZVariant::String), 15, "0000000a" "01" "ffffffff"},
        {"invalid", ZVariant(), 13, "00000000" "01"},
        {"invalid version 12", ZVariant(), 12, "00000000" "01" "ffffffff"},
        {"invalid version 6", ZVariant(), 6, "00000000" "ffffffff"},
        {"long version 12", ZVariant(ZMetaType::Long, &longValue), 12,
         "00000081" "00" "fffffffffffffffe"},
        {"bit array oldest", ZVariant(ZVariant::BitArray), 5, "0000001e" "00000000"},
        {"point f version 12", ZVariant(ZPointF(1, 0)), 12,
         "0000001a" "00" "3ff0000000000000" "0000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(variantHex(c.value, c.version), c.hex);
    }
}

TEST(ZDataStreamVariant, LoadingRestoresTypeValueAndNullFlag)
{
    const ZVariant i = variantFrom("00000002" "00" "00000005", 13);
    EXPECT_EQ(i.userType(), int(ZMetaType::Int));
    EXPECT_EQ(i.toInt(), 5);
    EXPECT_FALSE(i.isNull());

    const ZVariant nullString = variantFrom("0000000a" "01" "ffffffff", 15);
    EXPECT_EQ(nullString.userType(), int(ZMetaType::ZString));
    EXPECT_TRUE(nullString.isNull());

    // Only the lowest bit of the flag counts.
    EXPECT_FALSE(variantFrom("00000002" "02" "00000005", 13).isNull());

    const ZVariant invalid12 = variantFrom("00000000" "01" "ffffffff", 12);
    EXPECT_FALSE(invalid12.isValid());

    const ZVariant oldest = variantFrom("00000012" "01", 6); // bool in the oldest table
    EXPECT_EQ(oldest.userType(), int(ZMetaType::Bool));
    EXPECT_TRUE(oldest.toBool());

    // Past the oldest table: invalid, status untouched.
    EXPECT_FALSE(variantFrom("00000024", 6).isValid());

    const ZVariant ll = variantFrom("00000084" "00" "0000000000000007", 12); // 132 - 97 = 35 ulong
    EXPECT_EQ(ll.userType(), int(ZMetaType::ULong));
    EXPECT_EQ(ll.toULongLong(), 7u);
}

TEST(ZDataStreamVariant, NamedAndIntermediateTypes)
{
    // A JSON value (45) goes out as 142 in the intermediate numbering and comes back.
    ZByteArray out;
    {
        ZDataStream s(&out, ZIODevice::WriteOnly);
        s.setVersion(12);
        s << zuint32(142);
    }
    EXPECT_EQ(hexOf(out), "0000008e");

    const int id = zRegisterMetaType<Pixel>("Pixel");
    ZMetaType::registerStreamOperators(id, savePixel, loadPixel);
    Pixel p;
    p.x = 1;
    p.y = 2;
    const ZVariant v(id, &p);
    EXPECT_EQ(variantHex(v, 15), "00000400" "00" "00000006" "506978656c00" "00010002");
    EXPECT_EQ(variantHex(v, 12), "0000007f" "00" "00000006" "506978656c00" "00010002");
    EXPECT_EQ(variantHex(v, 6), "00000000" "ffffffff"); // no custom types before 7

    for (int version : {12, 15}) {
        ZByteArray data;
        {
            ZDataStream w(&data, ZIODevice::WriteOnly);
            w.setVersion(version);
            w << v;
        }
        ZDataStream r(data);
        r.setVersion(version);
        ZVariant back;
        r >> back;
        EXPECT_EQ(r.status(), ZDataStream::Ok);
        ASSERT_EQ(back.userType(), id);
        EXPECT_EQ(static_cast<const Pixel *>(back.constData())->y, 2);
    }

    const ZVariant unknown = variantFrom("00000400" "00" "00000008" "4e6f6e6f6e6500" "00", 15,
                                         ZDataStream::ReadCorruptData);
    EXPECT_FALSE(unknown.isValid());
}

TEST(ZDataStreamVariant, TypesWithoutStreamFormsWarn)
{
    const int id = zRegisterMetaType<Unstreamed>("Unstreamed");
    Unstreamed u;
    ZoTest::WarningCapture warnings;
    const std::string hex = variantHex(ZVariant(id, &u), 15);
    EXPECT_EQ(hex, "00000400" "00" "0000000b" "556e73747265616d656400");
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.seen[0], "ZVariant::save: unable to save type 'Unstreamed' (type id: " +
                                    std::to_string(id) + ").\n");

    const ZVariant back = variantFrom(hex.c_str(), 15, ZDataStream::ReadCorruptData);
    EXPECT_EQ(back.userType(), id);
    ASSERT_EQ(warnings.seen.size(), 2u);
    EXPECT_EQ(warnings.seen[1], "ZVariant::load: unable to load type " + std::to_string(id) + ".");
}

TEST(ZDataStreamVariant, UrlTravelsInItsOwnForm)
{
    const ZUrl url(ZString::fromUtf8("http://user@a.example:8080/p%20q?x=1#frag"));
    ZByteArray own;
    {
        ZDataStream s(&own, ZIODevice::WriteOnly);
        s << url;
    }
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(variantHex(ZVariant(url), 15), "00000011" "00" + hexOf(own));
    // Version 6 numbers no URL type: an invalid variant goes out instead.
    EXPECT_EQ(variantHex(ZVariant(url), 6), "00000000" "ffffffff");

    for (int version : {7, 12, 15}) {
        SCOPED_TRACE(version);
        ZByteArray data;
        {
            ZDataStream w(&data, ZIODevice::WriteOnly);
            w.setVersion(version);
            w << ZVariant(url);
        }
        ZDataStream r(data);
        r.setVersion(version);
        ZVariant back;
        r >> back;
        EXPECT_EQ(r.status(), ZDataStream::Ok);
        ASSERT_EQ(back.userType(), int(ZMetaType::ZUrl));
        EXPECT_TRUE(back.toUrl() == url);
    }
}

TEST(ZDataStreamVariant, UrlDebugTextIsTheUrlsOwn)
{
    const ZUrl url(ZString::fromUtf8("http://a.example/x"));
    ZString own;
    ZDebug(&own).nospace() << url;
    ASSERT_FALSE(own.isEmpty());
    ZString framed;
    ZDebug(&framed) << ZVariant(url);
    EXPECT_EQ(framed.toStdString(), "ZVariant(ZUrl, " + own.toStdString() + ") ");
}

TEST(ZDataStreamVariant, NestedContainersRoundTrip)
{
    ZVariantMap inner;
    inner.insert(ZString("rect"), ZVariant(ZRect(1, 2, 3, 4)));
    inner.insert(ZString("bits"), ZVariant::fromValue(ZBitArray(9, true)));
    ZVariantList list;
    list << ZVariant(inner) << ZVariant(ZString("s")) << ZVariant(true) << ZVariant(2.5)
         << ZVariant(zlonglong(-3)) << ZVariant(ZByteArray("raw"));
    const ZVariant v(list);
    for (int version : {8, 12, 13, 15}) {
        for (auto order : {ZDataStream::BigEndian, ZDataStream::LittleEndian}) {
            ZByteArray data;
            {
                ZDataStream w(&data, ZIODevice::WriteOnly);
                w.setVersion(version);
                w.setByteOrder(order);
                w << v;
            }
            ZDataStream r(data);
            r.setVersion(version);
            r.setByteOrder(order);
            ZVariant back;
            r >> back;
            EXPECT_EQ(r.status(), ZDataStream::Ok);
            EXPECT_TRUE(r.atEnd());
            EXPECT_EQ(back, v) << "version " << version;
        }
    }
}

TEST(ZDataStreamVariant, TypeEnumTravelsAs32Bits)
{
    ZByteArray out;
    {
        ZDataStream s(&out, ZIODevice::WriteOnly);
        s << ZVariant::Point;
    }
    EXPECT_EQ(hexOf(out), "00000019");
    ZDataStream r(out);
    ZVariant::Type t = ZVariant::Invalid;
    r >> t;
    EXPECT_EQ(t, ZVariant::Point);
}

} // namespace
