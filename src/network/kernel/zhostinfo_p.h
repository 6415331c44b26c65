#ifndef ZHOSTINFO_P_H
#define ZHOSTINFO_P_H

// The look-up machinery behind ZHostInfo:
// 1. One process-wide manager runs look-ups on its own pool of at most 20 threads and
//    never resolves one name twice at once: a request for a name being resolved waits
//    (deferred) and is answered from the running look-up.
// 2. Answers without error are cached for 60 s, 128 names; failures never are.
// 3. Answers reach the caller only through queued calls of a ZHostInfoResult's signal.
// 4. Lock order: the manager's mutex is never held while calling the cache.

#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zrunnable.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/kernel/zhostinfo.h"

#include <atomic>

class ZNetworkSession;

Z_DECLARE_METATYPE(ZHostInfo)

class Z_NETWORK_EXPORT ZHostInfoPrivate
{
public:
    explicit ZHostInfoPrivate(int id = -1);

    // The blocking look-up of sockets that carry a network session.
    static ZHostInfo fromName(const ZString &name, ZSharedPointer<ZNetworkSession> networkSession);

    ZHostInfo::HostInfoError err;
    ZString errorStr;
    ZList<ZHostAddress> addrs;
    ZString hostName;
    int lookupId;
};

// Registers ZHostInfo under its name for queued calls; idempotent.
Z_NETWORK_EXPORT int zo_registerHostInfoMetaType();

// Carries one answer across threads: emitResultsReady emits resultsReady.
class Z_NETWORK_EXPORT ZHostInfoResult : public ZObject
{
    Z_OBJECT
public:
    ZHostInfoResult();

public Z_SLOTS:
    void emitResultsReady(const ZHostInfo &info);

Z_SIGNALS:
    void resultsReady(const ZHostInfo &info);
};

// The only place where a name becomes addresses. Never instantiated.
class Z_NETWORK_EXPORT ZHostInfoAgent : public ZObject
{
    Z_OBJECT
public:
    static ZHostInfo fromName(const ZString &hostName);
    // The session does not matter to the resolver.
    static ZHostInfo fromName(const ZString &hostName, ZSharedPointer<ZNetworkSession> networkSession);
};

// Recent answers by exact name: 128 of them, each valid for maxAge seconds.
class Z_NETWORK_EXPORT ZHostInfoCache
{
public:
    ZHostInfoCache();
    ~ZHostInfoCache();

    // valid tells whether the entry is younger than maxAge; an older entry is still
    // returned, and a missing one gives a default ZHostInfo.
    ZHostInfo find(const ZString &name, bool *valid);
    // Answers with an error are ignored.
    void store(const ZString &name, const ZHostInfo &info);
    void clear();
    int count();

    // Test seam: the clock entries are timed with, in milliseconds; null restores the
    // monotonic clock.
    typedef zint64 (*Clock)();
    static void setClock(Clock clock);

    const int maxAge;

private:
    struct Entry
    {
        ZString name;
        ZHostInfo info;
        zint64 born;
        Entry *newer;
        Entry *older;
    };
    void unlink(Entry *e);
    void pushNewest(Entry *e);

    enum { MaxEntries = 128 };
    ZHash<ZString, Entry *> entries;
    Entry *newest;
    Entry *oldest;
    ZMutex mutex;

    Z_DISABLE_COPY(ZHostInfoCache)
};

class ZHostInfoRunnable : public ZRunnable
{
public:
    ZHostInfoRunnable(const ZString &hostName, int id);
    void run() override;

    ZHostInfoResult resultEmitter;
    ZString toBeLookedUp;
    int id;
};

class Z_NETWORK_EXPORT ZAbstractHostInfoLookupManager : public ZObject
{
    Z_OBJECT
public:
    ~ZAbstractHostInfoLookupManager() override;
    virtual void clearAll() = 0;

    ZHostInfoCache cache;

protected:
    ZAbstractHostInfoLookupManager();
};

class Z_NETWORK_EXPORT ZHostInfoLookupManager : public ZAbstractHostInfoLookupManager
{
    Z_OBJECT
public:
    ZHostInfoLookupManager();
    ~ZHostInfoLookupManager() override;

    // Deletes the waiting look-ups, waits for the running ones, empties the cache.
    void clearAll() override;
    void schedule(ZHostInfoRunnable *r);
    void cancel(int id);
    void finish(ZHostInfoRunnable *r);
    bool isCancelled(int id);

    // For tests: how many look-ups are in each state now.
    int runningCount();
    int queuedCount();
    int deferredCount();

    ZList<ZHostInfoRunnable *> runningLookups;
    ZList<ZHostInfoRunnable *> deferredLookups;
    ZList<ZHostInfoRunnable *> queuedLookups;
    ZList<ZHostInfoRunnable *> finishedLookups;
    ZList<int> cancelledIds;
    ZThreadPool threadPool;
    ZMutex mutex;
    // Read without the lock from pool threads, hence atomic.
    std::atomic<bool> shuttingDown;

private Z_SLOTS:
    void waitForThreadPoolDone();

private:
    void processQueues();
};

// Null once the manager has been destroyed at exit.
Z_NETWORK_EXPORT ZHostInfoLookupManager *hostInfoLookupManager();

// Answers from the cache when it can (valid true, id -1); otherwise starts lookupHost
// and stores its id, returning a default ZHostInfo.
Z_NETWORK_EXPORT ZHostInfo zo_zhostinfo_lookup(const ZString &name, ZObject *receiver, const char *member,
                                                bool *valid, int *id);

#endif // ZHOSTINFO_P_H
