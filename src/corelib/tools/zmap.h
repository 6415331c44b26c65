#ifndef ZMAP_H
#define ZMAP_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zrefcount.h"

#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>

// The standard map type for ZMap<Key, T>'s std::map constructor and toStdMap.
// Defined only in "corelib/tools/zmap_std.h", which brings <map>: this header,
// included by public headers, does not.
template <typename Key, typename T, typename Unused = void>
struct ZStdMapOf;

// Keys are ordered by the key type's less-than.
template <class Key> inline bool zMapLessThanKey(const Key &key1, const Key &key2)
{
    return key1 < key2;
}

template <class Ptr> inline bool zMapLessThanKey(const Ptr *key1, const Ptr *key2)
{
    return std::less<const Ptr *>()(key1, key2);
}

struct Z_CORE_EXPORT ZMapNodeBase
{
    zuintptr parentAndColour;
    ZMapNodeBase *left;
    ZMapNodeBase *right;

    enum Color { Red = 0, Black = 1 };
    enum { Mask = 3 }; // bit 0 colour, bit 1 reserved

    const ZMapNodeBase *nextNode() const;
    ZMapNodeBase *nextNode() { return const_cast<ZMapNodeBase *>(static_cast<const ZMapNodeBase *>(this)->nextNode()); }
    const ZMapNodeBase *previousNode() const;
    ZMapNodeBase *previousNode() { return const_cast<ZMapNodeBase *>(static_cast<const ZMapNodeBase *>(this)->previousNode()); }

    Color color() const { return Color(parentAndColour & 1); }
    void setColor(Color c)
    {
        if (c == Black)
            parentAndColour |= Black;
        else
            parentAndColour &= ~zuintptr(Black);
    }
    ZMapNodeBase *parent() const { return reinterpret_cast<ZMapNodeBase *>(parentAndColour & ~zuintptr(Mask)); }
    void setParent(ZMapNodeBase *pp) { parentAndColour = (parentAndColour & zuintptr(Mask)) | zuintptr(pp); }
};

template <class Key, class T> struct ZMapData;

template <class Key, class T>
struct ZMapNode : public ZMapNodeBase
{
    Key key;
    T value;

    ZMapNode *leftNode() const { return static_cast<ZMapNode *>(left); }
    ZMapNode *rightNode() const { return static_cast<ZMapNode *>(right); }
    const ZMapNode *nextNode() const { return static_cast<const ZMapNode *>(ZMapNodeBase::nextNode()); }
    const ZMapNode *previousNode() const { return static_cast<const ZMapNode *>(ZMapNodeBase::previousNode()); }
    ZMapNode *nextNode() { return static_cast<ZMapNode *>(ZMapNodeBase::nextNode()); }
    ZMapNode *previousNode() { return static_cast<ZMapNode *>(ZMapNodeBase::previousNode()); }

    ZMapNode *copy(ZMapData<Key, T> *d) const;
    void destroySubTree()
    {
        key.~Key();
        value.~T();
        if (left)
            leftNode()->destroySubTree();
        if (right)
            rightNode()->destroySubTree();
    }

    ZMapNode *lowerBound(const Key &akey)
    {
        ZMapNode *n = this;
        ZMapNode *lastNode = nullptr;
        while (n) {
            if (!zMapLessThanKey(n->key, akey)) {
                lastNode = n;
                n = n->leftNode();
            } else {
                n = n->rightNode();
            }
        }
        return lastNode;
    }
    ZMapNode *upperBound(const Key &akey)
    {
        ZMapNode *n = this;
        ZMapNode *lastNode = nullptr;
        while (n) {
            if (zMapLessThanKey(akey, n->key)) {
                lastNode = n;
                n = n->leftNode();
            } else {
                n = n->rightNode();
            }
        }
        return lastNode;
    }

private:
    ZMapNode() = delete;
    ~ZMapNode() = delete;
};

// The untyped record: reference count, node count, header (end position) and the
// cached first node. Compiled once in the core library.
struct Z_CORE_EXPORT ZMapDataBase
{
    ZoPrivate::RefCount ref;
    int size;
    ZMapNodeBase header;
    ZMapNodeBase *mostLeftNode;

