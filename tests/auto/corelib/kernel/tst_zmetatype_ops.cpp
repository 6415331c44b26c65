// Values made, copied, constructed in place and destroyed by id: core types, custom types
// through their records, GUI and widgets ids through the helper tables, and the
// ZMetaType value object.

#include "corelib/kernel/zmetatype_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>

class ZObject;

namespace {

// Counts live values so create/copy/construct/destroy must balance.
struct Counted
{
    static std::atomic<int> alive;
    static std::atomic<int> constructed;
    int value = 17;
    ZString text = ZString::fromLatin1("payload that needs a heap block");
    Counted() { ++alive; ++constructed; }
    Counted(const Counted &other) : value(other.value), text(other.text) { ++alive; ++constructed; }
    ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};
std::atomic<int> Counted::constructed{0};

template <typename T>
struct Functions
{
    static void *create(const void *copy) { return copy ? new T(*static_cast<const T *>(copy)) : new T; }
    static void destroy(void *p) { delete static_cast<T *>(p); }
    static void *construct(void *where, const void *copy)
    { return copy ? new (where) T(*static_cast<const T *>(copy)) : new (where) T; }
    static void destruct(void *p) { static_cast<T *>(p)->~T(); }
};

template <typename T>
int registerWithFunctions(const char *name, ZMetaType::TypeFlags flags, const ZMetaObject *mo = nullptr)
{
    return ZMetaType::registerType(name, Functions<T>::destroy, Functions<T>::create,
                                   Functions<T>::destruct, Functions<T>::construct, int(sizeof(T)),
                                   flags, mo);
}

int countedId()
{
    static const int id = registerWithFunctions<Counted>(
        "Counted", ZMetaType::ConstructorRequired | ZMetaType::DestructorRequired);
    return id;
}

// Restores a helper table pointer however the test ends.
struct HelperTableGuard
{
    const ZMetaTypeInterface *&pointer;
    const ZMetaTypeInterface *saved;
    HelperTableGuard(const ZMetaTypeInterface *&p, const ZMetaTypeInterface *table)
        : pointer(p), saved(p) { pointer = table; }
    ~HelperTableGuard() { pointer = saved; }
};

struct ZColorStandIn { int rgba[4] = {1, 2, 3, 4}; };

} // namespace

TEST(ZMetaTypeCoreOps, CreatorZeroesScalarsAndCopies)
{
    int *i = static_cast<int *>(ZMetaType::create(ZMetaType::Int));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(*i, 0);
    ZMetaType::destroy(ZMetaType::Int, i);
    const int seven = 7;
    i = static_cast<int *>(ZMetaType::create(ZMetaType::Int, &seven));
    EXPECT_EQ(*i, 7);
    ZMetaType::destroy(ZMetaType::Int, i);
    double *d = static_cast<double *>(ZMetaType::create(ZMetaType::Double));
    EXPECT_EQ(*d, 0.0);
    ZMetaType::destroy(ZMetaType::Double, d);
    const long big = 0x123456789aL; // long is 64-bit here
    long *l = static_cast<long *>(ZMetaType::create(ZMetaType::Long, &big));
    EXPECT_EQ(*l, big);
    ZMetaType::destroy(ZMetaType::Long, l);
    ZChar *c = static_cast<ZChar *>(ZMetaType::create(ZMetaType::ZChar));
    EXPECT_TRUE(c->isNull());
    ZMetaType::destroy(ZMetaType::ZChar, c);
    ZMetaType::destroy(ZMetaType::Int, nullptr);
    ZMetaType::destroy(ZMetaType::ZString, nullptr);
}

TEST(ZMetaTypeCoreOps, ConstructorLeavesScalarBytesAndDefaultsClasses)
{
    int storage = 0x5a5a5a5a;
    EXPECT_EQ(ZMetaType::construct(ZMetaType::Int, &storage, nullptr), &storage);
    EXPECT_EQ(storage, 0x5a5a5a5a);
    ZMetaType::destruct(ZMetaType::Int, &storage);
    EXPECT_EQ(storage, 0x5a5a5a5a);

    alignas(ZString) unsigned char raw[sizeof(ZString)];
    std::memset(raw, 0xab, sizeof raw);
    ZString *s = static_cast<ZString *>(ZMetaType::construct(ZMetaType::ZString, raw, nullptr));
    ASSERT_EQ(static_cast<void *>(s), static_cast<void *>(raw));
    EXPECT_TRUE(s->isNull());
    ZMetaType::destruct(ZMetaType::ZString, s);

    const ZStringList list{ZString::fromLatin1("a"), ZString::fromLatin1("b")};
    alignas(ZStringList) unsigned char rawList[sizeof(ZStringList)];
    ZStringList *copy = static_cast<ZStringList *>(
        ZMetaType::construct(ZMetaType::ZStringList, rawList, &list));
    EXPECT_EQ(*copy, list);
    ZMetaType::destruct(ZMetaType::ZStringList, copy);
}

