// The state classes on their own: child modes, initial, error and default states, history
// types, the child caches, property assignments, transition bookkeeping and the warnings.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zfinalstate.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/statemachine/zhistorystate_p.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstate_p.h"

#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string withPointers(const char *format, const void *a, const void *b = nullptr, const void *c = nullptr)
{
    return ZString::asprintf(format, a, b, c).toStdString();
}

// Records the order of its entry/exit calls against the signals the private object emits.
class RecordingState : public ZState
{
public:
    using ZState::ZState;
    std::string *log = nullptr;

protected:
    void onEntry(ZEvent *e) override
    {
        if (log)
            *log += e ? "onEntry(" + std::to_string(int(e->type())) + ")," : "onEntry(null),";
    }
    void onExit(ZEvent *) override
    {
        if (log)
            *log += "onExit,";
    }
};

class ZStateTest : public CoreApplicationFixture {};

} // namespace

TEST_F(ZStateTest, ConstructionGivesKindsAndDefaults)
{
    ZState root;
    ZState parallel(ZState::ParallelStates, &root);
    ZFinalState final(&root);
    ZHistoryState shallow(&root);
    ZHistoryState deep(ZHistoryState::DeepHistory, &root);

    struct Row { ZAbstractState *state; unsigned kind; };
    const Row rows[] = { { &root, ZAbstractStatePrivate::StandardState },
                         { &parallel, ZAbstractStatePrivate::StandardState },
                         { &final, ZAbstractStatePrivate::FinalState },
                         { &shallow, ZAbstractStatePrivate::HistoryState },
                         { &deep, ZAbstractStatePrivate::HistoryState } };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.state->metaObject()->className());
        EXPECT_EQ(ZAbstractStatePrivate::get(r.state)->stateType, r.kind);
        EXPECT_EQ(ZAbstractStatePrivate::get(r.state)->isMachine, 0u);
        EXPECT_EQ(r.state->machine(), nullptr);
    }

    EXPECT_EQ(root.childMode(), ZState::ExclusiveStates);
    EXPECT_EQ(parallel.childMode(), ZState::ParallelStates);
    EXPECT_EQ(root.initialState(), nullptr);
    EXPECT_EQ(root.errorState(), nullptr);
    EXPECT_TRUE(root.transitions().isEmpty());
    EXPECT_EQ(shallow.historyType(), ZHistoryState::ShallowHistory);
    EXPECT_EQ(deep.historyType(), ZHistoryState::DeepHistory);
    EXPECT_EQ(shallow.defaultState(), nullptr);
    EXPECT_TRUE(ZHistoryStatePrivate::get(&shallow)->configuration.isEmpty());

    // Changing the mode leaves the initial state alone.
    ZState child(&root);
    root.setInitialState(&child);
    root.setChildMode(ZState::ParallelStates);
    EXPECT_EQ(root.childMode(), ZState::ParallelStates);
    EXPECT_EQ(root.initialState(), &child);
    shallow.setHistoryType(ZHistoryState::DeepHistory);
    EXPECT_EQ(shallow.historyType(), ZHistoryState::DeepHistory);
}

TEST_F(ZStateTest, ParentStateFollowsTheObjectParent)
{
    ZState a;
    ZState b;
    ZObject plain;
    ZState s(&a);
    EXPECT_EQ(s.parentState(), &a);
    s.setParent(&b);
    EXPECT_EQ(s.parentState(), &b);
    s.setParent(&plain);
    EXPECT_EQ(s.parentState(), nullptr);
    EXPECT_EQ(s.parentState(), nullptr);
    s.setParent(&a);
    EXPECT_EQ(s.parentState(), &a);
    s.setParent(nullptr);
    EXPECT_EQ(s.parentState(), nullptr);
}

TEST_F(ZStateTest, SetInitialStateRefusals)
{
    ZState root;
    ZState child(&root);
    ZState grandchild(&child);
    ZState other;

    {
        ZoTest::WarningCapture warnings;
        root.setInitialState(&grandchild);
        EXPECT_EQ(warnings.last(), withPointers("ZState::setInitialState: state %p is not a child of this state (%p)",
                                                &grandchild, &root));
        root.setInitialState(&other);
        EXPECT_EQ(warnings.seen.size(), 2u);
        EXPECT_EQ(root.initialState(), nullptr);
    }
    root.setInitialState(&child);
    EXPECT_EQ(root.initialState(), &child);

    ZState parallel(ZState::ParallelStates);
    ZState region(&parallel);
    {
        ZoTest::WarningCapture warnings;
        parallel.setInitialState(&region);
        EXPECT_EQ(warnings.last(),
                  withPointers("ZState::setInitialState: ignoring attempt to set initial state of parallel state group %p",
                               &parallel));
        // Null too: the call is ignored as a whole in parallel mode.
        root.setChildMode(ZState::ParallelStates);
        root.setInitialState(nullptr);
        EXPECT_EQ(warnings.seen.size(), 2u);
    }
    EXPECT_EQ(parallel.initialState(), nullptr);
    EXPECT_EQ(root.initialState(), &child);
    root.setChildMode(ZState::ExclusiveStates);
    root.setInitialState(nullptr);
    EXPECT_EQ(root.initialState(), nullptr);
}

