#ifndef ZSTATE_H
#define ZSTATE_H

// A standard state: holds child states (run one at a time or all in parallel), transitions,
// an initial state, an error state and property assignments.

#include "corelib/statemachine/zabstractstate.h"
#include "corelib/tools/zlist.h"

class ZAbstractTransition;
class ZSignalTransition;
class ZStatePrivate;
class ZVariant;

class Z_CORE_EXPORT ZState : public ZAbstractState
{
    Z_OBJECT
    Z_PROPERTY(ZAbstractState* initialState READ initialState WRITE setInitialState)
    Z_PROPERTY(ZAbstractState* errorState READ errorState WRITE setErrorState)
    Z_PROPERTY(ChildMode childMode READ childMode WRITE setChildMode)
    Z_ENUM(ChildMode)
    Z_ENUM(RestorePolicy)
    Z_DECLARE_PRIVATE(ZState)

public:
    enum ChildMode { ExclusiveStates = 0, ParallelStates = 1 };
    enum RestorePolicy { DontRestoreProperties = 0, RestoreProperties = 1 };

    explicit ZState(ZState *parent = nullptr);
    explicit ZState(ChildMode childMode, ZState *parent = nullptr);
    ~ZState();

    ZAbstractState *errorState() const;
    void setErrorState(ZAbstractState *state);

    // Makes the transition a child of this state, then registers it with the machine.
    void addTransition(ZAbstractTransition *transition);
    // The signal may carry the signal-code prefix (SIGNAL()); null when it cannot be found.
    ZSignalTransition *addTransition(const ZObject *sender, const char *signal, ZAbstractState *target);
    // A transition taken on any event.
    ZAbstractTransition *addTransition(ZAbstractState *target);
    // Unparents the transition; the caller owns it afterwards.
    void removeTransition(ZAbstractTransition *transition);
    ZList<ZAbstractTransition *> transitions() const;

    ZAbstractState *initialState() const;
    void setInitialState(ZAbstractState *state);

    ChildMode childMode() const;
    void setChildMode(ChildMode mode);

    // A second assignment to the same object and property replaces the value.
    void assignProperty(ZObject *object, const char *name, const ZVariant &value);

Z_SIGNALS:
    void finished(ZPrivateSignal);
    void propertiesAssigned(ZPrivateSignal);

protected:
    void onEntry(ZEvent *event) override;
    void onExit(ZEvent *event) override;

    bool event(ZEvent *e) override;

    ZState(ZStatePrivate &dd, ZState *parent);

private:
    Z_DISABLE_COPY(ZState)
};

#endif // ZSTATE_H
