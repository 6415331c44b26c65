#ifndef ZHISTORYSTATE_H
#define ZHISTORYSTATE_H

// A pseudo-state that stands for the configuration its parent had when it was last left; the
// default state is entered when there is none yet.

#include "corelib/statemachine/zabstractstate.h"

class ZHistoryStatePrivate;

class Z_CORE_EXPORT ZHistoryState : public ZAbstractState
{
    Z_OBJECT
    Z_PROPERTY(ZAbstractState* defaultState READ defaultState WRITE setDefaultState)
    Z_PROPERTY(HistoryType historyType READ historyType WRITE setHistoryType)
    Z_ENUM(HistoryType)
    Z_DECLARE_PRIVATE(ZHistoryState)

public:
    enum HistoryType { ShallowHistory = 0, DeepHistory = 1 };

    explicit ZHistoryState(ZState *parent = nullptr);
    explicit ZHistoryState(HistoryType type, ZState *parent = nullptr);
    ~ZHistoryState();

    ZAbstractState *defaultState() const;
    // The state must be a sibling of this history state (or null).
    void setDefaultState(ZAbstractState *state);

    HistoryType historyType() const;
    void setHistoryType(HistoryType type);

protected:
    void onEntry(ZEvent *event) override;
    void onExit(ZEvent *event) override;

    bool event(ZEvent *e) override;

private:
    Z_DISABLE_COPY(ZHistoryState)
};

#endif // ZHISTORYSTATE_H