    void rotateLeft(ZMapNodeBase *x);
    void rotateRight(ZMapNodeBase *x);
    void rebalance(ZMapNodeBase *x);
    // The alignment chooses the allocator the node is returned to.
    void freeNodeAndRebalance(ZMapNodeBase *z, int alignment = int(Z_ALIGNOF(ZMapNodeBase)));
    void recalcMostLeftNode();

    ZMapNodeBase *createNode(int size, int alignment, ZMapNodeBase *parent, bool left);
    void freeTree(ZMapNodeBase *root, int alignment);

    static const ZMapDataBase shared_null;

    static ZMapDataBase *createData();
    static void freeData(ZMapDataBase *d);

private:
    static void freeNode(ZMapNodeBase *node, int alignment);
};

template <class Key, class T>
struct ZMapData : public ZMapDataBase
{
    typedef ZMapNode<Key, T> Node;

    Node *root() const { return static_cast<Node *>(header.left); }
    const Node *end() const { return static_cast<const Node *>(&header); }
    Node *end() { return static_cast<Node *>(&header); }
    const Node *begin() const { return root() ? static_cast<const Node *>(mostLeftNode) : end(); }
    Node *begin() { return root() ? static_cast<Node *>(mostLeftNode) : end(); }

    static constexpr int nodeAlignment() { return int(Z_ALIGNOF(Node)); }

    void deleteNode(Node *z)
    {
        z->key.~Key();
        z->value.~T();
        freeNodeAndRebalance(z, nodeAlignment());
    }
    Node *findNode(const Key &akey) const
    {
        if (Node *r = root()) {
            Node *lb = r->lowerBound(akey);
            if (lb && !zMapLessThanKey(akey, lb->key))
                return lb;
        }
        return nullptr;
    }

    // Constructs key and value in place; a throwing constructor gives the node back.
    Node *createNode(const Key &k, const T &v, Node *parent = nullptr, bool left = false)
    {
        Node *n = static_cast<Node *>(ZMapDataBase::createNode(int(sizeof(Node)), nodeAlignment(), parent, left));
        try {
            new (&n->key) Key(k);
            try {
                new (&n->value) T(v);
            } catch (...) {
                n->key.~Key();
                throw;
            }
        } catch (...) {
            if (parent)
                ZMapDataBase::freeNodeAndRebalance(n, nodeAlignment());
            else
                discardUnlinked(n);
            throw;
        }
        return n;
    }

    void discardUnlinked(Node *n)
    {
        --size;
        freeTree(n, nodeAlignment());
    }

    static ZMapData *create() { return static_cast<ZMapData *>(createData()); }

    void destroy()
    {
        if (root()) {
            // Trivial keys and values need no walk of their own before the nodes go.
            if (!std::is_trivially_destructible<Key>::value || !std::is_trivially_destructible<T>::value)
                root()->destroySubTree();
            freeTree(header.left, nodeAlignment());
        }
        freeData(this);
    }
};

template <class Key, class T>
ZMapNode<Key, T> *ZMapNode<Key, T>::copy(ZMapData<Key, T> *d) const
{
    ZMapNode *n = d->createNode(key, value);
    n->setColor(color());
    // Children are linked only once complete, so a throw leaves a consistent subtree to free.
    try {
        if (left) {
            n->left = leftNode()->copy(d);
            n->left->setParent(n);
        }
        if (right) {
            n->right = rightNode()->copy(d);
            n->right->setParent(n);
        }
    } catch (...) {
        n->destroySubTree();
        d->freeTree(n, ZMapData<Key, T>::nodeAlignment());
        throw;
    }
    return n;
}

template <class Key, class T>
class ZMap
{
    typedef ZMapNode<Key, T> Node;
    typedef ZMapData<Key, T> Data;

