// The builder writes the same tables as the generator for the same class description.

#include "zmetaobjectbuilder_testclass.h"

#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/kernel/zmetaobjectbuilder_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter
{
    void operator()(ZMetaObject *m) const { std::free(m); }
};
using BuiltRecord = std::unique_ptr<ZMetaObject, FreeDeleter>;

std::string str(const ZMetaObject *mo, uint index)
{
    return std::string(static_cast<const char *>(mo->d.stringdata[index].data()),
                       size_t(mo->d.stringdata[index].size));
}

std::string typeWord(const ZMetaObject *mo, uint word)
{
    if (word & ZMetaTypeUnresolved)
        return "t:" + str(mo, word & ~ZMetaTypeUnresolved);
    return "id:" + std::to_string(word);
}

// Bits that only the generator sets (it resolves them per object); the builder has no setter.
const uint generatorOnlyPropertyBits = PropResolveDesignable | PropResolveScriptable | PropResolveStored
    | PropResolveEditable | PropResolveUser;

// Every field of the tables in reading order, string indexes replaced by their texts and
// positions left out, so that two writers that place blocks differently compare equal.
std::vector<std::string> canonical(const ZMetaObject *mo)
{
    const uint *data = mo->d.data;
    const ZMetaObjectPrivate *h = ZMetaObjectPrivate::get(mo);
    std::vector<std::string> out;
    auto add = [&](const std::string &field, const std::string &value) { out.push_back(field + "=" + value); };
    add("revision", std::to_string(h->revision));
    add("class", str(mo, uint(h->className)));
    add("flags", std::to_string(h->flags));
    add("signals", std::to_string(h->signalCount));
    for (int i = 0; i < h->classInfoCount; ++i) {
        add("info", str(mo, data[h->classInfoData + 2 * i]));
        add("info.value", str(mo, data[h->classInfoData + 2 * i + 1]));
    }
    auto methods = [&](const char *kind, int count, int at, bool constructors) {
        for (int i = 0; i < count; ++i) {
            const uint *m = data + at + 5 * i;
            add(kind, str(mo, m[0]));
            add("argc", std::to_string(m[1]));
            add("tag", str(mo, m[3]));
            add("attributes", std::to_string(m[4]));
            const uint *params = data + m[2];
            // A constructor has no return type; its word is not compared.
            if (!constructors)
                add("return", typeWord(mo, params[0]));
            for (uint t = 1; t <= m[1]; ++t)
                add("param", typeWord(mo, params[t]));
            for (uint n = 0; n < m[1]; ++n)
                add("name", str(mo, params[1 + m[1] + n]));
        }
    };
    methods("method", h->methodCount, h->methodData, false);
    bool notify = false;
    for (int i = 0; i < h->propertyCount; ++i) {
        const uint *p = data + h->propertyData + 3 * i;
        add("property", str(mo, p[0]));
        add("type", typeWord(mo, p[1]));
        add("flags", std::to_string(p[2] & ~generatorOnlyPropertyBits));
        notify = notify || (p[2] & PropNotify);
    }
    for (int i = 0; notify && i < h->propertyCount; ++i)
        add("notify", std::to_string(data[h->propertyData + 3 * h->propertyCount + i]));
    for (int i = 0; i < h->enumeratorCount; ++i) {
        const uint *e = data + h->enumeratorData + 4 * i;
        add("enum", str(mo, e[0]));
        add("isFlag", std::to_string(e[1]));
        for (uint k = 0; k < e[2]; ++k) {
            add("key", str(mo, data[e[3] + 2 * k]));
            add("value", std::to_string(data[e[3] + 2 * k + 1]));
        }
    }
    methods("constructor", h->constructorCount, h->constructorData, true);
    return out;
}

// Gauge, added member by member in its declaration order.
void describeGauge(ZMetaObjectBuilder &b)
{
    b.setClassName("Gauge");
    b.addClassInfo("unit", "bar");
    ZMetaMethodBuilder changed = b.addSignal("levelChanged(int)");
    changed.setParameterNames({ ZByteArray("level") });
    b.addSlot("clear()");
    ZMetaMethodBuilder ratio = b.addMethod("ratio(int,int)", "double");
    ratio.setParameterNames({ ZByteArray("part"), ZByteArray("whole") });
    // What the generator writes for a READ/WRITE property with a set-style setter.
    auto asDeclared = [](ZMetaPropertyBuilder p) {
        p.setDesignable(true);
        p.setStored(true);
        p.setStdCppSet(true);
    };
    asDeclared(b.addProperty("level", "int", changed.index()));
    asDeclared(b.addProperty("label", "ZString"));
    ZMetaPropertyBuilder scale = b.addProperty("scale", "Scale");
    asDeclared(scale);
    scale.setEnumOrFlag(true);
    ZMetaEnumBuilder e = b.addEnumerator("Scale");
    e.addKey("Linear", 0);
    e.addKey("Log", 4);
    ZMetaMethodBuilder ctor = b.addConstructor("Gauge(int)");
    ctor.setParameterNames({ ZByteArray("start") });
}

} // namespace

