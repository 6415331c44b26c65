// Signal and event transitions are hooked to their objects only while they can matter:
//  1. A signal transition connects its sender's signal to the machine's one signal-event
//     generator; each (sender, signal index) has one connection, counted per transition.
//  2. An event transition makes the machine an event filter of its watched object; the
//     machine filters an object once, however many transitions watch it.
//  3. Senders and watched objects may die while registered. Their entries keep a guarded
//     pointer, so a dead object is never touched again and its entry is dropped; a new
//     object at the same address starts a fresh entry.
//  4. A filtered event is queued only as a copy made by the installed clone hook; an event
//     type the hook cannot copy is refused when the transition registers, and a copy that
//     still fails is never queued (an empty wrapped event would break the event test).

#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/statemachine/zeventtransition.h"
#include "corelib/statemachine/zeventtransition_p.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/statemachine/zsignaltransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstate_p.h"
#include "corelib/thread/zmutex.h"

#include <cstddef>
#include <cstring>

// ---- the signal-event generator ----

// Receives every registered signal with its raw argument array; its one slot is reached
// only through the generic meta-call, so the meta-object is written here by hand.
class ZSignalEventGenerator : public ZObject
{
public:
    explicit ZSignalEventGenerator(ZStateMachine *parent) : ZObject(parent) {}
    ~ZSignalEventGenerator() override;

    static const ZMetaObject staticMetaObject;
    const ZMetaObject *metaObject() const override;
    void *zo_metacast(const char *) override;
    int zo_metacall(ZMetaObject::Call, int, void **) override;

private:
    void execute(void **argv);
};

namespace {

struct zo_meta_stringdata_ZSignalEventGenerator_t {
    ZByteArrayData data[3];
    char stringdata[31];
};
#define ZO_META_LITERAL(idx, ofs, len) Z_META_STRING_HEADER(len, \
    zptrdiff(offsetof(zo_meta_stringdata_ZSignalEventGenerator_t, stringdata) + ofs \
        - idx * sizeof(ZByteArrayData)))
const zo_meta_stringdata_ZSignalEventGenerator_t zo_meta_stringdata_ZSignalEventGenerator = {
    {
        ZO_META_LITERAL(0, 0, 21), // "ZSignalEventGenerator"
        ZO_META_LITERAL(1, 22, 7), // "execute"
        ZO_META_LITERAL(2, 30, 0) // ""
    },
    "ZSignalEventGenerator\0"
    "execute\0"
    ""
};
#undef ZO_META_LITERAL

const uint zo_meta_data_ZSignalEventGenerator[] = {
    // header: revision, class name, class info, methods, properties, enumerators, constructors, flags, signal count
    7, 0, 0, 0, 1, 14, 0, 0, 0, 0, 0, 0, 0, 0,
    // methods: name, argc, parameters, tag, flags (public slot)
    1, 0, 19, 2, 0xa,
    // parameters: return type
    ZMetaType::Void,
    // end of data
    0,
};

} // namespace

const ZMetaObject ZSignalEventGenerator::staticMetaObject = { {
    &ZObject::staticMetaObject,
    zo_meta_stringdata_ZSignalEventGenerator.data,
    zo_meta_data_ZSignalEventGenerator,
    nullptr,
    nullptr,
    nullptr
} };

ZSignalEventGenerator::~ZSignalEventGenerator() = default;

const ZMetaObject *ZSignalEventGenerator::metaObject() const
{
    return &staticMetaObject;
}

void *ZSignalEventGenerator::zo_metacast(const char *clname)
{
    if (!clname)
        return nullptr;
    if (!std::strcmp(clname, zo_meta_stringdata_ZSignalEventGenerator.stringdata))
        return static_cast<void *>(this);
    return ZObject::zo_metacast(clname);
}

