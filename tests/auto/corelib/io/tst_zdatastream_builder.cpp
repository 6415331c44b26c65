#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

typedef ZMap<ZByteArray, const ZMetaObject *> References;

// The attribute words as the builder keeps them: access in bits 0-1, the method type in
// bits 2-3, the revisioned flag 0x80.
const int PublicMethodWord = 0x02;
const int PublicSignalWord = 0x02 | 0x04;
const int PublicSlotWord = 0x02 | 0x08;
const int PublicConstructorWord = 0x02 | 0x0c;

struct BuiltBase
{
    BuiltBase()
    {
        ZMetaObjectBuilder b;
        b.setClassName("Base");
        b.addSignal("baseSignal()");
        meta = b.toMetaObject();
    }
    ~BuiltBase() { std::free(meta); }
    ZMetaObject *meta;
};

ZByteArray serialized(const ZMetaObjectBuilder &b)
{
    ZByteArray data;
    ZDataStream s(&data, ZIODevice::WriteOnly);
    b.serialize(s);
    EXPECT_EQ(s.status(), ZDataStream::Ok);
    return data;
}

TEST(ZDataStreamBuilder, RoundTripKeepsEveryMember)
{
    BuiltBase base;
    ZMetaObjectBuilder b;
    b.setClassName("Derived");
    b.setSuperClass(base.meta);
    b.addClassInfo("author", "me");
    b.addClassInfo("version", "2");
    ZMetaMethodBuilder sig = b.addSignal("changed(int,ZString)");
    sig.setParameterNames(ZList<ZByteArray>() << "value" << "text");
    ZMetaMethodBuilder slot = b.addSlot("apply()");
    slot.setTag("TAG");
    slot.setAccess(ZMetaMethod::Protected);
    ZMetaMethodBuilder method = b.addMethod("compute(double)", "int");
    method.setRevision(3);
    ZMetaPropertyBuilder prop = b.addProperty("value", "int", sig.index());
    prop.setRevision(7);
    prop.setConstant(true);
    ZMetaPropertyBuilder plain = b.addProperty("name", "ZString");
    ZMetaEnumBuilder e = b.addEnumerator("Mode");
    e.setIsFlag(true);
    e.addKey("A", 1);
    e.addKey("B", 4);
    ZMetaMethodBuilder ctor = b.addConstructor("Derived(ZObject*)");
    ctor.setParameterNames(ZList<ZByteArray>() << "parent");
    b.addRelatedMetaObject(&ZObject::staticMetaObject);
    b.addRelatedMetaObject(base.meta);

    const ZByteArray data = serialized(b);

    ZMetaObjectBuilder r;
    r.setFlags(ZMetaObjectBuilder::DynamicMetaObject);
    r.addMethod("stale()"); // replaced by what is read
    References refs;
    refs.insert("Base", base.meta);
    ZDataStream in(data);
    r.deserialize(in, refs);
    ASSERT_EQ(in.status(), ZDataStream::Ok);
    EXPECT_TRUE(in.atEnd());

    EXPECT_EQ(r.flags(), ZMetaObjectBuilder::MetaObjectFlags(ZMetaObjectBuilder::DynamicMetaObject));
    EXPECT_EQ(r.className(), ZByteArray("Derived"));
    EXPECT_EQ(r.superClass(), base.meta);
    ASSERT_EQ(r.classInfoCount(), 2);
    EXPECT_EQ(r.classInfoName(1), ZByteArray("version"));
    EXPECT_EQ(r.classInfoValue(0), ZByteArray("me"));

    ASSERT_EQ(r.methodCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.method(i).signature(), b.method(i).signature());
        EXPECT_EQ(r.method(i).returnType(), b.method(i).returnType());
        EXPECT_EQ(r.method(i).parameterNames(), b.method(i).parameterNames());
        EXPECT_EQ(r.method(i).tag(), b.method(i).tag());
        EXPECT_EQ(r.method(i).methodType(), b.method(i).methodType());
        EXPECT_EQ(r.method(i).access(), b.method(i).access());
        EXPECT_EQ(r.method(i).attributes(), b.method(i).attributes());
        EXPECT_EQ(r.method(i).revision(), b.method(i).revision());
    }
    EXPECT_EQ(r.method(2).revision(), 3);
    EXPECT_EQ(r.method(0).methodType(), ZMetaMethod::Signal);

    ASSERT_EQ(r.propertyCount(), 2);
    EXPECT_EQ(r.property(0).name(), ZByteArray("value"));
    EXPECT_EQ(r.property(0).type(), ZByteArray("int"));
    EXPECT_TRUE(r.property(0).hasNotifySignal());
    EXPECT_EQ(r.property(0).notifySignal().index(), 0);
    EXPECT_EQ(r.property(0).revision(), 7);
    EXPECT_TRUE(r.property(0).isConstant());
    EXPECT_FALSE(r.property(1).hasNotifySignal());
    EXPECT_EQ(r.property(1).revision(), plain.revision());

    ASSERT_EQ(r.enumeratorCount(), 1);
    EXPECT_EQ(r.enumerator(0).name(), ZByteArray("Mode"));
    EXPECT_TRUE(r.enumerator(0).isFlag());
    ASSERT_EQ(r.enumerator(0).keyCount(), 2);
    EXPECT_EQ(r.enumerator(0).key(1), ZByteArray("B"));
    EXPECT_EQ(r.enumerator(0).value(1), 4);

    ASSERT_EQ(r.constructorCount(), 1);
    EXPECT_EQ(r.constructor(0).signature(), ZByteArray("Derived(ZObject*)"));
    EXPECT_EQ(r.constructor(0).parameterNames(), ZList<ZByteArray>() << "parent");
    EXPECT_EQ(r.constructor(0).methodType(), ZMetaMethod::Constructor);

    ASSERT_EQ(r.relatedMetaObjectCount(), 2);
    EXPECT_EQ(r.relatedMetaObject(0), &ZObject::staticMetaObject);
    EXPECT_EQ(r.relatedMetaObject(1), base.meta);

    // The rebuilt description writes the same bytes.
    EXPECT_EQ(serialized(r), data);
}

