// Events per second through a three-level chart: the machine holds two compound states with
// one leaf each, and one event type toggles between the two leaves, so every event leaves two
// states and enters two. Each iteration posts a batch and lets one processing run drain it.
// The same chart in Boost.Statechart, driven synchronously, is the baseline. Both count the
// transitions taken, and a miscount fails the run.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"

#include <boost/statechart/event.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include <benchmark/benchmark.h>

namespace {

const ZEvent::Type ToggleType = ZEvent::Type(ZEvent::User + 7);

class ToggleTransition : public ZAbstractTransition
{
public:
    ToggleTransition(ZState *source, ZAbstractState *target, long long *counter)
        : ZAbstractTransition(source), taken(counter)
    {
        setTargetState(target);
    }

protected:
    bool eventTest(ZEvent *e) override { return e->type() == ToggleType; }
    void onTransition(ZEvent *) override { ++*taken; }

private:
    long long *taken;
};

struct App
{
    int argc = 1;
    char arg0[8] = "bench";
    char *argv[2] = { arg0, nullptr };
    ZCoreApplication app{ argc, argv };
};

void BM_ZStateMachine_Toggle(benchmark::State &state)
{
    App app;
    long long taken = 0;
    ZStateMachine machine;
    ZState *left = new ZState(&machine);
    ZState *leftLeaf = new ZState(left);
    left->setInitialState(leftLeaf);
    ZState *right = new ZState(&machine);
    ZState *rightLeaf = new ZState(right);
    right->setInitialState(rightLeaf);
    new ToggleTransition(leftLeaf, rightLeaf, &taken);
    new ToggleTransition(rightLeaf, leftLeaf, &taken);
    machine.setInitialState(left);
    machine.start();
    ZCoreApplication::sendPostedEvents();
    if (!machine.isRunning()) {
        state.SkipWithError("machine did not start");
        return;
    }

    const int batch = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            machine.postEvent(new ZEvent(ToggleType));
        ZCoreApplication::sendPostedEvents();
    }
    const long long expected = (long long)state.iterations() * batch;
    if (taken != expected)
        state.SkipWithError("transitions taken do not match the events posted");
    state.SetItemsProcessed(expected);
}
BENCHMARK(BM_ZStateMachine_Toggle)->Arg(1000);

namespace sc = boost::statechart;

struct EvToggle : sc::event<EvToggle>
{
};
struct Left;
struct LeftLeaf;
struct Right;
struct RightLeaf;

struct Machine : sc::state_machine<Machine, Left>
{
    long long taken = 0;
    void count(const EvToggle &) { ++taken; }
};
struct Left : sc::simple_state<Left, Machine, LeftLeaf>
{
};
struct LeftLeaf : sc::simple_state<LeftLeaf, Left>
{
    typedef sc::transition<EvToggle, RightLeaf, Machine, &Machine::count> reactions;
};
struct Right : sc::simple_state<Right, Machine, RightLeaf>
{
};
struct RightLeaf : sc::simple_state<RightLeaf, Right>
{
    typedef sc::transition<EvToggle, LeftLeaf, Machine, &Machine::count> reactions;
};

void BM_BoostStatechart_Toggle(benchmark::State &state)
{
    Machine machine;
    machine.initiate();
    const int batch = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            machine.process_event(EvToggle());
    }
    const long long expected = (long long)state.iterations() * batch;
    if (machine.taken != expected)
        state.SkipWithError("transitions taken do not match the events processed");
    state.SetItemsProcessed(expected);
}
BENCHMARK(BM_BoostStatechart_Toggle)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