TEST(ZMetaObjectBuilder, WritesTheGeneratorsTables)
{
    ZMetaObjectBuilder b;
    describeGauge(b);
    BuiltRecord built(b.toMetaObject());
    const ZMetaObject *generated = &Gauge::staticMetaObject;

    const std::vector<std::string> mine = canonical(built.get());
    const std::vector<std::string> theirs = canonical(generated);
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i)
        EXPECT_EQ(mine[i], theirs[i]) << "field " << i;

    // The reader answers alike for both.
    const ZMetaObject *records[] = { built.get(), generated };
    for (const ZMetaObject *mo : records) {
        SCOPED_TRACE(mo == generated ? "generated" : "built");
        EXPECT_STREQ(mo->className(), "Gauge");
        EXPECT_EQ(mo->superClass(), &ZObject::staticMetaObject);
        EXPECT_EQ(mo->methodCount() - mo->methodOffset(), 3);
        EXPECT_EQ(mo->indexOfSignal("levelChanged(int)"), mo->methodOffset());
        EXPECT_EQ(mo->indexOfSlot("clear()"), mo->methodOffset() + 1);
        const ZMetaMethod ratio = mo->method(mo->indexOfMethod("ratio(int,int)"));
        EXPECT_STREQ(ratio.typeName(), "double");
        EXPECT_EQ(ratio.parameterNames(), (ZList<ZByteArray>{ ZByteArray("part"), ZByteArray("whole") }));
        const ZMetaProperty level = mo->property(mo->indexOfProperty("level"));
        EXPECT_EQ(level.notifySignalIndex(), mo->methodOffset());
        const ZMetaProperty scale = mo->property(mo->indexOfProperty("scale"));
        ASSERT_TRUE(scale.isEnumType());
        EXPECT_EQ(scale.enumerator().keyToValue("Log"), 4);
        EXPECT_EQ(mo->indexOfConstructor("Gauge(int)"), 0);
        EXPECT_STREQ(mo->classInfo(mo->indexOfClassInfo("unit")).value(), "bar");
    }
}

TEST(ZMetaObjectBuilder, EmptyBuilder)
{
    ZMetaObjectBuilder b;
    BuiltRecord mo(b.toMetaObject());
    EXPECT_STREQ(mo->className(), "");
    EXPECT_EQ(mo->superClass(), &ZObject::staticMetaObject);
    const uint expected[] = { 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(mo->d.data[i], expected[i]) << i;
}

TEST(ZMetaObjectBuilder, EditingMembers)
{
    ZMetaObjectBuilder b;
    const ZMetaMethodBuilder sig = b.addSignal("valueChanged( int )");
    EXPECT_EQ(sig.signature(), ZByteArray("valueChanged(int)"));
    EXPECT_EQ(b.indexOfSignal("valueChanged( int )"), 0);
    EXPECT_EQ(b.indexOfSlot("valueChanged(int)"), -1);

    b.addConstructor("Thing()");
    EXPECT_EQ(b.constructor(0).index(), 0);
    EXPECT_EQ(b.constructor(0).methodType(), ZMetaMethod::Constructor);
    EXPECT_TRUE(b.constructor(0).returnType().isNull());

    // Properties notify through methods 1 and 2; removing method 1 repairs both.
    b.addSignal("a()");
    b.addSignal("b()");
    b.addProperty("p", "int", 1);
    b.addProperty("q", "int", 2);
    b.removeMethod(1);
    EXPECT_FALSE(b.property(0).hasNotifySignal());
    EXPECT_FALSE(b.property(0).notifySignal().signature().size());
    EXPECT_EQ(b.property(1).notifySignal().signature(), ZByteArray("b()"));

    ZMetaMethodBuilder m = b.addMethod("f(int,int)");
    m.setParameterNames({ ZByteArray("x") });
    m.setRevision(3);
    m.setRevision(0);
    EXPECT_EQ(m.attributes(), 0);
    BuiltRecord mo(b.toMetaObject());
    const ZMetaMethod f = mo->method(mo->indexOfMethod("f(int,int)"));
    EXPECT_EQ(f.parameterNames(), (ZList<ZByteArray>{ ZByteArray("x"), ZByteArray("") }));
    EXPECT_EQ(f.revision(), 0);

    // A custom type makes an enumeration-or-flag property with an unresolved type word.
    ZMetaObjectBuilder c;
    c.addProperty("odd", "NoSuchType");
    BuiltRecord co(c.toMetaObject());
    const ZMetaObjectPrivate *h = ZMetaObjectPrivate::get(co.get());
    EXPECT_TRUE(co->d.data[h->propertyData + 2] & PropEnumOrFlag);
    EXPECT_TRUE(co->d.data[h->propertyData + 1] & ZMetaTypeUnresolved);

    // Invalid handles answer defaults and ignore setters.
    ZMetaMethodBuilder none = b.method(99);
    none.setTag("x");
    EXPECT_EQ(none.tag(), ZByteArray());
    EXPECT_EQ(b.enumerator(5).value(0), -1);
}

TEST(ZMetaObjectBuilder, RelocatableData)
{
    ZMetaObjectBuilder b;
    describeGauge(b);
    bool ok = false;
    const ZByteArray data = b.toRelocatableData(&ok);
    ASSERT_TRUE(ok);
    const ZByteArray copy(data.constData(), data.size()); // another address
    ZMetaObject mo;
    ZMetaObjectBuilder::fromRelocatableData(&mo, &ZObject::staticMetaObject, copy);
    EXPECT_STREQ(mo.className(), "Gauge");
    EXPECT_EQ(mo.method(mo.indexOfMethod("ratio(int,int)")).methodSignature(), ZByteArray("ratio(int,int)"));
    EXPECT_EQ(canonical(&mo), canonical(&Gauge::staticMetaObject));

    b.addRelatedMetaObject(&ZObject::staticMetaObject);
    EXPECT_TRUE(b.toRelocatableData(&ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(ZMetaObjectBuilder, CopiesAnExistingRecord)
{
    ZMetaObjectBuilder b(&Gauge::staticMetaObject);
    b.setStaticMetacallFunction(nullptr); // compare tables only
    BuiltRecord mo(b.toMetaObject());
    EXPECT_EQ(canonical(mo.get()), canonical(&Gauge::staticMetaObject));
}
