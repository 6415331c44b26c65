// Meta-object code written by zmoc for zmetaobject_testclasses.h, read back through the
// reader and called through the dispatch functions on plain instances.

#include "zmetaobject_testclasses.h"

#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/tools/zlist.h"

#include <gtest/gtest.h>

void Calculator::append(const ZString &text, unsigned int times)
{
    for (unsigned int i = 0; i < times; ++i)
        m_text.append(text);
}

ZString Calculator::describe() const
{
    return ZString::number(m_value);
}

ZList<ZString> Calculator::split(const ZMap<int, ZList<ZString>> &parts, Unregistered *) const
{
    return parts.value(m_value);
}

void Calculator::setValueFrom(const ZString &text)
{
    m_value = text.toInt();
}

namespace {

ZByteArray joined(const ZList<ZByteArray> &list)
{
    ZByteArray result;
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            result.append(',');
        result.append(list.at(i));
    }
    return result;
}

} // namespace

TEST(ZMetaObjectGenerated, MethodsInDeclarationOrderWithClones)
{
    const ZMetaObject &mo = Calculator::staticMetaObject;
    EXPECT_STREQ(mo.className(), "Calculator");
    EXPECT_EQ(mo.superClass(), nullptr);
    EXPECT_EQ(mo.methodOffset(), 0);
    ASSERT_EQ(mo.methodCount(), 10);
    EXPECT_EQ(ZMetaObjectPrivate::absoluteSignalCount(&mo), 0);

    struct Expected
    {
        const char *signature;
        const char *names;
        const char *returnType;
        ZMetaMethod::MethodType type;
        ZMetaMethod::Access access;
        int attributes;
        int revision;
    };
    const Expected expected[] = {
        { "setValueFrom(ZString)", "text", "void", ZMetaMethod::Slot, ZMetaMethod::Public, 0, 0 },
        { "protectedSlot()", "", "void", ZMetaMethod::Slot, ZMetaMethod::Protected, 0, 0 },
        { "privateSlot()", "", "void", ZMetaMethod::Slot, ZMetaMethod::Private, 0, 0 },
        { "add(int,int)", "a,b", "int", ZMetaMethod::Method, ZMetaMethod::Public, 0, 0 },
        { "add(int)", "a", "int", ZMetaMethod::Method, ZMetaMethod::Public, ZMetaMethod::Cloned, 0 },
        { "append(ZString,uint)", "text,times", "void", ZMetaMethod::Method, ZMetaMethod::Public, 0, 0 },
        { "describe()", "", "ZString", ZMetaMethod::Method, ZMetaMethod::Public, 0, 0 },
        { "reset()", "", "void", ZMetaMethod::Method, ZMetaMethod::Public, 0x8, 3 },
        { "split(ZMap<int,ZList<ZString> >,Unregistered*)", "parts,", "ZList<ZString>",
          ZMetaMethod::Method, ZMetaMethod::Public, 0, 0 },
        { "twice(int&)", "out", "void", ZMetaMethod::Method, ZMetaMethod::Public, 0, 0 },
    };
    for (int i = 0; i < 10; ++i) {
        const Expected &e = expected[i];
        const ZMetaMethod m = mo.method(i);
        SCOPED_TRACE(e.signature);
        EXPECT_EQ(m.methodSignature(), ZByteArray(e.signature));
        EXPECT_EQ(joined(m.parameterNames()), ZByteArray(e.names));
        EXPECT_STREQ(m.typeName(), e.returnType);
        EXPECT_EQ(m.methodType(), e.type);
        EXPECT_EQ(m.access(), e.access);
        EXPECT_EQ(m.attributes(), e.attributes);
        EXPECT_EQ(m.revision(), e.revision);
        EXPECT_STREQ(m.tag(), "");
        EXPECT_EQ(mo.indexOfMethod(e.signature), i);
    }
    EXPECT_EQ(mo.method(5).parameterType(0), int(ZMetaType::ZString));
    EXPECT_EQ(mo.method(5).parameterType(1), int(ZMetaType::UInt));
    // Unregistered types: the class is asked and has nothing to register.
    EXPECT_EQ(mo.method(8).parameterType(1), 0);
    EXPECT_EQ(mo.method(8).returnType(), 0);
}