TEST(ZDataStreamBuilder, SuperClassByName)
{
    // ZObject resolves without a map.
    {
        ZMetaObjectBuilder b;
        b.setClassName("Plain");
        ZDataStream in(serialized(b));
        ZMetaObjectBuilder r;
        r.deserialize(in, References());
        EXPECT_EQ(in.status(), ZDataStream::Ok);
        EXPECT_EQ(r.superClass(), &ZObject::staticMetaObject);
    }
    // A builder without a super class (copied from the root class) writes an empty name.
    {
        ZMetaObjectBuilder b(&ZObject::staticMetaObject, ZMetaObjectBuilder::ClassName | ZMetaObjectBuilder::SuperClass);
        ASSERT_EQ(b.superClass(), nullptr);
        const ZByteArray data = serialized(b);
        EXPECT_EQ(data.mid(4 + 7, 4), ZByteArray("\0\0\0\0", 4)); // after "ZObject"
        ZDataStream in(data);
        ZMetaObjectBuilder r;
        r.deserialize(in, References());
        EXPECT_EQ(in.status(), ZDataStream::Ok);
        EXPECT_EQ(r.superClass(), nullptr);
    }
    // An unknown name is refused.
    {
        BuiltBase base;
        ZMetaObjectBuilder b;
        b.setSuperClass(base.meta);
        ZDataStream in(serialized(b));
        ZMetaObjectBuilder r;
        r.deserialize(in, References());
        EXPECT_EQ(in.status(), ZDataStream::ReadCorruptData);
    }
}

// Writes a stream by hand: header with the six counts, then whatever `body` adds.
ZByteArray handMade(const int counts[6], const std::function<void(ZDataStream &)> &body)
{
    ZByteArray data;
    ZDataStream s(&data, ZIODevice::WriteOnly);
    s << ZByteArray("Hand") << ZByteArray("ZObject");
    for (int i = 0; i < 6; ++i)
        s << zint32(counts[i]);
    body(s);
    s << ZByteArray("");
    return data;
}

void writeMethod(ZDataStream &s, const char *sig, const char *ret, int attributes)
{
    s << ZByteArray(sig) << ZByteArray(ret) << zint32(0) << ZByteArray("") << zint32(attributes);
}

