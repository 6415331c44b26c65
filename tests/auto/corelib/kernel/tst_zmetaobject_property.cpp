#include "zmetacall_testclasses.h"

#include "corelib/kernel/zvariant.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

namespace {

ZMetaProperty prop(const char *name)
{
    const ZMetaObject &mo = Target::staticMetaObject;
    return mo.property(mo.indexOfProperty(name));
}

} // namespace

TEST(ZMetaPropertyAccess, ReadWriteResetThroughTheObjectsDispatch)
{
    Target t;
    const ZMetaProperty number = prop("number");
    ASSERT_TRUE(number.isValid());
    EXPECT_EQ(number.type(), int(ZMetaType::Int));

    t.m_number = 7;
    const ZVariant v = number.read(&t);
    EXPECT_EQ(v.userType(), int(ZMetaType::Int));
    EXPECT_EQ(v.toInt(), 7);

    EXPECT_TRUE(number.write(&t, ZVariant(12)));
    EXPECT_EQ(t.m_number, 12);
    // A string that converts is converted; one that does not is refused.
    EXPECT_TRUE(number.write(&t, ZVariant(ZString::fromLatin1("31"))));
    EXPECT_EQ(t.m_number, 31);

    EXPECT_TRUE(number.reset(&t));
    EXPECT_EQ(t.m_number, 42);
    EXPECT_FALSE(prop("fixed").reset(&t)); // not resettable
    EXPECT_FALSE(number.reset(nullptr));
    EXPECT_FALSE(prop("fixed").write(&t, ZVariant(1))); // read-only
    EXPECT_FALSE(ZMetaProperty().write(&t, ZVariant(1)));
    EXPECT_FALSE(ZMetaProperty().read(&t).isValid());
    EXPECT_FALSE(number.read(nullptr).isValid());
}

TEST(ZMetaPropertyAccess, ObjectNameOfEveryObject)
{
    ZObject o;
    const ZMetaProperty p = ZObject::staticMetaObject.property(ZObject::staticMetaObject.indexOfProperty("objectName"));
    EXPECT_TRUE(p.write(&o, ZVariant(5)));
    EXPECT_EQ(o.objectName(), ZString::fromLatin1("5"));
    const ZVariant v = p.read(&o);
    EXPECT_EQ(v.userType(), int(ZMetaType::ZString));
    EXPECT_EQ(v.toString(), ZString::fromLatin1("5"));
}

TEST(ZMetaPropertyAccess, EnumerationPropertiesTakeKeysAndInts)
{
    Target t;
    const ZMetaProperty level = prop("level");
    ASSERT_TRUE(level.isEnumType());
    EXPECT_FALSE(level.isFlagType());
    EXPECT_EQ(level.type(), int(ZMetaType::Int));

    struct Case { ZVariant value; bool ok; Target::Level after; };
    const Case cases[] = {
        { ZVariant(ZString::fromLatin1("High")), true, Target::High },
        { ZVariant(ZString::fromLatin1("Nowhere")), false, Target::High }, // unchanged
        { ZVariant(5), true, Target::Mid },
        { ZVariant(ZString::fromLatin1("Target::Low")), true, Target::Low },
        { ZVariant(2.5), false, Target::Low }, // neither int nor the registered enumeration
    };
    for (const Case &c : cases) {
        EXPECT_EQ(level.write(&t, c.value), c.ok) << c.value.typeName();
        EXPECT_EQ(t.m_level, c.after) << c.value.typeName();
    }
    t.m_level = Target::Mid;
    EXPECT_EQ(level.read(&t).toInt(), 5);

    const ZMetaProperty sides = prop("sides");
    ASSERT_TRUE(sides.isFlagType());
    EXPECT_TRUE(sides.write(&t, ZVariant(ZString::fromLatin1("Left|Top"))));
    EXPECT_EQ(int(t.m_sides), 5);
    EXPECT_FALSE(sides.write(&t, ZVariant(ZString::fromLatin1("Left|Bottom"))));
    EXPECT_EQ(int(t.m_sides), 5);
}

TEST(ZMetaPropertyAccess, UnregisteredTypeIsNotRead)
{
    Target t;
    const ZMetaProperty opaque = prop("opaque");
    EXPECT_EQ(opaque.type(), int(ZMetaType::User));
    EXPECT_EQ(opaque.userType(), 0);
    WarningCapture warnings;
    EXPECT_FALSE(opaque.read(&t).isValid());
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0],
              "ZMetaProperty::read: Unable to handle unregistered datatype 'Opaque' for property 'Target::opaque'");
}

TEST(ZMetaPropertyAccess, QueriesAskTheObjectWhenGiven)
{
    Target t;
    const ZMetaProperty text = prop("text");
    // A designable function leaves the bit clear and the answer to each object.
    EXPECT_FALSE(text.isDesignable());
    t.designable = false;
    EXPECT_FALSE(text.isDesignable(&t));
    t.designable = true;
    EXPECT_TRUE(text.isDesignable(&t));
    EXPECT_TRUE(text.isScriptable(&t));
    EXPECT_FALSE(ZMetaProperty().isDesignable(&t));
}

TEST(ZMetaPropertyAccess, NotifySignal)
{
    const ZMetaProperty number = prop("number");
    EXPECT_EQ(number.notifySignal().methodSignature(), ZByteArray("numberChanged(int)"));
    EXPECT_EQ(prop("fixed").notifySignalIndex(), -1);
    EXPECT_FALSE(prop("fixed").notifySignal().isValid());
}
