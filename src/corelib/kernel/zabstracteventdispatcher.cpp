#include "corelib/kernel/zabstracteventdispatcher_p.h"

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/tools/zfreelist_p.h"

#include <atomic>

namespace {

// Elements hold only their next-index word. Index 0 is never handed out, so a timer id
// is always positive.
struct TimerIdConstants : public ZFreeListDefaultConstants
{
    enum { InitialNextValue = 1, BlockCount = 6 };
    static constexpr int Sizes[BlockCount] = { 64, 192, 3840, 61440, 983040, 15728639 };
};
constexpr int TimerIdConstants::Sizes[TimerIdConstants::BlockCount];

struct NoRecord
{
};
using TimerIdFreeList = ZFreeList<NoRecord, TimerIdConstants>;

std::atomic<TimerIdFreeList *> timerIdList{nullptr};
std::atomic<bool> timerIdListDestroyed{false};

TimerIdFreeList *timerIds()
{
    TimerIdFreeList *list = timerIdList.load(std::memory_order_acquire);
    if (list)
        return list;
    static ZMutex creation;
    ZMutexLocker locker(&creation);
    list = timerIdList.load(std::memory_order_acquire);
    if (!list) {
        list = new TimerIdFreeList;
        timerIdList.store(list, std::memory_order_release);
    }
    return list;
}

// Frees the id list at library unload; later releases are ignored.
struct TimerIdListCleanup
{
    ~TimerIdListCleanup()
    {
        timerIdListDestroyed.store(true, std::memory_order_release);
        delete timerIdList.exchange(nullptr, std::memory_order_acq_rel);
    }
} timerIdListCleanup;

} // namespace

int ZAbstractEventDispatcherPrivate::allocateTimerId()
{
    Z_ASSERT_X(!timerIdListDestroyed.load(std::memory_order_acquire),
               "ZAbstractEventDispatcherPrivate::allocateTimerId", "timer ids are gone");
    return timerIds()->next();
}

void ZAbstractEventDispatcherPrivate::releaseTimerId(int id)
{
    if (TimerIdFreeList *list = timerIdList.load(std::memory_order_acquire))
        list->release(id);
}

ZAbstractEventDispatcherPrivate::ZAbstractEventDispatcherPrivate() {}

ZAbstractEventDispatcherPrivate::~ZAbstractEventDispatcherPrivate() {}

ZAbstractEventDispatcher::ZAbstractEventDispatcher(ZObject *parent)
    : ZObject(*new ZAbstractEventDispatcherPrivate, parent)
{
}

ZAbstractEventDispatcher::ZAbstractEventDispatcher(ZAbstractEventDispatcherPrivate &dd, ZObject *parent)
    : ZObject(dd, parent)
{
}

ZAbstractEventDispatcher::~ZAbstractEventDispatcher() {}

ZAbstractEventDispatcher *ZAbstractEventDispatcher::instance(ZThread *thread)
{
    ZThreadData *data = thread ? ZThreadData::ofThread(thread) : ZThreadData::current();
    return data->eventDispatcher.loadAcquire();
}

int ZAbstractEventDispatcher::registerTimer(int interval, Zo::TimerType timerType, ZObject *object)
{
    const int id = ZAbstractEventDispatcherPrivate::allocateTimerId();
    registerTimer(id, interval, timerType, object);
    return id;
}

int ZAbstractEventDispatcher::registerTimer(int interval, ZObject *object)
{
    return registerTimer(interval, Zo::CoarseTimer, object);
}

void ZAbstractEventDispatcher::registerTimer(int timerId, int interval, ZObject *object)
{
    registerTimer(timerId, interval, Zo::CoarseTimer, object);
}

void ZAbstractEventDispatcher::startingUp() {}

void ZAbstractEventDispatcher::closingDown() {}

void ZAbstractEventDispatcher::installNativeEventFilter(ZAbstractNativeEventFilter *filterObj)
{
    Z_D(ZAbstractEventDispatcher);
    d->nativeFilters.removeAll(nullptr);
    d->nativeFilters.removeAll(filterObj);
    d->nativeFilters.prepend(filterObj);
}

void ZAbstractEventDispatcher::removeNativeEventFilter(ZAbstractNativeEventFilter *filter)
{
    Z_D(ZAbstractEventDispatcher);
    for (int i = 0; i < d->nativeFilters.count(); ++i) {
        if (d->nativeFilters.at(i) == filter) {
            d->nativeFilters[i] = nullptr;
            break;
        }
    }
}

bool ZAbstractEventDispatcher::filterNativeEvent(const ZByteArray &eventType, void *message, long *result)
{
    Z_D(ZAbstractEventDispatcher);
    if (d->nativeFilters.isEmpty())
        return false;
    ZThreadData *data = d->threadData ? d->threadData : ZThreadData::current();
    struct LevelRaiser
    {
        int &level;
        explicit LevelRaiser(int &l) : level(l) { ++level; }
        ~LevelRaiser() { --level; }
    } raise(data->loopLevel);
    // The length is read again at each step: a filter may install or remove filters.
    for (int i = 0; i < d->nativeFilters.count(); ++i) {
        ZAbstractNativeEventFilter *filter = d->nativeFilters.at(i);
        if (filter && filter->handleNativeEvent(eventType, message, result))
            return true;
    }
    return false;
}

bool ZAbstractEventDispatcher::filterEvent(void *message)
{
    return filterNativeEvent(ZByteArray(), message, nullptr);
}

ZAbstractNativeEventFilter::ZAbstractNativeEventFilter() : d(nullptr) {}

ZAbstractNativeEventFilter::~ZAbstractNativeEventFilter()
{
    if (ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
}