TEST(ZDataStreamBuilder, RefusesInconsistentStreams)
{
    struct Case
    {
        const char *what;
        int counts[6]; // class infos, methods, properties, enumerators, constructors, related
        std::function<void(ZDataStream &)> body;
        int methodsKept;
    };
    const Case cases[] = {
        {"notifier is a slot", {0, 1, 1, 0, 0, 0}, [](ZDataStream &s) {
             writeMethod(s, "done()", "void", PublicSlotWord);
             s << ZByteArray("p") << ZByteArray("int") << zint32(0x00400003) << zint32(0);
         }, 1},
        {"notifier past the methods", {0, 1, 1, 0, 0, 0}, [](ZDataStream &s) {
             writeMethod(s, "changed()", "void", PublicSignalWord);
             s << ZByteArray("p") << ZByteArray("int") << zint32(0x00400003) << zint32(1);
         }, 1},
        {"notifier below -1", {0, 0, 1, 0, 0, 0}, [](ZDataStream &s) {
             s << ZByteArray("p") << ZByteArray("int") << zint32(3) << zint32(-2);
         }, 0},
        {"keys and values differ", {0, 0, 0, 1, 0, 0}, [](ZDataStream &s) {
             s << ZByteArray("E") << false << zint32(2) << ZByteArray("A") << ZByteArray("B")
               << zint32(1) << zint32(1);
         }, 0},
        {"method says constructor", {0, 1, 0, 0, 0, 0}, [](ZDataStream &s) {
             writeMethod(s, "f()", "void", PublicConstructorWord);
         }, 1},
        {"constructor says method", {0, 0, 0, 0, 1, 0}, [](ZDataStream &s) {
             writeMethod(s, "Hand()", "", PublicMethodWord);
         }, 0},
        {"unknown related class", {0, 0, 0, 0, 0, 1}, [](ZDataStream &s) {
             s << ZByteArray("Nowhere");
         }, 0},
        {"negative count", {0, -1, 0, 0, 0, 0}, [](ZDataStream &) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZDataStream in(handMade(c.counts, c.body));
        ZMetaObjectBuilder r;
        r.deserialize(in, References());
        EXPECT_EQ(in.status(), ZDataStream::ReadCorruptData);
        EXPECT_EQ(r.methodCount(), c.methodsKept); // members read before the refusal stay
        EXPECT_EQ(r.className(), ZByteArray("Hand"));
    }
}

TEST(ZDataStreamBuilder, ReadsWhatOtherProducersWrote)
{
    const int counts[6] = {0, 2, 1, 0, 0, 0};
    const ZByteArray data = handMade(counts, [](ZDataStream &s) {
        // An unnormalised return type, and a revision announced by the attribute bit.
        writeMethod(s, "get()", "const  ZString &", PublicMethodWord);
        writeMethod(s, "changed()", "void", PublicSignalWord | 0x80);
        s << zint32(5);
        s << ZByteArray("p") << ZByteArray("int") << zint32(0x00C00003) << zint32(1) << zint32(9);
    });
    ZDataStream in(data);
    ZMetaObjectBuilder r;
    r.deserialize(in, References());
    ASSERT_EQ(in.status(), ZDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(r.methodCount(), 2);
    EXPECT_EQ(r.method(0).returnType(), ZByteArray("const  ZString &"));
    EXPECT_EQ(r.method(1).revision(), 5);
    EXPECT_EQ(r.method(1).methodType(), ZMetaMethod::Signal);
    ASSERT_EQ(r.propertyCount(), 1);
    EXPECT_EQ(r.property(0).notifySignal().index(), 1);
    EXPECT_EQ(r.property(0).revision(), 9);
}

TEST(ZDataStreamBuilder, ShortStreamsStopAtTheNextMember)
{
    ZMetaObjectBuilder b;
    b.setClassName("Cut");
    for (int i = 0; i < 4; ++i)
        b.addClassInfo(ZByteArray("k").append(ZByteArray::number(i)), "v");
    b.addMethod("m()");
    const ZByteArray data = serialized(b);
    ZDataStream in(data.left(data.size() - 40));
    ZMetaObjectBuilder r;
    r.deserialize(in, References());
    EXPECT_EQ(in.status(), ZDataStream::ReadPastEnd);
    EXPECT_LT(r.methodCount() + r.classInfoCount(), 5);
}

} // namespace
