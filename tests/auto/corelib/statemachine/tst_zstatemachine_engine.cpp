// The engine's scenarios: order of exit and entry, history, parallel completion, the three
// structural errors, eventless and conflicting transitions, nested machines.

#include "enginefixture.h"

#include "../../../shared/messagecapture.h"

#include <algorithm>

using namespace ZoTest;

namespace {

const int E1 = int(ZEvent::User) + 1;
const int E2 = int(ZEvent::User) + 2;
const int E3 = int(ZEvent::User) + 3;

typedef std::vector<std::string> Log;

// root { A { A1, A2 }, B, P || { R1 { R1a, R1b }, R2 { R2a, R2b } } }
class OrderChart : public EngineFixture
{
protected:
    void build(const std::string &first)
    {
        compound("A");
        compound("A1", "A");
        compound("A2", "A");
        initial("A", "A1");
        compound("B");
        parallel("P");
        compound("R1", "P");
        compound("R1a", "R1");
        compound("R1b", "R1");
        initial("R1", "R1a");
        compound("R2", "P");
        compound("R2a", "R2");
        compound("R2b", "R2");
        initial("R2", "R2a");
        initial("root", first);
    }
};

struct OrderCase
{
    const char *what;
    std::string first; // the machine's initial state
    std::string source;
    std::vector<std::string> targets;
    Log expected;
    std::set<std::string> after;
};

const OrderCase orderCases[] = {
    { "sibling leaves", "A", "A1", { "A2" }, { "out:A1", "trig:t", "in:A2" }, { "A", "A2" } },
    { "self-transition on a leaf", "B", "B", { "B" }, { "out:B", "trig:t", "in:B" }, { "B" } },
    { "self-transition on a compound state", "A", "A", { "A" },
      { "out:A1", "out:A", "trig:t", "in:A", "in:A1" }, { "A", "A1" } },
    { "compound source to its own child", "A", "A", { "A2" },
      { "out:A1", "out:A", "trig:t", "in:A", "in:A2" }, { "A", "A2" } },
    { "leaf out of its parent", "A", "A1", { "B" }, { "out:A1", "out:A", "trig:t", "in:B" }, { "B" } },
    { "into a compound state", "B", "B", { "A" }, { "out:B", "trig:t", "in:A", "in:A1" }, { "A", "A1" } },
    { "into a nested leaf", "B", "B", { "A2" }, { "out:B", "trig:t", "in:A", "in:A2" }, { "A", "A2" } },
    { "into a parallel state", "B", "B", { "P" },
      { "out:B", "trig:t", "in:P", "in:R1", "in:R1a", "in:R2", "in:R2a" }, { "P", "R1", "R1a", "R2", "R2a" } },
    { "into one region's leaf", "B", "B", { "R2b" },
      { "out:B", "trig:t", "in:P", "in:R1", "in:R1a", "in:R2", "in:R2b" }, { "P", "R1", "R1a", "R2", "R2b" } },
    { "into leaves of both regions", "B", "B", { "R2b", "R1b" },
      { "out:B", "trig:t", "in:P", "in:R1", "in:R1b", "in:R2", "in:R2b" }, { "P", "R1", "R1b", "R2", "R2b" } },
    { "out of a parallel state", "P", "R1a", { "B" },
      { "out:R2a", "out:R2", "out:R1a", "out:R1", "out:P", "trig:t", "in:B" }, { "B" } },
    { "across regions", "P", "R1a", { "R2b" },
      { "out:R2a", "out:R2", "out:R1a", "out:R1", "trig:t", "in:R1", "in:R1a", "in:R2", "in:R2b" },
      { "P", "R1", "R1a", "R2", "R2b" } },
    { "within one region", "P", "R1a", { "R1b" }, { "out:R1a", "trig:t", "in:R1b" },
      { "P", "R1", "R1b", "R2", "R2a" } },
    { "targetless", "A", "A1", {}, { "trig:t" }, { "A", "A1" } },
};

TEST_F(OrderChart, ExitsThenRunsTheTransitionThenEntersInDocumentOrder)
{
    for (const OrderCase &c : orderCases) {
        SCOPED_TRACE(c.what);
        TearDown();
        states.clear();
        SetUp();
        build(c.first);
        transition(c.source, c.targets);
        ASSERT_TRUE(startMachine());
        log.clear();
        post(E1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(active(), c.after);
    }
}

TEST_F(OrderChart, StartEntersParentsBeforeChildrenAndSiblingsInChildOrder)
{
    build("P");
    ASSERT_TRUE(startMachine());
    EXPECT_EQ(log, (Log{ "in:P", "in:R1", "in:R1a", "in:R2", "in:R2a", "started" }));
}

TEST_F(EngineFixture, ParallelMachineEntersEveryRegionAtStart)
{
    machine->setChildMode(ZState::ParallelStates);
    compound("X");
    compound("Y");
    compound("Y1", "Y");
    initial("Y", "Y1");
    ASSERT_TRUE(startMachine());
    EXPECT_EQ(log, (Log{ "in:X", "in:Y", "in:Y1", "started" }));
}

// root { C { C1 { C1a, C1b }, C2, H }, X }: C1a -E1-> C1b, C -E2-> X, X -E3-> H.
struct HistoryCase
{
    const char *what;
    ZHistoryState::HistoryType type;
    bool visitFirst;        // leave C once (at C1b) before going back through H
    bool withDefault;       // H's default state is C2
    std::set<std::string> after;
};

const HistoryCase historyCases[] = {
    { "shallow restores the child, which starts over", ZHistoryState::ShallowHistory, true, true, { "C", "C1", "C1a" } },
    { "deep restores the leaf", ZHistoryState::DeepHistory, true, true, { "C", "C1", "C1b" } },
    { "shallow without record takes the default", ZHistoryState::ShallowHistory, false, true, { "C", "C2" } },
    { "deep without record takes the default", ZHistoryState::DeepHistory, false, true, { "C", "C2" } },
    { "record wins over the default", ZHistoryState::DeepHistory, true, false, { "C", "C1", "C1b" } },
};

TEST_F(EngineFixture, HistoryStatesRestoreWhatTheParentHadWhenLeft)
{
    for (const HistoryCase &c : historyCases) {
        SCOPED_TRACE(c.what);
        TearDown();
        states.clear();
        SetUp();
        compound("C");
        compound("C1", "C");
        compound("C1a", "C1");
        compound("C1b", "C1");
        initial("C1", "C1a");
        compound("C2", "C");
        initial("C", "C1");
        ZHistoryState *h = history("H", c.type, "C");
        if (c.withDefault)
            h->setDefaultState(states.at("C2"));
        compound("X");
        transition("C1a", { "C1b" }, E1);
        transition("C", { "X" }, E2);
        transition("X", { "H" }, E3);
        initial("root", c.visitFirst ? "C" : "X");
        ASSERT_TRUE(startMachine());
        if (c.visitFirst) {
            post(E1);
            post(E2);
            EXPECT_EQ(active(), (std::set<std::string>{ "X" }));
        }
        post(E3);
        EXPECT_EQ(active(), c.after);
        EXPECT_EQ(machine->error(), ZStateMachine::NoError);
        // The history state itself is never entered.
        EXPECT_EQ(std::count(log.begin(), log.end(), "in:H"), 0);
    }
}

// A deep history over a parallel state keeps one leaf per region.
TEST_F(EngineFixture, DeepHistoryOfAParallelStateRestoresEachRegionsLeaf)
{
    compound("C");
    parallel("P", "C");
    compound("R1", "P");
    compound("R1a", "R1");
    compound("R1b", "R1");
    initial("R1", "R1a");
    compound("R2", "P");
    compound("R2a", "R2");
    compound("R2b", "R2");
    initial("R2", "R2a");
    initial("C", "P");
    history("H", ZHistoryState::DeepHistory, "C");
    compound("X");
    initial("root", "C");
    transition("R1a", { "R1b" }, E1);
    transition("R2a", { "R2b" }, E1);
    transition("C", { "X" }, E2);
    transition("X", { "H" }, E3);
    ASSERT_TRUE(startMachine());
    post(E1);
    const std::set<std::string> visited{ "C", "P", "R1", "R1b", "R2", "R2b" };
    ASSERT_EQ(active(), visited);
    post(E2);
    post(E3);
    EXPECT_EQ(active(), visited);
}

// The record is replaced at every exit of the parent and survives the re-entry that uses it.
TEST_F(EngineFixture, HistoryIsRecordedAgainAtEveryExit)
{
    compound("C");
    compound("C1", "C");
    compound("C2", "C");
    initial("C", "C1");
    history("H", ZHistoryState::ShallowHistory, "C");
    compound("X");
    initial("root", "C");
    transition("C1", { "C2" }, E1);
    transition("C", { "X" }, E2);
    transition("X", { "H" }, E3);
    ASSERT_TRUE(startMachine());
    post(E2);
    post(E3);
    EXPECT_EQ(active(), (std::set<std::string>{ "C", "C1" }));
    post(E1);
    post(E2);
    post(E3);
    EXPECT_EQ(active(), (std::set<std::string>{ "C", "C2" }));
}

TEST_F(EngineFixture, ParallelStateFinishesWhenEveryRegionIsFinal)
{
    parallel("P");
    compound("R1", "P");
    compound("a", "R1");
    finalState("fa", "R1");
    initial("R1", "a");
    compound("R2", "P");
    compound("b", "R2");
    finalState("fb", "R2");
    initial("R2", "b");
    initial("root", "P");
    transition("a", { "fa" }, E1);
    transition("b", { "fb" }, E2);
    ASSERT_TRUE(startMachine());
    log.clear();
    post(E1);
    EXPECT_EQ(log, (Log{ "out:a", "trig:t", "in:fa", "fin:R1" }));
    log.clear();
    post(E2);
    EXPECT_EQ(log, (Log{ "out:b", "trig:t", "in:fb", "fin:R2", "fin:P" }));
    EXPECT_TRUE(machine->isRunning()); // P is not a final state of the machine
}

struct FinishCase
{
    const char *what;
    ZState::ChildMode rootMode;
    Log expected;
};

TEST_F(EngineFixture, MachineFinishesAtItsFinalConfiguration)
{
    const FinishCase cases[] = {
        { "exclusive root reaches a final child", ZState::ExclusiveStates,
          { "out:a", "trig:t", "in:f", "fin:root" } },
        { "parallel root with every region final", ZState::ParallelStates,
          { "out:a", "trig:t", "in:f", "fin:R", "fin:root" } },
    };
    for (const FinishCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        states.clear();
        SetUp();
        machine->setChildMode(c.rootMode);
        const std::string parent = c.rootMode == ZState::ParallelStates ? "R" : "root";
        if (parent == "R")
            compound("R");
        compound("a", parent);
        finalState("f", parent);
        initial(parent, "a");
        transition("a", { "f" });
        ASSERT_TRUE(startMachine());
        log.clear();
        post(E1);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(machine->isRunning());
    }
}

// Errors 1-3, each with an error state on the root and without any.
struct ErrorCase
{
    const char *what;
    ZStateMachine::Error code;
    const char *text;
    bool withErrorState;
    std::set<std::string> after;
};

const ErrorCase errorCases[] = {
    { "missing initial state, recovered", ZStateMachine::MissingInitialStateError,
      "Missing initial state in compound state 'K'", true, { "E" } },
    { "missing initial state, stops", ZStateMachine::MissingInitialStateError,
      "Missing initial state in compound state 'K'", false, { "K" } },
    { "missing default state, recovered", ZStateMachine::MissingDefaultStateError,
      "Missing default state in history state 'H'", true, { "E" } },
    { "missing default state, stops", ZStateMachine::MissingDefaultStateError,
      "Missing default state in history state 'H'", false, {} },
    { "no common ancestor, recovered", ZStateMachine::NoCommonAncestorError,
      "No common ancestor for targets and source of transition from state 'S'", true, { "E" } },
    { "no common ancestor, stops", ZStateMachine::NoCommonAncestorError,
      "No common ancestor for targets and source of transition from state 'S'", false, { "outside" } },
};

TEST_F(EngineFixture, StructuralErrorsEnterTheErrorStateOrStopTheMachine)
{
    for (const ErrorCase &c : errorCases) {
        SCOPED_TRACE(c.what);
        TearDown();
        states.clear();
        SetUp();
        compound("S");
        compound("K");
        compound("k1", "K"); // K has a child but no initial state
        compound("G");
        compound("g1", "G");
        initial("G", "g1");
        history("H", ZHistoryState::ShallowHistory, "G");
        compound("E");
        initial("root", "S");
        if (c.withErrorState)
            machine->setErrorState(states.at("E"));
        std::unique_ptr<ZState> outside(new ZState);
        outside->setObjectName(ZString::fromLatin1("outside"));
        if (c.code == ZStateMachine::NoCommonAncestorError) {
            TypeTransition *t = new TypeTransition(E1, standard("S"));
            t->setTargetState(outside.get());
        } else {
            transition("S", { c.code == ZStateMachine::MissingInitialStateError ? "K" : "H" });
        }
        ASSERT_TRUE(startMachine());
        log.clear();
        WarningCapture warnings;
        post(E1);
        EXPECT_EQ(machine->error(), c.code);
        EXPECT_EQ(machine->errorString().toStdString(), c.text);
        EXPECT_EQ(active(), c.after);
        if (c.withErrorState) {
            EXPECT_TRUE(machine->isRunning());
            EXPECT_TRUE(warnings.seen.empty());
        } else {
            EXPECT_FALSE(machine->isRunning());
            EXPECT_EQ(warnings.seen,
                      std::vector<std::string>{ std::string("Unrecoverable error detected in running state machine: ")
                                                + c.text });
            EXPECT_EQ(log.back(), "stopped");
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), "out:S"), 1);
        machine->clearError();
        EXPECT_EQ(machine->error(), ZStateMachine::NoError);
        EXPECT_TRUE(machine->errorString().isEmpty());
    }
}

