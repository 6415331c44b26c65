// The meta-object reader against hand-written tables: the root object class's table
// and a derived class with a signal, a revisioned slot, class info, a user property of an
// enumeration type and two enumerators.

#include "metastringtable.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

namespace {

const StringTable &objectStrings()
{
    static const StringTable t{ "ZObject", "destroyed", "", "objectNameChanged", "objectName",
                                "deleteLater", "_z_reregisterTimers", "parent" };
    return t;
}

const uint objectData[] = {
    // header
    7, 0, 0, 0, 5, 14, 1, 54, 0, 0, 2, 58, 0, 3,
    // methods: name, argc, parameters, tag, flags
    1, 1, 39, 2, 0x06,
    1, 0, 42, 2, 0x26,
    3, 1, 43, 2, 0x06,
    5, 0, 46, 2, 0x0a,
    6, 1, 47, 2, 0x08,
    // parameters
    43, 39, 2,
    43,
    43, 10, 4,
    43,
    43, 31, 2,
    0x80000000u | 2, 39, 7,
    0x80000000u | 2,
    // property, notify table
    4, 10, 0x00495103, 2,
    // constructors
    0, 1, 50, 2, 0x0e,
    0, 0, 53, 2, 0x2e,
    0
};

const StringTable &derivedStrings()
{
    static const StringTable t{ "D", "valueChanged", "", "value", "update", "Mode", "A", "B",
                                "C", "Plain", "Z", "author", "me", "mode", "wired" };
    return t;
}

const uint derivedData[] = {
    7, 0, 1, 14, 2, 16, 1, 34, 2, 37, 0, 0, 0, 1,
    // class info
    11, 12,
    // methods, then the method revision table
    1, 1, 28, 2, 0x06,
    4, 1, 31, 14, 0x8a,
    0, 3,
    // parameters
    43, 2, 3,
    43, 2, 2,
    // property: readable, writable, enumeration type, user
    13, 0x80000000u | 5, 0x0019510b,
    // enumerators, then their keys
    5, 1, 3, 45,
    9, 0, 2, 51,
    6, 1, 7, 2, 8, 4,
    10, 0, 6, 1,
    0
};

// Redeclares the root's "destroyed(ZObject*)" signal and has a slot taking an unresolved
// type; its dispatch function claims one member-function pointer as its signal 0.
const StringTable &redefiningStrings()
{
    static const StringTable t{ "R", "destroyed", "", "take", "Thing", "Other" };
    return t;
}

const uint redefiningData[] = {
    7, 0, 0, 0, 3, 14, 0, 0, 0, 0, 0, 0, 0, 2,
    1, 1, 29, 2, 0x06,
    3, 1, 32, 2, 0x06,
    3, 1, 35, 2, 0x0a,
    43, 39, 2,
    43, 0x80000000u | 4, 2,
    43, 0x80000000u | 5, 2,
    0
};

struct SignalOwner
{
    void destroyedSignal() {}
    void notASignal() {}
};

void redefiningMetacall(ZObject *, ZMetaObject::Call call, int, void **argv)
{
    if (call != ZMetaObject::CallSignalIndex)
        return;
    typedef void (SignalOwner::*Member)();
    if (*reinterpret_cast<Member *>(argv[1]) == &SignalOwner::destroyedSignal)
        *reinterpret_cast<int *>(argv[0]) = 0;
}

struct Records
{
    ZMetaObject object;
    ZMetaObject derived;
    ZMetaObject empty;
    ZMetaObject redefining;
};

const uint emptyData[15] = { 7 };

const Records &records()
{
    static const Records r = {
        { { nullptr, objectStrings().headers, objectData, nullptr, nullptr, nullptr } },
        { { &r.object, derivedStrings().headers, derivedData, nullptr, nullptr, nullptr } },
        { { &r.derived, objectStrings().headers, emptyData, nullptr, nullptr, nullptr } },
        { { &r.object, redefiningStrings().headers, redefiningData, redefiningMetacall, nullptr, nullptr } },
    };
    return r;
}

ZByteArray joined(const ZList<ZByteArray> &list)
{
    ZByteArray result;
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            result.append('|');
        result.append(list.at(i));
    }
    return result;
}

} // namespace

