// ZVariant record and lifecycle: storage choice, sharing, detaching, destruction counts,
// null tests and per-type equality.

#include "corelib/kernel/zvariant.h"

#include "corelib/text/zchar.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Large and counted: lives in a shared block.
struct BigCounted
{
    static int alive;
    int payload[6] = {};
    BigCounted() { ++alive; }
    BigCounted(const BigCounted &o) { ++alive; std::copy(o.payload, o.payload + 6, payload); }
    ~BigCounted() { --alive; }
};
int BigCounted::alive = 0;

// Eight bytes and byte-movable: lives in the record.
struct SmallCounted
{
    static int alive;
    int a = 0;
    int b = 0;
    SmallCounted() { ++alive; }
    SmallCounted(const SmallCounted &o) : a(o.a), b(o.b) { ++alive; }
    ~SmallCounted() { --alive; }
};
int SmallCounted::alive = 0;

// Eight bytes but not declared movable: shared.
struct SmallFixed
{
    int a = 0;
    int b = 0;
};

} // namespace

Z_DECLARE_TYPEINFO(SmallCounted, Z_RELOCATABLE_TYPE);
Z_DECLARE_METATYPE(BigCounted)
Z_DECLARE_METATYPE(SmallCounted)
Z_DECLARE_METATYPE(SmallFixed)

