// Random state trees (seeded) under random events. After every microstep the configuration
// must be legal, the states' entered/exited signals must pair up and match it, and the targets
// of the transitions just taken must be active.

#include "enginefixture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/statemachine/zabstracttransition.h"

#include <algorithm>
#include <random>

using namespace ZoTest;

namespace {

class CheckedMachine : public ZStateMachine
{
public:
    std::function<void()> onMicrostep;
    int microsteps = 0;

protected:
    void beginMicrostep(ZEvent *) override
    {
        if (onMicrostep)
            onMicrostep();
    }
    void endMicrostep(ZEvent *) override
    {
        ++microsteps;
        if (onMicrostep)
            onMicrostep();
    }
};

ZList<ZAbstractState *> childStatesOf(const ZState *s)
{
    ZList<ZAbstractState *> result;
    for (ZObject *o : s->children()) {
        ZAbstractState *c = dynamic_cast<ZAbstractState *>(o);
        if (c && !dynamic_cast<ZHistoryState *>(c))
            result.append(c);
    }
    return result;
}

// Odd seeds give every event type to the transitions of one source state, so one event enables
// one transition; even seeds share three event types among all transitions.
class RandomChart : public EngineFixture
{
protected:
    ZStateMachine *makeMachine() override { return new CheckedMachine; }
    CheckedMachine *checked() const { return static_cast<CheckedMachine *>(machine.get()); }

    void grow(ZState *parent, int depth)
    {
        const bool isRoot = parent == machine.get();
        const bool parallelParent = parent->childMode() == ZState::ParallelStates;
        const int count = isRoot ? 2 + int(rng() % 2) : (depth >= 4 ? 0 : int(rng() % 4));
        for (int i = 0; i < count; ++i) {
            const unsigned kind = rng() % 10;
            ZAbstractState *child;
            if (kind < 2 && !isRoot && !parallelParent) {
                child = new ZFinalState(parent);
            } else {
                ZState *st = new ZState(kind < 4 ? ZState::ParallelStates : ZState::ExclusiveStates, parent);
                child = st;
                grow(st, depth + 1);
            }
            add(child);
        }
        const ZList<ZAbstractState *> children = childStatesOf(parent);
        if (!children.isEmpty() && !parallelParent) {
            // Prefer a state that is not final, so the machine does not end at start.
            ZAbstractState *first = children.at(int(rng() % children.size()));
            for (ZAbstractState *c : children) {
                if (!dynamic_cast<ZFinalState *>(c)) {
                    first = c;
                    break;
                }
            }
            parent->setInitialState(first);
        }
        if (!children.isEmpty() && rng() % 2 == 0) {
            ZHistoryState *h = new ZHistoryState(rng() % 3 ? ZHistoryState::DeepHistory : ZHistoryState::ShallowHistory,
                                                 parent);
            h->setDefaultState(children.at(int(rng() % children.size())));
            add(h);
        }
    }

    void add(ZAbstractState *s)
    {
        s->setObjectName(ZString::fromStdString("s" + std::to_string(all.size())));
        all.push_back(s);
        ZObject::connect(s, &ZAbstractState::entered, [this, s] {
            if (!signalled.insert(s).second)
                fail("entered twice without exit: " + nameOf(s));
        });
        ZObject::connect(s, &ZAbstractState::exited, [this, s] {
            if (signalled.erase(s) != 1)
                fail("exited without entry: " + nameOf(s));
        });
    }

    void addTransitions()
    {
        for (size_t k = 0; k < all.size(); ++k) {
            ZState *source = dynamic_cast<ZState *>(all[k]);
            if (!source)
                continue;
            const int n = 1 + int(rng() % 3);
            for (int i = 0; i < n; ++i) {
                TypeTransition *t = new TypeTransition(sharedEvents ? sharedEvent() : eventFor(k, rng() % 2));
                if (rng() % 8 != 0)
                    t->setTargetState(all[rng() % all.size()]);
                source->addTransition(t);
                ZObject::connect(t, &ZAbstractTransition::triggered, [this, t] { taken.push_back(t); });
            }
        }
    }

