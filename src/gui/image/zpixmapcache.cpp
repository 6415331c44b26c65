#include "gui/image/zpixmapcache_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/kernel/zcoreevent.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zplatformpixmap_raster_p.h"
#include "gui/painting/zpaintengine.h"

#include <cstdlib>
#include <limits>

namespace {
int cache_limit = 10240; // kilobytes

// Bytes of pixel memory; 64 bits, so huge pixmaps are charged in full and refused.
zint64 costOf(const ZPixmap &pixmap)
{
    return zint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}
} // namespace

// Keys

ZPixmapCache::Key::Key() : d(nullptr)
{
}

ZPixmapCache::Key::Key(const Key &other)
{
    if (other.d)
        ++(other.d->ref);
    d = other.d;
}

ZPixmapCache::Key::~Key()
{
    if (d && --(d->ref) == 0)
        delete d;
}

bool ZPixmapCache::Key::operator==(const Key &key) const
{
    return d == key.d;
}

ZPixmapCache::Key &ZPixmapCache::Key::operator=(const Key &other)
{
    if (d != other.d) {
        if (other.d)
            ++(other.d->ref);
        if (d && --(d->ref) == 0)
            delete d;
        d = other.d;
    }
    return *this;
}

// The cache object

ZPMCache::ZPMCache() : mx(zint64(cache_limit) * 1024)
{
}

ZPMCache::~ZPMCache()
{
    clear();
    free(keyArray);
}

void ZPMCache::unlink(Node *n)
{
    if (n->prev)
        n->prev->next = n->next;
    else
        first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        last = n->prev;
    n->prev = n->next = nullptr;
}

ZPMCache::Node *ZPMCache::lookup(const ZPixmapCache::Key &key) const
{
    const auto it = nodes.find(key.d);
    if (it == nodes.end())
        return nullptr;
    Node *n = it->second;
    // A look-up is a use: to the front.
    if (n != first) {
        const_cast<ZPMCache *>(this)->unlink(n);
        n->next = first;
        if (first)
            first->prev = n;
        first = n;
        if (!last)
            last = n;
    }
    return n;
}

bool ZPMCache::cacheRemove(const ZPixmapCache::Key &key)
{
    const auto it = nodes.find(key.d);
    if (it == nodes.end())
        return false;
    Node *n = it->second;
    nodes.erase(it);
    unlink(n);
    total -= n->cost;
    delete n->entry; // retires the key
    delete n;
    return true;
}

void ZPMCache::trim(zint64 m)
{
    while (last && total > m) {
        ZPixmapCache::Key k = last->entry->key;
        cacheRemove(k);
    }
}

bool ZPMCache::cacheInsert(const ZPixmapCache::Key &key, ZPixmapCacheEntry *entry, zint64 cost)
{
    cacheRemove(key);
    if (cost > mx) {
        delete entry;
        return false;
    }
    trim(mx - cost);
    Node *n = new Node;
    n->entry = entry;
    n->cost = cost;
    n->keyData = key.d;
    n->next = first;
    if (first)
        first->prev = n;
    first = n;
    if (!last)
        last = n;
    nodes[key.d] = n;
    total += cost;
    return true;
}

void ZPMCache::setMaxCost(zint64 m)
{
    mx = m;
    trim(mx);
}

