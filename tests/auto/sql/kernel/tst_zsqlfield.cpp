#include "sql/kernel/zsqlfield.h"

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

TEST(ZSqlField, DefaultFieldIsInvalidWithInitialAttributes)
{
    ZSqlField f;
    EXPECT_FALSE(f.isValid());
    EXPECT_TRUE(f.name().isEmpty());
    EXPECT_TRUE(f.isGenerated());
    EXPECT_FALSE(f.isReadOnly());
    EXPECT_FALSE(f.isAutoValue());
    EXPECT_EQ(f.requiredStatus(), ZSqlField::Unknown);
    EXPECT_EQ(f.length(), -1);
    EXPECT_EQ(f.precision(), -1);
    EXPECT_EQ(f.typeID(), -1);
    EXPECT_TRUE(f.isNull());
    EXPECT_FALSE(f.defaultValue().isValid());
}

TEST(ZSqlField, ReadOnlyFieldIgnoresWritesUntilCleared)
{
    ZSqlField f(L("n"), ZVariant::Int);
    f.setValue(5);
    f.setReadOnly(true);
    f.setValue(6);
    f.clear();
    EXPECT_EQ(f.value().toInt(), 5);
    f.setReadOnly(false);
    f.setValue(6);
    EXPECT_EQ(f.value().toInt(), 6);
    f.clear();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(f.value().userType(), int(ZVariant::Int));
}

TEST(ZSqlField, EqualityIgnoresTypeIdButNotNameCase)
{
    ZSqlField a(L("name"), ZVariant::String);
    ZSqlField b(L("name"), ZVariant::String);
    b.setSqlType(17);
    EXPECT_TRUE(a == b);
    ZSqlField c(L("NAME"), ZVariant::String);
    EXPECT_TRUE(a != c);
    b.setValue(L("x"));
    EXPECT_FALSE(a == b);
    ZSqlField d(L("name"), ZVariant::String);
    d.setAutoValue(true);
    EXPECT_FALSE(a == d);
}

TEST(ZSqlField, SetTypeKeepsValidValueAndRetypesInvalidOne)
{
    ZSqlField f(L("a"), ZVariant::String);
    f.setValue(L("text"));
    f.setType(ZVariant::Int);
    EXPECT_EQ(f.type(), ZVariant::Int);
    EXPECT_EQ(f.value().userType(), int(ZVariant::String));

    ZSqlField g;
    g.setType(ZVariant::Int);
    EXPECT_TRUE(g.isValid());
    EXPECT_TRUE(g.value().isNull());
    EXPECT_EQ(g.value().userType(), int(ZVariant::Int));
}

TEST(ZSqlField, CopiesAreIndependentAfterAChange)
{
    ZSqlField a(L("a"), ZVariant::Int);
    a.setLength(4);
    ZSqlField b = a;
    b.setName(L("b"));
    b.setLength(8);
    b.setValue(3);
    EXPECT_EQ(a.name(), L("a"));
    EXPECT_EQ(a.length(), 4);
    EXPECT_TRUE(a.isNull());
    ZSqlField c(L("c"));
    c = b;
    EXPECT_EQ(c.name(), L("b"));
    EXPECT_EQ(c.value().toInt(), 3);
}

ZString debugText(const ZSqlField &f)
{
    ZString s;
    ZDebug(&s) << f;
    return s;
}

TEST(ZSqlField, DebugOutputListsKnownAttributesOnly)
{
    ZSqlField f(L("id"), ZVariant::Int);
    f.setLength(10);
    f.setRequired(true);
    f.setDefaultValue(0);
    // The variant writer turns spacing back on, so the closing quote is spaced.
    const ZString expected = L("ZSqlField(\"id\", ") + L(ZMetaType::typeName(ZVariant::Int))
        + L(", length: 10, required: yes, generated: yes, auto-value: \"ZVariant(int, 0) \" )");
    EXPECT_EQ(debugText(f).trimmed(), expected);
    f.setDefaultValue(ZVariant());
    f.setRequiredStatus(ZSqlField::Unknown);
    EXPECT_EQ(debugText(f).trimmed(), L("ZSqlField(\"id\", ") + L(ZMetaType::typeName(ZVariant::Int))
                                          + L(", length: 10, generated: yes)"));

    ZSqlField plain(L("x"), ZVariant::String);
    plain.setGenerated(false);
    plain.setSqlType(3);
    EXPECT_EQ(debugText(plain).trimmed(), L("ZSqlField(\"x\", ") + L(ZMetaType::typeName(ZVariant::String))
                                              + L(", generated: no, typeID: 3)"));
}

} // namespace
