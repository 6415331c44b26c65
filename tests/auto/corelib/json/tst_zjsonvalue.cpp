// JSON values, objects and arrays: reading, editing with copy on write, waste and
// compaction, equality and variant conversions.

#include "jsonhelpers.h"

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using JsonTest::wasteOf;

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

ZJsonArray numbers(int n)
{
    ZJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(i);
    return a;
}

ZJsonObject members(int n)
{
    ZJsonObject o;
    for (int i = 0; i < n; ++i)
        o.insert(ZString::number(i), i);
    return o;
}

// A parsed-style empty array: 12-byte record with tableOffset 0.
ZJsonArray emptyArrayFromBinary()
{
    JsonTest::Block b;
    b.header().u32(12).u32(0).u32(0);
    return ZJsonDocument::fromBinaryData(b.toByteArray()).array();
}

} // namespace

TEST(ZJsonValue, ConversionsGiveTheValueOnlyForItsOwnKind)
{
    struct Case { const char *name; ZJsonValue v; int asInt; double asDouble; bool asBool; };
    const Case cases[] = {
        {"3.7", 3.7, 7, 3.7, false},
        {"3.0", 3.0, 3, 3.0, false},
        {"3e9", 3e9, 7, 3e9, false},
        {"-2147483648", -2147483648.0, -2147483648, -2147483648.0, false},
        {"2147483648", 2147483648.0, 7, 2147483648.0, false},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 7, 0, false},
        {"string", L("5"), 7, 2.5, false},
        {"true", true, 7, 2.5, true},
        {"null", ZJsonValue(), 7, 2.5, false},
        {"int64", ZJsonValue(zint64(1) << 40), 7, 1099511627776.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.toInt(7), c.asInt);
        if (c.v.isDouble() && std::isnan(c.v.toDouble()))
            EXPECT_TRUE(std::isnan(c.v.toDouble(2.5)));
        else
            EXPECT_EQ(c.v.toDouble(2.5), c.asDouble);
        EXPECT_EQ(c.v.toBool(false), c.asBool);
    }
    EXPECT_EQ(ZJsonValue(L("text")).toString(L("d")), L("text"));
    EXPECT_EQ(ZJsonValue(1).toString(L("d")), L("d"));
    EXPECT_EQ(ZJsonValue("\xc3\xa9").toString(), ZString(ZChar(0xe9)));
    EXPECT_EQ(ZJsonValue(ZLatin1String("\xe9")).toString(), ZString(ZChar(0xe9)));
    // An array value without a record gives the default, not an empty array.
    ZJsonArray def;
    def.append(1);
    EXPECT_EQ(ZJsonValue(ZJsonValue::Array).toArray(def).size(), 1);
    EXPECT_EQ(ZJsonValue(ZJsonValue::Array).toArray().size(), 0);
    EXPECT_EQ(ZJsonValue(1).toObject(members(2)).size(), 2);
}

