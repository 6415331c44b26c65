#ifndef ZCOREEVENT_P_H
#define ZCOREEVENT_P_H

// Internal access to event flags for the posted-event queue, and the allocator behind
// ZEvent::registerEventType.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/thread/zmutex.h"

#include <bitset>

// The queue's view of an event: the flags that only posting and delivery write.
struct ZEventAccess
{
    static bool isPosted(const ZEvent *e) { return e->posted; }
    static void setPosted(ZEvent *e, bool posted) { e->posted = posted; }
    static void setSpontaneous(ZEvent *e, bool spontaneous) { e->spont = spontaneous; }
    static void setLoopLevel(ZDeferredDeleteEvent *e, int level) { e->level = level; }
};

// Takes a still-posted event out of its queue before it is freed. The application object
// installs it while it exists and clears it (nullptr) when it goes.
using ZPostedEventRemover = void (*)(ZEvent *);
Z_CORE_EXPORT void zSetPostedEventRemover(ZPostedEventRemover remover);

// Hands out event types from User to MaxUser. Values are never released; without a usable
// hint they come out from the top down: MaxUser, MaxUser - 1, ...
class Z_CORE_EXPORT ZEventTypeRegistry
{
public:
    ZEventTypeRegistry();
    Z_DISABLE_COPY(ZEventTypeRegistry)

    int registerEventType(int hint);

private:
    static constexpr int Count = ZEvent::MaxUser - ZEvent::User + 1;

    bool isTaken(int type) const { return taken.test(size_t(type - ZEvent::User)); }
    void take(int type) { taken.set(size_t(type - ZEvent::User)); }

    ZMutex mutex;
    std::bitset<Count> taken;
    // Every value above this one is taken, so the downward search may start here.
    int top;
};

#endif // ZCOREEVENT_P_H
