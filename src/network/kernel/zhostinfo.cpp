#include "network/kernel/zhostinfo.h"
#include "network/kernel/zhostinfo_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zelapsedtimer.h"

#include <memory>

Z_GLOBAL_STATIC(ZHostInfoLookupManager, theHostInfoLookupManager)

// First id handed out is 1; ids are never reused within the process.
static std::atomic<int> theIdCounter{1};

ZHostInfoLookupManager *hostInfoLookupManager()
{
    return theHostInfoLookupManager();
}

int zo_registerHostInfoMetaType()
{
    static const int id = zRegisterMetaType<ZHostInfo>("ZHostInfo");
    return id;
}

// --- ZHostInfo ---

ZHostInfoPrivate::ZHostInfoPrivate(int id)
    : err(ZHostInfo::NoError), errorStr(ZLatin1String("Unknown error")), lookupId(id)
{
}

ZHostInfo::ZHostInfo(int id)
    : d(new ZHostInfoPrivate(id))
{
}

ZHostInfo::ZHostInfo(const ZHostInfo &other)
    : d(new ZHostInfoPrivate(*other.d))
{
}

ZHostInfo &ZHostInfo::operator=(const ZHostInfo &other)
{
    *d = *other.d;
    return *this;
}

ZHostInfo::~ZHostInfo()
{
    delete d;
}

ZString ZHostInfo::hostName() const { return d->hostName; }
void ZHostInfo::setHostName(const ZString &name) { d->hostName = name; }
ZList<ZHostAddress> ZHostInfo::addresses() const { return d->addrs; }
void ZHostInfo::setAddresses(const ZList<ZHostAddress> &addresses) { d->addrs = addresses; }
ZHostInfo::HostInfoError ZHostInfo::error() const { return d->err; }
void ZHostInfo::setError(HostInfoError error) { d->err = error; }
ZString ZHostInfo::errorString() const { return d->errorStr; }
void ZHostInfo::setErrorString(const ZString &str) { d->errorStr = str; }
void ZHostInfo::setLookupId(int id) { d->lookupId = id; }
int ZHostInfo::lookupId() const { return d->lookupId; }

// Delivers info to receiver's member through a queued call of a short-lived emitter.
static void deliverNow(const ZHostInfo &info, ZObject *receiver, const char *member)
{
    std::unique_ptr<ZHostInfoResult> result(new ZHostInfoResult);
    ZObject::connect(result.get(), SIGNAL(resultsReady(ZHostInfo)), receiver, member, Zo::QueuedConnection);
    result->emitResultsReady(info);
}

int ZHostInfo::lookupHost(const ZString &name, ZObject *receiver, const char *member)
{
    if (!ZAbstractEventDispatcher::instance()) {
        zWarning("ZHostInfo::lookupHost() called with no event dispatcher");
        return -1;
    }
    zo_registerHostInfoMetaType();
    const int id = theIdCounter.fetch_add(1, std::memory_order_relaxed);

    if (name.isEmpty()) {
        if (!receiver)
            return -1;
        ZHostInfo hostInfo(id);
        hostInfo.setError(HostNotFoundError);
        hostInfo.setErrorString(ZCoreApplication::translate("ZHostInfo", "No host name given"));
        deliverNow(hostInfo, receiver, member);
        return id;
    }

    ZHostInfoLookupManager *manager = theHostInfoLookupManager();
    if (!manager)
        return id;

    bool valid = false;
    ZHostInfo info = manager->cache.find(name, &valid);
    if (valid) {
        if (!receiver)
            return -1;
        info.setLookupId(id);
        deliverNow(info, receiver, member);
        return id;
    }

    // A null receiver still resolves, which fills the cache.
    ZHostInfoRunnable *runnable = new ZHostInfoRunnable(name, id);
    if (receiver)
        ZObject::connect(&runnable->resultEmitter, SIGNAL(resultsReady(ZHostInfo)), receiver, member,
                         Zo::QueuedConnection);
    manager->schedule(runnable);
    return id;
}

void ZHostInfo::abortHostLookup(int id)
{
    if (ZHostInfoLookupManager *manager = theHostInfoLookupManager())
        manager->cancel(id);
}

ZHostInfo ZHostInfo::fromName(const ZString &name)
{
    ZHostInfo hostInfo = ZHostInfoAgent::fromName(name);
    if (ZHostInfoLookupManager *manager = theHostInfoLookupManager())
        manager->cache.store(name, hostInfo);
    return hostInfo;
}

