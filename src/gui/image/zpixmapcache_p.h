#ifndef ZPIXMAPCACHE_P_H
#define ZPIXMAPCACHE_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zhash.h"
#include "gui/image/zpixmapcache.h"

#include <unordered_map>

class ZPixmapCache::KeyData
{
public:
    KeyData() : isValid(true), key(0), ref(1) {}
    KeyData(const KeyData &other) : isValid(other.isValid), key(other.key), ref(1) {}

    bool isValid;
    int key;
    int ref;
};

// A cached pixmap with the key it is filed under; retires the key when it goes.
class ZPixmapCacheEntry : public ZPixmap
{
public:
    ZPixmapCacheEntry(const ZPixmapCache::Key &key, const ZPixmap &pixmap);
    ~ZPixmapCacheEntry() override;

    ZPixmapCache::Key key;
};

// The cache behind ZPixmapCache: entries by key in least-recently-used order within a
// maximum cost, strings mapped to keys, and a timer that trims while idle.
class ZPMCache : public ZObject
{
    Z_OBJECT

public:
    ZPMCache();
    ~ZPMCache() override;

    void timerEvent(ZTimerEvent *) override;
    bool insert(const ZString &key, const ZPixmap &pixmap, zint64 cost);
    ZPixmapCache::Key insert(const ZPixmap &pixmap, zint64 cost);
    bool replace(const ZPixmapCache::Key &key, const ZPixmap &pixmap, zint64 cost);
    bool remove(const ZString &key);
    bool remove(const ZPixmapCache::Key &key);

    void resizeKeyArray(int size);
    ZPixmapCache::Key createKey();
    void releaseKey(const ZPixmapCache::Key &key);
    void clear();

    ZPixmap *object(const ZString &key) const;
    ZPixmap *object(const ZPixmapCache::Key &key) const;

    static ZPixmapCache::KeyData *get(const ZPixmapCache::Key &key) { return key.d; }
    static ZPixmapCache::KeyData *getKeyData(ZPixmapCache::Key *key);

    ZList<std::pair<ZString, ZPixmap>> allPixmaps() const;
    bool flushDetachedPixmaps(bool nt);

    zint64 totalCost() const { return total; }
    zint64 maxCost() const { return mx; }
    void setMaxCost(zint64 m);

private:
    struct Node
    {
        Node *prev = nullptr;
        Node *next = nullptr;
        ZPixmapCacheEntry *entry = nullptr;
        zint64 cost = 0;
        ZPixmapCache::KeyData *keyData = nullptr;
    };

    // The cost cache: a hash of nodes by key record and a recency list, most recent first.
    Node *lookup(const ZPixmapCache::Key &key) const;
    bool cacheInsert(const ZPixmapCache::Key &key, ZPixmapCacheEntry *entry, zint64 cost);
    bool cacheRemove(const ZPixmapCache::Key &key);
    void unlink(Node *n);
    void trim(zint64 m);

    std::unordered_map<ZPixmapCache::KeyData *, Node *> nodes;
    mutable Node *first = nullptr;
    mutable Node *last = nullptr;
    zint64 total = 0;
    zint64 mx = 0;

    int *keyArray = nullptr;
    int keyArraySize = 0;
    int freeKey = 0;
    int theid = 0;
    zint64 ps = 0;
    mutable ZHash<ZString, ZPixmapCache::Key> cacheKeys;
    bool t = false;
};

// The cache object (created if need be), so tests can read its timer and deliver its ticks.
Z_GUI_EXPORT ZObject *zo_pixmapCacheObject();

#endif // ZPIXMAPCACHE_P_H