// The nearest error state up the parent chain is taken; an error inside the error state
// itself counts as having none.
TEST_F(EngineFixture, ErrorStateIsTheNearestOneAndNeverTheFailingState)
{
    compound("S");
    compound("O");
    compound("K", "O");
    compound("k1", "K");
    compound("o1", "O");
    compound("E_outer");
    compound("E_inner", "O");
    machine->setErrorState(states.at("E_outer"));
    standard("O")->setErrorState(states.at("E_inner"));
    initial("O", "o1");
    initial("root", "O");
    transition("o1", { "K" });
    ASSERT_TRUE(startMachine());
    post(E1);
    EXPECT_EQ(machine->error(), ZStateMachine::MissingInitialStateError);
    EXPECT_EQ(active(), (std::set<std::string>{ "O", "E_inner" }));

    // E_inner is compound without initial state and is its own error state.
    TearDown();
    states.clear();
    SetUp();
    compound("S");
    compound("E");
    compound("e1", "E");
    standard("E")->setErrorState(states.at("E"));
    machine->setErrorState(states.at("E"));
    compound("K");
    compound("k1", "K");
    initial("root", "S");
    transition("S", { "K" });
    ASSERT_TRUE(startMachine());
    WarningCapture warnings;
    post(E1);
    EXPECT_FALSE(machine->isRunning());
    EXPECT_EQ(machine->errorString().toStdString(), "Missing initial state in compound state 'E'");
    EXPECT_EQ(warnings.seen.size(), 1u);
}