int ZSignalEventGenerator::zo_metacall(ZMetaObject::Call c, int id, void **a)
{
    id = ZObject::zo_metacall(c, id, a);
    if (id < 0)
        return id;
    if (c == ZMetaObject::CallInvoke) {
        if (id == 0)
            execute(a);
        --id;
    } else if (c == ZMetaObject::CallRegisterArgumentType) {
        if (id == 0)
            *reinterpret_cast<int *>(a[0]) = -1;
        --id;
    }
    return id;
}

void ZSignalEventGenerator::execute(void **argv)
{
    ZObject *s = sender();
    const int signalIndex = senderSignalIndex();
    // A queued emission whose sender died (or was disconnected) before delivery.
    if (!s || signalIndex < 0)
        return;
    ZStateMachine *machine = static_cast<ZStateMachine *>(parent());
    ZStateMachinePrivate::get(machine)->handleTransitionSignal(s, signalIndex, argv);
}

namespace {

int generatorMethodOffset()
{
    static const int offset = ZSignalEventGenerator::staticMetaObject.methodOffset();
    return offset;
}

// ---- the event-copy hook ----

ZEvent *cloneEvent(ZEvent *e)
{
    switch (e->type()) {
    case ZEvent::None:
        return new ZEvent(*e);
    case ZEvent::Timer:
        return new ZTimerEvent(*static_cast<ZTimerEvent *>(e));
    default:
        return nullptr; // not a type the core knows how to copy
    }
}

const ZStateMachinePrivate::Handler coreHandler = { cloneEvent };

} // namespace

const ZStateMachinePrivate::Handler *ZStateMachinePrivate::handler = &coreHandler;

const ZStateMachinePrivate::Handler *zcoreStateMachineHandler()
{
    return &coreHandler;
}

// ---- dispatch by transition class ----

void ZStateMachinePrivate::registerTransitions(ZAbstractState *state)
{
    ZState *group = zobject_cast<ZState *>(state);
    if (!group)
        return;
    const ZList<ZAbstractTransition *> transitions = ZStatePrivate::get(group)->transitions();
    for (ZAbstractTransition *t : transitions)
        registerTransition(t);
}

void ZStateMachinePrivate::registerTransition(ZAbstractTransition *transition)
{
    if (ZSignalTransition *st = zobject_cast<ZSignalTransition *>(transition))
        registerSignalTransition(st);
    else if (ZEventTransition *et = zobject_cast<ZEventTransition *>(transition))
        registerEventTransition(et);
}

void ZStateMachinePrivate::maybeRegisterTransition(ZAbstractTransition *transition)
{
    if (ZSignalTransition *st = zobject_cast<ZSignalTransition *>(transition))
        maybeRegisterSignalTransition(st);
    else if (ZEventTransition *et = zobject_cast<ZEventTransition *>(transition))
        maybeRegisterEventTransition(et);
}

void ZStateMachinePrivate::unregisterTransition(ZAbstractTransition *transition)
{
    if (ZSignalTransition *st = zobject_cast<ZSignalTransition *>(transition))
        unregisterSignalTransition(st);
    else if (ZEventTransition *et = zobject_cast<ZEventTransition *>(transition))
        unregisterEventTransition(et);
}

void ZStateMachinePrivate::unregisterAllTransitions()
{
    Z_Z(ZStateMachine);
    {
        const ZList<ZSignalTransition *> transitions = z->findChildren<ZSignalTransition *>();
        for (ZSignalTransition *t : transitions) {
            if (ZSignalTransitionPrivate::get(t)->machine() == z)
                unregisterSignalTransition(t);
        }
    }
    {
        const ZList<ZEventTransition *> transitions = z->findChildren<ZEventTransition *>();
        for (ZEventTransition *t : transitions) {
            if (ZEventTransitionPrivate::get(t)->machine() == z)
                unregisterEventTransition(t);
        }
    }
    // Entries of senders that died while registered, no longer reachable through a transition.
    {
        ZMutexLocker locker(&connectionsMutex);
        for (auto it = connections.begin(); it != connections.end();) {
            if (it.value().sender.isNull())
                it = connections.erase(it);
            else
                ++it;
        }
    }
    for (auto it = zobjectEvents.begin(); it != zobjectEvents.end();) {
        if (it.value().object.isNull())
            it = zobjectEvents.erase(it);
        else
            ++it;
    }
}