TEST(ZMetaObjectGenerated, LookUpNeedsTheNormalisedSpelling)
{
    const ZMetaObject &mo = Calculator::staticMetaObject;
    const char *spellings[] = {
        "append(const ZString&,unsigned int)",
        "append(const ZString &, unsigned int)",
        "append(ZString const&,uint)",
        " append ( ZString , uint ) ",
    };
    for (const char *s : spellings) {
        EXPECT_EQ(mo.indexOfMethod(s), -1) << s;
        EXPECT_EQ(mo.indexOfMethod(ZMetaObject::normalizedSignature(s).constData()), 5) << s;
    }
    EXPECT_EQ(mo.indexOfSlot("setValueFrom(ZString)"), 0);
    EXPECT_EQ(mo.indexOfSlot("add(int)"), 4);
    EXPECT_EQ(mo.indexOfSignal("add(int)"), -1);
    EXPECT_EQ(mo.indexOfMethod(ZMetaObject::normalizedSignature(
                  "split(const ZMap<int, ZList<ZString>> &, Unregistered *)").constData()), 8);
}

TEST(ZMetaObjectGenerated, DerivedClassHidesAndOffsets)
{
    const ZMetaObject &mo = ScientificCalculator::staticMetaObject;
    EXPECT_EQ(mo.superClass(), &Calculator::staticMetaObject);
    EXPECT_EQ(mo.methodOffset(), 10);
    EXPECT_EQ(mo.methodCount(), 12);
    EXPECT_EQ(mo.propertyOffset(), 6);
    EXPECT_EQ(mo.enumeratorOffset(), 2);
    EXPECT_EQ(mo.indexOfMethod("add(int,int)"), 10);
    EXPECT_EQ(mo.indexOfMethod("add(int)"), 4);
    EXPECT_EQ(mo.indexOfMethod("reset()"), 7);
    EXPECT_EQ(mo.indexOfProperty("precision"), 6);
    EXPECT_EQ(mo.indexOfProperty("value"), 0);
    EXPECT_EQ(mo.indexOfEnumerator("Mode"), 0);
    EXPECT_EQ(mo.indexOfClassInfo("version"), 1);
    EXPECT_EQ(mo.constructorCount(), 0);
    EXPECT_EQ(mo.userProperty().name(), ZByteArray("mode"));

    // Both classes' dispatch functions work on the same derived instance.
    ScientificCalculator calc;
    int a = 2, b = 3, result = 0;
    void *argv[] = { &result, &a, &b };
    const ZMetaMethod derivedAdd = mo.method(10);
    derivedAdd.enclosingMetaObject()->d.static_metacall(reinterpret_cast<ZObject *>(&calc),
                                                        ZMetaObject::CallInvoke, 0, argv);
    EXPECT_EQ(result, 500);
    Calculator::staticMetaObject.d.static_metacall(reinterpret_cast<ZObject *>(static_cast<Calculator *>(&calc)),
                                                   ZMetaObject::CallInvoke, 3, argv);
    EXPECT_EQ(result, 505);
}

TEST(ZMetaObjectGenerated, InvokeThroughStaticMetacall)
{
    Calculator calc;
    const ZMetaObject &mo = Calculator::staticMetaObject;
    auto invoke = [&](int index, void **argv) {
        mo.d.static_metacall(reinterpret_cast<ZObject *>(&calc), ZMetaObject::CallInvoke, index, argv);
    };

    int a = 4, result = 0;
    void *cloneArgs[] = { &result, &a };
    invoke(mo.indexOfMethod("add(int)"), cloneArgs);
    EXPECT_EQ(result, 5); // the default argument b = 1
    EXPECT_EQ(calc.m_value, 5);

    // The return slot may be null.
    void *noResult[] = { nullptr, &a };
    invoke(4, noResult);
    EXPECT_EQ(calc.m_value, 10);

    ZString text = ZString::fromLatin1("ab");
    uint times = 3;
    void *appendArgs[] = { nullptr, &text, &times };
    invoke(5, appendArgs);
    EXPECT_EQ(calc.m_text, ZString::fromLatin1("ababab"));

    ZString description;
    void *describeArgs[] = { &description };
    invoke(6, describeArgs);
    EXPECT_EQ(description, ZString::fromLatin1("10"));

    ZString number = ZString::fromLatin1("42");
    void *slotArgs[] = { nullptr, &number };
    invoke(0, slotArgs);
    EXPECT_EQ(calc.m_value, 42);

    int out = 0;
    void *refArgs[] = { nullptr, &out };
    invoke(9, refArgs);
    EXPECT_EQ(out, 84);

    ZMap<int, ZList<ZString>> parts;
    parts.insert(42, ZList<ZString>() << ZString::fromLatin1("x") << ZString::fromLatin1("y"));
    Unregistered *unused = nullptr;
    ZList<ZString> pieces;
    void *splitArgs[] = { &pieces, &parts, &unused };
    invoke(8, splitArgs);
    EXPECT_EQ(pieces.size(), 2);

    void *none[] = { nullptr };
    invoke(7, none);
    EXPECT_EQ(calc.m_value, 0);

    // The reader's own entry: no object is passed, so only registration queries work.
    int registered = 0;
    int position = 1;
    void *registerArgs[] = { &registered, &position };
    EXPECT_EQ(mo.static_metacall(ZMetaObject::CallRegisterArgumentType, 8, registerArgs), -1);
    EXPECT_EQ(registered, -1);
}