TEST(ZMetaTypeCoreOps, CopiesShareImplicitlySharedPayload)
{
    const ZString source = ZString::fromLatin1("shared text");
    EXPECT_TRUE(source.isDetached());
    ZString *copy = static_cast<ZString *>(ZMetaType::create(ZMetaType::ZString, &source));
    EXPECT_TRUE(copy->isSharedWith(source));
    EXPECT_FALSE(source.isDetached());
    ZMetaType::destroy(ZMetaType::ZString, copy);
    EXPECT_TRUE(source.isDetached());

    const ZByteArray bytes("bytes");
    ZByteArray *b = static_cast<ZByteArray *>(ZMetaType::create(ZMetaType::ZByteArray, &bytes));
    EXPECT_EQ(b->constData(), bytes.constData());
    ZMetaType::destroy(ZMetaType::ZByteArray, b);
}

TEST(ZMetaTypeCoreOps, ObjectPointerCellIsCopiedNotTheObject)
{
    int pointee = 42; // never dereferenced through the cell
    ZObject *object = reinterpret_cast<ZObject *>(&pointee);
    ZObject **cell = static_cast<ZObject **>(ZMetaType::create(ZMetaType::ZObjectStar, &object));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, object);
    ZMetaType::destroy(ZMetaType::ZObjectStar, cell);
    EXPECT_EQ(pointee, 42);
    void **empty = static_cast<void **>(ZMetaType::create(ZMetaType::VoidStar));
    EXPECT_EQ(*empty, nullptr);
    ZMetaType::destroy(ZMetaType::VoidStar, empty);
}

TEST(ZMetaTypePerId, VoidAndUnassignedIdsAnswerWithoutProvider)
{
    int storage = 99;
    for (int id : {0, -1, 43, 50, 87, 122, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ZMetaType::create(id), nullptr);
        ZMetaType::destroy(id, &storage);
        EXPECT_EQ(ZMetaType::construct(id, &storage, nullptr), &storage);
        ZMetaType::destruct(id, &storage);
        EXPECT_EQ(storage, 99);
        EXPECT_EQ(ZMetaType::metaObjectForType(id), nullptr);
    }
    for (int id : {0, 2, 10, 43, 64, 121, 1024, 99999})
        EXPECT_EQ(ZMetaType::construct(id, nullptr, nullptr), nullptr) << id;
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::Bool), 1);
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::Int), 4);
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::Void), 0);
    EXPECT_EQ(int(ZMetaType::typeFlags(ZMetaType::ZString)), 0x7);
}

TEST(ZMetaTypeCustomOps, CountedTypeBalancesThroughEveryRoute)
{
    const int id = countedId();
    ASSERT_GE(id, int(ZMetaType::User));
    EXPECT_EQ(ZMetaType::sizeOf(id), int(sizeof(Counted)));
    EXPECT_EQ(int(ZMetaType::typeFlags(id)), 0x3);
    const int aliveBefore = Counted::alive;
    {
        Counted original;
        original.value = 5;
        Counted *made = static_cast<Counted *>(ZMetaType::create(id));
        Counted *copied = static_cast<Counted *>(ZMetaType::create(id, &original));
        EXPECT_EQ(made->value, 17);
        EXPECT_EQ(copied->value, 5);
        EXPECT_TRUE(copied->text.isSharedWith(original.text));

        alignas(Counted) unsigned char storage[sizeof(Counted)];
        Counted *inPlace = static_cast<Counted *>(ZMetaType::construct(id, storage, &original));
        EXPECT_EQ(static_cast<void *>(inPlace), static_cast<void *>(storage));
        EXPECT_EQ(inPlace->value, 5);
        EXPECT_EQ(Counted::alive, aliveBefore + 4);

        // The value object and the static operations end in the same functions.
        ZMetaType type(id);
        ASSERT_TRUE(type.isValid());
        type.destroy(made);
        ZMetaType::destroy(id, copied);
        type.destruct(inPlace);
        type.destruct(nullptr);
        Counted *viaObject = static_cast<Counted *>(type.create(&original));
        EXPECT_EQ(viaObject->value, 5);
        ZMetaType::destroy(id, viaObject);
        EXPECT_EQ(Counted::alive, aliveBefore + 1);
    }
    EXPECT_EQ(Counted::alive, aliveBefore);
}