TEST_F(ZStateTest, RemovingTheInitialStateClearsIt)
{
    ZState root;
    ZState *deleted = new ZState(&root);
    ZState kept(&root);
    root.setInitialState(deleted);
    delete deleted;
    EXPECT_EQ(root.initialState(), nullptr);

    ZState elsewhere;
    ZState moved(&root);
    root.setInitialState(&moved);
    // Another child leaving does not touch it.
    kept.setParent(nullptr);
    EXPECT_EQ(root.initialState(), &moved);
    moved.setParent(&elsewhere);
    EXPECT_EQ(root.initialState(), nullptr);
}

TEST_F(ZStateTest, ChildCachesFollowTheTree)
{
    ZState root;
    ZStatePrivate *d = ZStatePrivate::get(&root);
    ZState a(&root);
    ZHistoryState h(&root);
    ZFinalState f(&root);
    ZAbstractTransition *t1 = root.addTransition(&a);
    ZObject plain(&root);
    ZAbstractTransition *t2 = root.addTransition(&f);

    EXPECT_EQ(d->childStates(), (ZList<ZAbstractState *>() << &a << &f));
    EXPECT_EQ(d->historyStates(), ZList<ZHistoryState *>() << &h);
    EXPECT_EQ(root.transitions(), (ZList<ZAbstractTransition *>() << t1 << t2));
    EXPECT_FALSE(d->childStatesListNeedsRefresh);
    EXPECT_FALSE(d->transitionsListNeedsRefresh);

    ZState *b = new ZState(&root);
    EXPECT_TRUE(d->childStatesListNeedsRefresh);
    EXPECT_EQ(d->childStates(), (ZList<ZAbstractState *>() << &a << &f << b));
    delete t1;
    EXPECT_EQ(root.transitions(), ZList<ZAbstractTransition *>() << t2);
    delete b;
    EXPECT_EQ(d->childStates(), (ZList<ZAbstractState *>() << &a << &f));
    ZHistoryState *h2 = new ZHistoryState(&root);
    EXPECT_EQ(d->historyStates(), (ZList<ZHistoryState *>() << &h << h2));
    delete h2;
    EXPECT_EQ(d->historyStates(), ZList<ZHistoryState *>() << &h);
}

TEST_F(ZStateTest, AssignPropertyReplacesPerObjectAndName)
{
    ZState s;
    ZObject o1;
    ZObject o2;
    s.assignProperty(&o1, "objectName", ZVariant(ZString("a")));
    s.assignProperty(&o2, "objectName", ZVariant(ZString("b")));
    s.assignProperty(&o1, "other", ZVariant(1));
    s.assignProperty(&o1, "objectName", ZVariant(ZString("c")));

    const ZList<ZPropertyAssignment> &list = ZStatePrivate::get(&s)->propertyAssignments;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).object.data(), &o1);
    EXPECT_EQ(list.at(0).propertyName, ZByteArray("objectName"));
    EXPECT_EQ(list.at(0).value.toString(), ZString("c"));
    EXPECT_TRUE(list.at(0).explicitlySet);
    EXPECT_EQ(list.at(1).object.data(), &o2);
    EXPECT_EQ(list.at(1).value.toString(), ZString("b"));
    EXPECT_EQ(list.at(2).propertyName, ZByteArray("other"));
    // Assigning writes nothing until the state is entered.
    EXPECT_TRUE(o1.objectName().isEmpty());

    ZoTest::WarningCapture warnings;
    s.assignProperty(nullptr, "objectName", ZVariant(1));
    EXPECT_EQ(warnings.last(), "ZState::assignProperty: cannot assign property 'objectName' of null object");
    EXPECT_EQ(list.size(), 3);
}