namespace {

TEST(ZVariantLifecycle, ConstructionFromTypeAndValue)
{
    const ZVariant invalid;
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE(invalid.isNull());

    const ZVariant byType(ZVariant::Int);
    EXPECT_EQ(byType.userType(), int(ZVariant::Int));
    EXPECT_EQ(byType.toInt(), 0);
    EXPECT_TRUE(byType.isNull());

    const ZVariant byIdNoValue(int(ZMetaType::Int), nullptr);
    EXPECT_EQ(byIdNoValue.toInt(), 0);
    EXPECT_FALSE(byIdNoValue.isNull());

    const ZVariant text("h\xc3\xa9");
    EXPECT_EQ(text.userType(), int(ZMetaType::ZString));
    EXPECT_EQ(text.toString().size(), 2);
    EXPECT_EQ(ZVariant(3.5f).userType(), int(ZMetaType::Float));
    EXPECT_EQ(ZVariant(ZVariantList()).userType(), 9);
    EXPECT_EQ(ZVariant(ZVariantMap()).userType(), 8);
    EXPECT_EQ(ZVariant(ZVariantHash()).userType(), 28);
}

TEST(ZVariantLifecycle, BuiltInStorageFollowsSizeAndMovability)
{
    EXPECT_FALSE(ZVariant(ZString("abc")).data_ptr().is_shared);
    EXPECT_FALSE(ZVariant(ZVariantList()).data_ptr().is_shared);
    const ZVariant map(ZVariant::Map);
    EXPECT_TRUE(map.data_ptr().is_shared);
    EXPECT_TRUE(map.isNull());
    EXPECT_TRUE(ZVariant::fromValue(ZVariant(1)).data_ptr().is_shared);
}

TEST(ZVariantLifecycle, SharedRectangleIsDetachedWhenWritten)
{
    const ZVariant byType(ZVariant::Rect);
    EXPECT_TRUE(byType.data_ptr().is_shared);
    EXPECT_TRUE(byType.data_ptr().is_null);
    EXPECT_EQ(byType.toRect(), ZRect());

    ZVariant a(ZRect(1, 2, 3, 4));
    ZVariant b = a;
    EXPECT_EQ(a.data_ptr().data.shared, b.data_ptr().data.shared);
    EXPECT_EQ(a.data_ptr().data.shared->ref.load(), 2);
    *static_cast<ZRect *>(b.data()) = ZRect(5, 6, 7, 8);
    EXPECT_NE(a.data_ptr().data.shared, b.data_ptr().data.shared);
    EXPECT_EQ(a.toRect(), ZRect(1, 2, 3, 4));
    EXPECT_EQ(b.toRect(), ZRect(5, 6, 7, 8));

    // Points and sizes fit the record.
    EXPECT_FALSE(ZVariant(ZPoint(1, 2)).data_ptr().is_shared);
    EXPECT_FALSE(ZVariant(ZSize(1, 2)).data_ptr().is_shared);
    EXPECT_TRUE(ZVariant(ZPointF(1, 2)).data_ptr().is_shared);
}

TEST(ZVariantLifecycle, SharedCustomValueIsCopiedOnlyWhenWritten)
{
    ASSERT_EQ(BigCounted::alive, 0);
    {
        BigCounted value;
        value.payload[0] = 7;
        ZVariant a = ZVariant::fromValue(value);
        EXPECT_TRUE(a.data_ptr().is_shared);
        EXPECT_EQ(BigCounted::alive, 2);

        ZVariant b = a;
        EXPECT_EQ(BigCounted::alive, 2);
        EXPECT_FALSE(a.isDetached());
        EXPECT_EQ(a.constData(), b.constData());

        static_cast<BigCounted *>(b.data())->payload[0] = 9;
        EXPECT_EQ(BigCounted::alive, 3);
        EXPECT_TRUE(a.isDetached());
        EXPECT_TRUE(b.isDetached());
        EXPECT_EQ(a.value<BigCounted>().payload[0], 7);
        EXPECT_EQ(b.value<BigCounted>().payload[0], 9);

        ZVariant c;
        c = a;
        c = c;
        EXPECT_EQ(BigCounted::alive, 3);
        a.clear();
        EXPECT_FALSE(a.isValid());
        EXPECT_EQ(BigCounted::alive, 3); // c still holds that block
    }
    EXPECT_EQ(BigCounted::alive, 0);
}

TEST(ZVariantLifecycle, InlineCustomValueIsCopiedWithTheVariant)
{
    ASSERT_EQ(SmallCounted::alive, 0);
    {
        SmallCounted value;
        value.a = 4;
        ZVariant a = ZVariant::fromValue(value);
        EXPECT_FALSE(a.data_ptr().is_shared);
        EXPECT_EQ(SmallCounted::alive, 2);
        ZVariant b(a);
        EXPECT_EQ(SmallCounted::alive, 3);
        EXPECT_EQ(b.value<SmallCounted>().a, 4);
        ZVariant moved(std::move(b));
        EXPECT_FALSE(b.isValid());
        EXPECT_TRUE(b.isNull());
        EXPECT_EQ(SmallCounted::alive, 3);
        a = ZVariant(1);
        EXPECT_EQ(SmallCounted::alive, 2);
    }
    EXPECT_EQ(SmallCounted::alive, 0);

    EXPECT_TRUE(ZVariant::fromValue(SmallFixed()).data_ptr().is_shared);
}

TEST(ZVariantLifecycle, TypeQueries)
{
    const ZVariant custom = ZVariant::fromValue(BigCounted());
    EXPECT_GE(custom.userType(), int(ZVariant::UserType));
    EXPECT_EQ(custom.type(), ZVariant::UserType);
    EXPECT_STREQ(custom.typeName(), "BigCounted");
    EXPECT_EQ(ZVariant::nameToType("BigCounted"), ZVariant::UserType);
    EXPECT_EQ(ZVariant::nameToType("NoSuchTypeAnywhere"), ZVariant::Invalid);
    EXPECT_EQ(ZVariant::nameToType("ZString"), ZVariant::String);
    EXPECT_STREQ(ZVariant::typeToName(ZVariant::Map), "ZVariantMap");
}

TEST(ZVariantLifecycle, UnusableIdsGiveInvalidVariantsWithOneWarning)
{
    struct Case { int id; const char *warning; };
    const Case cases[] = {
        {60, "Trying to construct an instance of an invalid type, type id: 60"},
        {5000, "Trying to construct an instance of an invalid type, type id: 5000"},
        {43, "Trying to create a ZVariant instance of ZMetaType::Void type"},
    };
    for (const Case &c : cases) {
        ZoTest::DebugCapture capture;
        const ZVariant v(c.id, nullptr);
        EXPECT_FALSE(v.isValid()) << c.id;
        EXPECT_EQ(capture.count(c.warning), 1) << c.id;
        EXPECT_EQ(capture.total(), 1) << c.id;
    }
    ZoTest::DebugCapture capture;
    EXPECT_FALSE(ZVariant(0, nullptr).isValid());
    EXPECT_EQ(capture.total(), 0);
}

TEST(ZVariantLifecycle, GuiIdWithoutItsLibraryKeepsIdAndNoValue)
{
    const ZVariant font(int(ZMetaType::ZFont), nullptr);
    EXPECT_EQ(font.userType(), int(ZMetaType::ZFont));
    EXPECT_FALSE(font.canConvert(ZMetaType::Int));
    ZVariant copy = font;
    EXPECT_EQ(copy.userType(), int(ZMetaType::ZFont));
}

TEST(ZVariantLifecycle, PointerFlagStoresThePointerItself)
{
    int target = 0;
    int *p = &target;
    const ZVariant v(int(ZMetaType::VoidStar), &p, 1);
    EXPECT_EQ(*static_cast<void *const *>(v.constData()), static_cast<void *>(&target));
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(zvariant_cast<ZObject *>(ZVariant(int(ZMetaType::ZObjectStar), nullptr)), nullptr);
    EXPECT_EQ(zvariant_cast<ZObject *>(ZVariant(ZString("x"))), nullptr);
}

TEST(ZVariantNull, PerTypeRule)
{
    struct Case { const char *what; ZVariant v; bool null; };
    const Case cases[] = {
        {"null string", ZVariant(ZString()), true},
        {"empty string", ZVariant(ZString("")), false},
        {"zero int", ZVariant(0), false},
        {"int without value", ZVariant(ZVariant::Int), true},
        {"empty string list", ZVariant(ZStringList()), false},
        {"empty map", ZVariant(ZVariantMap()), false},
        {"null byte array in a variant", ZVariant::fromValue(ZVariant(ZByteArray())), true},
        {"byte array in a variant", ZVariant::fromValue(ZVariant(ZByteArray("x"))), false},
        {"null object pointer", ZVariant::fromValue(static_cast<ZObject *>(nullptr)), false},
        {"null character", ZVariant(ZChar()), true},
        {"origin point", ZVariant(ZPoint(0, 0)), true},
        {"point", ZVariant(ZPoint(0, 1)), false},
        {"empty rect of size 0", ZVariant(ZRect(3, 3, 0, 0)), true},
        {"floating size 0", ZVariant(ZSizeF(0, 0)), true},
        {"floating size", ZVariant(ZSizeF(1e-13, 0)), false},
        {"invalid", ZVariant(), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.isNull(), c.null) << c.what;
}

TEST(ZVariantEquality, SameTypeRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ZVariant(nan) == ZVariant(nan));
    EXPECT_TRUE(ZVariant(0.0) == ZVariant(-0.0));
    EXPECT_TRUE(ZVariant() == ZVariant());

    ZVariantMap m1;
    m1.insert("a", 1);
    m1.insert("b", ZString("x"));
    ZVariantMap m2;
    m2.insert("b", ZString("x"));
    m2.insert("a", 1);
    EXPECT_TRUE(ZVariant(m1) == ZVariant(m2));
    m2.insert("c", 1);
    EXPECT_FALSE(ZVariant(m1) == ZVariant(m2));
    m2.remove("c");
    m2.insert("a", 2);
    EXPECT_FALSE(ZVariant(m1) == ZVariant(m2));

    ZVariantList l1;
    l1 << ZVariant(1) << ZVariant(ZString("two"));
    ZVariantList l2 = l1;
    EXPECT_TRUE(ZVariant(l1) == ZVariant(l2));
    l2[1] = ZVariant(ZString("three"));
    EXPECT_FALSE(ZVariant(l1) == ZVariant(l2));

    ZVariantHash h1;
    h1.insertMulti("k", 1);
    h1.insertMulti("k", 2);
    h1.insert("z", 3);
    ZVariantHash h2;
    h2.insert("z", 3);
    h2.insertMulti("k", 1);
    h2.insertMulti("k", 2);
    EXPECT_TRUE(ZVariant(h1) == ZVariant(h2));
    ZVariantHash h3;
    h3.insert("z", 3);
    h3.insertMulti("k", 2);
    h3.insertMulti("k", 1);
    EXPECT_FALSE(ZVariant(h1) == ZVariant(h3));

    EXPECT_TRUE(ZVariant::fromValue(ZVariant(5)) == ZVariant::fromValue(ZVariant(5.0)));

    // Floating rectangles and sizes compare each field fuzzily; zero equals only zero.
    EXPECT_TRUE(ZVariant(ZRectF(0, 0, 1, 1)) == ZVariant(ZRectF(0, 0, 1 + 1e-13, 1)));
    EXPECT_FALSE(ZVariant(ZRectF(0, 0, 0, 0)) == ZVariant(ZRectF(1e-300, 0, 0, 0)));
    EXPECT_TRUE(ZVariant(ZSizeF(2, 3)) == ZVariant(ZSizeF(2, 3 + 1e-13)));
    EXPECT_FALSE(ZVariant(ZSizeF(2, 3)) == ZVariant(ZSizeF(2, 3.001)));
    EXPECT_TRUE(ZVariant(ZRect(1, 2, 3, 4)) == ZVariant(ZRect(1, 2, 3, 4)));
    EXPECT_FALSE(ZVariant(ZRect(1, 2, 3, 4)) == ZVariant(ZRect(1, 2, 3, 5)));
}

} // namespace

