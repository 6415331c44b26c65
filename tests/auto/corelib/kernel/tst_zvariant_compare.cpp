// ZVariant equality and ordering across numeric, text, null, invalid and custom values.

#include "corelib/kernel/zvariant.h"

#include "corelib/kernel/zmetatype_p.h"
#include "corelib/text/zchar.h"

#include <gtest/gtest.h>

namespace {

struct Money
{
    zlonglong cents = 0;
    zlonglong pad = 0; // no padding bytes: values without a comparator compare bytewise
};

struct Blob
{
    int words[4] = {};
};

} // namespace

Z_DECLARE_METATYPE(Money)
Z_DECLARE_METATYPE(Blob)
Z_DECLARE_METATYPE(Blob *)

namespace {

struct OrderCase
{
    const char *name;
    ZVariant left;
    ZVariant right;
    bool equal;
    int order; // sign of compare; ignored for pairs compared by text magnitude
};

TEST(ZVariantCompare, AcrossNumericAndTextTypes)
{
    const OrderCase cases[] = {
        {"int 1 and double 1.0", ZVariant(1), ZVariant(1.0), true, 0},
        {"int 1 and ulonglong 1", ZVariant(1), ZVariant(zulonglong(1)), true, 0},
        {"int 3 and nearly 3", ZVariant(3), ZVariant(3.0000000000001), true, 0},
        {"tiny double and int 0", ZVariant(1e-300), ZVariant(0), false, 1},
        {"ulonglong max and -1", ZVariant(~zulonglong(0)), ZVariant(-1), true, 0},
        {"bool true and int 1", ZVariant(true), ZVariant(1), true, 0},
        {"int 2 and float 2.5", ZVariant(2), ZVariant(2.5f), false, -1},
        {"long and int", ZVariant::fromValue(long(1) << 40), ZVariant(1), false, 1},
        {"text 10 and int 10", ZVariant(ZString("10")), ZVariant(10), true, 0},
        {"int 10 and text 10", ZVariant(10), ZVariant(ZString("10")), true, 0},
        {"int 10 and text 9", ZVariant(10), ZVariant(ZString("9")), false, 1},
        {"text 9 and int 10", ZVariant(ZString("9")), ZVariant(10), false, 1},
        {"char and int", ZVariant(ZChar('A')), ZVariant(65), true, 0},
        {"text in other case", ZVariant(ZString("abc")), ZVariant(ZString("ABD")), false, -1},
        {"invalid and invalid", ZVariant(), ZVariant(), true, 0},
        {"invalid and int", ZVariant(), ZVariant(0), false, -1},
        {"null int and zero", ZVariant(ZVariant::Int), ZVariant(0), true, 0},
        {"null text and empty", ZVariant(ZString()), ZVariant(ZString("")), true, 0},
        {"double and text", ZVariant(2.5), ZVariant(ZString("2.5")), true, 0},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
        EXPECT_EQ(c.left < c.right, c.order < 0);
        EXPECT_EQ(c.left > c.right, c.order > 0);
        EXPECT_EQ(c.left <= c.right, c.order <= 0);
        EXPECT_EQ(c.left >= c.right, c.order >= 0);
    }
}

TEST(ZVariantCompare, OperandsStayUnchanged)
{
    const ZVariant text(ZString("10"));
    const ZVariant number(10);
    EXPECT_TRUE(number == text);
    EXPECT_EQ(text.userType(), int(ZMetaType::ZString));
    EXPECT_EQ(number.userType(), int(ZMetaType::Int));
}

// Orders money by cents and counts its calls.
struct MoneyComparator : ZoPrivate::AbstractComparatorFunction
{
    MoneyComparator() : AbstractComparatorFunction(&lessThan, &equals) {}
    static bool lessThan(const AbstractComparatorFunction *, const void *l, const void *r)
    {
        return static_cast<const Money *>(l)->cents < static_cast<const Money *>(r)->cents;
    }
    static bool equals(const AbstractComparatorFunction *, const void *l, const void *r)
    {
        return static_cast<const Money *>(l)->cents == static_cast<const Money *>(r)->cents;
    }
};

struct MoneyToLongLong : ZoPrivate::AbstractConverterFunction
{
    MoneyToLongLong() : AbstractConverterFunction(&run) {}
    static bool run(const AbstractConverterFunction *, const void *from, void *to)
    {
        *static_cast<zlonglong *>(to) = static_cast<const Money *>(from)->cents;
        return true;
    }
};

struct LongLongToMoney : ZoPrivate::AbstractConverterFunction
{
    LongLongToMoney() : AbstractConverterFunction(&run) {}
    static bool run(const AbstractConverterFunction *, const void *from, void *to)
    {
        static_cast<Money *>(to)->cents = *static_cast<const zlonglong *>(from);
        return true;
    }
};

Money money(zlonglong cents, zlonglong pad = 0)
{
    Money m;
    m.cents = cents;
    m.pad = pad;
    return m;
}

TEST(ZVariantCompare, CustomTypesThroughComparatorsAndConverters)
{
    // Without a comparator the bytes decide: a differing pad makes them unequal.
    EXPECT_TRUE(ZVariant::fromValue(money(5)) == ZVariant::fromValue(money(5)));
    EXPECT_FALSE(ZVariant::fromValue(money(5, 1)) == ZVariant::fromValue(money(5, 2)));

    static const MoneyComparator comparator;
    ASSERT_TRUE(ZMetaTypeFunctionAccess::registerComparator(&comparator, zTypeIdOf<Money>()));
    EXPECT_TRUE(ZVariant::fromValue(money(5, 1)) == ZVariant::fromValue(money(5, 2)));
    EXPECT_TRUE(ZVariant::fromValue(money(4)) < ZVariant::fromValue(money(5)));
    EXPECT_TRUE(ZVariant::fromValue(money(6)) > ZVariant::fromValue(money(5)));

    // A number meets money through the registered converter from zlonglong.
    EXPECT_FALSE(ZVariant::fromValue(money(7)) == ZVariant(zlonglong(7)));
    static const MoneyToLongLong toNumber;
    static const LongLongToMoney fromNumber;
    ASSERT_TRUE(ZMetaType::registerConverterFunction(&toNumber, zTypeIdOf<Money>(),
                                                     ZMetaType::LongLong));
    ASSERT_TRUE(ZMetaType::registerConverterFunction(&fromNumber, ZMetaType::LongLong,
                                                     zTypeIdOf<Money>()));
    EXPECT_TRUE(ZVariant::fromValue(money(7, 3)) == ZVariant(zlonglong(7)));
    EXPECT_TRUE(ZVariant(zlonglong(7)) == ZVariant::fromValue(money(7, 3)));
    EXPECT_TRUE(ZVariant::fromValue(money(8)) > ZVariant(zlonglong(7)));
    ZMetaType::unregisterConverterFunction(zTypeIdOf<Money>(), ZMetaType::LongLong);
    ZMetaType::unregisterConverterFunction(ZMetaType::LongLong, zTypeIdOf<Money>());
}

TEST(ZVariantCompare, CustomValuesWithoutComparator)
{
    Blob a;
    a.words[3] = 1;
    Blob b = a;
    EXPECT_TRUE(ZVariant::fromValue(a) == ZVariant::fromValue(b));
    b.words[3] = 2;
    EXPECT_FALSE(ZVariant::fromValue(a) == ZVariant::fromValue(b));

    const int blobId = zTypeIdOf<Blob>();
    EXPECT_TRUE(ZVariant(ZVariant::Type(blobId)) == ZVariant(ZVariant::Type(blobId)));

    // Pointer types compare the pointers, not what they point at.
    Blob *pa = &a;
    Blob *pb = &b;
    EXPECT_TRUE(ZVariant::fromValue(pa) == ZVariant::fromValue(pa));
    EXPECT_FALSE(ZVariant::fromValue(pa) == ZVariant::fromValue(pb));
}

TEST(ZVariantCompare, UnrelatedTypesOrderByText)
{
    const ZVariant list(ZVariantList() << ZVariant(1));
    const ZVariant text(ZString("b"));
    EXPECT_FALSE(list == text);
    // Neither converts to the other: the texts ("" and "b") decide.
    EXPECT_LT(list.toString().compare(text.toString()), 0);
    EXPECT_TRUE(list < text);
}

} // namespace
