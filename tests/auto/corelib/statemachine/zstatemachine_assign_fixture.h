#ifndef ZSTATEMACHINE_ASSIGN_FIXTURE_H
#define ZSTATEMACHINE_ASSIGN_FIXTURE_H

// Machines driven by user events in tests of property assignments and their animations.

#include "shared/coreapplicationfixture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/time/zelapsedtimer.h"

#include <functional>

// Taken on the user event ZEvent::User + code.
class CodeTransition : public ZAbstractTransition
{
public:
    CodeTransition(int code, ZState *source, ZAbstractState *target) : ZAbstractTransition(source), m_code(code)
    {
        setTargetState(target);
    }

protected:
    bool eventTest(ZEvent *event) override { return event->type() == ZEvent::Type(ZEvent::User + m_code); }
    void onTransition(ZEvent *) override {}

private:
    int m_code;
};

class StateMachineFixture : public CoreApplicationFixture
{
protected:
    // Delivers posted events until the condition holds; false after a generous time-out.
    static bool runUntil(const std::function<bool()> &condition)
    {
        ZElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 5000)
                return false;
            ZCoreApplication::sendPostedEvents();
        }
        return true;
    }

    static bool startIn(ZStateMachine &machine, ZAbstractState *expected)
    {
        machine.start();
        return runUntil([&] { return machine.isRunning() && machine.configuration().contains(expected); });
    }

    // Posts the code's event and waits until the machine is in the expected state.
    static bool fire(ZStateMachine &machine, int code, ZAbstractState *expected)
    {
        machine.postEvent(new ZEvent(ZEvent::Type(ZEvent::User + code)));
        return runUntil([&] { return machine.configuration().contains(expected); });
    }
};

#endif // ZSTATEMACHINE_ASSIGN_FIXTURE_H