ZHostInfo ZHostInfoPrivate::fromName(const ZString &name, ZSharedPointer<ZNetworkSession> session)
{
    ZHostInfo hostInfo = ZHostInfoAgent::fromName(name, session);
    if (ZHostInfoLookupManager *manager = theHostInfoLookupManager())
        manager->cache.store(name, hostInfo);
    return hostInfo;
}

ZHostInfo zo_zhostinfo_lookup(const ZString &name, ZObject *receiver, const char *member, bool *valid, int *id)
{
    *valid = false;
    *id = -1;
    if (ZHostInfoLookupManager *manager = theHostInfoLookupManager()) {
        ZHostInfo info = manager->cache.find(name, valid);
        if (*valid)
            return info;
    }
    *id = ZHostInfo::lookupHost(name, receiver, member);
    return ZHostInfo();
}

// --- ZHostInfoResult ---

ZHostInfoResult::ZHostInfoResult()
{
    zo_registerHostInfoMetaType();
}

void ZHostInfoResult::emitResultsReady(const ZHostInfo &info)
{
    resultsReady(info);
}

// --- ZHostInfoCache ---

static std::atomic<ZHostInfoCache::Clock> theCacheClock{nullptr};

static zint64 cacheNow()
{
    if (ZHostInfoCache::Clock clock = theCacheClock.load(std::memory_order_acquire))
        return clock();
    ZElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

void ZHostInfoCache::setClock(Clock clock)
{
    theCacheClock.store(clock, std::memory_order_release);
}

ZHostInfoCache::ZHostInfoCache()
    : maxAge(60), newest(nullptr), oldest(nullptr)
{
}

ZHostInfoCache::~ZHostInfoCache()
{
    clear();
}

void ZHostInfoCache::unlink(Entry *e)
{
    (e->newer ? e->newer->older : newest) = e->older;
    (e->older ? e->older->newer : oldest) = e->newer;
    e->newer = e->older = nullptr;
}

void ZHostInfoCache::pushNewest(Entry *e)
{
    e->older = newest;
    e->newer = nullptr;
    (newest ? newest->newer : oldest) = e;
    newest = e;
}

ZHostInfo ZHostInfoCache::find(const ZString &name, bool *valid)
{
    ZMutexLocker locker(&mutex);
    *valid = false;
    Entry *e = entries.value(name, nullptr);
    if (!e)
        return ZHostInfo();
    unlink(e);
    pushNewest(e);
    if (cacheNow() - e->born < zint64(maxAge) * 1000)
        *valid = true;
    return e->info;
}

void ZHostInfoCache::store(const ZString &name, const ZHostInfo &info)
{
    if (info.error() != ZHostInfo::NoError)
        return;
    Entry *e = new Entry{name, ZHostInfo(), cacheNow(), nullptr, nullptr};
    e->info = info;
    ZMutexLocker locker(&mutex);
    if (Entry *old = entries.take(name)) {
        unlink(old);
        delete old;
    }
    while (entries.size() >= MaxEntries) {
        Entry *o = oldest;
        unlink(o);
        entries.remove(o->name);
        delete o;
    }
    entries.insert(name, e);
    pushNewest(e);
}

void ZHostInfoCache::clear()
{
    ZMutexLocker locker(&mutex);
    for (Entry *e = newest; e;) {
        Entry *next = e->older;
        delete e;
        e = next;
    }
    newest = oldest = nullptr;
    entries.clear();
}

int ZHostInfoCache::count()
{
    ZMutexLocker locker(&mutex);
    return entries.size();
}

// --- ZHostInfoRunnable ---

ZHostInfoRunnable::ZHostInfoRunnable(const ZString &hostName, int lookupId)
    : toBeLookedUp(hostName), id(lookupId)
{
    setAutoDelete(true);
}

void ZHostInfoRunnable::run()
{
    ZHostInfoLookupManager *manager = theHostInfoLookupManager();
    if (!manager)
        return;
    if (manager->isCancelled(id)) {
        manager->finish(this);
        return;
    }

    // A look-up of the same name may have filled the cache since this one was queued.
    bool valid = false;
    ZHostInfo hostInfo = manager->cache.find(toBeLookedUp, &valid);
    if (!valid) {
        hostInfo = ZHostInfoAgent::fromName(toBeLookedUp);
        manager->cache.store(toBeLookedUp, hostInfo);
    }

    // Deferred twins are left for the next queue pass, which finds the answer cached.
    if (manager->isCancelled(id)) {
        manager->finish(this);
        return;
    }

    hostInfo.setLookupId(id);
    resultEmitter.emitResultsReady(hostInfo);

    {
        ZMutexLocker locker(&manager->mutex);
        for (int i = 0; i < manager->deferredLookups.size();) {
            ZHostInfoRunnable *twin = manager->deferredLookups.at(i);
            if (twin->toBeLookedUp != toBeLookedUp) {
                ++i;
                continue;
            }
            manager->deferredLookups.removeAt(i);
            hostInfo.setLookupId(twin->id);
            twin->resultEmitter.emitResultsReady(hostInfo);
            delete twin;
        }
    }

    manager->finish(this);
}

// --- the managers ---

ZAbstractHostInfoLookupManager::ZAbstractHostInfoLookupManager() = default;
ZAbstractHostInfoLookupManager::~ZAbstractHostInfoLookupManager() = default;

ZHostInfoLookupManager::ZHostInfoLookupManager()
    : mutex(ZMutex::Recursive), shuttingDown(false)
{
    if (ZCoreApplication *app = ZCoreApplication::instance()) {
        moveToThread(app->thread());
        // The thread that destroys the application waits for the running look-ups.
        connect(app, SIGNAL(destroyed()), this, SLOT(waitForThreadPoolDone()), Zo::DirectConnection);
    }
    threadPool.setMaxThreadCount(20);
}

ZHostInfoLookupManager::~ZHostInfoLookupManager()
{
    shuttingDown.store(true);
    clearAll();
}

void ZHostInfoLookupManager::clearAll()
{
    {
        ZMutexLocker locker(&mutex);
        for (ZHostInfoRunnable *r : deferredLookups)
            delete r;
        for (ZHostInfoRunnable *r : queuedLookups)
            delete r;
        deferredLookups.clear();
        queuedLookups.clear();
        // Finished look-ups belong to the pool, which deletes them.
        finishedLookups.clear();
    }
    threadPool.waitForDone();
    cache.clear();
}

void ZHostInfoLookupManager::waitForThreadPoolDone()
{
    threadPool.waitForDone();
}

void ZHostInfoLookupManager::schedule(ZHostInfoRunnable *r)
{
    if (shuttingDown.load()) {
        delete r;
        return;
    }
    ZMutexLocker locker(&mutex);
    queuedLookups.append(r);
    processQueues();
}

void ZHostInfoLookupManager::cancel(int id)
{
    if (shuttingDown.load())
        return;
    ZMutexLocker locker(&mutex);
    for (ZList<ZHostInfoRunnable *> *list : { &deferredLookups, &queuedLookups }) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i)->id == id) {
                delete list->takeAt(i);
                return;
            }
        }
    }
    if (!cancelledIds.contains(id))
        cancelledIds.append(id);
}