TEST(ZMetaObjectReader, RootTable)
{
    const ZMetaObject &mo = records().object;
    EXPECT_STREQ(mo.className(), "ZObject");
    EXPECT_EQ(mo.superClass(), nullptr);
    EXPECT_EQ(mo.methodOffset(), 0);
    EXPECT_EQ(mo.methodCount(), 5);
    EXPECT_EQ(mo.constructorCount(), 2);
    EXPECT_EQ(ZMetaObjectPrivate::signalOffset(&mo), 0);
    EXPECT_EQ(ZMetaObjectPrivate::absoluteSignalCount(&mo), 3);

    const ZMetaMethod destroyed = mo.method(0);
    EXPECT_EQ(destroyed.methodSignature(), ZByteArray("destroyed(ZObject*)"));
    EXPECT_EQ(destroyed.parameterCount(), 1);
    EXPECT_EQ(destroyed.parameterType(0), int(ZMetaType::ZObjectStar));
    EXPECT_EQ(destroyed.methodType(), ZMetaMethod::Signal);
    EXPECT_EQ(destroyed.access(), ZMetaMethod::Public);
    EXPECT_EQ(destroyed.attributes(), 0);
    EXPECT_STREQ(destroyed.typeName(), "void");
    EXPECT_EQ(destroyed.returnType(), int(ZMetaType::Void));

    const ZMetaMethod cloned = mo.method(1);
    EXPECT_EQ(cloned.methodSignature(), ZByteArray("destroyed()"));
    EXPECT_EQ(cloned.attributes(), int(ZMetaMethod::Cloned));
    EXPECT_EQ(ZMetaObjectPrivate::fullMethodIndex(&mo, 1), 0);

    EXPECT_EQ(joined(mo.method(2).parameterNames()), ZByteArray("objectName"));
    EXPECT_EQ(joined(mo.method(2).parameterTypes()), ZByteArray("ZString"));
    EXPECT_EQ(mo.method(3).methodIndex(), 3);
    EXPECT_EQ(mo.method(3).methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(mo.method(4).access(), ZMetaMethod::Private);
    EXPECT_EQ(joined(mo.method(4).parameterNames()), ZByteArray(""));

    const ZMetaProperty objectName = mo.property(0);
    EXPECT_STREQ(objectName.name(), "objectName");
    EXPECT_STREQ(objectName.typeName(), "ZString");
    EXPECT_EQ(objectName.userType(), int(ZMetaType::ZString));
    EXPECT_TRUE(objectName.isReadable() && objectName.isWritable() && objectName.hasStdCppSet());
    EXPECT_TRUE(objectName.isDesignable() && objectName.isScriptable() && objectName.isStored());
    EXPECT_FALSE(objectName.isUser() || objectName.isConstant() || objectName.isFinal());
    EXPECT_EQ(objectName.notifySignalIndex(), 2);
    EXPECT_EQ(objectName.notifySignal().name(), ZByteArray("objectNameChanged"));
    EXPECT_EQ(objectName.revision(), 0);

    const ZMetaMethod ctor = mo.constructor(0);
    EXPECT_EQ(ctor.methodType(), ZMetaMethod::Constructor);
    EXPECT_EQ(ctor.methodSignature(), ZByteArray("ZObject(ZObject*)"));
    EXPECT_EQ(joined(ctor.parameterNames()), ZByteArray("parent"));
    EXPECT_EQ(mo.constructor(1).attributes(), int(ZMetaMethod::Cloned));
    EXPECT_FALSE(mo.constructor(2).isValid());
    EXPECT_EQ(mo.indexOfConstructor("ZObject()"), 1);
    EXPECT_EQ(mo.indexOfConstructor("ZObject(ZObject*)"), 0);
}

TEST(ZMetaObjectReader, InvalidHandlesAnswerEmpty)
{
    const ZMetaObject &mo = records().object;
    for (int index : { -1, 5, 100 }) {
        const ZMetaMethod m = mo.method(index);
        EXPECT_FALSE(m.isValid()) << index;
        EXPECT_EQ(m.methodIndex(), -1);
        EXPECT_TRUE(m.methodSignature().isEmpty());
        EXPECT_EQ(m.typeName(), nullptr);
        EXPECT_EQ(m.parameterCount(), 0);
        EXPECT_EQ(m.tag(), nullptr);
    }
    EXPECT_FALSE(mo.property(1).isValid());
    EXPECT_EQ(mo.property(1).propertyIndex(), -1);
    EXPECT_FALSE(mo.enumerator(0).isValid());
    EXPECT_EQ(mo.enumerator(0).keyToValue("A"), -1);
    EXPECT_EQ(mo.classInfo(0).name(), nullptr);
    EXPECT_EQ(mo.method(0).parameterType(1), 0);
    EXPECT_EQ(mo.method(0).parameterType(-1), 0);
}

TEST(ZMetaObjectReader, DerivedClassOffsetsAndSignals)
{
    const ZMetaObject &d = records().derived;
    EXPECT_EQ(d.superClass(), &records().object);
    EXPECT_EQ(d.methodOffset(), 5);
    EXPECT_EQ(d.methodCount(), 7);
    EXPECT_EQ(d.propertyOffset(), 1);
    EXPECT_EQ(d.propertyCount(), 2);
    EXPECT_EQ(d.enumeratorCount(), 2);
    EXPECT_EQ(d.classInfoCount(), 1);
    EXPECT_EQ(d.constructorCount(), 0);
    EXPECT_EQ(ZMetaObjectPrivate::signalOffset(&d), 3);
    EXPECT_EQ(ZMetaObjectPrivate::absoluteSignalCount(&d), 4);

    const ZMetaMethod signal = d.method(5);
    EXPECT_EQ(signal.methodSignature(), ZByteArray("valueChanged(int)"));
    EXPECT_EQ(ZMetaObjectPrivate::signalIndex(signal), 3);
    EXPECT_EQ(ZMetaObjectPrivate::signal(&d, 3), signal);
    EXPECT_FALSE(ZMetaObjectPrivate::signal(&d, 4).isValid());
    EXPECT_FALSE(ZMetaObjectPrivate::signal(&d, -1).isValid());
    EXPECT_EQ(ZMetaObjectPrivate::signal(&d, 0).methodSignature(), ZByteArray("destroyed(ZObject*)"));
    // Inherited methods are answered by the super class's record.
    EXPECT_EQ(d.method(3).enclosingMetaObject(), &records().object);

    const ZMetaMethod slot = d.method(6);
    EXPECT_EQ(slot.revision(), 3);
    EXPECT_EQ(signal.revision(), 0);
    EXPECT_EQ(slot.attributes(), 0x8);
    EXPECT_STREQ(slot.tag(), "wired");
    EXPECT_STREQ(signal.tag(), "");

    EXPECT_EQ(d.indexOfSignal("valueChanged(int)"), 5);
    EXPECT_EQ(d.indexOfSlot("valueChanged(int)"), -1);
    EXPECT_EQ(d.indexOfSlot("update(int)"), 6);
    EXPECT_EQ(d.indexOfSlot("deleteLater()"), 3);
    EXPECT_EQ(d.indexOfMethod("destroyed()"), 1);
    EXPECT_EQ(d.indexOfSignal("objectNameChanged(ZString)"), 2);
    for (const char *bad : { "update", "update(int)x", "update(int", "update(uint)", "" })
        EXPECT_EQ(d.indexOfMethod(bad), -1) << bad;
}

TEST(ZMetaObjectReader, ClassInfoAndLookUpByName)
{
    const ZMetaObject &d = records().derived;
    EXPECT_EQ(d.indexOfClassInfo("author"), 0);
    EXPECT_STREQ(d.classInfo(0).value(), "me");
    EXPECT_EQ(d.indexOfClassInfo("authors"), -1);
    EXPECT_EQ(d.indexOfProperty("objectName"), 0);
    EXPECT_EQ(d.indexOfProperty("mode"), 1);
    EXPECT_EQ(d.indexOfProperty("mod"), -1);
    EXPECT_EQ(d.indexOfProperty(""), -1);
    EXPECT_EQ(d.indexOfEnumerator("Plain"), 1);
    EXPECT_EQ(d.indexOfEnumerator("Mode"), 0);
    EXPECT_EQ(d.userProperty().propertyIndex(), 1);
    EXPECT_FALSE(records().object.userProperty().isValid());
    // A class without a user property of its own reports its base class's.
    EXPECT_EQ(records().empty.userProperty().propertyIndex(), 1);
}

TEST(ZMetaObjectReader, EmptyClassTable)
{
    const ZMetaObject &e = records().empty;
    EXPECT_EQ(e.methodCount(), e.methodOffset());
    EXPECT_EQ(e.propertyCount(), 2);
    EXPECT_EQ(e.constructorCount(), 0);
    EXPECT_EQ(ZMetaObjectPrivate::absoluteSignalCount(&e), 4);
    EXPECT_EQ(e.indexOfSignal("valueChanged(int)"), 5);
}

TEST(ZMetaObjectReader, EnumerationPropertyAndFlags)
{
    const ZMetaObject &d = records().derived;
    const ZMetaProperty mode = d.property(1);
    EXPECT_TRUE(mode.isEnumType());
    EXPECT_TRUE(mode.isFlagType());
    EXPECT_TRUE(mode.isUser());
    EXPECT_STREQ(mode.enumerator().name(), "Mode");
    EXPECT_STREQ(mode.enumerator().scope(), "D");
    // Neither "Mode" nor "D::Mode" is registered, and the class has no dispatch function.
    EXPECT_EQ(mode.userType(), int(ZMetaType::Int));

    const ZMetaEnum flags = d.enumerator(0);
    EXPECT_TRUE(flags.isFlag());
    EXPECT_EQ(flags.keyCount(), 3);
    EXPECT_EQ(flags.value(3), -1);
    EXPECT_EQ(flags.key(3), nullptr);
    EXPECT_EQ(flags.valueToKeys(3), ZByteArray("A|B"));
    EXPECT_EQ(flags.valueToKeys(0), ZByteArray());
    EXPECT_STREQ(flags.valueToKey(4), "C");
    EXPECT_EQ(flags.valueToKey(3), nullptr);

    struct Case { const char *keys; int value; bool ok; };
    const Case cases[] = {
        { "A|C", 5, true },
        { " A | D::B ", 3, true },
        { "A|X", -1, false },
        { "", -1, false },
        { "A|", -1, false },
        { "E::A", -1, false },
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(flags.keysToValue(c.keys, &ok), c.value) << c.keys;
        EXPECT_EQ(ok, c.ok) << c.keys;
    }
    bool ok = true;
    EXPECT_EQ(flags.keysToValue(nullptr, &ok), -1);
    EXPECT_FALSE(ok);

    EXPECT_EQ(flags.keyToValue("D::B", &ok), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(flags.keyToValue("E::B", &ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(flags.keyToValue("DD::B"), -1);
    EXPECT_EQ(flags.keyToValue("B"), 2);
    EXPECT_EQ(flags.keyToValue(nullptr), -1);

    const ZMetaEnum plain = d.enumerator(1);
    EXPECT_FALSE(plain.isFlag());
    EXPECT_EQ(plain.valueToKeys(0), ZByteArray("Z"));
    EXPECT_EQ(plain.valueToKeys(1), ZByteArray("A"));
}

TEST(ZMetaObjectReader, StringsShareTheStaticTable)
{
    const ZMetaObject &mo = records().object;
    const ZByteArray name = mo.method(3).name();
    EXPECT_EQ(name, ZByteArray("deleteLater"));
    // No copy: the array points into the table's characters.
    EXPECT_EQ(name.constData(), static_cast<const char *>(objectStrings().headers[5].data()));
    EXPECT_EQ(mo.method(1).tag()[0], '\0');
}

TEST(ZMetaObjectReader, RedefinedSignalWinsAndIsReported)
{
    const ZMetaObject &r = records().redefining;
    ZByteArray lastWarning;
    int index, unique;
    {
        ZoTest::WarningCapture capture;
        index = r.indexOfSignal("destroyed(ZObject*)");
        unique = r.indexOfSignal("take(Thing)");
        lastWarning = ZByteArray(capture.last().c_str());
    }
    EXPECT_EQ(index, 5);
    EXPECT_EQ(lastWarning,
              ZByteArray("ZMetaObject::indexOfSignal: signal destroyed(ZObject*) from ZObject redefined in R"));
    EXPECT_EQ(unique, 6);
    // The base class's own search is not affected.
    EXPECT_EQ(records().object.indexOfSignal("destroyed(ZObject*)"), 0);
}

TEST(ZMetaObjectReader, CheckConnectArgsByMethod)
{
    const ZMetaObject &r = records().redefining;
    const ZMetaObject &o = records().object;
    const ZMetaMethod destroyed = o.method(0);       // signal (ZObject*)
    const ZMetaMethod destroyedBare = o.method(1);   // signal ()
    const ZMetaMethod rename = o.method(2);          // signal (ZString)
    const ZMetaMethod takeThing = r.method(6);       // signal (Thing), unresolved
    const ZMetaMethod takeOther = r.method(7);       // slot (Other), unresolved
    const ZMetaMethod reregister = o.method(4);      // slot (void*)

    EXPECT_TRUE(ZMetaObject::checkConnectArgs(destroyed, r.method(5)));
    EXPECT_TRUE(ZMetaObject::checkConnectArgs(destroyed, destroyedBare));
    EXPECT_FALSE(ZMetaObject::checkConnectArgs(destroyedBare, destroyed));
    EXPECT_FALSE(ZMetaObject::checkConnectArgs(rename, reregister));
    EXPECT_FALSE(ZMetaObject::checkConnectArgs(takeThing, takeOther));
    EXPECT_TRUE(ZMetaObject::checkConnectArgs(takeThing, takeThing));
    // Only a signal may be the first argument.
    EXPECT_FALSE(ZMetaObject::checkConnectArgs(takeOther, takeOther));

    ZArgumentTypeArray signal, slot;
    ZMetaObjectPrivate::decodeSignature("s(int,Thing)", signal);
    ZMetaObjectPrivate::decodeSignature("t(int)", slot);
    EXPECT_TRUE(ZMetaObjectPrivate::checkConnectArgs(2, signal.constData(), 1, slot.constData()));
    EXPECT_FALSE(ZMetaObjectPrivate::checkConnectArgs(1, slot.constData(), 2, signal.constData()));
}

TEST(ZMetaObjectReader, SignalFromMemberFunctionPointer)
{
    typedef void (SignalOwner::*Member)();
    Member member = &SignalOwner::destroyedSignal;
    const ZMetaMethod found = ZMetaMethod::fromSignalImpl(&records().redefining, reinterpret_cast<void **>(&member));
    EXPECT_EQ(found, records().redefining.method(5));
    Member other = &SignalOwner::notASignal;
    EXPECT_FALSE(ZMetaMethod::fromSignalImpl(&records().redefining, reinterpret_cast<void **>(&other)).isValid());
}