// Two broken error states that name each other end in a stopped machine, not endless recursion.
TEST_F(EngineFixture, ErrorStatesNamingEachOtherStopTheMachine)
{
    compound("S");
    compound("X");
    compound("x1", "X");
    compound("Y");
    compound("y1", "Y");
    standard("X")->setErrorState(states.at("Y"));
    standard("Y")->setErrorState(states.at("X"));
    initial("root", "S");
    transition("S", { "X" });
    ASSERT_TRUE(startMachine());
    WarningCapture warnings;
    post(E1);
    EXPECT_FALSE(machine->isRunning());
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(EngineFixture, MissingInitialStateAtStartStopsRightAfterStarting)
{
    compound("K");
    compound("k1", "K");
    initial("root", "K");
    WarningCapture warnings;
    machine->start();
    settle();
    EXPECT_FALSE(machine->isRunning());
    EXPECT_EQ(machine->error(), ZStateMachine::MissingInitialStateError);
    EXPECT_EQ(log, (Log{ "in:K", "started", "stopped" }));
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(EngineFixture, EventlessTransitionsFireBeforeAnyEvent)
{
    compound("A");
    compound("B");
    compound("C");
    initial("root", "A");
    standard("A")->addTransition(states.at("B"));
    transition("B", { "C" }, int(ZEvent::None), "tb");
    ASSERT_TRUE(startMachine());
    EXPECT_EQ(active(), (std::set<std::string>{ "C" }));
    EXPECT_EQ(log, (Log{ "in:A", "started", "out:A", "in:B", "out:B", "trig:tb", "in:C" }));
}

TEST_F(EngineFixture, InnermostAndFirstTransitionWins)
{
    compound("S");
    compound("a", "S");
    initial("S", "a");
    compound("X");
    compound("Y");
    compound("Z");
    initial("root", "S");
    transition("S", { "X" }, E1, "outer");
    transition("a", { "Y" }, E1, "first");
    transition("a", { "Z" }, E1, "second");
    ASSERT_TRUE(startMachine());
    log.clear();
    post(E1);
    EXPECT_EQ(log, (Log{ "out:a", "out:S", "trig:first", "in:Y" }));
}

// Regions' transitions on one event: a targetless one never preempts, so both are taken.
TEST_F(EngineFixture, TargetlessTransitionsNeverPreempt)
{
    twoRegions();
    compound("b2", "R2");
    initial("root", "P");
    transition("a", {}, E1, "quiet");
    transition("b", { "b2" }, E1, "move");
    ASSERT_TRUE(startMachine());
    log.clear();
    post(E1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{ "in:b2", "out:b", "trig:move", "trig:quiet" }));
}

// Transitions of two regions that both leave the parallel state: whichever atomic state is
// visited first keeps its transition and preempts the other.
TEST_F(EngineFixture, TransitionLeavingTheParallelStatePreemptsTheOtherRegion)
{
    twoRegions();
    compound("X");
    compound("Y");
    initial("root", "P");
    transition("a", { "X" }, E1, "toX");
    transition("b", { "Y" }, E1, "toY");
    ASSERT_TRUE(startMachine());
    log.clear();
    post(E1);
    const bool toX = std::count(log.begin(), log.end(), "trig:toX") == 1;
    const bool toY = std::count(log.begin(), log.end(), "trig:toY") == 1;
    EXPECT_NE(toX, toY);
    EXPECT_EQ(active(), (std::set<std::string>{ toX ? "X" : "Y" }));
    EXPECT_EQ(std::count(log.begin(), log.end(), "out:P"), 1);
}

// One region's transition stays inside it, the other's leaves the parallel state. Taking both
// would enter the first one's target under a parallel state that is being left; whichever
// atomic state is visited first keeps its transition and the other is dropped. Many machines at
// varied addresses, so that both visiting orders of the configuration's hash set are likely.
TEST_F(EngineFixture, ConflictingTransitionsTakeOnlyTheFirst)
{
    for (int run = 0; run < 40; ++run) {
        TearDown();
        states.clear();
        SetUp();
        std::vector<std::unique_ptr<ZObject>> padding(size_t(run % 7)); // vary the states' addresses
        for (auto &p : padding)
            p.reset(new ZObject);
        twoRegions();
        compound("b2", "R2");
        compound("X");
        initial("root", "P");
        transition("a", { "X" }, E1, "leave");
        transition("b", { "b2" }, E1, "inner");
        ASSERT_TRUE(startMachine());
        log.clear();
        post(E1);
        const bool left = std::count(log.begin(), log.end(), "trig:leave") == 1;
        const bool inner = std::count(log.begin(), log.end(), "trig:inner") == 1;
        ASSERT_NE(left, inner) << "run " << run;
        if (left)
            EXPECT_EQ(active(), (std::set<std::string>{ "X" }));
        else
            EXPECT_EQ(active(), (std::set<std::string>{ "P", "R1", "a", "R2", "b2" }));
    }
}

TEST_F(EngineFixture, NestedMachineIsAtomicToTheOuterOne)
{
    ZStateMachine *inner = new ZStateMachine(machine.get());
    inner->setObjectName(ZString::fromLatin1("inner"));
    states["inner"] = inner;
    ZState *i1 = new ZState(inner);
    i1->setObjectName(ZString::fromLatin1("i1"));
    inner->setInitialState(i1);
    compound("B");
    initial("root", "inner");
    transition("inner", { "B" });
    ASSERT_TRUE(startMachine());
    EXPECT_EQ(active(), (std::set<std::string>{ "inner" }));
    EXPECT_TRUE(inner->isRunning()); // started by its entry
    EXPECT_EQ(namesOf(inner->configuration()), (std::set<std::string>{ "i1" }));
    post(E1);
    EXPECT_EQ(active(), (std::set<std::string>{ "B" }));
    EXPECT_FALSE(inner->isRunning());
}

// Derived directly from the abstract state: entered and left, but no transition is selected
// on its behalf, not even one of its parent's.
class PlainState : public ZAbstractState
{
public:
    explicit PlainState(ZState *parent) : ZAbstractState(parent) {}

protected:
    void onEntry(ZEvent *) override {}
    void onExit(ZEvent *) override {}
};

TEST_F(EngineFixture, AbstractKindStateSelectsNoTransition)
{
    compound("S");
    PlainState *plain = new PlainState(standard("S"));
    plain->setObjectName(ZString::fromLatin1("plain"));
    states["plain"] = plain;
    initial("S", "plain");
    compound("B");
    initial("root", "S");
    transition("S", { "B" });
    ASSERT_TRUE(startMachine());
    EXPECT_EQ(active(), (std::set<std::string>{ "S", "plain" }));
    post(E1);
    EXPECT_EQ(active(), (std::set<std::string>{ "S", "plain" }));
}

} // namespace