TEST(ZMetaObjectGenerated, Constructors)
{
    const ZMetaObject &mo = Calculator::staticMetaObject;
    ASSERT_EQ(mo.constructorCount(), 3);
    EXPECT_EQ(mo.constructor(0).methodSignature(), ZByteArray("Calculator()"));
    EXPECT_EQ(mo.constructor(1).methodSignature(), ZByteArray("Calculator(int,Mode)"));
    EXPECT_EQ(joined(mo.constructor(1).parameterNames()), ZByteArray("start,m"));
    EXPECT_EQ(mo.constructor(2).attributes(), int(ZMetaMethod::Cloned));
    EXPECT_EQ(mo.constructor(2).methodType(), ZMetaMethod::Constructor);
    EXPECT_EQ(mo.indexOfConstructor("Calculator(int)"), 2);
    EXPECT_EQ(mo.indexOfConstructor("Calculator(int,Mode)"), 1);

    int start = 9;
    void *created = nullptr;
    void *argv[] = { &created, &start };
    mo.d.static_metacall(nullptr, ZMetaObject::CallCreateInstance, 2, argv);
    ASSERT_NE(created, nullptr);
    Calculator *calc = static_cast<Calculator *>(created);
    EXPECT_EQ(calc->m_value, 9);
    EXPECT_EQ(calc->m_mode, Calculator::Fixed);
    delete calc;
}

