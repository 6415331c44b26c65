#ifndef ZHASH_H
#define ZHASH_H

#include "corelib/global/zglobal.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zrefcount.h"

#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

class ZByteArray;
class ZChar;
class ZLatin1String;
class ZString;

// Process-wide seed of every hash table: -1 until the first table is written, then a
// value in 0..2^31-1 that all later tables take. "ZO_HASH_SEED" fixes it.
Z_CORE_EXPORT extern ZBasicAtomicInt zo_zhash_seed;

// Seeded hashes of the core types; equal keys give equal values within a process.
Z_CORE_EXPORT uint zHash(const ZByteArray &key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(const ZString &key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(ZLatin1String key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(ZChar key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(float key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(double key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(long double key, uint seed = 0) noexcept;

// Unseeded 28-bit hash; its values are stored in compiled resources, so it never changes.
Z_CORE_EXPORT uint zo_hash(const ZString &key) noexcept;

inline uint zHash(char key, uint seed = 0) noexcept { return uint(uchar(key)) ^ seed; }
inline uint zHash(uchar key, uint seed = 0) noexcept { return uint(key) ^ seed; }
inline uint zHash(signed char key, uint seed = 0) noexcept { return uint(key) ^ seed; }
inline uint zHash(ushort key, uint seed = 0) noexcept { return uint(key) ^ seed; }
inline uint zHash(short key, uint seed = 0) noexcept { return uint(key) ^ seed; }
inline uint zHash(uint key, uint seed = 0) noexcept { return key ^ seed; }
inline uint zHash(int key, uint seed = 0) noexcept { return uint(key) ^ seed; }
// Wide keys fold their upper half in, so that keys differing only there spread too.
inline uint zHash(zuint64 key, uint seed = 0) noexcept { return uint(((key >> 31) ^ key) & 0xffffffffu) ^ seed; }
inline uint zHash(zint64 key, uint seed = 0) noexcept { return zHash(zuint64(key), seed); }
inline uint zHash(ulong key, uint seed = 0) noexcept { return zHash(zuint64(key), seed); }
inline uint zHash(long key, uint seed = 0) noexcept { return zHash(zuint64(key), seed); }
template <class T> inline uint zHash(const T *key, uint seed = 0) noexcept
{ return zHash(zuint64(reinterpret_cast<zuintptr>(key)), seed); }
template <class T1, class T2> inline uint zHash(const std::pair<T1, T2> &key, uint seed = 0)
    noexcept(noexcept(zHash(key.first, seed)) && noexcept(zHash(key.second, seed)))
{
    const uint h1 = zHash(key.first, seed);
    const uint h2 = zHash(key.second, seed);
    return ((h1 << 16) | (h1 >> 16)) ^ h2 ^ seed;
}

// The untyped engine of every hash table, compiled once. It sees nodes only as a link
// and a stored hash; the typed template tells it node size and alignment.
//  1. Every bucket chain ends with a link to the record itself; the record's first
//     field (endLink) is null, so "next of next is null" marks the end.
//  2. Every node keeps its full hash: resizing never rehashes keys, and runs of equal
//     hashes (all values of one key) move together and keep their order.
//  3. A copy keeps the source's bucket layout, so copies iterate in the same order.
struct Z_CORE_EXPORT ZHashData
{
    struct Node
    {
        Node *next;
        uint hashValue;
    };

    Node *endLink;
    Node **buckets;
    ZoPrivate::RefCount ref;
    int size;
    int nodeSize;
    short minimumBits;
    short tableBits;
    int bucketCount;
    uint seed;
    uint sharable : 1;
    uint alignedNodes : 1;
    uint reserved : 30;
    // h % bucketCount as a multiplication (bucketIndex()); set with bucketCount.
    zuint64 bucketMultiplier;
    // Node pool: nodes come from chunks this table owns, and freed ones wait in a list for
    // reuse. A copy made on detach gets its own pool, so nodes never cross tables.
    void *freeNodes;
    char *chunkCursor;
    char *chunkEnd;
    void *chunks;

    uint bucketIndex(uint h) const
    {
        return uint((static_cast<unsigned __int128>(bucketMultiplier * h) * uint(bucketCount)) >> 64);
    }

    void *allocateNode(int nodeAlign);
    void freeNode(void *node);
    ZHashData *detach_helper(void (*node_duplicate)(Node *, void *), void (*node_delete)(Node *),
                             int nodeSize, int nodeAlign);
    void free_helper(void (*node_delete)(Node *));
    bool willGrow();
    void hasShrunk();
    void rehash(int hint);
    Node *firstNode();
    static Node *nextNode(Node *node);
    static Node *previousNode(Node *node);

    ZHashData &operator=(const ZHashData &other) noexcept;

    static const ZHashData shared_null;
};

// Value type of a set's table: carries nothing and always compares equal.
struct ZHashDummyValue
{
    bool operator==(const ZHashDummyValue &) const noexcept { return true; }
};

template <class Key, class T>
struct ZHashNode
{
    ZHashNode *next;
    const uint h;
    const Key key;
    T value;

    ZHashNode(const Key &k, const T &v, uint hash, ZHashNode *n) : next(n), h(hash), key(k), value(v) {}
    bool same_key(uint h0, const Key &key0) const { return h0 == h && key0 == key; }
};

template <class Key, class T>
class ZHash
{
    typedef ZHashNode<Key, T> Node;

    // The table pointer doubles as the end marker (rule 1 above).
    union {
        ZHashData *d;
        ZHashNode<Key, T> *e;
    };

    static Node *concrete(ZHashData::Node *node) { return reinterpret_cast<Node *>(node); }
    static constexpr int alignOfNode() { return int(alignof(Node) > sizeof(void *) ? alignof(Node) : sizeof(void *)); }
    static ZHashData *sharedNull() { return const_cast<ZHashData *>(&ZHashData::shared_null); }

public:
    ZHash() noexcept : d(sharedNull()) {}
    ZHash(std::initializer_list<std::pair<Key, T>> list) : d(sharedNull())
    {
        reserve(int(list.size()));
        for (const auto &p : list)
            insert(p.first, p.second);
    }
    ZHash(const ZHash &other) : d(other.d)
    {
        if (!d->ref.ref())
            d = other.d->detach_helper(duplicateNode, deleteNode2, int(sizeof(Node)), alignOfNode());
    }
    ZHash(ZHash &&other) noexcept : d(other.d) { other.d = sharedNull(); }
    ~ZHash()
    {
        if (!d->ref.deref())
            freeData(d);
    }

    ZHash &operator=(const ZHash &other)
    {
        if (d != other.d) {
            ZHash tmp(other);
            swap(tmp);
        }
        return *this;
    }
    ZHash &operator=(ZHash &&other) noexcept
    {
        ZHash moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(ZHash &other) noexcept { zSwap(d, other.d); }

    // Multi-valued tables compare the values of each key as unordered collections.
    bool operator==(const ZHash &other) const
    {
        if (size() != other.size())
            return false;
        if (d == other.d)
            return true;
        const_iterator it = begin();
        while (it != end()) {
            const Key &akey = it.key();
            const_iterator groupEnd = it;
            int n = 0;
            while (groupEnd != end() && groupEnd.key() == akey) {
                ++groupEnd;
                ++n;
            }
            const_iterator oit = other.find(akey);
            const_iterator oEnd = oit;
            int on = 0;
            while (oEnd != other.end() && oEnd.key() == akey) {
                ++oEnd;
                ++on;
            }
            if (n != on)
                return false;
            for (const_iterator v = it; v != groupEnd; ++v) {
                int mine = 0, theirs = 0;
                for (const_iterator w = it; w != groupEnd; ++w)
                    mine += (w.value() == v.value()) ? 1 : 0;
                for (const_iterator w = oit; w != oEnd; ++w)
                    theirs += (w.value() == v.value()) ? 1 : 0;
                if (mine != theirs)
                    return false;
            }
            it = groupEnd;
        }
        return true;
    }
    bool operator!=(const ZHash &other) const { return !(*this == other); }

    int size() const { return d->size; }
    int count() const { return d->size; }
    bool isEmpty() const { return d->size == 0; }
    bool empty() const { return d->size == 0; }

    int capacity() const { return d->bucketCount; }
    // Also sets the floor below which removals never shrink the table.
    void reserve(int size)
    {
        detach();
        d->rehash(-zMax(size, 1));
    }
    void squeeze() { reserve(1); }

    void detach()
    {
        if (d->ref.isShared())
            detach_helper();
    }
    bool isDetached() const { return !d->ref.isShared(); }
    bool isSharedWith(const ZHash &other) const { return d == other.d; }

    void clear() { *this = ZHash(); }

    // Removes every value of the key; returns how many went.
    int remove(const Key &akey)
    {
        if (isEmpty())
            return 0;
        detach();
        const int oldSize = d->size;
        Node **node = findNode(akey);
        if (*node != e) {
            bool deleteNext;
            do {
                Node *next = (*node)->next;
                deleteNext = next != e && next->key == (*node)->key;
                deleteNode(*node);
                *node = next;
                --d->size;
            } while (deleteNext);
        }
        d->hasShrunk();
        return oldSize - d->size;
    }

    // Removes the most recent value of the key and returns it.
    T take(const Key &akey)
    {
        if (isEmpty())
            return T();
        detach();
        Node **node = findNode(akey);
        if (*node != e) {
            T t = std::move((*node)->value);
            Node *next = (*node)->next;
            deleteNode(*node);
            *node = next;
            --d->size;
            d->hasShrunk();
            return t;
        }
        return T();
    }

    bool contains(const Key &akey) const { return *findNode(akey) != e; }

    const Key key(const T &avalue, const Key &defaultKey = Key()) const
    {
        for (const_iterator i = begin(); i != end(); ++i) {
            if (i.value() == avalue)
                return i.key();
        }
        return defaultKey;
    }

    const T value(const Key &akey, const T &defaultValue = T()) const
    {
        if (d->size == 0)
            return defaultValue;
        Node *node = *findNode(akey);
        return node == e ? defaultValue : node->value;
    }

    T &operator[](const Key &akey)
    {
        detach();
        uint h;
        Node **node = findNode(akey, &h);
        if (*node == e) {
            if (d->size >= d->bucketCount && d->willGrow())
                node = findNode(akey, h);
            return createNode(h, akey, T(), node)->value;
        }
        return (*node)->value;
    }
    const T operator[](const Key &akey) const { return value(akey); }

    ZList<Key> keys() const
    {
        ZList<Key> res;
        res.reserve(size());
        for (const_iterator i = begin(); i != end(); ++i)
            res.append(i.key());
        return res;
    }
    ZList<Key> keys(const T &avalue) const
    {
        ZList<Key> res;
        for (const_iterator i = begin(); i != end(); ++i) {
            if (i.value() == avalue)
                res.append(i.key());
        }
        return res;
    }
    ZList<Key> uniqueKeys() const
    {
        ZList<Key> res;
        res.reserve(size());
        const_iterator i = begin();
        while (i != end()) {
            const Key &akey = i.key();
            res.append(akey);
            do {
                ++i;
            } while (i != end() && i.key() == akey);
        }
        return res;
    }
    ZList<T> values() const
    {
        ZList<T> res;
        res.reserve(size());
        for (const_iterator i = begin(); i != end(); ++i)
            res.append(i.value());
        return res;
    }
    // Values of one key, the most recently inserted first.
    ZList<T> values(const Key &akey) const
    {
        ZList<T> res;
        Node *node = *findNode(akey);
        if (node != e) {
            do {
                res.append(node->value);
            } while ((node = node->next) != e && node->key == akey);
        }
        return res;
    }
    int count(const Key &akey) const
    {
        int cnt = 0;
        Node *node = *findNode(akey);
        if (node != e) {
            do {
                ++cnt;
            } while ((node = node->next) != e && node->key == akey);
        }
        return cnt;
    }

    class const_iterator;
    class iterator
    {
        friend class const_iterator;
        friend class ZHash<Key, T>;
        ZHashData::Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        iterator() : i(nullptr) {}
        explicit iterator(void *node) : i(static_cast<ZHashData::Node *>(node)) {}

        const Key &key() const { return concrete(i)->key; }
        T &value() const { return concrete(i)->value; }
        T &operator*() const { return concrete(i)->value; }
        T *operator->() const { return &concrete(i)->value; }
        bool operator==(const iterator &o) const { return i == o.i; }
        bool operator!=(const iterator &o) const { return i != o.i; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        iterator &operator++() { i = ZHashData::nextNode(i); return *this; }
        iterator operator++(int) { iterator r = *this; i = ZHashData::nextNode(i); return r; }
        iterator &operator--() { i = ZHashData::previousNode(i); return *this; }
        iterator operator--(int) { iterator r = *this; i = ZHashData::previousNode(i); return r; }
    };

    class const_iterator
    {
        friend class iterator;
        friend class ZHash<Key, T>;
        ZHashData::Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() : i(nullptr) {}
        explicit const_iterator(void *node) : i(static_cast<ZHashData::Node *>(node)) {}
        const_iterator(const iterator &o) : i(o.i) {}

        const Key &key() const { return concrete(i)->key; }
        const T &value() const { return concrete(i)->value; }
        const T &operator*() const { return concrete(i)->value; }
        const T *operator->() const { return &concrete(i)->value; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        const_iterator &operator++() { i = ZHashData::nextNode(i); return *this; }
        const_iterator operator++(int) { const_iterator r = *this; i = ZHashData::nextNode(i); return r; }
        const_iterator &operator--() { i = ZHashData::previousNode(i); return *this; }
        const_iterator operator--(int) { const_iterator r = *this; i = ZHashData::previousNode(i); return r; }
    };

    iterator begin() { detach(); return iterator(d->firstNode()); }
    const_iterator begin() const { return const_iterator(d->firstNode()); }
    const_iterator cbegin() const { return const_iterator(d->firstNode()); }
    const_iterator constBegin() const { return const_iterator(d->firstNode()); }
    iterator end() { detach(); return iterator(e); }
    const_iterator end() const { return const_iterator(e); }
    const_iterator cend() const { return const_iterator(e); }
    const_iterator constEnd() const { return const_iterator(e); }

    // Never shrinks the table. On a shared table the copy's matching node goes.
    iterator erase(const_iterator it)
    {
        Z_ASSERT_X(isValidIterator(it), "ZHash::erase", "The specified iterator argument 'it' is invalid");
        if (it == const_iterator(e))
            return iterator(it.i);

        if (d->ref.isShared()) {
            const int bucketNum = int(it.i->hashValue % uint(d->bucketCount));
            const_iterator walker(d->buckets[bucketNum]);
            int steps = 0;
            while (walker != it) {
                ++steps;
                ++walker;
            }
            detach();
            it = const_iterator(d->buckets[bucketNum]);
            while (steps-- > 0)
                ++it;
        }

        iterator ret(it.i);
        ++ret;
        Node *node = concrete(it.i);
        Node **link = reinterpret_cast<Node **>(&d->buckets[node->h % uint(d->bucketCount)]);
        while (*link != node)
            link = &(*link)->next;
        *link = node->next;
        deleteNode(node);
        --d->size;
        return ret;
    }
    iterator erase(iterator it) { return erase(const_iterator(it)); }

    iterator find(const Key &akey)
    {
        detach();
        return iterator(*findNode(akey));
    }
    const_iterator find(const Key &akey) const { return constFind(akey); }
    const_iterator constFind(const Key &akey) const { return const_iterator(*findNode(akey)); }

    // Replaces the value of an existing key (the stored key stays). The fill test is
    // repeated before each call into the engine so that most insertions make none.
    iterator insert(const Key &akey, const T &avalue)
    {
        detach();
        uint h;
        Node **node = findNode(akey, &h);
        if (*node == e) {
            if (d->size >= d->bucketCount && d->willGrow())
                node = findNode(akey, h);
            return iterator(createNode(h, akey, avalue, node));
        }
        (*node)->value = avalue;
        return iterator(*node);
    }
    // Goes in front of the values already held for the key.
    iterator insertMulti(const Key &akey, const T &avalue) { return insertDuplicate(akey, avalue); }

    ZHash &unite(const ZHash &other)
    {
        ZHash copy(other);
        const_iterator it = copy.constEnd();
        while (it != copy.constBegin()) {
            --it;
            insertMulti(it.key(), it.value());
        }
        return *this;
    }

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    typedef Key key_type;
    typedef T mapped_type;
    typedef zptrdiff difference_type;
    typedef int size_type;

protected:
    iterator insertDuplicate(const Key &akey, const T &avalue)
    {
        detach();
        if (d->size >= d->bucketCount)
            d->willGrow();
        uint h;
        Node **nextNode = findNode(akey, &h);
        return iterator(createNode(h, akey, avalue, nextNode));
    }

private:
    void detach_helper()
    {
        ZHashData *x = d->detach_helper(duplicateNode, deleteNode2, int(sizeof(Node)), alignOfNode());
        if (!d->ref.deref())
            freeData(d);
        d = x;
    }
    // Pooled nodes go with their chunks: only nodes with a destructor need a visit.
    void freeData(ZHashData *x) { x->free_helper(std::is_trivially_destructible<Node>::value ? nullptr : deleteNode2); }
    void deleteNode(Node *node)
    {
        deleteNode2(reinterpret_cast<ZHashData::Node *>(node));
        d->freeNode(node);
    }
    static void deleteNode2(ZHashData::Node *node) { concrete(node)->~Node(); }
    static void duplicateNode(ZHashData::Node *original, void *newNode)
    {
        const Node *c = concrete(original);
        new (newNode) Node(c->key, c->value, c->h, nullptr);
    }

    // The link where the key's chain walk stopped: at the key's first node or at a link
    // to the end marker.
    Node **findNode(const Key &akey, uint *ahp = nullptr) const
    {
        uint h = 0;
        if (d->bucketCount || ahp) {
            h = zHash(akey, d->seed);
            if (ahp)
                *ahp = h;
        }
        return findNode(akey, h);
    }
    Node **findNode(const Key &akey, uint h) const
    {
        Node **node;
        if (d->bucketCount) {
            // No structural check here: checks stay on in optimised builds, and one more
            // load and branch per probe shows in every look-up.
            node = reinterpret_cast<Node **>(&d->buckets[d->bucketIndex(h)]);
            while (*node != e && !(*node)->same_key(h, akey))
                node = &(*node)->next;
        } else {
            node = const_cast<Node **>(reinterpret_cast<Node *const *>(&e));
        }
        return node;
    }

    Node *createNode(uint ah, const Key &akey, const T &avalue, Node **anextNode)
    {
        void *storage = d->allocateNode(alignOfNode());
        Node *node;
        try {
            node = new (storage) Node(akey, avalue, ah, *anextNode);
        } catch (...) {
            d->freeNode(storage);
            throw;
        }
        *anextNode = node;
        ++d->size;
        return node;
    }

    bool isValidIterator(const const_iterator &it) const
    {
        ZHashData::Node *node = it.i;
        if (!node)
            return false;
        while (node->next)
            node = node->next;
        return static_cast<void *>(node) == static_cast<void *>(d);
    }
};

template <class Key, class T>
class ZMultiHash : public ZHash<Key, T>
{
public:
    typedef typename ZHash<Key, T>::iterator iterator;
    typedef typename ZHash<Key, T>::const_iterator const_iterator;

    ZMultiHash() noexcept {}
    ZMultiHash(std::initializer_list<std::pair<Key, T>> list)
    {
        this->reserve(int(list.size()));
        for (const auto &p : list)
            insert(p.first, p.second);
    }
    ZMultiHash(const ZHash<Key, T> &other) : ZHash<Key, T>(other) {}

    // Keeps the values already held for the key; the new one is found first.
    iterator insert(const Key &key, const T &value) { return ZHash<Key, T>::insertMulti(key, value); }
    // Replaces the most recent value of the key.
    iterator replace(const Key &key, const T &value) { return ZHash<Key, T>::insert(key, value); }

    ZMultiHash &operator+=(const ZMultiHash &other) { this->unite(other); return *this; }
    ZMultiHash operator+(const ZMultiHash &other) const { ZMultiHash result = *this; result += other; return result; }

    using ZHash<Key, T>::contains;
    using ZHash<Key, T>::remove;
    using ZHash<Key, T>::count;
    using ZHash<Key, T>::find;
    using ZHash<Key, T>::constFind;

    bool contains(const Key &key, const T &value) const { return constFind(key, value) != this->constEnd(); }
    int remove(const Key &key, const T &value)
    {
        int n = 0;
        iterator i(find(key));
        const iterator end(this->end());
        while (i != end && i.key() == key) {
            if (i.value() == value) {
                i = this->erase(i);
                ++n;
            } else {
                ++i;
            }
        }
        return n;
    }
    int count(const Key &key, const T &value) const
    {
        int n = 0;
        for (const_iterator i = constFind(key); i != this->constEnd() && i.key() == key; ++i)
            n += (i.value() == value) ? 1 : 0;
        return n;
    }
    iterator find(const Key &key, const T &value)
    {
        iterator i(find(key));
        const iterator end(this->end());
        while (i != end && i.key() == key) {
            if (i.value() == value)
                return i;
            ++i;
        }
        return end;
    }
    const_iterator find(const Key &key, const T &value) const { return constFind(key, value); }
    const_iterator constFind(const Key &key, const T &value) const
    {
        const_iterator i(constFind(key));
        const const_iterator end(this->constEnd());
        while (i != end && i.key() == key) {
            if (i.value() == value)
                return i;
            ++i;
        }
        return end;
    }
};

#endif // ZHASH_H
