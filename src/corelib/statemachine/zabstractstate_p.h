#ifndef ZABSTRACTSTATE_P_H
#define ZABSTRACTSTATE_P_H

// Private data of every state: the kind code the engine switches on, the machine flag and the
// cached parent state.

#include "corelib/kernel/zobject_p.h"
#include "corelib/statemachine/zabstractstate.h"

class ZState;
class ZStateMachine;

class Z_CORE_EXPORT ZAbstractStatePrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractState)

public:
    enum StateType { AbstractState = 0, StandardState = 1, FinalState = 2, HistoryState = 3 };

    explicit ZAbstractStatePrivate(StateType type);
    ~ZAbstractStatePrivate() override;

    static ZAbstractStatePrivate *get(ZAbstractState *z) { return z->d_func(); }
    static const ZAbstractStatePrivate *get(const ZAbstractState *z) { return z->d_func(); }

    // The nearest ancestor, from the object parent up, whose machine flag is set.
    ZStateMachine *machine() const;

    void callOnEntry(ZEvent *e);
    void callOnExit(ZEvent *e);

    void emitEntered();
    void emitExited();

    // Properties typed ZAbstractState* and ZState* are read through the registry by name.
    static void registerPointerTypes();

    uint stateType : 31; // a StateType, fixed by the constructor
    uint isMachine : 1;  // set only by the machine's own private object
    mutable ZState *parentState = nullptr;
};

#endif // ZABSTRACTSTATE_P_H