TEST(ZJsonValue, EqualityFollowsKindAndRecord)
{
    EXPECT_EQ(ZJsonValue(), ZJsonValue(ZJsonValue::Null));
    EXPECT_NE(ZJsonValue(), ZJsonValue(ZJsonValue::Undefined));
    EXPECT_EQ(ZJsonValue(ZJsonValue::Undefined), ZJsonValue(ZJsonValue::Undefined));
    EXPECT_EQ(ZJsonValue(0.0), ZJsonValue(-0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(ZJsonValue(nan), ZJsonValue(nan));
    EXPECT_NE(ZJsonValue(1), ZJsonValue(true));
    EXPECT_EQ(ZJsonValue(L("a")), ZJsonValue("a"));
    // One side without a record: the values differ while the containers are equal.
    const ZJsonArray parsedEmpty = emptyArrayFromBinary();
    EXPECT_NE(ZJsonValue(ZJsonArray()), ZJsonValue(parsedEmpty));
    EXPECT_EQ(ZJsonArray(), parsedEmpty);
    EXPECT_EQ(ZJsonValue(ZJsonArray()), ZJsonValue(ZJsonArray()));
    EXPECT_EQ(ZJsonValue(numbers(3)), ZJsonValue(numbers(3)));
    EXPECT_NE(ZJsonValue(numbers(3)), ZJsonValue(numbers(4)));
    EXPECT_EQ(ZJsonObject(), ZJsonObject());
    EXPECT_EQ(members(3), members(3));
    ZJsonObject other = members(3);
    other.insert(L("1"), L("x"));
    EXPECT_NE(members(3), other);
}

TEST(ZJsonValue, CopiesAndSelfAssignmentKeepTheirContent)
{
    ZJsonValue s(L("kept text"));
    const ZJsonValue &alias = s;
    s = alias;
    EXPECT_EQ(s.toString(), L("kept text"));
    ZJsonValue o(members(3));
    o = ZJsonValue(o);
    EXPECT_EQ(o.toObject().size(), 3);
    ZJsonValue v = s;
    s = ZJsonValue(1);
    EXPECT_EQ(v.toString(), L("kept text"));
    // A value read out of a container keeps the block alive on its own.
    ZJsonValue inner;
    {
        ZJsonObject outer;
        outer.insert(L("in"), members(2));
        inner = outer.value(L("in"));
    }
    EXPECT_EQ(inner.toObject().value(L("1")).toInt(), 1);
}

TEST(ZJsonObject, LookupsOfMissingMembersAreUndefined)
{
    ZJsonObject o;
    EXPECT_TRUE(o.value(L("a")).isUndefined());
    EXPECT_TRUE(o.take(L("a")).isUndefined());
    // The non-const operator[] adds a null member even when the reference is only read.
    EXPECT_TRUE(o[L("a")].isNull());
    EXPECT_EQ(o.size(), 1);
    EXPECT_TRUE(o.value(L("a")).isNull());

    ZJsonObject p;
    EXPECT_TRUE(static_cast<const ZJsonObject &>(p)[L("a")].isUndefined());
    EXPECT_EQ(p.size(), 0);
    p.insert(L("a"), 1);
    p.remove(L("a"));
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(JsonTest::viewOf(p).d != nullptr, true);
    EXPECT_TRUE(p.value(L("a")).isUndefined());
    EXPECT_FALSE(p.contains(L("a")));
    EXPECT_TRUE(p.find(L("a")) == p.end());
    EXPECT_TRUE(p.constFind(L("a")) == p.constEnd());
}

TEST(ZJsonObject, InsertingKeepsKeysSortedAndUnique)
{
    ZJsonObject o;
    o.insert(L("b"), 1);
    o.insert(L("a"), 2);
    o.insert(L("c"), 3);
    EXPECT_EQ(o.keys(), ZStringList() << L("a") << L("b") << L("c"));
    EXPECT_EQ(wasteOf(o), 0);
    o.insert(L("b"), L("two"));
    EXPECT_EQ(o.size(), 3);
    EXPECT_EQ(o.value(L("b")).toString(), L("two"));
    EXPECT_EQ(wasteOf(o), 1);
    // Undefined under an existing key removes the member.
    const ZJsonObject::iterator it = o.insert(L("a"), ZJsonValue(ZJsonValue::Undefined));
    EXPECT_TRUE(it == o.end());
    EXPECT_EQ(o.keys(), ZStringList() << L("b") << L("c"));
    // insert returns the member's position.
    const ZJsonObject::iterator at = o.insert(L("bb"), true);
    EXPECT_EQ(at.key(), L("bb"));
    EXPECT_TRUE((*at).toBool());
}

TEST(ZJsonObject, EditsThroughOneCopyNeverShowInAnother)
{
    const ZJsonObject original = members(4);
    ZJsonObject copy = original;
    copy.insert(L("0"), L("changed"));
    copy.remove(L("1"));
    copy[L("2")] = true;
    for (ZJsonObject::iterator it = copy.begin(); it != copy.end(); ++it) {
        if (it.key() == L("3"))
            it.value() = ZJsonValue(L("via iterator"));
    }
    EXPECT_EQ(original, members(4));
    EXPECT_EQ(copy.value(L("0")).toString(), L("changed"));
    EXPECT_FALSE(copy.contains(L("1")));
    EXPECT_TRUE(copy.value(L("2")).toBool());
    EXPECT_EQ(copy.value(L("3")).toString(), L("via iterator"));

    // erase on a detached object returns the same position, now the next member.
    ZJsonObject e = original;
    ZJsonObject::iterator it = e.find(L("1"));
    it = e.erase(it);
    EXPECT_EQ(it.key(), L("2"));
    EXPECT_EQ(e.size(), 3);
    EXPECT_EQ(original.size(), 4);
}

TEST(ZJsonObject, ATakenValueOutlivesLaterEdits)
{
    ZJsonObject o;
    o.insert(L("inner"), members(3));
    o.insert(L("s"), L("text"));
    const ZJsonValue taken = o.take(L("inner"));
    for (int i = 0; i < 100; ++i)
        o.insert(L("x"), i); // waste, compactions, reallocations
    EXPECT_EQ(taken.toObject(), members(3));
    EXPECT_EQ(o.keys(), ZStringList() << L("s") << L("x"));
}

TEST(ZJsonObject, ANestedObjectIsEditedAsItsOwnRoot)
{
    // The nested object becomes the only handle on the outer block; its edits and the
    // compaction they trigger must stay the nested object's.
    ZJsonObject inner;
    {
        ZJsonObject outer;
        outer.insert(L("before"), 1);
        outer.insert(L("inner"), members(80));
        outer.insert(L("zafter"), 2);
        inner = outer.value(L("inner")).toObject();
    }
    for (int i = 0; i < 60; ++i)
        inner.remove(ZString::number(i));
    EXPECT_EQ(inner.size(), 20);
    EXPECT_FALSE(inner.contains(L("before")));
    EXPECT_EQ(inner.value(L("79")).toInt(), 79);
    EXPECT_EQ(inner.keys().first(), L("60"));
}

TEST(ZJsonObject, WasteIsCompactedAtTheThreshold)
{
    ZJsonObject o = members(10);
    for (int i = 1; i <= 32; ++i)
        o.insert(L("5"), i);
    EXPECT_EQ(wasteOf(o), 32);
    o.insert(L("5"), 33);
    EXPECT_EQ(wasteOf(o), 0);
    EXPECT_EQ(o.value(L("5")).toInt(), 33);
    EXPECT_EQ(o.size(), 10);
    // The compacted record holds exactly the live members.
    const ZJsonObject fresh = [] {
        ZJsonObject f = members(10);
        f.insert(L("5"), 33);
        return f;
    }();
    EXPECT_EQ(ZJsonDocument(o).toBinaryData(), ZJsonDocument(fresh).toBinaryData());
}

TEST(ZJsonArray, WasteIsCompactedAtTheThreshold)
{
    ZJsonArray replaced = numbers(100);
    for (int i = 0; i < 49; ++i)
        replaced.replace(i, -i);
    EXPECT_EQ(wasteOf(replaced), 49);
    replaced.replace(49, -49);
    EXPECT_EQ(wasteOf(replaced), 0);

    ZJsonArray removed = numbers(100);
    for (int i = 0; i < 32; ++i)
        removed.removeAt(0);
    EXPECT_EQ(wasteOf(removed), 32);
    removed.removeAt(0);
    EXPECT_EQ(wasteOf(removed), 0);
    EXPECT_EQ(removed.size(), 67);
    EXPECT_EQ(removed.first().toInt(), 33);
    EXPECT_EQ(removed.last().toInt(), 99);
}

TEST(ZJsonArray, InsertRemoveAndReadAtTheEdges)
{
    ZJsonArray a;
    EXPECT_TRUE(a.at(0).isUndefined());
    EXPECT_TRUE(a.first().isUndefined());
    EXPECT_TRUE(a.last().isUndefined());
    EXPECT_TRUE(a.takeAt(0).isUndefined());
    a.removeAt(3); // nothing
    EXPECT_EQ(a.size(), 0);

    a.append(2);
    a.prepend(L("first"));
    a.insert(1, 1.5);
    a << true;
    a += ZJsonValue(ZJsonValue::Undefined); // stored as null
    a.push_back(members(1));
    a.push_front(ZJsonValue());
    ASSERT_EQ(a.size(), 7);
    EXPECT_TRUE(a.at(0).isNull());
    EXPECT_EQ(a.at(1).toString(), L("first"));
    EXPECT_EQ(a.at(2).toDouble(), 1.5);
    EXPECT_EQ(a.at(3).toInt(), 2);
    EXPECT_TRUE(a.at(4).toBool());
    EXPECT_TRUE(a.at(5).isNull());
    EXPECT_EQ(a.at(6).toObject(), members(1));
    EXPECT_TRUE(a.at(7).isUndefined());
    EXPECT_TRUE(a.at(-1).isUndefined());
    EXPECT_TRUE(a.contains(2));
    EXPECT_FALSE(a.contains(3));

    const ZJsonArray b = a + ZJsonValue(L("tail"));
    EXPECT_EQ(b.size(), 8);
    EXPECT_EQ(a.size(), 7);
    EXPECT_EQ(a.takeAt(1).toString(), L("first"));
    a.pop_front();
    a.pop_back();
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a.first().toDouble(), 1.5);
    a[0] = ZJsonValue(L("via ref"));
    EXPECT_EQ(a.at(0).toString(), L("via ref"));
    a[1] = a[0];
    EXPECT_EQ(a.at(1).toString(), L("via ref"));
    EXPECT_EQ(b.at(2).toDouble(), 1.5);

    int sum = 0;
    const ZJsonArray five = numbers(5);
    for (ZJsonArray::const_iterator it = five.constBegin(); it != five.constEnd(); ++it)
        sum += (*it).toInt();
    for (const ZJsonValue &v : five)
        sum += v.toInt();
    EXPECT_EQ(sum, 20);
    ZJsonArray c = five;
    ZJsonArray::iterator it = c.begin() + 1;
    it = c.erase(it);
    EXPECT_EQ((*it).toInt(), 2);
    c.insert(c.begin(), L("head"));
    EXPECT_EQ(c.at(0).toString(), L("head"));
    EXPECT_EQ(five, numbers(5));
}

TEST(ZJsonArray, AContainerWithWasteIsStoredCompacted)
{
    ZJsonObject wasteful = members(4);
    wasteful.insert(L("1"), L("replaced"));
    wasteful.remove(L("2"));
    ASSERT_EQ(wasteOf(wasteful), 2);
    const ZJsonObject shared = wasteful; // the stored copy must not touch this one

    ZJsonObject clean;
    clean.insert(L("0"), 0);
    clean.insert(L("1"), L("replaced"));
    clean.insert(L("3"), 3);
    ZJsonArray a;
    a.append(wasteful);
    ZJsonArray b;
    b.append(clean);
    EXPECT_EQ(ZJsonDocument(a).toBinaryData(), ZJsonDocument(b).toBinaryData());
    EXPECT_EQ(wasteOf(shared), 2);
    EXPECT_EQ(shared, clean);
}

TEST(ZJsonVariant, FromVariantByType)
{
    struct Case { const char *name; ZVariant v; ZJsonValue expected; };
    ZVariantMap map;
    map.insert(L("b"), ZVariant(true));
    map.insert(L("a"), ZVariant(1.5));
    ZVariantList list;
    list << ZVariant(L("x")) << ZVariant() << ZVariant(ZStringList() << L("y"));
    ZJsonObject mapped;
    mapped.insert(L("a"), 1.5);
    mapped.insert(L("b"), true);
    ZJsonArray listed;
    listed.append(L("x"));
    listed.append(ZJsonValue());
    listed.append(ZJsonArray::fromStringList(ZStringList() << L("y")));
    const Case cases[] = {
        {"invalid", ZVariant(), ZJsonValue()},
        {"bool", ZVariant(true), ZJsonValue(true)},
        {"int", ZVariant(-3), ZJsonValue(-3)},
        {"uint", ZVariant(3u), ZJsonValue(3)},
        {"long long", ZVariant(zlonglong(1) << 40), ZJsonValue(double(zlonglong(1) << 40))},
        {"unsigned long long", ZVariant(zulonglong(18446744073709551615ull)), ZJsonValue(18446744073709551615.0)},
        {"float", ZVariant(0.5f), ZJsonValue(0.5)},
        {"string", ZVariant(L("s")), ZJsonValue(L("s"))},
        {"empty string", ZVariant(ZString()), ZJsonValue(L(""))},
        {"char", ZVariant(ZChar('c')), ZJsonValue(L("c"))},
        {"byte array", ZVariant(ZByteArray("bytes")), ZJsonValue(L("bytes"))},
        {"empty byte array", ZVariant(ZByteArray()), ZJsonValue()},
        {"string list", ZVariant(ZStringList() << L("p") << L("q")),
         ZJsonValue(ZJsonArray::fromStringList(ZStringList() << L("p") << L("q")))},
        {"variant list", ZVariant(list), ZJsonValue(listed)},
        {"variant map", ZVariant(map), ZJsonValue(mapped)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZJsonValue v = ZJsonValue::fromVariant(c.v);
        EXPECT_EQ(v.type(), c.expected.type());
        EXPECT_EQ(v, c.expected);
    }
}

TEST(ZJsonVariant, ToVariantAndBack)
{
    ZJsonObject o;
    o.insert(L("n"), 2);
    o.insert(L("s"), L("t"));
    o.insert(L("l"), numbers(2));
    o.insert(L("z"), ZJsonValue());
    const ZVariantMap m = o.toVariantMap();
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m.value(L("n")).userType(), int(ZMetaType::Double));
    EXPECT_EQ(m.value(L("n")).toDouble(), 2.0);
    EXPECT_EQ(m.value(L("s")).toString(), L("t"));
    EXPECT_EQ(m.value(L("l")).toList().size(), 2);
    EXPECT_FALSE(m.value(L("z")).isValid());
    EXPECT_EQ(ZJsonObject::fromVariantMap(m).value(L("l")), ZJsonValue(numbers(2)));
    EXPECT_EQ(ZJsonValue(ZJsonValue::Array).toVariant().userType(), int(ZMetaType::ZVariantList));
    EXPECT_EQ(ZJsonValue(ZJsonValue::Object).toVariant().userType(), int(ZMetaType::ZVariantMap));
    EXPECT_FALSE(ZJsonValue(ZJsonValue::Undefined).toVariant().isValid());
    EXPECT_EQ(ZJsonValue(true).toVariant().userType(), int(ZMetaType::Bool));
    EXPECT_EQ(numbers(3).toVariantList().size(), 3);
    EXPECT_EQ(o.toVariantMap().keys(), (ZList<ZString>() << L("l") << L("n") << L("s") << L("z")));
}

TEST(ZJsonVariant, JsonTypesAreBuiltInMetaTypes)
{
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZJsonValue), int(sizeof(ZJsonValue)));
    const ZJsonObject o = members(2);
    void *copy = ZMetaType::create(ZMetaType::ZJsonObject, &o);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*static_cast<ZJsonObject *>(copy), o);
    ZMetaType::destroy(ZMetaType::ZJsonObject, copy);
    const ZJsonValue v(L("held"));
    const ZVariant var(ZMetaType::ZJsonValue, &v);
    EXPECT_EQ(var.userType(), int(ZMetaType::ZJsonValue));
    const ZVariant varCopy = var;
    EXPECT_EQ(static_cast<const ZJsonValue *>(varCopy.constData())->toString(), L("held"));
}