TEST(ZMetaObjectGenerated, Properties)
{
    const ZMetaObject &mo = Calculator::staticMetaObject;
    ASSERT_EQ(mo.propertyCount(), 6);

    struct Expected
    {
        const char *name;
        const char *type;
        uint flags;
    };
    // Readable 1, writable 2, resettable 4, enumeration 8, standard setter 0x100, constant
    // 0x400, final 0x800, designable 0x1000, scriptable 0x4000, stored 0x10000, user 0x100000.
    const Expected expected[] = {
        { "value", "int", 0x00095107 },
        { "label", "ZString", 0x00095003 },
        { "mode", "Mode", 0x0019510b },
        { "options", "Options", 0x0009480b },
        { "revisionedCount", "uint", 0x00895401 },
        { "dirty", "bool", 0x00089001 },
    };
    const uint *data = mo.d.data;
    for (int i = 0; i < 6; ++i) {
        const ZMetaProperty p = mo.property(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(p.name(), expected[i].name);
        EXPECT_STREQ(p.typeName(), expected[i].type);
        EXPECT_EQ(data[ZMetaObjectPrivate::get(&mo)->propertyData + 3 * i + 2], expected[i].flags);
        EXPECT_EQ(p.propertyIndex(), i);
        EXPECT_FALSE(p.hasNotifySignal());
    }
    EXPECT_TRUE(mo.property(0).hasStdCppSet());
    EXPECT_TRUE(mo.property(0).isResettable());
    EXPECT_FALSE(mo.property(3).hasStdCppSet());
    EXPECT_TRUE(mo.property(3).isFlagType());
    EXPECT_TRUE(mo.property(2).isEnumType());
    EXPECT_FALSE(mo.property(2).isFlagType());
    EXPECT_STREQ(mo.property(3).enumerator().name(), "Options");
    EXPECT_EQ(mo.property(4).revision(), 2);
    EXPECT_TRUE(mo.property(4).isConstant());
    EXPECT_FALSE(mo.property(4).isWritable());
    EXPECT_EQ(mo.property(2).userType(), int(ZMetaType::Int));
    EXPECT_EQ(mo.property(1).userType(), int(ZMetaType::ZString));

    // Read, write and reset on a plain instance through the dispatch function.
    Calculator calc;
    auto call = [&](ZMetaObject::Call c, int index, void *value) {
        int status = -1;
        int flags = 0;
        void *argv[] = { value, nullptr, &status, &flags };
        mo.d.static_metacall(reinterpret_cast<ZObject *>(&calc), c, index, argv);
    };
    int v = 31;
    call(ZMetaObject::CallWriteProperty, 0, &v);
    EXPECT_EQ(calc.value(), 31);
    int read = 0;
    call(ZMetaObject::CallReadProperty, 0, &read);
    EXPECT_EQ(read, 31);
    call(ZMetaObject::CallResetProperty, 0, nullptr);
    EXPECT_EQ(calc.value(), -1);

    ZString label = ZString::fromLatin1("sum");
    call(ZMetaObject::CallWriteProperty, 1, &label);
    EXPECT_EQ(calc.m_label, label);
    ZString labelRead;
    call(ZMetaObject::CallReadProperty, 1, &labelRead);
    EXPECT_EQ(labelRead, label);

    // A flags property travels as its int value.
    int options = int(Calculator::Option::Round) | int(Calculator::Option::Trace);
    call(ZMetaObject::CallWriteProperty, 3, &options);
    EXPECT_TRUE(calc.options() & Calculator::Option::Trace);
    EXPECT_FALSE(calc.options() & Calculator::Option::Clamp);

    // A read-only property ignores writes.
    uint count = 99;
    call(ZMetaObject::CallWriteProperty, 4, &count);
    count = 0;
    call(ZMetaObject::CallReadProperty, 4, &count);
    EXPECT_EQ(count, 7u);

    // Attributes given as functions are asked of the instance.
    bool scriptable = true;
    void *queryArgs[] = { &scriptable };
    mo.d.static_metacall(reinterpret_cast<ZObject *>(&calc), ZMetaObject::CallQueryScriptable, 5, queryArgs);
    EXPECT_FALSE(scriptable);
}

TEST(ZMetaObjectGenerated, EnumeratorsAndClassInfo)
{
    const ZMetaObject &mo = Calculator::staticMetaObject;
    ASSERT_EQ(mo.enumeratorCount(), 2);
    const ZMetaEnum mode = mo.enumerator(0);
    EXPECT_STREQ(mode.name(), "Mode");
    EXPECT_FALSE(mode.isFlag());
    EXPECT_EQ(mode.keyCount(), 3);
    EXPECT_EQ(mode.keyToValue("Fixed"), 4);
    EXPECT_EQ(mode.keyToValue("Calculator::Scientific"), 5);
    EXPECT_STREQ(mode.valueToKey(0), "Integer");

    const ZMetaEnum options = mo.enumerator(1);
    EXPECT_STREQ(options.name(), "Options");
    EXPECT_TRUE(options.isFlag());
    EXPECT_EQ(options.keyCount(), 4);
    EXPECT_EQ(options.valueToKeys(5), ZByteArray("Round|Trace"));
    EXPECT_EQ(options.valueToKeys(0), ZByteArray("None"));
    bool ok = false;
    EXPECT_EQ(options.keysToValue("Clamp|Round", &ok), 3);
    EXPECT_TRUE(ok);

    ASSERT_EQ(mo.classInfoCount(), 2);
    EXPECT_STREQ(mo.classInfo(0).name(), "author");
    EXPECT_STREQ(mo.classInfo(0).value(), "Zo \"kernel\" team");
    EXPECT_STREQ(mo.classInfo(1).value(), "2");
}

TEST(ZMetaObjectGenerated, NamespaceEnumerations)
{
    const ZMetaObject &mo = Shapes::staticMetaObject;
    EXPECT_STREQ(mo.className(), "Shapes");
    EXPECT_EQ(mo.methodCount(), 0);
    EXPECT_EQ(mo.propertyCount(), 0);
    EXPECT_EQ(mo.d.static_metacall, nullptr);
    EXPECT_EQ(mo.static_metacall(ZMetaObject::CallInvoke, 0, nullptr), 0);
    ASSERT_EQ(mo.enumeratorCount(), 2);
    const ZMetaEnum kind = mo.enumerator(mo.indexOfEnumerator("Kind"));
    EXPECT_EQ(kind.keyToValue("Triangle"), -3);
    EXPECT_EQ(kind.keyToValue("Shapes::Square"), 2);
    EXPECT_EQ(kind.keyToValue("Calculator::Square"), -1);
    const ZMetaEnum edges = mo.enumerator(mo.indexOfEnumerator("Edges"));
    EXPECT_TRUE(edges.isFlag());
    EXPECT_EQ(edges.valueToKeys(Shapes::Top | Shapes::Right), ZByteArray("Top|Right"));
    EXPECT_STREQ(mo.classInfo(mo.indexOfClassInfo("unit")).value(), "mm");
}
