#ifndef ZNETWORKACCESSCACHE_P_H
#define ZNETWORKACCESSCACHE_P_H

// Reusable objects (open connections, credential lists) kept under byte-array keys.
//
// 1. Each key has a node counting its users. A non-shareable entry in use queues further
//    requesters, who get it in turn as users release it; the use count passes on unchanged.
// 2. A node is on the expiry list exactly when nobody uses it and its object expires; the
//    list runs oldest to newest, each node due 120 s after its last release, and one timer
//    serves the whole list.
// 3. The cache never deletes an object: it disposes it on expiry, on clear() and when
//    addEntry() replaces it; removeEntry() hands it back to the caller untouched.
// A cache belongs to one thread and takes no locks.

#include "corelib/kernel/zbasictimer.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zhash.h"
#include "network/kernel/znetworkglobal.h"

class ZTimerEvent;

class Z_NETWORK_EXPORT ZNetworkAccessCache : public ZObject
{
    Z_OBJECT

public:
    struct Node;
    typedef ZHash<ZByteArray, Node *> NodeHash;

    class Z_NETWORK_EXPORT CacheableObject
    {
        friend class ZNetworkAccessCache;

    public:
        CacheableObject();
        virtual ~CacheableObject();
        // The object's way of going away: delete itself or schedule its deletion.
        virtual void dispose() = 0;
        // Empty while the object is not cached.
        inline ZByteArray cacheKey() const { return key; }

    protected:
        void setExpires(bool enable);
        void setShareable(bool enable);

    private:
        ZByteArray key;
        bool expires = false;
        bool shareable = false;
    };

    ZNetworkAccessCache();
    ~ZNetworkAccessCache();

    // Disposes every entry, in use or not; waiting requesters are dropped.
    void clear();

    // Caches entry under key, in use by the caller.
    void addEntry(const ZByteArray &key, CacheableObject *entry);
    bool hasEntry(const ZByteArray &key) const;
    // Delivers the object through entryReady() to the target's slot, queued; false when
    // there is no entry or the connection fails, and the caller must not wait then.
    bool requestEntry(const ZByteArray &key, ZObject *target, const char *member);
    // Null when there is no entry or it is in use and not shareable.
    CacheableObject *requestEntryNow(const ZByteArray &key);
    void releaseEntry(const ZByteArray &key);
    // Takes the entry out without disposing it.
    void removeEntry(const ZByteArray &key);

    // The clock of the expiry list; tests replace it.
    typedef ZDateTime (*Clock)();
    static Clock clock;

    NodeHash nodes;
    Node *oldest = nullptr;
    Node *newest = nullptr;
    ZBasicTimer timer;

Z_SIGNALS:
    void entryReady(ZNetworkAccessCache::CacheableObject *);

protected:
    void timerEvent(ZTimerEvent *event);

private:
    bool unlinkEntry(const ZByteArray &key);
    void linkEntry(const ZByteArray &key);
    void updateTimer();
    bool emitEntryReady(Node *node, ZObject *target, const char *member);
};

Z_DECLARE_METATYPE(ZNetworkAccessCache::CacheableObject *)

#endif // ZNETWORKACCESSCACHE_P_H