    Data *d;

public:
    ZMap() noexcept : d(static_cast<Data *>(const_cast<ZMapDataBase *>(&ZMapDataBase::shared_null))) {}
    ZMap(std::initializer_list<std::pair<Key, T>> list) : ZMap()
    {
        for (const auto &p : list)
            insert(p.first, p.second);
    }
    ZMap(const ZMap &other)
    {
        if (other.d->ref.ref()) {
            d = other.d;
        } else {
            d = Data::create();
            copyTreeFrom(other.d);
        }
    }
    ZMap(ZMap &&other) noexcept : d(other.d)
    {
        other.d = static_cast<Data *>(const_cast<ZMapDataBase *>(&ZMapDataBase::shared_null));
    }
    // Both need "corelib/tools/zmap_std.h". The parameter is not deduced, so that
    // copying from a ZMultiMap still picks the copy constructor.
    template <typename Unused = void>
    explicit ZMap(const typename ZStdMapOf<Key, T, Unused>::type &other) : ZMap()
    {
        for (auto it = other.crbegin(); it != other.crend(); ++it)
            insert(it->first, it->second);
    }
    ~ZMap()
    {
        if (!d->ref.deref())
            d->destroy();
    }

    ZMap &operator=(const ZMap &other)
    {
        if (d != other.d) {
            ZMap tmp(other);
            tmp.swap(*this);
        }
        return *this;
    }
    ZMap &operator=(ZMap &&other) noexcept
    {
        ZMap moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(ZMap &other) noexcept { zSwap(d, other.d); }

    template <typename Unused = void>
    typename ZStdMapOf<Key, T, Unused>::type toStdMap() const
    {
        typename ZStdMapOf<Key, T, Unused>::type map;
        for (const_iterator it = end(); it != begin();) {
            --it;
            map.insert(map.begin(), std::pair<Key, T>(it.key(), it.value()));
        }
        return map;
    }

    bool operator==(const ZMap &other) const
    {
        if (size() != other.size())
            return false;
        if (d == other.d)
            return true;
        const_iterator it1 = begin();
        const_iterator it2 = other.begin();
        while (it2 != other.end()) {
            if (!(it1.value() == it2.value()) || zMapLessThanKey(it1.key(), it2.key())
                || zMapLessThanKey(it2.key(), it1.key()))
                return false;
            ++it2;
            ++it1;
        }
        return true;
    }
    bool operator!=(const ZMap &other) const { return !(*this == other); }

    int size() const { return d->size; }
    int count() const { return d->size; }
    bool isEmpty() const { return d->size == 0; }
    bool empty() const { return isEmpty(); }

    void detach()
    {
        if (d->ref.isShared())
            detach_helper();
    }
    bool isDetached() const { return !d->ref.isShared(); }
    void setSharable(bool sharable)
    {
        if (sharable == d->ref.isSharable())
            return;
        if (!sharable)
            detach();
        // The shared null is static and stays sharable; detach above left it only if already sharable.
        d->ref.setSharable(sharable);
    }
    bool isSharedWith(const ZMap &other) const { return d == other.d; }

    void clear() { *this = ZMap(); }

    // Removes every entry with this key; returns how many went.
    int remove(const Key &akey)
    {
        detach();
        int n = 0;
        while (Node *node = d->findNode(akey)) {
            d->deleteNode(node);
            ++n;
        }
        return n;
    }
    T take(const Key &akey)
    {
        detach();
        Node *node = d->findNode(akey);
        if (node) {
            T t = node->value;
            d->deleteNode(node);
            return t;
        }
        return T();
    }

    bool contains(const Key &akey) const { return d->findNode(akey) != nullptr; }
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
        Node *n = d->findNode(akey);
        return n ? n->value : defaultValue;
    }
    T &operator[](const Key &akey)
    {
        detach();
        Node *n = d->findNode(akey);
        if (!n)
            return *insert(akey, T());
        return n->value;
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
        if (i != end()) {
            for (;;) {
                const Key &aKey = i.key();
                res.append(aKey);
                do {
                    if (++i == end())
                        return res;
                } while (!zMapLessThanKey(aKey, i.key()));
            }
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
        Node *n = d->findNode(akey);
        if (n) {
            const_iterator it(n);
            do {
                res.append(*it);
                ++it;
            } while (it != constEnd() && !zMapLessThanKey(akey, it.key()));
        }
        return res;
    }
    int count(const Key &akey) const
    {
        Node *firstNode;
        Node *lastNode;
        nodeRange(akey, &firstNode, &lastNode);
        int cnt = 0;
        const_iterator ci(firstNode);
        const const_iterator ce(lastNode);
        while (ci != ce) {
            ++cnt;
            ++ci;
        }
        return cnt;
    }

    const Key &firstKey() const { Z_ASSERT(!isEmpty()); return constBegin().key(); }
    const Key &lastKey() const { Z_ASSERT(!isEmpty()); return (constEnd() - 1).key(); }
    T &first() { Z_ASSERT(!isEmpty()); return *begin(); }
    const T &first() const { Z_ASSERT(!isEmpty()); return *constBegin(); }
    T &last() { Z_ASSERT(!isEmpty()); return *(end() - 1); }
    const T &last() const { Z_ASSERT(!isEmpty()); return *(constEnd() - 1); }

    class const_iterator;

    class iterator
    {
        friend class const_iterator;
        Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        iterator() : i(nullptr) {}
        iterator(Node *node) : i(node) {}

        const Key &key() const { return i->key; }
        T &value() const { return i->value; }
        T &operator*() const { return i->value; }
        T *operator->() const { return &i->value; }
        bool operator==(const iterator &o) const { return i == o.i; }
        bool operator!=(const iterator &o) const { return i != o.i; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }

        iterator &operator++() { i = i->nextNode(); return *this; }
        iterator operator++(int) { iterator r = *this; i = i->nextNode(); return r; }
        iterator &operator--() { i = i->previousNode(); return *this; }
        iterator operator--(int) { iterator r = *this; i = i->previousNode(); return r; }
        iterator operator+(int j) const
        {
            iterator r = *this;
            if (j > 0) { while (j--) ++r; } else { while (j++) --r; }
            return r;
        }
        iterator operator-(int j) const { return operator+(-j); }
        iterator &operator+=(int j) { return *this = *this + j; }
        iterator &operator-=(int j) { return *this = *this - j; }

        friend class ZMap<Key, T>;
    };
    friend class iterator;

    class const_iterator
    {
        friend class iterator;
        const Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() : i(nullptr) {}
        const_iterator(const Node *node) : i(node) {}
        const_iterator(const iterator &o) : i(o.i) {}

        const Key &key() const { return i->key; }
        const T &value() const { return i->value; }
        const T &operator*() const { return i->value; }
        const T *operator->() const { return &i->value; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }

        const_iterator &operator++() { i = i->nextNode(); return *this; }
        const_iterator operator++(int) { const_iterator r = *this; i = i->nextNode(); return r; }
        const_iterator &operator--() { i = i->previousNode(); return *this; }
        const_iterator operator--(int) { const_iterator r = *this; i = i->previousNode(); return r; }
        const_iterator operator+(int j) const
        {
            const_iterator r = *this;
            if (j > 0) { while (j--) ++r; } else { while (j++) --r; }
            return r;
        }
        const_iterator operator-(int j) const { return operator+(-j); }
        const_iterator &operator+=(int j) { return *this = *this + j; }
        const_iterator &operator-=(int j) { return *this = *this - j; }

        friend class ZMap<Key, T>;
    };
    friend class const_iterator;

    iterator begin() { detach(); return iterator(d->begin()); }
    const_iterator begin() const { return const_iterator(d->begin()); }
    const_iterator constBegin() const { return const_iterator(d->begin()); }
    const_iterator cbegin() const { return const_iterator(d->begin()); }
    iterator end() { detach(); return iterator(d->end()); }
    const_iterator end() const { return const_iterator(d->end()); }
    const_iterator constEnd() const { return const_iterator(d->end()); }
    const_iterator cend() const { return const_iterator(d->end()); }

    iterator erase(iterator it);

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    typedef Key key_type;
    typedef T mapped_type;
    typedef zptrdiff difference_type;
    typedef int size_type;

    iterator find(const Key &akey)
    {
        detach();
        Node *n = d->findNode(akey);
        return iterator(n ? n : d->end());
    }
    const_iterator find(const Key &akey) const { return constFind(akey); }
    const_iterator constFind(const Key &akey) const
    {
        Node *n = d->findNode(akey);
        return const_iterator(n ? n : d->end());
    }
    // First entry whose key is not less than akey.
    iterator lowerBound(const Key &akey)
    {
        detach();
        Node *lb = d->root() ? d->root()->lowerBound(akey) : nullptr;
        return iterator(lb ? lb : d->end());
    }
    const_iterator lowerBound(const Key &akey) const
    {
        Node *lb = d->root() ? d->root()->lowerBound(akey) : nullptr;
        return const_iterator(lb ? lb : d->end());
    }
    // First entry whose key is greater than akey.
    iterator upperBound(const Key &akey)
    {
        detach();
        Node *ub = d->root() ? d->root()->upperBound(akey) : nullptr;
        return iterator(ub ? ub : d->end());
    }
    const_iterator upperBound(const Key &akey) const
    {
        Node *ub = d->root() ? d->root()->upperBound(akey) : nullptr;
        return const_iterator(ub ? ub : d->end());
    }

    // Replaces the value of an existing key (the stored key stays).
    iterator insert(const Key &akey, const T &avalue)
    {
        detach();
        Node *n = d->root();
        Node *y = d->end();
        Node *lastNode = nullptr;
        bool left = true;
        while (n) {
            y = n;
            if (!zMapLessThanKey(n->key, akey)) {
                lastNode = n;
                left = true;
                n = n->leftNode();
            } else {
                left = false;
                n = n->rightNode();
            }
        }
        if (lastNode && !zMapLessThanKey(akey, lastNode->key)) {
            lastNode->value = avalue;
            return iterator(lastNode);
        }
        return iterator(d->createNode(akey, avalue, y, left));
    }
    // Goes before the entries with an equal key.
    iterator insertMulti(const Key &akey, const T &avalue)
    {
        detach();
        Node *y = d->end();
        Node *x = d->root();
        bool left = true;
        while (x) {
            left = !zMapLessThanKey(x->key, akey);
            y = x;
            x = left ? x->leftNode() : x->rightNode();
        }
        return iterator(d->createNode(akey, avalue, y, left));
    }
    ZMap &unite(const ZMap &other)
    {
        ZMap copy(other);
        const_iterator it = copy.constEnd();
        const const_iterator b = copy.constBegin();
        while (it != b) {
            --it;
            insertMulti(it.key(), it.value());
        }
        return *this;
    }

    bool operator<(const ZMap &) const = delete;

private:
    void detach_helper();
    void copyTreeFrom(const Data *src)
    {
        if (src->header.left) {
            try {
                Node *root = static_cast<Node *>(src->header.left)->copy(d);
                d->header.left = root;
                root->setParent(&d->header);
            } catch (...) {
                Data::freeData(d);
                throw;
            }
        }
        d->recalcMostLeftNode();
    }
    void nodeRange(const Key &akey, Node **firstNode, Node **lastNode) const
    {
        Node *n = d->root();
        Node *l = d->end();
        while (n) {
            if (zMapLessThanKey(akey, n->key)) {
                l = n;
                n = n->leftNode();
            } else if (zMapLessThanKey(n->key, akey)) {
                n = n->rightNode();
            } else {
                *firstNode = n->leftNode() ? n->leftNode()->lowerBound(akey) : nullptr;
                if (!*firstNode)
                    *firstNode = n;
                *lastNode = n->rightNode() ? n->rightNode()->upperBound(akey) : nullptr;
                if (!*lastNode)
                    *lastNode = l;
                return;
            }
        }
        *firstNode = *lastNode = l;
    }
};

template <class Key, class T>
void ZMap<Key, T>::detach_helper()
{
    Data *old = d;
    d = Data::create();
    try {
        copyTreeFrom(old);
    } catch (...) {
        d = old; // copyTreeFrom released the half-built record
        throw;
    }
    if (!old->ref.deref())
        old->destroy();
}

template <class Key, class T>
typename ZMap<Key, T>::iterator ZMap<Key, T>::erase(iterator it)
{
    if (it == iterator(d->end()))
        return it;

#if defined(ZO_DEBUG)
    {
        const ZMapNodeBase *top = it.i;
        while (top->parent())
            top = top->parent();
        Z_ASSERT_X(top->left == d->header.left, "ZMap::erase", "The specified iterator argument 'it' is invalid");
    }
#endif

    if (d->ref.isShared()) {
        const_iterator oldBegin = constBegin();
        const_iterator old = const_iterator(it);
        int backStepsWithSameKey = 0;
        while (old != oldBegin) {
            --old;
            if (zMapLessThanKey(old.key(), it.key()))
                break;
            ++backStepsWithSameKey;
        }
        const Key akey = it.key();
        it = find(akey); // detaches
        Z_ASSERT_X(it != iterator(d->end()), "ZMap::erase", "Unable to locate same key in erase after detach.");
        while (backStepsWithSameKey > 0) {
            ++it;
            --backStepsWithSameKey;
        }
    }

    Node *n = it.i;
    ++it;
    d->deleteNode(n);
    return it;
}

// A map that keeps every value inserted under a key; the newest comes first.
template <class Key, class T>
class ZMultiMap : public ZMap<Key, T>
{
public:
    ZMultiMap() noexcept {}
    ZMultiMap(std::initializer_list<std::pair<Key, T>> list)
    {
        for (auto it = list.end(); it != list.begin();) {
            --it;
            insert(it->first, it->second);
        }
    }
    ZMultiMap(const ZMap<Key, T> &other) : ZMap<Key, T>(other) {}
    ZMultiMap(ZMap<Key, T> &&other) noexcept : ZMap<Key, T>(std::move(other)) {}
    void swap(ZMultiMap &other) noexcept { ZMap<Key, T>::swap(other); }