// Trims least-recently-used entries; drops strings whose entries have gone. True when a
// string was dropped.
bool ZPMCache::flushDetachedPixmaps(bool nt)
{
    const zint64 mc = maxCost();
    setMaxCost(nt ? totalCost() * 3 / 4 : totalCost() - 1);
    setMaxCost(mc);
    ps = totalCost();

    bool any = false;
    for (auto it = cacheKeys.begin(); it != cacheKeys.end();) {
        if (nodes.find(it.value().d) == nodes.end()) {
            releaseKey(it.value());
            it = cacheKeys.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

void ZPMCache::timerEvent(ZTimerEvent *)
{
    const bool nt = totalCost() == ps;
    if (!flushDetachedPixmaps(nt)) {
        killTimer(theid);
        theid = 0;
    } else if (nt != t) {
        killTimer(theid);
        theid = startTimer(nt ? 10000 : 30000);
        t = nt;
    }
}

ZPixmap *ZPMCache::object(const ZString &key) const
{
    const auto it = cacheKeys.constFind(key);
    if (it == cacheKeys.constEnd() || !it.value().d->isValid) {
        cacheKeys.remove(key);
        return nullptr;
    }
    Node *n = lookup(it.value());
    if (!n) {
        cacheKeys.remove(key);
        return nullptr;
    }
    return n->entry;
}

ZPixmap *ZPMCache::object(const ZPixmapCache::Key &key) const
{
    Z_ASSERT(key.d->isValid);
    Node *n = lookup(key);
    if (!n) {
        const_cast<ZPMCache *>(this)->releaseKey(key);
        return nullptr;
    }
    return n->entry;
}

bool ZPMCache::insert(const ZString &key, const ZPixmap &pixmap, zint64 cost)
{
    const auto it = cacheKeys.find(key);
    if (it != cacheKeys.end()) {
        const ZPixmapCache::Key old = it.value();
        cacheKeys.erase(it);
        cacheRemove(old);
    }
    ZPixmapCache::Key cacheKey = createKey();
    const bool success = cacheInsert(cacheKey, new ZPixmapCacheEntry(cacheKey, pixmap), cost);
    if (success) {
        cacheKeys.insert(key, cacheKey);
        if (!theid) {
            theid = startTimer(30000);
            t = false;
        }
    } else {
        releaseKey(cacheKey);
    }
    return success;
}

ZPixmapCache::Key ZPMCache::insert(const ZPixmap &pixmap, zint64 cost)
{
    ZPixmapCache::Key cacheKey = createKey();
    const bool success = cacheInsert(cacheKey, new ZPixmapCacheEntry(cacheKey, pixmap), cost);
    if (success) {
        if (!theid) {
            theid = startTimer(30000);
            t = false;
        }
    } else {
        releaseKey(cacheKey);
    }
    return cacheKey;
}

bool ZPMCache::replace(const ZPixmapCache::Key &key, const ZPixmap &pixmap, zint64 cost)
{
    Z_ASSERT(key.d->isValid);
    cacheRemove(key);
    ZPixmapCache::Key cacheKey = createKey();
    const bool success = cacheInsert(cacheKey, new ZPixmapCacheEntry(cacheKey, pixmap), cost);
    if (success) {
        if (!theid) {
            theid = startTimer(30000);
            t = false;
        }
        // The caller's handle follows the new record.
        const_cast<ZPixmapCache::Key &>(key) = cacheKey;
    } else {
        releaseKey(cacheKey);
    }
    return success;
}

bool ZPMCache::remove(const ZString &key)
{
    const auto it = cacheKeys.find(key);
    if (it == cacheKeys.end())
        return false;
    const ZPixmapCache::Key cacheKey = it.value();
    cacheKeys.erase(it);
    return cacheRemove(cacheKey);
}

bool ZPMCache::remove(const ZPixmapCache::Key &key)
{
    return cacheRemove(key);
}

void ZPMCache::resizeKeyArray(int size)
{
    if (size <= keyArraySize || size == 0)
        return;
    int *grown = static_cast<int *>(realloc(keyArray, size_t(size) * sizeof(int)));
    Z_CHECK_PTR(grown);
    keyArray = grown;
    for (int i = keyArraySize; i != size; ++i)
        keyArray[i] = i + 1;
    keyArraySize = size;
}

ZPixmapCache::Key ZPMCache::createKey()
{
    if (freeKey == keyArraySize)
        resizeKeyArray(keyArraySize ? keyArraySize << 1 : 2);
    int id = freeKey;
    freeKey = keyArray[id];
    ZPixmapCache::Key key;
    ZPixmapCache::KeyData *d = ZPMCache::getKeyData(&key);
    d->key = ++id;
    return key;
}

void ZPMCache::releaseKey(const ZPixmapCache::Key &key)
{
    if (key.d->key > keyArraySize || key.d->key <= 0)
        return;
    key.d->key--;
    keyArray[key.d->key] = freeKey;
    freeKey = key.d->key;
    key.d->isValid = false;
    key.d->key = 0;
}

void ZPMCache::clear()
{
    free(keyArray);
    keyArray = nullptr;
    freeKey = 0;
    keyArraySize = 0;
    // Keys with an entry become invalid; their entries' retirements then find no array.
    for (const auto &n : nodes)
        n.first->isValid = false;
    while (last) {
        ZPixmapCache::Key k = last->entry->key;
        cacheRemove(k);
    }
    cacheKeys.clear();
}

ZPixmapCache::KeyData *ZPMCache::getKeyData(ZPixmapCache::Key *key)
{
    if (!key->d)
        key->d = new ZPixmapCache::KeyData;
    return key->d;
}

ZList<std::pair<ZString, ZPixmap>> ZPMCache::allPixmaps() const
{
    ZList<std::pair<ZString, ZPixmap>> r;
    for (auto it = cacheKeys.begin(); it != cacheKeys.end(); ++it) {
        const auto n = nodes.find(it.value().d);
        if (n == nodes.end())
            continue;
        Node *node = lookup(it.value());
        r.append(std::pair<ZString, ZPixmap>(it.key(), *static_cast<ZPixmap *>(node->entry)));
    }
    return r;
}

Z_GLOBAL_STATIC(ZPMCache, pm_cache)

ZObject *zo_pixmapCacheObject()
{
    return pm_cache();
}

// Entries

ZPixmapCacheEntry::ZPixmapCacheEntry(const ZPixmapCache::Key &k, const ZPixmap &pixmap)
    : ZPixmap(pixmap), key(k)
{
    // Cached pixmaps keep no idle engine.
    ZPlatformPixmap *pd = handle();
    if (pd && pd->classId() == ZPlatformPixmap::RasterClass) {
        ZImageData *id = static_cast<ZRasterPlatformPixmap *>(pd)->image.data_ptr();
        if (id && id->paintEngine && !id->paintEngine->isActive()) {
            delete id->paintEngine;
            id->paintEngine = nullptr;
        }
    }
}

ZPixmapCacheEntry::~ZPixmapCacheEntry()
{
    if (ZPMCache *cache = pm_cache())
        cache->releaseKey(key);
}

// The static interface: after the cache is destroyed at exit every call reports failure.

int ZPixmapCache::cacheLimit()
{
    return cache_limit;
}

void ZPixmapCache::setCacheLimit(int n)
{
    cache_limit = n;
    if (ZPMCache *cache = pm_cache())
        cache->setMaxCost(zint64(n) * 1024);
}

ZPixmap *ZPixmapCache::find(const ZString &key)
{
    ZPMCache *cache = pm_cache();
    return cache ? cache->object(key) : nullptr;
}

bool ZPixmapCache::find(const ZString &key, ZPixmap &pixmap)
{
    return find(key, &pixmap);
}

bool ZPixmapCache::find(const ZString &key, ZPixmap *pixmap)
{
    ZPixmap *ptr = find(key);
    if (ptr && pixmap)
        *pixmap = *ptr;
    return ptr != nullptr;
}

bool ZPixmapCache::find(const Key &key, ZPixmap *pixmap)
{
    if (!key.d || !key.d->isValid)
        return false;
    ZPMCache *cache = pm_cache();
    if (!cache)
        return false;
    ZPixmap *ptr = cache->object(key);
    if (ptr && pixmap)
        *pixmap = *ptr;
    return ptr != nullptr;
}

bool ZPixmapCache::insert(const ZString &key, const ZPixmap &pixmap)
{
    ZPMCache *cache = pm_cache();
    return cache && cache->insert(key, pixmap, costOf(pixmap));
}

ZPixmapCache::Key ZPixmapCache::insert(const ZPixmap &pixmap)
{
    ZPMCache *cache = pm_cache();
    return cache ? cache->insert(pixmap, costOf(pixmap)) : Key();
}

bool ZPixmapCache::replace(const Key &key, const ZPixmap &pixmap)
{
    if (!key.d || !key.d->isValid)
        return false;
    ZPMCache *cache = pm_cache();
    return cache && cache->replace(key, pixmap, costOf(pixmap));
}

void ZPixmapCache::remove(const ZString &key)
{
    if (ZPMCache *cache = pm_cache())
        cache->remove(key);
}

void ZPixmapCache::remove(const Key &key)
{
    if (!key.d || !key.d->isValid)
        return;
    if (ZPMCache *cache = pm_cache())
        cache->remove(key);
}

void ZPixmapCache::clear()
{
    if (ZPMCache *cache = pm_cache())
        cache->clear();
}

void ZPixmapCache::flushDetachedPixmaps()
{
    if (ZPMCache *cache = pm_cache())
        cache->flushDetachedPixmaps(true);
}

int ZPixmapCache::totalUsed()
{
    ZPMCache *cache = pm_cache();
    return cache ? int((cache->totalCost() + 1023) / 1024) : 0;
}

ZList<std::pair<ZString, ZPixmap>> ZPixmapCache::allPixmaps()
{
    ZPMCache *cache = pm_cache();
    return cache ? cache->allPixmaps() : ZList<std::pair<ZString, ZPixmap>>();
}