    // Mostly an active state or one of its ancestors, whose transitions can fire.
    size_t pickSource()
    {
        const ZList<ZAbstractState *> active = machine->configuration().values();
        if (active.isEmpty() || rng() % 4 == 0)
            return rng() % all.size();
        ZAbstractState *s = active.at(int(rng() % active.size()));
        while (s->parentState() != machine.get() && rng() % 3 == 0)
            s = s->parentState();
        return size_t(std::find(all.begin(), all.end(), s) - all.begin());
    }

    int sharedEvent() { return int(ZEvent::User) + 5000 + int(rng() % 3); }

    static int eventFor(size_t stateIndex, unsigned bit) { return int(ZEvent::User) + 2 * int(stateIndex) + int(bit); }

    void fail(const std::string &what)
    {
        if (failures++ < 3)
            ADD_FAILURE() << "seed " << seed << ": " << what;
    }

    void check()
    {
        const ZSet<ZAbstractState *> conf = machine->configuration();
        std::set<ZAbstractState *> confSet(conf.begin(), conf.end());
        if (confSet != signalled)
            fail("entered/exited signals do not match the configuration");
        checkChildren(machine.get(), conf);
        for (ZAbstractState *s : conf) {
            if (dynamic_cast<ZHistoryState *>(s))
                fail("history state active: " + nameOf(s));
            ZState *p = s->parentState();
            if (p != machine.get() && !conf.contains(p))
                fail("active state under an inactive parent: " + nameOf(s));
            if (ZState *st = dynamic_cast<ZState *>(s))
                checkChildren(st, conf);
        }
        for (ZAbstractTransition *t : taken) {
            for (ZAbstractState *target : t->targetStates()) {
                ZAbstractState *mustBeActive = target;
                if (dynamic_cast<ZHistoryState *>(target))
                    mustBeActive = target->parentState();
                if (mustBeActive != machine.get() && !conf.contains(mustBeActive))
                    fail("target not entered: " + nameOf(target));
            }
        }
        taken.clear();
    }

    void checkChildren(ZState *s, const ZSet<ZAbstractState *> &conf)
    {
        const ZList<ZAbstractState *> children = childStatesOf(s);
        if (children.isEmpty())
            return;
        int activeChildren = 0;
        for (ZAbstractState *c : children)
            activeChildren += conf.contains(c) ? 1 : 0;
        if (s->childMode() == ZState::ParallelStates) {
            if (activeChildren != children.size())
                fail("parallel state with an inactive region: " + nameOf(s));
        } else if (activeChildren != 1) {
            fail("compound state with " + std::to_string(activeChildren) + " active children: " + nameOf(s));
        }
    }

    // With shared events several transitions of several regions fire on one event and may
    // conflict; the first one enabled must win whole.
    bool sharedEvents = false;
    std::mt19937 rng;
    unsigned seed = 0;
    std::vector<ZAbstractState *> all;
    std::set<ZAbstractState *> signalled;
    std::vector<ZAbstractTransition *> taken;
    int failures = 0;
};

TEST_F(RandomChart, ConfigurationStaysLegalAfterEveryMicrostep)
{
    const unsigned seeds = 60;
    const int eventsPerSeed = 300;
    long long microsteps = 0;
    int histories = 0;
    for (seed = 1; seed <= seeds; ++seed) {
        TearDown();
        SetUp();
        all.clear();
        signalled.clear();
        taken.clear();
        rng.seed(seed);
        sharedEvents = seed % 2 == 0;
        if (rng() % 4 == 0)
            machine->setChildMode(ZState::ParallelStates);
        grow(machine.get(), 1);
        addTransitions();
        for (ZAbstractState *s : all)
            histories += dynamic_cast<ZHistoryState *>(s) ? 1 : 0;
        checked()->onMicrostep = [this] { check(); };

        ASSERT_TRUE(startMachine()) << "seed " << seed;
        check();
        for (int i = 0; i < eventsPerSeed && machine->isRunning(); ++i) {
            const int type = sharedEvents ? sharedEvent() : eventFor(pickSource(), rng() % 2);
            machine->postEvent(new ZEvent(ZEvent::Type(type)));
            ZCoreApplication::sendPostedEvents();
            check();
        }
        EXPECT_EQ(machine->error(), ZStateMachine::NoError) << "seed " << seed;
        microsteps += checked()->microsteps;
        if (failures)
            break;
    }
    // The charts must actually move; a handful of steps per seed is far below what they do.
    EXPECT_GT(microsteps, 10LL * seeds);
    EXPECT_GT(histories, 0);
}

} // namespace