TEST(ZMetaTypeCustomOps, ValueObjectCarriesTheRegisteredRecord)
{
    const ZMetaObject *fakeMetaObject = reinterpret_cast<const ZMetaObject *>(&Counted::alive);
    const int id = registerWithFunctions<double>("WithMetaObject", ZMetaType::ByteMovable,
                                                 fakeMetaObject);
    EXPECT_EQ(ZMetaType::metaObjectForType(id), fakeMetaObject);
    ZMetaType type(id);
    EXPECT_TRUE(type.isValid());
    EXPECT_EQ(type.id(), id);
    EXPECT_EQ(type.sizeOf(), 8);
    EXPECT_EQ(int(type.flags()), 0x4);
    EXPECT_EQ(type.metaObject(), fakeMetaObject);
    for (ZMetaType::ExtensionFlag f : {ZMetaType::CreateEx, ZMetaType::DestroyEx,
                                       ZMetaType::SizeEx, ZMetaType::DtorEx})
        EXPECT_FALSE(type.isExtended(f));
    ZMetaTypeInterface info = {};
    ASSERT_TRUE(zMetaTypeInterfaceForId(id, &info));
    EXPECT_EQ(info.creator, &Functions<double>::create);
    EXPECT_EQ(info.saveOp, nullptr);
    EXPECT_EQ(info.loadOp, nullptr);

    // One past the end of the table is no type at all.
    int past = id + 1;
    while (ZMetaType::typeName(past))
        ++past;
    ZMetaType none(past);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.create(), nullptr);
    EXPECT_EQ(ZMetaType::sizeOf(past), 0);
    EXPECT_EQ(ZMetaType::create(past), nullptr);
    EXPECT_EQ(ZMetaType::metaObjectForType(past), nullptr);
}

namespace {
int nestedId = 0;
void *registeringCreator(const void *)
{
    // Runs with the registry lock released, so registering from here cannot deadlock.
    nestedId = ZMetaType::registerType("RegisteredFromCreator", Functions<int>::destroy,
                                       Functions<int>::create);
    return new int(3);
}
} // namespace

TEST(ZMetaTypeCustomOps, CreatorMayRegisterAnotherType)
{
    const int id = ZMetaType::registerType("RegistersInCreator", Functions<int>::destroy,
                                           registeringCreator);
    int *value = static_cast<int *>(ZMetaType::create(id));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 3);
    EXPECT_EQ(ZMetaType::type("RegisteredFromCreator"), nestedId);
    ZMetaType::destroy(id, value);
}

TEST(ZMetaTypeValueObject, InvalidVoidAndCoreObjects)
{
    for (int id : {0, 50, 1000, 64}) {
        SCOPED_TRACE(id);
        ZMetaType type(id);
        EXPECT_FALSE(type.isValid());
        EXPECT_FALSE(type.isRegistered());
        EXPECT_EQ(type.create(), nullptr);
        EXPECT_EQ(type.sizeOf(), 0);
        EXPECT_TRUE(type.isExtended(ZMetaType::MetaObjectEx));
    }

    ZMetaType voidType(ZMetaType::Void);
    EXPECT_TRUE(voidType.isValid());
    EXPECT_EQ(voidType.create(), nullptr);
    EXPECT_EQ(voidType.sizeOf(), 0);
    EXPECT_EQ(int(voidType.flags()), 0x4);
    EXPECT_EQ(int(ZMetaType::typeFlags(ZMetaType::Void)), 0);
    EXPECT_TRUE(voidType.isExtended(ZMetaType::ConstructEx));
    EXPECT_FALSE(voidType.isExtended(ZMetaType::SizeEx));

    // A value from the static route is freed by the value object and the other way round.
    ZMetaType stringType(ZMetaType::ZString);
    ASSERT_TRUE(stringType.isValid());
    EXPECT_EQ(stringType.sizeOf(), int(sizeof(ZString)));
    EXPECT_EQ(int(stringType.flags()), 0x7);
    const ZString text = ZString::fromLatin1("round trip");
    stringType.destroy(ZMetaType::create(ZMetaType::ZString, &text));
    ZString *made = static_cast<ZString *>(stringType.create(&text));
    EXPECT_EQ(*made, text);
    ZMetaType::destroy(ZMetaType::ZString, made);
    alignas(ZString) unsigned char raw[sizeof(ZString)];
    ZString *inPlace = static_cast<ZString *>(stringType.construct(raw, &text));
    EXPECT_TRUE(inPlace->isSharedWith(text));
    stringType.destruct(inPlace);
}

