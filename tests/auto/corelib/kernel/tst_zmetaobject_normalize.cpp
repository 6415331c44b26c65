// Canonical spelling of types and signatures, signature parsing and the text test of
// signal/slot compatibility.

#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/tools/zlist.h"

#include <gtest/gtest.h>

namespace {

struct Spelling
{
    const char *input;
    const char *normalized;
};

} // namespace

TEST(ZMetaObjectNormalize, TypeSpellings)
{
    const Spelling cases[] = {
        { "const ZString &", "ZString" },
        { "ZString const&", "ZString" },
        { "ZString const &", "ZString" },
        { "  const   ZString  &  ", "ZString" },
        { "const ZString", "ZString" },
        { "char const *", "const char*" },
        { "const char*", "const char*" },
        { "const char *", "const char*" },
        { "int const*", "const int*" },
        { "int * const", "int*const" },
        { "int *", "int*" },
        { "int**", "int**" },
        { "int &", "int&" },
        { "unsigned int", "uint" },
        { "unsigned", "uint" },
        { "unsigned long", "ulong" },
        { "unsigned long long", "unsigned long long" },
        { "unsigned long int", "unsigned long int" },
        { "unsigned short", "unsigned short" },
        { "unsigned char", "unsigned char" },
        { "const unsigned int &", "uint" },
        { "unsignedness", "unsignedness" },
        { "struct Foo", "Foo" },
        { "class Foo*", "Foo*" },
        { "enum Bar", "Bar" },
        { "classy", "classy" },
        { "ZMap<int, ZList<int>>", "ZMap<int,ZList<int> >" },
        { "ZMap<int, ZList<ZString> >", "ZMap<int,ZList<ZString> >" },
        { "const ZMap< int , ZList< ZString > > &", "ZMap<int,ZList<ZString> >" },
        { "ZList<const ZString&>", "ZList<const ZString&>" },
        { "ZList<ZString const&>", "ZList<const ZString&>" },
        { "ZList<unsigned int>", "ZList<uint>" },
        { "ZPair<int, bool (*)(int, int)>", "ZPair<int,bool(*)(int,int)>" },
        { "std::map< ::Foo, int>", "std::map< ::Foo,int>" },
        { "void", "void" },
        { "Foo::Bar const", "Foo::Bar" },
        { "int, double", "int" },
        { "", "" },
    };
    for (const Spelling &c : cases)
        EXPECT_EQ(ZMetaObject::normalizedType(c.input), ZByteArray(c.normalized)) << '"' << c.input << '"';
    EXPECT_TRUE(ZMetaObject::normalizedType(nullptr).isEmpty());
}

TEST(ZMetaObjectNormalize, SpellingsThatStayApart)
{
    const Spelling pairs[] = {
        { "ZString", "ZString&" },
        { "ZString", "ZString*" },
        { "const char*", "char*" },
        { "char*const", "char*" },
        { "uint", "unsigned long" },
        { "ulong", "unsigned long long" },
        { "ZList<const ZString&>", "ZList<ZString>" },
        { "ZMap<int,int>", "ZMap<int,int >x" },
        { "Foo::Bar", "Bar" },
        { "signed char", "char" },
    };
    for (const Spelling &p : pairs) {
        EXPECT_NE(ZMetaObject::normalizedType(p.input), ZMetaObject::normalizedType(p.normalized))
            << p.input << " / " << p.normalized;
    }
}

TEST(ZMetaObjectNormalize, Signatures)
{
    const Spelling cases[] = {
        { " foo ( int , const ZString & ) ", "foo(int,ZString)" },
        { "foo(void)", "foo()" },
        { "void foo(void)", "void foo()" },
        { "foo(void*)", "foo(void*)" },
        { "foo()", "foo()" },
        { "valueChanged(unsigned int, ZString const &)", "valueChanged(uint,ZString)" },
        { "set(ZMap<int, ZList<ZString>>, const char *)", "set(ZMap<int,ZList<ZString> >,const char*)" },
        { "call(void (*)(int, int))", "call(void(*)(int,int))" },
        { "noparens", "noparens" },
        { "", "" },
    };
    for (const Spelling &c : cases) {
        EXPECT_EQ(ZMetaObject::normalizedSignature(c.input), ZByteArray(c.normalized))
            << '"' << c.input << '"';
    }
    EXPECT_TRUE(ZMetaObject::normalizedSignature(nullptr).isEmpty());
    // Normalising twice changes nothing.
    for (const Spelling &c : cases) {
        EXPECT_EQ(ZMetaObject::normalizedSignature(c.normalized), ZByteArray(c.normalized))
            << c.normalized;
    }
}

