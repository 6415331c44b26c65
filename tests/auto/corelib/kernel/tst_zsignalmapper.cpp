// Mapping senders to values, re-emission per sender, and senders that die.

#include "zobject_testclasses.h"

#include "corelib/kernel/zsignalmapper.h"
#include "corelib/kernel/zobject_p.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZString s(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

// Every `mapped` emission in order, as "kind:value".
struct MappedLog
{
    std::vector<std::string> seen;
    explicit MappedLog(ZSignalMapper *m)
    {
        ZObject::connect(m, static_cast<void (ZSignalMapper::*)(int)>(&ZSignalMapper::mapped),
                         [this](int i) { seen.push_back("int:" + std::to_string(i)); });
        ZObject::connect(m, static_cast<void (ZSignalMapper::*)(const ZString &)>(&ZSignalMapper::mapped),
                         [this](const ZString &t) { seen.push_back("string:" + t.toStdString()); });
        ZObject::connect(m, static_cast<void (ZSignalMapper::*)(ZWidget *)>(&ZSignalMapper::mapped),
                         [this](ZWidget *w) { seen.push_back(w ? "widget:set" : "widget:null"); });
        ZObject::connect(m, static_cast<void (ZSignalMapper::*)(ZObject *)>(&ZSignalMapper::mapped),
                         [this](ZObject *o) { seen.push_back("object:" + o->objectName().toStdString()); });
    }
};

ZWidget *fakeWidget(ZObject *o)
{
    // The core only stores and passes widget pointers; it never reads through them.
    return reinterpret_cast<ZWidget *>(o);
}

} // namespace

TEST(ZSignalMapper, EachSenderEmitsItsMappingsInKindOrder)
{
    ZSignalMapper mapper;
    MappedLog log(&mapper);
    Sender a, b, c, quiet;
    Leaf target(nullptr, "target");
    ZObject widgetStandIn;

    mapper.setMapping(&a, s("first")); // set before the int: emission order is by kind
    mapper.setMapping(&a, 7);
    mapper.setMapping(&b, &target);
    mapper.setMapping(&c, 1);
    mapper.setMapping(&c, fakeWidget(&widgetStandIn));
    for (Sender *sender : { &a, &b, &c, &quiet })
        ZObject::connect(sender, SIGNAL(fired()), &mapper, SLOT(map()));

    a.emitFired();
    b.emitFired();
    c.emitFired();
    quiet.emitFired(); // connected, but mapped to nothing
    EXPECT_EQ(log.seen, (std::vector<std::string>{ "int:7", "string:first", "object:target", "int:1",
                                                   "widget:set" }));

    log.seen.clear();
    mapper.map(nullptr);
    mapper.map(); // no sender: called directly
    mapper.map(&b);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ "object:target" }));
}

TEST(ZSignalMapper, ReverseLookupAndReplacement)
{
    ZSignalMapper mapper;
    Sender a, b;
    Leaf target;
    ZObject widgetStandIn;
    mapper.setMapping(&a, 3);
    mapper.setMapping(&a, 4); // replaces, one entry per kind
    mapper.setMapping(&b, s("bee"));
    mapper.setMapping(&b, &target);
    mapper.setMapping(&a, fakeWidget(&widgetStandIn));

    struct Case
    {
        const char *name;
        ZObject *found;
        ZObject *expected;
    };
    const Case cases[] = {
        { "int", mapper.mapping(4), &a },
        { "replaced int", mapper.mapping(3), nullptr },
        { "string", mapper.mapping(s("bee")), &b },
        { "string of no sender", mapper.mapping(s("wasp")), nullptr },
        { "object", mapper.mapping(&target), &b },
        { "widget", mapper.mapping(fakeWidget(&widgetStandIn)), &a },
        { "an object is not a widget", mapper.mapping(static_cast<ZObject *>(&widgetStandIn)), nullptr },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.found, c.expected) << c.name;

    MappedLog log(&mapper);
    mapper.map(&a);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ "int:4", "widget:set" }));

    Sender never;
    mapper.removeMappings(&never); // changes nothing
    mapper.removeMappings(&b);
    EXPECT_EQ(mapper.mapping(s("bee")), nullptr);
    EXPECT_EQ(mapper.mapping(&target), nullptr);
    EXPECT_EQ(mapper.mapping(4), &a);
}

