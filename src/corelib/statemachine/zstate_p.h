#ifndef ZSTATE_P_H
#define ZSTATE_P_H

// Private data of a standard state. The child-state and transition lists are caches over the
// object children, rebuilt on the first query after a child was added or removed.

#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zpropertyassignment_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/tools/zpointer.h"

class ZAbstractTransition;
class ZHistoryState;

class Z_CORE_EXPORT ZStatePrivate : public ZAbstractStatePrivate
{
    Z_DECLARE_PUBLIC(ZState)

public:
    ZStatePrivate();
    ~ZStatePrivate() override;

    static ZStatePrivate *get(ZState *z) { return z->d_func(); }
    static const ZStatePrivate *get(const ZState *z) { return z->d_func(); }

    // Children that are states but not history states, in child order.
    ZList<ZAbstractState *> childStates() const;
    // Children that are history states, in child order; computed on each call.
    ZList<ZHistoryState *> historyStates() const;
    // Children that are transitions, in child order.
    ZList<ZAbstractTransition *> transitions() const;

    void emitFinished();
    void emitPropertiesAssigned();

    // Guarded: the error state may live anywhere in the machine and be deleted on its own.
    ZPointer<ZAbstractState> errorState;
    ZAbstractState *initialState = nullptr; // a child; cleared when it is removed
    ZState::ChildMode childMode = ZState::ExclusiveStates;

    mutable bool childStatesListNeedsRefresh = true;
    mutable ZList<ZAbstractState *> childStatesList;
    mutable bool transitionsListNeedsRefresh = true;
    mutable ZList<ZAbstractTransition *> transitionsList;

    // In the order they were first assigned.
    ZList<ZPropertyAssignment> propertyAssignments;
};

#endif // ZSTATE_P_H