// ---- signal transitions ----

void ZStateMachinePrivate::maybeRegisterSignalTransition(ZSignalTransition *transition)
{
    Z_Z(ZStateMachine);
    if (state != Running)
        return;
    const ZObject *sender = transition->senderObject();
    if (configuration.contains(transition->sourceState())
        || (sender && sender->thread() != z->thread()))
        registerSignalTransition(transition);
}

void ZStateMachinePrivate::registerSignalTransition(ZSignalTransition *transition)
{
    Z_Z(ZStateMachine);
    ZSignalTransitionPrivate *td = ZSignalTransitionPrivate::get(transition);
    const ZObject *sender = td->sender;
    if (td->signalIndex != -1 || !sender || td->signal.isEmpty())
        return;

    ZByteArray signal = td->signal;
    if (signal.startsWith('2'))
        signal.remove(0, 1);
    const ZMetaObject *meta = sender->metaObject();
    int signalIndex = meta->indexOfSignal(signal.constData());
    if (signalIndex == -1)
        signalIndex = meta->indexOfSignal(ZMetaObject::normalizedSignature(signal.constData()).constData());
    if (signalIndex == -1) {
        zWarning("ZSignalTransition: no such signal: %s::%s", meta->className(), signal.constData());
        return;
    }
    const int namedSignalIndex = signalIndex;
    // Clones stand for default arguments: connect the full form.
    while (meta->method(signalIndex).attributes() & ZMetaMethod::Cloned)
        --signalIndex;

    {
        ZMutexLocker locker(&connectionsMutex);
        auto it = connections.find(sender);
        if (it != connections.end() && it.value().sender.isNull()) {
            // A dead sender's entry at a reused address: its connections died with it.
            connections.erase(it);
            it = connections.end();
        }
        if (it == connections.end()) {
            SenderConnections entry;
            entry.sender = sender;
            it = connections.insert(sender, entry);
        }
        ZVector<int> &counts = it.value().counts;
        if (counts.size() <= signalIndex)
            counts.resize(signalIndex + 1);
        if (counts.at(signalIndex) == 0) {
            if (!signalEventGenerator)
                signalEventGenerator = new ZSignalEventGenerator(z);
            const bool ok = bool(ZMetaObject::connect(sender, signalIndex, signalEventGenerator,
                                                      generatorMethodOffset(), Zo::AutoConnection, nullptr));
            if (!ok) {
                bool unused = true;
                for (int n : counts) {
                    if (n)
                        unused = false;
                }
                if (unused)
                    connections.erase(it);
                return;
            }
        }
        ++counts[signalIndex];
    }
    td->signalIndex = signalIndex;
    td->originalSignalIndex = namedSignalIndex;
}

void ZStateMachinePrivate::unregisterSignalTransition(ZSignalTransition *transition)
{
    ZSignalTransitionPrivate *td = ZSignalTransitionPrivate::get(transition);
    if (td->signalIndex == -1)
        return;
    const int signalIndex = td->signalIndex;
    const ZObject *sender = td->sender;
    td->signalIndex = -1;
    // A sender that died took its connections along; its entry goes at the next clean-up.
    if (!sender)
        return;

    ZMutexLocker locker(&connectionsMutex);
    auto it = connections.find(sender);
    if (it == connections.end() || it.value().sender != sender)
        return;
    ZVector<int> &counts = it.value().counts;
    Z_ASSERT(signalIndex < counts.size());
    Z_ASSERT(counts.at(signalIndex) > 0);
    if (signalIndex >= counts.size() || counts.at(signalIndex) <= 0)
        return;
    if (--counts[signalIndex] == 0) {
        ZMetaObject::disconnect(sender, signalIndex, signalEventGenerator, generatorMethodOffset());
        int sum = 0;
        for (int n : counts)
            sum += n;
        if (sum == 0)
            connections.erase(it);
    }
}