TEST(ZMetaObjectNormalize, LongInputUsesHeapScratch)
{
    ZByteArray longType("ZList<");
    for (int i = 0; i < 200; ++i)
        longType.append("  Element");
    longType.append(" >");
    ZByteArray expected("ZList<");
    for (int i = 0; i < 200; ++i)
        expected.append(i ? " Element" : "Element");
    expected.append('>');
    EXPECT_EQ(ZMetaObject::normalizedType(longType.constData()), expected);
}

TEST(ZMetaObjectNormalize, CheckConnectArgsByText)
{
    struct Case { const char *signal; const char *slot; bool ok; };
    const Case cases[] = {
        { "valueChanged(int,int)", "update(int)", true },
        { "valueChanged(int)", "update()", true },
        { "valueChanged(int)", "update(int)", true },
        { "valueChanged(int)", "update(int,int)", false },
        { "valueChanged(int)", "update(long)", false },
        { "valueChanged(int,int)", "update(in)", false },
        { "valueChanged(ZList<int>,int)", "update(ZList<int>)", true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZMetaObject::checkConnectArgs(c.signal, c.slot), c.ok) << c.signal << ' ' << c.slot;
}

TEST(ZMetaObjectNormalize, DecodeSignatureKeepsSpellingAndSharesName)
{
    const char *sig = "set(int,ZMap<int,int>,Custom Thing)";
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(sig, types);
    EXPECT_EQ(name, ZByteArray("set"));
    EXPECT_EQ(name.constData(), sig);
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0].type(), int(ZMetaType::Int));
    EXPECT_EQ(types[1].type(), 0);
    EXPECT_EQ(types[1].name(), ZByteArray("ZMap<int,int>"));
    EXPECT_EQ(types[2].name(), ZByteArray("Custom Thing"));

    for (const char *bad : { "set", "set(int", "set(int)const" }) {
        ZArgumentTypeArray none;
        EXPECT_TRUE(ZMetaObjectPrivate::decodeSignature(bad, none).isEmpty()) << bad;
        EXPECT_EQ(none.size(), 0);
    }

    // More than the inline room.
    ZArgumentTypeArray many;
    ZMetaObjectPrivate::decodeSignature("f(int,int,int,int,int,int,int,int,int,int,int,ZString)", many);
    ASSERT_EQ(many.size(), 12);
    EXPECT_EQ(many[11].type(), int(ZMetaType::ZString));

    // Equality: ids when the first has one, names otherwise.
    EXPECT_EQ(ZArgumentType(int(ZMetaType::Int)), ZArgumentType(ZByteArray("int")));
    EXPECT_EQ(ZArgumentType(int(ZMetaType::Int)).name(), ZByteArray("int"));
    EXPECT_NE(ZArgumentType(ZByteArray("Thing")), ZArgumentType(ZByteArray("Other")));
    EXPECT_EQ(ZArgumentType(ZByteArray("Thing")), ZArgumentType(ZByteArray("Thing")));
    // Exactly the given name: no retry under the normalised spelling.
    EXPECT_EQ(ZArgumentType(ZByteArray("ZMap<ZString, ZVariant>")).type(), 0);
    EXPECT_EQ(ZArgumentType(ZByteArray("ZMap<ZString,ZVariant>")).type(), int(ZMetaType::ZVariantMap));
}

TEST(ZMetaObjectNormalize, SplitParameterTypes)
{
    const ZList<ZByteArray> two = ZMetaObjectPrivate::splitParameterTypes("f(int,ZMap<int,int>)");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(0), ZByteArray("int"));
    EXPECT_EQ(two.at(1), ZByteArray("ZMap<int,int>"));
    EXPECT_TRUE(ZMetaObjectPrivate::splitParameterTypes("f()").isEmpty());
    const ZList<ZByteArray> one = ZMetaObjectPrivate::splitParameterTypes("f(const ZString &)");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0), ZByteArray("const ZString &"));
}