TEST_F(ZStateTest, AddSignalTransitionFindsTheSignal)
{
    ZState s;
    ZState target(&s);
    ZObject sender;

    // Prefixed and bare forms, and a form that only matches once normalised.
    const char *const found[] = { SIGNAL(destroyed()), "destroyed()", "2objectNameChanged(ZString)",
                                  "objectNameChanged( const ZString & )" };
    for (const char *signal : found) {
        SCOPED_TRACE(signal);
        ZoTest::WarningCapture warnings;
        ZSignalTransition *t = s.addTransition(&sender, signal, &target);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(warnings.seen.empty());
        EXPECT_EQ(t->sourceState(), &s);
        EXPECT_EQ(t->targetState(), &target);
        EXPECT_EQ(t->senderObject(), &sender);
        // Kept as passed, prefix included.
        EXPECT_EQ(t->signal(), ZByteArray(signal));
        EXPECT_TRUE(s.transitions().contains(t));
    }

    ZoTest::WarningCapture warnings;
    EXPECT_EQ(s.addTransition(&sender, SIGNAL(destroyd()), &target), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: no such signal ZObject::destroyd()");
    EXPECT_EQ(s.addTransition(&target, "entred()", &target), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: no such signal ZState::entred()");
    EXPECT_EQ(s.addTransition(nullptr, SIGNAL(destroyed()), &target), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: sender cannot be null");
    EXPECT_EQ(s.addTransition(&sender, nullptr, &target), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: signal cannot be null");
    EXPECT_EQ(s.addTransition(&sender, SIGNAL(destroyed()), nullptr), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: cannot add transition to null state");
    EXPECT_EQ(warnings.seen.size(), 5u);
    EXPECT_EQ(s.transitions().size(), 4);
}

TEST_F(ZStateTest, AddTransitionObjectAndTargetChecks)
{
    ZState s;
    ZState target(&s);
    ZoTest::WarningCapture warnings;

    s.addTransition(static_cast<ZAbstractTransition *>(nullptr));
    EXPECT_EQ(warnings.last(), "ZState::addTransition: cannot add null transition");
    EXPECT_EQ(s.addTransition(static_cast<ZAbstractState *>(nullptr)), nullptr);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: cannot add transition to null state");
    EXPECT_TRUE(s.transitions().isEmpty());

    // A target destroyed before the transition is added stops the call; the transition
    // still becomes a child.
    ZState *gone = new ZState(&s);
    ZSignalTransition *st = new ZSignalTransition;
    st->setTargetStates(ZList<ZAbstractState *>() << &target << gone);
    delete gone;
    warnings.seen.clear();
    s.addTransition(st);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: cannot add transition to null state");
    EXPECT_EQ(st->sourceState(), &s);

    // An unconditional transition accepts every event, the null event too.
    ZAbstractTransition *u = s.addTransition(&target);
    ZAbstractTransitionPrivate *ud = ZAbstractTransitionPrivate::get(u);
    ZEvent user(ZEvent::User);
    EXPECT_TRUE(ud->callEventTest(&user));
    EXPECT_TRUE(ud->callEventTest(nullptr));
    EXPECT_EQ(u->targetStates(), ZList<ZAbstractState *>() << &target);
    EXPECT_EQ(u->sourceState(), &s);
}

TEST_F(ZStateTest, RemoveTransitionUnparentsWithoutDeleting)
{
    ZState s;
    ZState other;
    ZState target(&s);
    ZAbstractTransition *t = s.addTransition(&target);
    ZAbstractTransition *foreign = other.addTransition(&target);
    ZPointer<ZAbstractTransition> guard(t);

    ZoTest::WarningCapture warnings;
    s.removeTransition(nullptr);
    EXPECT_EQ(warnings.last(), "ZState::removeTransition: cannot remove null transition");
    s.removeTransition(foreign);
    EXPECT_EQ(warnings.last(),
              withPointers("ZState::removeTransition: transition %p's source state (%p) is different from this state (%p)",
                           foreign, &other, &s));
    EXPECT_EQ(foreign->sourceState(), &other);

    s.removeTransition(t);
    EXPECT_EQ(warnings.seen.size(), 2u);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_TRUE(s.transitions().isEmpty());
    // A second removal names the null source state.
    s.removeTransition(t);
    EXPECT_EQ(warnings.last(),
              withPointers("ZState::removeTransition: transition %p's source state (%p) is different from this state (%p)",
                           t, nullptr, &s));
    delete t;
}

TEST_F(ZStateTest, HistoryDefaultStateMustBeASibling)
{
    ZState group;
    ZHistoryState h(&group);
    ZState *sibling = new ZState(&group);
    ZState nephew(sibling);
    ZState outside;

    ZoTest::WarningCapture warnings;
    h.setDefaultState(&nephew);
    EXPECT_EQ(warnings.last(),
              withPointers("ZHistoryState::setDefaultState: state %p does not belong to this history state's group (%p)",
                           &nephew, &group));
    h.setDefaultState(&outside);
    EXPECT_EQ(warnings.seen.size(), 2u);
    EXPECT_EQ(h.defaultState(), nullptr);

    h.setDefaultState(sibling);
    EXPECT_EQ(h.defaultState(), sibling);
    // A default state deleted on its own is not handed out afterwards.
    nephew.setParent(nullptr);
    delete sibling;
    EXPECT_EQ(h.defaultState(), nullptr);
    h.setDefaultState(nullptr);
    EXPECT_EQ(warnings.seen.size(), 2u);
}

TEST_F(ZStateTest, ErrorStateWithoutMachineIsRefused)
{
    ZState root;
    ZState child(&root);
    ZoTest::WarningCapture warnings;
    root.setErrorState(&child);
    EXPECT_EQ(warnings.last(), "ZState::setErrorState: error state cannot belong to a different state machine");
    EXPECT_EQ(root.errorState(), nullptr);
    root.setErrorState(nullptr);
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(ZStateTest, PrivateCallsDispatchAndEmit)
{
    std::string log;
    RecordingState s;
    s.log = &log;
    ZObject::connect(&s, &ZAbstractState::entered, [&] { log += "entered,"; });
    ZObject::connect(&s, &ZAbstractState::exited, [&] { log += "exited,"; });
    ZObject::connect(&s, &ZState::finished, [&] { log += "finished,"; });
    ZObject::connect(&s, &ZState::propertiesAssigned, [&] { log += "assigned,"; });

    ZStatePrivate *d = ZStatePrivate::get(&s);
    ZEvent user(ZEvent::User);
    d->callOnEntry(&user);
    d->emitEntered();
    d->callOnEntry(nullptr);
    d->emitPropertiesAssigned();
    d->emitFinished();
    d->callOnExit(&user);
    d->emitExited();
    EXPECT_EQ(log, "onEntry(1000),entered,onEntry(null),assigned,finished,onExit,exited,");
}

TEST_F(ZStateTest, MetaObjectDescribesStates)
{
    const ZMetaObject &as = ZAbstractState::staticMetaObject;
    EXPECT_EQ(as.indexOfSignal("entered()") - as.methodOffset(), 0);
    EXPECT_EQ(as.indexOfSignal("exited()") - as.methodOffset(), 1);

    const ZMetaObject &st = ZState::staticMetaObject;
    EXPECT_STREQ(st.superClass()->className(), "ZAbstractState");
    EXPECT_EQ(st.indexOfSignal("finished()") - st.methodOffset(), 0);
    EXPECT_EQ(st.indexOfSignal("propertiesAssigned()") - st.methodOffset(), 1);
    const char *const props[] = { "initialState", "errorState", "childMode" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(st.indexOfProperty(props[i]) - st.propertyOffset(), i) << props[i];

    ZState parent;
    ZState child(&parent);
    EXPECT_TRUE(parent.setProperty("childMode", ZVariant(int(ZState::ParallelStates))));
    EXPECT_EQ(parent.childMode(), ZState::ParallelStates);
    EXPECT_EQ(parent.property("childMode").toInt(), int(ZState::ParallelStates));
    parent.setChildMode(ZState::ExclusiveStates);
    parent.setInitialState(&child);
    const ZVariant initial = parent.property("initialState");
    ASSERT_TRUE(initial.isValid());
    EXPECT_STREQ(initial.typeName(), "ZAbstractState*");
    EXPECT_EQ(*static_cast<ZAbstractState *const *>(initial.constData()), &child);
    // Registered as a pointer to an object: it reads back as one.
    EXPECT_EQ(initial.value<ZObject *>(), &child);

    const ZMetaObject &hs = ZHistoryState::staticMetaObject;
    EXPECT_EQ(hs.indexOfProperty("defaultState") - hs.propertyOffset(), 0);
    EXPECT_EQ(hs.indexOfProperty("historyType") - hs.propertyOffset(), 1);
    ZHistoryState h(&parent);
    EXPECT_TRUE(h.setProperty("historyType", ZVariant(int(ZHistoryState::DeepHistory))));
    EXPECT_EQ(h.historyType(), ZHistoryState::DeepHistory);
    EXPECT_EQ(ZFinalState::staticMetaObject.methodCount(), as.methodCount());
}
