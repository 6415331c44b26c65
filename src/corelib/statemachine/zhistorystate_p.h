#ifndef ZHISTORYSTATE_P_H
#define ZHISTORYSTATE_P_H

#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/tools/zpointer.h"

class Z_CORE_EXPORT ZHistoryStatePrivate : public ZAbstractStatePrivate
{
    Z_DECLARE_PUBLIC(ZHistoryState)

public:
    ZHistoryStatePrivate();
    ~ZHistoryStatePrivate() override;

    static ZHistoryStatePrivate *get(ZHistoryState *z) { return z->d_func(); }
    static const ZHistoryStatePrivate *get(const ZHistoryState *z) { return z->d_func(); }

    // Guarded: a sibling deleted on its own must not be entered later.
    ZPointer<ZAbstractState> defaultState;
    ZHistoryState::HistoryType historyType = ZHistoryState::ShallowHistory;
    // Written only by the machine when the parent is left; cleared when the machine starts.
    ZList<ZAbstractState *> configuration;
};

#endif // ZHISTORYSTATE_P_H
