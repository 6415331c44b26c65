#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreevent_p.h"

#include "corelib/global/zglobalstatic.h"

#include <atomic>

static std::atomic<ZPostedEventRemover> postedEventRemover{nullptr};

void zSetPostedEventRemover(ZPostedEventRemover remover)
{
    postedEventRemover.store(remover, std::memory_order_release);
}

ZEvent::ZEvent(Type type)
    : d(nullptr), t(ushort(type)), posted(false), spont(false), m_accept(true), reserved(0)
{
    Z_ASSERT(int(type) >= 0 && int(type) <= MaxUser);
}

ZEvent::ZEvent(const ZEvent &other)
    : d(other.d), t(other.t), posted(other.posted), spont(other.spont),
      m_accept(other.m_accept), reserved(0)
{
    Z_ASSERT(!d);
}

ZEvent &ZEvent::operator=(const ZEvent &other)
{
    Z_ASSERT(!d && !other.d);
    t = other.t;
    posted = other.posted;
    spont = other.spont;
    m_accept = other.m_accept;
    return *this;
}

ZEvent::~ZEvent()
{
    // A queued event deleted by hand must leave the queue before its memory goes.
    if (posted) {
        if (ZPostedEventRemover remove = postedEventRemover.load(std::memory_order_acquire))
            remove(this);
    }
    Z_ASSERT(!d);
}

ZTimerEvent::ZTimerEvent(int timerId) : ZEvent(Timer), id(timerId) {}
ZTimerEvent::~ZTimerEvent() = default;

ZChildEvent::ZChildEvent(Type type, ZObject *child) : ZEvent(type), c(child) {}
ZChildEvent::~ZChildEvent() = default;

ZDynamicPropertyChangeEvent::ZDynamicPropertyChangeEvent(const ZByteArray &name)
    : ZEvent(DynamicPropertyChange), n(name)
{
}
ZDynamicPropertyChangeEvent::~ZDynamicPropertyChangeEvent() = default;

ZDeferredDeleteEvent::ZDeferredDeleteEvent() : ZEvent(DeferredDelete), level(0) {}
ZDeferredDeleteEvent::~ZDeferredDeleteEvent() = default;

ZEventTypeRegistry::ZEventTypeRegistry() : top(ZEvent::MaxUser) {}

int ZEventTypeRegistry::registerEventType(int hint)
{
    ZMutexLocker locker(&mutex);
    if (hint >= ZEvent::User && hint <= ZEvent::MaxUser && !isTaken(hint)) {
        take(hint);
        return hint;
    }
    while (top >= ZEvent::User && isTaken(top))
        --top;
    if (top < ZEvent::User)
        return -1;
    take(top);
    return top;
}

Z_GLOBAL_STATIC(ZEventTypeRegistry, userEventTypeRegistry)

int ZEvent::registerEventType(int hint)
{
    // Nothing is handed out once the registry has gone at process exit.
    ZEventTypeRegistry *registry = userEventTypeRegistry();
    if (!registry)
        return -1;
    return registry->registerEventType(hint);
}
