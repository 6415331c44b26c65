#ifndef ENGINEFIXTURE_H
#define ENGINEFIXTURE_H

// A machine built by name, with a log of the states' and transitions' signals in emission
// order ("in:A", "out:A", "fin:A", "trig:t"), run through the application's posted events.

#include "../../../shared/coreapplicationfixture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zfinalstate.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZoTest {

// Taken on events of one type (the null event has type None).
class TypeTransition : public ZAbstractTransition
{
public:
    explicit TypeTransition(int type, ZState *source = nullptr) : ZAbstractTransition(source), type(type) {}
    std::function<void()> onTaken;

protected:
    bool eventTest(ZEvent *e) override { return e && int(e->type()) == type; }
    void onTransition(ZEvent *) override
    {
        if (onTaken)
            onTaken();
    }

private:
    int type;
};

inline std::string nameOf(const ZObject *o)
{
    return o->objectName().toStdString();
}

inline std::set<std::string> namesOf(const ZSet<ZAbstractState *> &states)
{
    std::set<std::string> names;
    for (ZAbstractState *s : states)
        names.insert(nameOf(s));
    return names;
}

class EngineFixture : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        log.clear();
        machine.reset(makeMachine());
        machine->setObjectName(ZString::fromLatin1("root"));
        states["root"] = machine.get();
        ZObject::connect(machine.get(), &ZStateMachine::started, [this] { log.push_back("started"); });
        ZObject::connect(machine.get(), &ZStateMachine::stopped, [this] { log.push_back("stopped"); });
        ZObject::connect(machine.get(), &ZState::finished, [this] { log.push_back("fin:root"); });
    }
    void TearDown() override
    {
        machine.reset();
        CoreApplicationFixture::TearDown();
    }

    virtual ZStateMachine *makeMachine() { return new ZStateMachine; }

    ZState *compound(const std::string &name, const std::string &parent = "root")
    {
        return watch(new ZState(standard(parent)), name);
    }
    ZState *parallel(const std::string &name, const std::string &parent = "root")
    {
        return watch(new ZState(ZState::ParallelStates, standard(parent)), name);
    }
    ZFinalState *finalState(const std::string &name, const std::string &parent = "root")
    {
        return watch(new ZFinalState(standard(parent)), name);
    }
    ZHistoryState *history(const std::string &name, ZHistoryState::HistoryType type, const std::string &parent)
    {
        return watch(new ZHistoryState(type, standard(parent)), name);
    }
    void initial(const std::string &parent, const std::string &child)
    {
        standard(parent)->setInitialState(states.at(child));
    }
    // A parallel state P under the root with two regions: R1 starting in a, R2 starting in b.
    void twoRegions()
    {
        parallel("P");
        compound("R1", "P");
        compound("a", "R1");
        initial("R1", "a");
        compound("R2", "P");
        compound("b", "R2");
        initial("R2", "b");
    }
    // A transition from source on events of the given type; no targets makes it targetless.
    TypeTransition *transition(const std::string &source, const std::vector<std::string> &targets,
                               int type = int(ZEvent::User) + 1, const std::string &name = "t")
    {
        TypeTransition *t = new TypeTransition(type);
        t->setObjectName(ZString::fromStdString(name));
        ZList<ZAbstractState *> list;
        for (const std::string &n : targets)
            list.append(states.at(n));
        t->setTargetStates(list);
        standard(source)->addTransition(t);
        ZObject::connect(t, &ZAbstractTransition::triggered, [this, name] { log.push_back("trig:" + name); });
        return t;
    }

    ZState *standard(const std::string &name) const
    {
        ZState *s = dynamic_cast<ZState *>(states.at(name));
        EXPECT_NE(s, nullptr) << name;
        return s;
    }

    // Delivers posted events (the queued start and processing runs) until pred holds.
    bool runUntil(const std::function<bool()> &pred, int passes = 50)
    {
        for (int i = 0; i < passes && !pred(); ++i)
            ZCoreApplication::sendPostedEvents();
        return pred();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            ZCoreApplication::sendPostedEvents();
    }
    bool startMachine()
    {
        machine->start();
        settle();
        return machine->isRunning();
    }
    void post(int type = int(ZEvent::User) + 1)
    {
        machine->postEvent(new ZEvent(ZEvent::Type(type)));
        settle();
    }
    std::set<std::string> active() const { return namesOf(machine->configuration()); }

    std::unique_ptr<ZStateMachine> machine;
    std::map<std::string, ZAbstractState *> states;
    std::vector<std::string> log;

private:
    template <class S>
    S *watch(S *s, const std::string &name)
    {
        s->setObjectName(ZString::fromStdString(name));
        states[name] = s;
        ZObject::connect(s, &ZAbstractState::entered, [this, name] { log.push_back("in:" + name); });
        ZObject::connect(s, &ZAbstractState::exited, [this, name] { log.push_back("out:" + name); });
        if (ZState *st = dynamic_cast<ZState *>(static_cast<ZAbstractState *>(s)))
            ZObject::connect(st, &ZState::finished, [this, name] { log.push_back("fin:" + name); });
        return s;
    }
};

} // namespace ZoTest

#endif // ENGINEFIXTURE_H