void ZStateMachinePrivate::handleTransitionSignal(ZObject *sender, int signalIndex, void **argv)
{
    const ZMetaMethod method = sender->metaObject()->method(signalIndex);
    const int argc = method.parameterCount();
    ZList<ZVariant> vargs;
    vargs.reserve(argc);
    for (int i = 0; i < argc; ++i)
        vargs.append(ZVariant(method.parameterType(i), argv[i + 1]));
    postInternalEvent(new ZStateMachine::SignalEvent(sender, signalIndex, vargs));
    processEvents(DirectProcessing);
}

// ---- event transitions ----

void ZStateMachinePrivate::maybeRegisterEventTransition(ZEventTransition *transition)
{
    if (state == Running && configuration.contains(transition->sourceState()))
        registerEventTransition(transition);
}

void ZStateMachinePrivate::registerEventTransition(ZEventTransition *transition)
{
    Z_Z(ZStateMachine);
    ZEventTransitionPrivate *td = ZEventTransitionPrivate::get(transition);
    if (td->registered)
        return;
    if (td->eventType >= ZEvent::User) {
        zWarning("ZObject event transitions are not supported for custom types");
        return;
    }
    ZObject *object = td->object;
    if (!object)
        return;
    // Only the core hook is known to refuse a type; another library's hook decides per event.
    if (handler == zcoreStateMachineHandler() && td->eventType != ZEvent::None
        && td->eventType != ZEvent::Timer) {
        zWarning("ZEventTransition: events of type %d cannot be copied; transition not registered",
                 int(td->eventType));
        return;
    }

    auto it = zobjectEvents.find(object);
    if (it != zobjectEvents.end() && it.value().object.isNull()) {
        // A dead object's entry at a reused address.
        zobjectEvents.erase(it);
        it = zobjectEvents.end();
    }
    if (it == zobjectEvents.end()) {
        WatchedObject entry;
        entry.object = object;
        it = zobjectEvents.insert(object, entry);
    }
    ZObjectPrivate *od = ZObjectPrivate::get(object);
    bool filtering = false;
    if (od->extraData) {
        for (const ZPointer<ZObject> &f : od->extraData->eventFilters) {
            if (f.data() == z) {
                filtering = true;
                break;
            }
        }
    }
    if (!filtering)
        object->installEventFilter(z);
    ++it.value().counts[td->eventType];
    td->registered = true;
}

void ZStateMachinePrivate::unregisterEventTransition(ZEventTransition *transition)
{
    Z_Z(ZStateMachine);
    ZEventTransitionPrivate *td = ZEventTransitionPrivate::get(transition);
    if (!td->registered)
        return;
    td->registered = false;
    ZObject *object = td->object;
    // A watched object that died took the filter along; its entry goes at the next clean-up.
    if (!object)
        return;
    auto it = zobjectEvents.find(object);
    if (it == zobjectEvents.end() || it.value().object != object)
        return;
    ZHash<int, int> &counts = it.value().counts;
    auto c = counts.find(td->eventType);
    Z_ASSERT(c != counts.end() && c.value() > 0);
    if (c == counts.end() || c.value() <= 0)
        return;
    if (--c.value() == 0) {
        counts.erase(c);
        int sum = 0;
        for (int n : counts)
            sum += n;
        if (sum == 0) {
            zobjectEvents.erase(it);
            object->removeEventFilter(z);
        }
    }
}

void ZStateMachinePrivate::handleFilteredEvent(ZObject *watched, ZEvent *event)
{
    auto it = zobjectEvents.constFind(watched);
    if (it == zobjectEvents.constEnd() || it.value().object != watched
        || !it.value().counts.contains(event->type()))
        return;
    ZEvent *copy = handler->cloneEvent(event);
    if (!copy)
        return; // never queue a wrapped event without its event
    postInternalEvent(new ZStateMachine::WrappedEvent(watched, copy));
    processEvents(DirectProcessing);
}
