#include "sql/kernel/zsqlrecord.h"

#include "corelib/io/zdebug.h"
#include "sql/kernel/zsqlfield.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

ZSqlRecord idName()
{
    ZSqlRecord r;
    r.append(ZSqlField(L("id"), ZVariant::Int));
    r.append(ZSqlField(L("name"), ZVariant::String));
    return r;
}

TEST(ZSqlRecord, LookupIgnoresCaseAndTakesNamesWhole)
{
    ZSqlRecord r = idName();
    EXPECT_EQ(r.indexOf(L("NAME")), 1);
    EXPECT_EQ(r.indexOf(L("t.name")), -1);
    r.append(ZSqlField(L("name"), ZVariant::Int));
    EXPECT_EQ(r.indexOf(L("name")), 1);
    r.append(ZSqlField(L("T.Name"), ZVariant::Int));
    EXPECT_EQ(r.indexOf(L("t.name")), 3);
    EXPECT_TRUE(r.contains(L("Id")));
    EXPECT_FALSE(r.contains(L("other")));
}

TEST(ZSqlRecord, BadPositionsAndNamesReadAsDefaults)
{
    const ZSqlRecord r = idName();
    ZSqlField f = r.field(5);
    EXPECT_TRUE(f.name().isEmpty());
    EXPECT_FALSE(f.isValid());
    EXPECT_TRUE(f.isGenerated());
    EXPECT_EQ(f.requiredStatus(), ZSqlField::Unknown);
    EXPECT_EQ(f.length(), -1);
    EXPECT_EQ(f.precision(), -1);
    EXPECT_FALSE(r.value(-1).isValid());
    EXPECT_FALSE(r.value(L("missing")).isValid());
    EXPECT_TRUE(r.isNull(L("missing")));
    EXPECT_TRUE(r.isGenerated(L("missing")));
    EXPECT_TRUE(r.fieldName(2).isEmpty());
}

TEST(ZSqlRecord, WritesAtBadPositionsChangeNothingAndKeepSharing)
{
    ZSqlRecord r = idName();
    r.setValue(0, 1);
    const ZSqlRecord copy = r;
    r.setValue(7, 3);
    r.setNull(7);
    r.setGenerated(7, false);
    r.replace(7, ZSqlField(L("z")));
    r.remove(7);
    r.insert(3, ZSqlField(L("z")));
    r.insert(-1, ZSqlField(L("z")));
    r.setValue(L("unknown"), 9);
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(r, copy);
    // A changed record compares field by field, so a shared one must still match.
    ZSqlRecord other = idName();
    other.setValue(0, 1);
    EXPECT_EQ(r, other);
}

TEST(ZSqlRecord, CopyIsUnchangedByWritesToTheOriginal)
{
    ZSqlRecord r = idName();
    ZSqlRecord copy = r;
    copy.setValue(L("name"), L("x"));
    copy.setGenerated(0, false);
    EXPECT_TRUE(r.isNull(1));
    EXPECT_TRUE(r.isGenerated(0));
    EXPECT_EQ(copy.value(1).toString(), L("x"));
    EXPECT_NE(r, copy);
    copy.remove(0);
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(copy.fieldName(0), L("name"));
}

TEST(ZSqlRecord, InsertReplaceAndClear)
{
    ZSqlRecord r = idName();
    r.insert(0, ZSqlField(L("first")));
    r.insert(3, ZSqlField(L("last")));
    EXPECT_EQ(r.fieldName(0), L("first"));
    EXPECT_EQ(r.fieldName(3), L("last"));
    ZSqlField repl(L("repl"), ZVariant::Int);
    repl.setValue(4);
    r.replace(1, repl);
    EXPECT_EQ(r.field(1), repl);
    r.clear();
    EXPECT_TRUE(r.isEmpty());
}

TEST(ZSqlRecord, ReadOnlyFieldsKeepValuesThroughRecordWrites)
{
    ZSqlRecord r;
    ZSqlField ro(L("ro"), ZVariant::Int);
    ro.setValue(1);
    ro.setReadOnly(true);
    r.append(ro);
    r.append(ZSqlField(L("rw"), ZVariant::Int));
    r.setValue(1, 2);
    r.setValue(0, 5);
    r.setNull(0);
    EXPECT_EQ(r.value(0).toInt(), 1);
    r.clearValues();
    EXPECT_EQ(r.value(0).toInt(), 1);
    EXPECT_TRUE(r.isNull(1));
}

TEST(ZSqlRecord, KeyValuesTakeValuesByName)
{
    ZSqlRecord row;
    row.append(ZSqlField(L("ID"), ZVariant::Int));
    row.append(ZSqlField(L("name"), ZVariant::String));
    row.setValue(0, 7);
    row.setValue(1, L("n"));
    ZSqlRecord keys;
    keys.append(ZSqlField(L("id"), ZVariant::Int));
    keys.append(ZSqlField(L("other"), ZVariant::Int));
    const ZSqlRecord kv = row.keyValues(keys);
    EXPECT_EQ(kv.count(), 2);
    EXPECT_EQ(kv.value(0).toInt(), 7);
    EXPECT_FALSE(kv.value(1).isValid());
    EXPECT_TRUE(keys.isNull(0));
}

TEST(ZSqlRecord, DebugOutputNumbersEachField)
{
    ZSqlRecord r = idName();
    r.append(ZSqlField(L("third"), ZVariant::Int));
    ZString s;
    ZDebug(&s) << r;
    EXPECT_TRUE(s.startsWith(L("ZSqlRecord( 3 )"))) << s.toStdString();
    EXPECT_TRUE(s.contains(L("\n \" 0:\" ZSqlField(\"id\""))) << s.toStdString();
    EXPECT_TRUE(s.contains(L("\" 1:\""))) << s.toStdString();
    EXPECT_TRUE(s.contains(L("\" 2:\""))) << s.toStdString();
}

} // namespace