namespace {

// A widgets-library handler: holds the id's value as an int and counts its calls. Slot 2
// serves only id 121, which no other test in this program uses.
struct WidgetsHandlerCalls
{
    static int constructs;
    static int clears;
};
int WidgetsHandlerCalls::constructs = 0;
int WidgetsHandlerCalls::clears = 0;

void widgetsConstruct(ZVariant::Private *d, const void *copy)
{
    ++WidgetsHandlerCalls::constructs;
    d->data.i = copy ? *static_cast<const int *>(copy) : -1;
    d->is_shared = false;
}
void widgetsClear(ZVariant::Private *) { ++WidgetsHandlerCalls::clears; }
bool widgetsIsNull(const ZVariant::Private *d) { return d->data.i < 0; }
bool widgetsCompare(const ZVariant::Private *a, const ZVariant::Private *b)
{
    return a->data.i == b->data.i;
}
bool widgetsConvert(const ZVariant::Private *d, int t, void *result, bool *ok)
{
    if (t != ZMetaType::Int)
        return zcoreVariantHandler()->convert(d, t, result, ok);
    *static_cast<int *>(result) = d->data.i * 10;
    return true;
}

const ZVariant::Handler widgetsHandler = {
    widgetsConstruct, widgetsClear, widgetsIsNull, nullptr, nullptr,
    widgetsCompare, widgetsConvert, nullptr, nullptr};

TEST(ZVariantHandlers, InstalledLibraryHandlerServesItsIds)
{
    const int sizePolicy = ZMetaType::ZSizePolicy;
    EXPECT_EQ(ZVariant(sizePolicy, nullptr).userType(), sizePolicy);

    ZVariantPrivate::registerHandler(2, &widgetsHandler);
    {
        const int value = 4;
        ZVariant a(sizePolicy, &value);
        EXPECT_EQ(WidgetsHandlerCalls::constructs, 1);
        EXPECT_FALSE(a.isNull());
        EXPECT_TRUE(ZVariant(ZVariant::Type(sizePolicy)).isNull());
        ZVariant b = a;
        EXPECT_EQ(WidgetsHandlerCalls::constructs, 3);
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.toInt(), 40);
    }
    EXPECT_EQ(WidgetsHandlerCalls::clears, WidgetsHandlerCalls::constructs);

    // A library handler that falls back to the core for its own id gets an invalid variant.
    ZVariant::Private record = ZVariant::Private();
    record.type = uint(sizePolicy);
    zcoreVariantHandler()->construct(&record, nullptr);
    EXPECT_EQ(record.type, 0u);
}

} // namespace