void ZHostInfoLookupManager::finish(ZHostInfoRunnable *r)
{
    if (shuttingDown.load())
        return;
    ZMutexLocker locker(&mutex);
    runningLookups.removeOne(r);
    finishedLookups.append(r);
    processQueues();
}

bool ZHostInfoLookupManager::isCancelled(int id)
{
    if (shuttingDown.load())
        return true;
    ZMutexLocker locker(&mutex);
    return cancelledIds.contains(id);
}

int ZHostInfoLookupManager::runningCount()
{
    ZMutexLocker locker(&mutex);
    return runningLookups.size();
}

int ZHostInfoLookupManager::queuedCount()
{
    ZMutexLocker locker(&mutex);
    return queuedLookups.size();
}

int ZHostInfoLookupManager::deferredCount()
{
    ZMutexLocker locker(&mutex);
    return deferredLookups.size();
}

void ZHostInfoLookupManager::processQueues()
{
    if (shuttingDown.load())
        return;
    ZMutexLocker locker(&mutex);

    // finish() calls this before the pool can delete the finished runnables.
    for (ZHostInfoRunnable *r : finishedLookups)
        cancelledIds.removeAll(r->id);
    finishedLookups.clear();

    const auto running = [this](const ZHostInfoRunnable *r) {
        for (const ZHostInfoRunnable *other : runningLookups) {
            if (other->toBeLookedUp == r->toBeLookedUp)
                return true;
        }
        return false;
    };

    for (int i = 0; i < deferredLookups.size();) {
        ZHostInfoRunnable *r = deferredLookups.at(i);
        if (running(r)) {
            ++i;
            continue;
        }
        deferredLookups.removeAt(i);
        queuedLookups.prepend(r);
    }

    for (int i = 0; i < queuedLookups.size();) {
        ZHostInfoRunnable *r = queuedLookups.at(i);
        if (running(r)) {
            queuedLookups.removeAt(i);
            deferredLookups.append(r);
        } else if (runningLookups.size() < threadPool.maxThreadCount()) {
            queuedLookups.removeAt(i);
            runningLookups.append(r);
            threadPool.start(r);
        } else {
            ++i;
        }
    }
}