TEST(ZSignalMapper, DestroyedSenderLeavesEveryTable)
{
    ZSignalMapper mapper;
    Leaf target;
    ZObject widgetStandIn;
    Sender *dying = new Sender;
    Sender stays;
    mapper.setMapping(dying, 9);
    mapper.setMapping(dying, 9); // a second destroyed() connection; removal stays harmless
    mapper.setMapping(dying, s("gone"));
    mapper.setMapping(dying, &target);
    mapper.setMapping(dying, fakeWidget(&widgetStandIn));
    mapper.setMapping(&stays, 10);
    mapper.removeMappings(&stays); // its destroyed() connection stays in place

    delete dying;
    EXPECT_EQ(mapper.mapping(9), nullptr);
    EXPECT_EQ(mapper.mapping(s("gone")), nullptr);
    EXPECT_EQ(mapper.mapping(&target), nullptr);
    EXPECT_EQ(mapper.mapping(fakeWidget(&widgetStandIn)), nullptr);

    MappedLog log(&mapper);
    mapper.map(&stays);
    EXPECT_TRUE(log.seen.empty());
}

TEST(ZSignalMapper, MetaObjectTables)
{
    const ZMetaObject &mo = ZSignalMapper::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZSignalMapper");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    struct Row
    {
        const char *signature;
        ZMetaMethod::MethodType type;
        ZMetaMethod::Access access;
    };
    const Row rows[] = {
        { "mapped(int)", ZMetaMethod::Signal, ZMetaMethod::Public },
        { "mapped(ZString)", ZMetaMethod::Signal, ZMetaMethod::Public },
        { "mapped(ZWidget*)", ZMetaMethod::Signal, ZMetaMethod::Public },
        { "mapped(ZObject*)", ZMetaMethod::Signal, ZMetaMethod::Public },
        { "map()", ZMetaMethod::Slot, ZMetaMethod::Public },
        { "map(ZObject*)", ZMetaMethod::Slot, ZMetaMethod::Public },
        { "_q_senderDestroyed()", ZMetaMethod::Slot, ZMetaMethod::Private },
    };
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 7);
    for (int i = 0; i < 7; ++i) {
        const ZMetaMethod m = mo.method(mo.methodOffset() + i);
        EXPECT_EQ(m.methodSignature(), ZByteArray(rows[i].signature)) << i;
        EXPECT_EQ(m.methodType(), rows[i].type) << i;
        EXPECT_EQ(m.access(), rows[i].access) << i;
    }
    EXPECT_EQ(mo.propertyCount(), ZObject::staticMetaObject.propertyCount());

    // The index query knows each overload of `mapped` by its address.
    typedef void (ZSignalMapper::*IntSignal)(int);
    typedef void (ZSignalMapper::*StringSignal)(const ZString &);
    typedef void (ZSignalMapper::*WidgetSignal)(ZWidget *);
    typedef void (ZSignalMapper::*ObjectSignal)(ZObject *);
    IntSignal intSignal = &ZSignalMapper::mapped;
    StringSignal stringSignal = &ZSignalMapper::mapped;
    WidgetSignal widgetSignal = &ZSignalMapper::mapped;
    ObjectSignal objectSignal = &ZSignalMapper::mapped;
    void *addresses[] = { &intSignal, &stringSignal, &widgetSignal, &objectSignal };
    for (int i = 0; i < 4; ++i) {
        int index = -1;
        void *args[] = { &index, addresses[i] };
        mo.static_metacall(ZMetaObject::CallSignalIndex, 0, args);
        EXPECT_EQ(index, i);
    }

    ZSignalMapper mapper;
    EXPECT_EQ(mapper.zo_metacast("ZSignalMapper"), &mapper);
    EXPECT_EQ(mapper.zo_metacast("ZObject"), &mapper);
    EXPECT_EQ(mapper.zo_metacast(nullptr), nullptr);
    EXPECT_EQ(mapper.zo_metacast("ZSignalMappe"), nullptr);

    // map(ZObject*) invoked through the meta-call path.
    Sender a;
    mapper.setMapping(&a, 5);
    MappedLog log(&mapper);
    ZObject *arg = &a;
    void *args[] = { nullptr, &arg };
    ZMetaObject::metacall(&mapper, ZMetaObject::CallInvoke, mo.indexOfMethod("map(ZObject*)"), args);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ "int:5" }));
}
