#include "network/access/znetworkaccesscache_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zlist.h"

namespace {

enum { ExpiryTimeSeconds = 120 };

ZDateTime currentTime()
{
    return ZDateTime::currentDateTimeUtc();
}

struct Receiver
{
    ZPointer<ZObject> object;
    const char *member;
};

} // namespace

ZNetworkAccessCache::Clock ZNetworkAccessCache::clock = currentTime;

struct ZNetworkAccessCache::Node
{
    ZDateTime timestamp;
    ZList<Receiver> waiters; // first in, first served
    ZByteArray key;
    Node *older = nullptr;
    Node *newer = nullptr;
    CacheableObject *object = nullptr;
    int useCount = 0;
};

ZNetworkAccessCache::CacheableObject::CacheableObject() = default;
ZNetworkAccessCache::CacheableObject::~CacheableObject() = default;

void ZNetworkAccessCache::CacheableObject::setExpires(bool enable)
{
    expires = enable;
}

void ZNetworkAccessCache::CacheableObject::setShareable(bool enable)
{
    shareable = enable;
}

ZNetworkAccessCache::ZNetworkAccessCache()
{
    static const int typeId = zTypeIdOf<ZNetworkAccessCache::CacheableObject *>();
    Z_UNUSED(typeId);
}

ZNetworkAccessCache::~ZNetworkAccessCache()
{
    clear();
}

void ZNetworkAccessCache::clear()
{
    NodeHash taken;
    taken.swap(nodes);
    for (Node *node : taken) {
        node->object->key.clear();
        node->object->dispose();
        delete node;
    }
    timer.stop();
    oldest = newest = nullptr;
}

bool ZNetworkAccessCache::unlinkEntry(const ZByteArray &key)
{
    Node *node = nodes.value(key);
    if (!node)
        return false;
    bool wasOldest = false;
    if (node == oldest) {
        oldest = node->newer;
        wasOldest = true;
    }
    if (node == newest)
        newest = node->older;
    if (node->older)
        node->older->newer = node->newer;
    if (node->newer)
        node->newer->older = node->older;
    node->older = node->newer = nullptr;
    return wasOldest;
}

void ZNetworkAccessCache::linkEntry(const ZByteArray &key)
{
    Node *node = nodes.value(key);
    if (!node)
        return;
    Z_ASSERT(node != oldest && node != newest);
    Z_ASSERT(!node->older && !node->newer);
    Z_ASSERT(node->useCount == 0);

    if (newest) {
        newest->newer = node;
        node->older = newest;
    } else {
        oldest = node;
    }
    node->timestamp = clock().addSecs(ExpiryTimeSeconds);
    newest = node;
}

void ZNetworkAccessCache::updateTimer()
{
    timer.stop();
    if (!oldest)
        return;
    const zint64 seconds = clock().secsTo(oldest->timestamp);
    // Whole seconds plus a margin, so that the entry has surely expired when it fires.
    const int interval = seconds <= 0 ? 0 : int((seconds + 15) & ~zint64(16));
    timer.start(interval * 1000, this);
}

bool ZNetworkAccessCache::emitEntryReady(Node *node, ZObject *target, const char *member)
{
    if (!connect(this, SIGNAL(entryReady(ZNetworkAccessCache::CacheableObject*)), target, member,
                 Zo::QueuedConnection))
        return false;
    entryReady(node->object);
    disconnect(SIGNAL(entryReady(ZNetworkAccessCache::CacheableObject*)));
    return true;
}

void ZNetworkAccessCache::timerEvent(ZTimerEvent *)
{
    const ZDateTime now = clock();
    while (oldest && oldest->timestamp < now) {
        Node *next = oldest->newer;
        oldest->object->dispose();
        nodes.remove(oldest->key);
        delete oldest;
        oldest = next;
    }
    if (oldest)
        oldest->older = nullptr;
    else
        newest = nullptr;
    updateTimer();
}

void ZNetworkAccessCache::addEntry(const ZByteArray &key, CacheableObject *entry)
{
    Z_ASSERT(!key.isEmpty());
    if (unlinkEntry(key))
        updateTimer();

    Node *&node = nodes[key];
    if (!node)
        node = new Node;
    if (node->useCount)
        zWarning("ZNetworkAccessCache::addEntry: overriding active cache entry '%s'", key.constData());
    if (node->object)
        node->object->dispose();
    node->object = entry;
    node->object->key = key;
    node->key = key;
    node->useCount = 1;
}

bool ZNetworkAccessCache::hasEntry(const ZByteArray &key) const
{
    return nodes.contains(key);
}

bool ZNetworkAccessCache::requestEntry(const ZByteArray &key, ZObject *target, const char *member)
{
    Node *node = nodes.value(key);
    if (!node)
        return false;
    if (node->useCount > 0 && !node->object->shareable) {
        Z_ASSERT(!node->older && !node->newer && node != oldest);
        node->waiters.append(Receiver{target, member});
        return true;
    }
    if (unlinkEntry(key))
        updateTimer();
    ++node->useCount;
    return emitEntryReady(node, target, member);
}

ZNetworkAccessCache::CacheableObject *ZNetworkAccessCache::requestEntryNow(const ZByteArray &key)
{
    Node *node = nodes.value(key);
    if (!node)
        return nullptr;
    if (node->useCount > 0) {
        if (!node->object->shareable)
            return nullptr;
        ++node->useCount;
        return node->object;
    }
    const bool wasOldest = unlinkEntry(key);
    ++node->useCount;
    if (wasOldest)
        updateTimer();
    return node->object;
}

void ZNetworkAccessCache::releaseEntry(const ZByteArray &key)
{
    Node *node = nodes.value(key);
    if (!node) {
        zWarning("ZNetworkAccessCache::releaseEntry: trying to release key '%s' that is not in cache",
                 key.constData());
        return;
    }
    Z_ASSERT(node->useCount > 0);

    // The next waiter still alive takes the entry over with the same use count.
    while (!node->waiters.isEmpty()) {
        const Receiver receiver = node->waiters.takeFirst();
        if (receiver.object) {
            emitEntryReady(node, receiver.object, receiver.member);
            return;
        }
    }

    if (!--node->useCount) {
        if (node->object->expires)
            linkEntry(key);
        if (oldest == node)
            updateTimer();
    }
}

void ZNetworkAccessCache::removeEntry(const ZByteArray &key)
{
    Node *node = nodes.value(key);
    if (!node) {
        zWarning("ZNetworkAccessCache::removeEntry: trying to remove key '%s' that is not in cache",
                 key.constData());
        return;
    }
    if (unlinkEntry(key))
        updateTimer();
    if (node->useCount > 1)
        zWarning("ZNetworkAccessCache::removeEntry: removing active cache entry '%s'", key.constData());
    node->object->key.clear();
    nodes.remove(node->key);
    delete node;
}