TEST(ZMetaTypeHelperTables, GuiAndWidgetsIdsFollowTheirTables)
{
    // No library installed its table.
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZColor), 0);
    EXPECT_EQ(int(ZMetaType::typeFlags(ZMetaType::ZColor)), 0);
    EXPECT_EQ(ZMetaType::create(ZMetaType::ZColor), nullptr);
    ZMetaType::destroy(ZMetaType::ZColor, nullptr);
    EXPECT_FALSE(ZMetaType(ZMetaType::ZFont).isValid());
    EXPECT_STREQ(ZMetaType::typeName(ZMetaType::ZFont), "ZFont");

    typedef Functions<ZColorStandIn> F;
    ZMetaTypeInterface guiTable[ZMetaType::LastGuiType - ZMetaType::FirstGuiType + 1] = {};
    const ZMetaObject *fakeMetaObject = reinterpret_cast<const ZMetaObject *>(guiTable);
    guiTable[ZMetaType::ZColor - ZMetaType::FirstGuiType] = {
        F::create, F::destroy, nullptr, nullptr, F::construct, F::destruct,
        int(sizeof(ZColorStandIn)), ZMetaType::TypeFlags(ZFlag(0x7)), fakeMetaObject};
    {
        HelperTableGuard guard(zMetaTypeGuiHelper, guiTable);
        EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZColor), int(sizeof(ZColorStandIn)));
        EXPECT_EQ(int(ZMetaType::typeFlags(ZMetaType::ZColor)), 0x7);
        EXPECT_EQ(ZMetaType::metaObjectForType(ZMetaType::ZColor), nullptr);
        ZColorStandIn *c = static_cast<ZColorStandIn *>(ZMetaType::create(ZMetaType::ZColor));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rgba[3], 4);
        ZMetaType::destroy(ZMetaType::ZColor, c);
        ZMetaType color(ZMetaType::ZColor);
        EXPECT_TRUE(color.isValid());
        EXPECT_EQ(color.metaObject(), fakeMetaObject); // the record is copied whole
        // Only the GUI table is installed: the widgets id has nothing.
        EXPECT_FALSE(ZMetaType(ZMetaType::ZSizePolicy).isValid());
        EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZSizePolicy), 0);
        // An empty GUI entry is no type.
        EXPECT_FALSE(ZMetaType(ZMetaType::ZFont).isValid());
    }

    ZMetaTypeInterface widgetsTable[1] = {{F::create, F::destroy, nullptr, nullptr, F::construct,
                                           F::destruct, 16, ZMetaType::TypeFlags(ZFlag(0x4)),
                                           nullptr}};
    HelperTableGuard guard(zMetaTypeWidgetsHelper, widgetsTable);
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZSizePolicy), 16);
    EXPECT_EQ(ZMetaType::sizeOf(ZMetaType::ZColor), 0);
    alignas(ZColorStandIn) unsigned char raw[sizeof(ZColorStandIn)];
    EXPECT_EQ(ZMetaType::construct(ZMetaType::ZSizePolicy, raw, nullptr), raw);
    ZMetaType::destruct(ZMetaType::ZSizePolicy, raw);
}

TEST(ZMetaTypeCustomOpsDeathTest, TypedefPositionHasNoFunctions)
{
    const int a = ZMetaType::registerType("HasTypedefAfter", Functions<int>::destroy,
                                          Functions<int>::create);
    ZMetaType::registerTypedef("TypedefAfter", a);
    const int typedefPosition = a + 1;
    ASSERT_STREQ(ZMetaType::typeName(typedefPosition), "TypedefAfter");
    EXPECT_DEATH(ZMetaType::create(typedefPosition),
                 "void \\*ZMetaType::create\\(int type, const void \\*copy\\).*The type was not "
                 "properly registered");
    int storage = 1;
    EXPECT_EQ(ZMetaType::construct(typedefPosition, &storage, nullptr), nullptr);
    ZMetaType::destruct(typedefPosition, &storage);
    EXPECT_FALSE(ZMetaType(typedefPosition).isValid());
}