    typename ZMap<Key, T>::iterator replace(const Key &key, const T &value)
    {
        return ZMap<Key, T>::insert(key, value);
    }
    typename ZMap<Key, T>::iterator insert(const Key &key, const T &value)
    {
        return ZMap<Key, T>::insertMulti(key, value);
    }
    ZMultiMap &operator+=(const ZMultiMap &other)
    {
        this->unite(other);
        return *this;
    }
    ZMultiMap operator+(const ZMultiMap &other) const
    {
        ZMultiMap result = *this;
        result += other;
        return result;
    }

    using ZMap<Key, T>::contains;
    using ZMap<Key, T>::remove;
    using ZMap<Key, T>::count;
    using ZMap<Key, T>::find;
    using ZMap<Key, T>::constFind;

    bool contains(const Key &key, const T &value) const
    {
        return constFind(key, value) != ZMap<Key, T>::constEnd();
    }
    // Removes every entry with this key and value; returns how many went.
    int remove(const Key &key, const T &value)
    {
        int n = 0;
        const T valueCopy = value; // may live in this map
        typename ZMap<Key, T>::iterator i(find(key));
        typename ZMap<Key, T>::iterator e(ZMap<Key, T>::end());
        while (i != e && !zMapLessThanKey<Key>(key, i.key())) {
            if (i.value() == valueCopy) {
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
        typename ZMap<Key, T>::const_iterator i(constFind(key));
        typename ZMap<Key, T>::const_iterator e(ZMap<Key, T>::constEnd());
        while (i != e && !zMapLessThanKey<Key>(key, i.key())) {
            if (i.value() == value)
                ++n;
            ++i;
        }
        return n;
    }
    typename ZMap<Key, T>::iterator find(const Key &key, const T &value)
    {
        typename ZMap<Key, T>::iterator i(find(key));
        typename ZMap<Key, T>::iterator e(ZMap<Key, T>::end());
        while (i != e && !zMapLessThanKey<Key>(key, i.key())) {
            if (i.value() == value)
                return i;
            ++i;
        }
        return e;
    }
    typename ZMap<Key, T>::const_iterator find(const Key &key, const T &value) const
    {
        return constFind(key, value);
    }
    typename ZMap<Key, T>::const_iterator constFind(const Key &key, const T &value) const
    {
        typename ZMap<Key, T>::const_iterator i(constFind(key));
        typename ZMap<Key, T>::const_iterator e(ZMap<Key, T>::constEnd());
        while (i != e && !zMapLessThanKey<Key>(key, i.key())) {
            if (i.value() == value)
                return i;
            ++i;
        }
        return e;
    }
};

#endif // ZMAP_H
