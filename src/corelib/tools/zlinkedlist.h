#ifndef ZLINKEDLIST_H
#define ZLINKEDLIST_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zrefcount.h"

#include <initializer_list>
#include <iterator>
#include <list>

struct ZLinkedListNodeBase
{
    ZLinkedListNodeBase *n;
    ZLinkedListNodeBase *p;
};

// The record is the ring's end marker: the last node's n and the first node's p
// point at it, and an empty ring points at itself.
struct Z_CORE_EXPORT ZLinkedListData : public ZLinkedListNodeBase
{
    ZoPrivate::RefCount ref;
    int size;
    uint sharable : 1;

    static const ZLinkedListData shared_null;
};

template <typename T>
struct ZLinkedListNode : public ZLinkedListNodeBase
{
    explicit ZLinkedListNode(const T &arg) : t(arg) {}
    T t;
};

template <class T>
class ZLinkedList
{
    typedef ZLinkedListNode<T> Node;
    typedef ZLinkedListNodeBase NodeBase;

    ZLinkedListData *d;

    static ZLinkedListData *sharedNull() { return const_cast<ZLinkedListData *>(&ZLinkedListData::shared_null); }
    NodeBase *e() const { return d; }
    static Node *node(NodeBase *b) { return static_cast<Node *>(b); }

public:
    ZLinkedList() noexcept : d(sharedNull()) {}
    ZLinkedList(const ZLinkedList &l) : d(l.d)
    {
        if (!d->sharable || !d->ref.ref()) {
            // Deep copy: the source is not to be shared.
            ZLinkedListData *src = d;
            d = sharedNull();
            copyFrom(src);
        }
    }
    ZLinkedList(ZLinkedList &&l) noexcept : d(l.d) { l.d = sharedNull(); }
    ZLinkedList(std::initializer_list<T> list) : ZLinkedList()
    {
        for (const T &t : list)
            append(t);
    }
    ~ZLinkedList()
    {
        if (!d->ref.deref())
            freeData(d);
    }
    ZLinkedList &operator=(const ZLinkedList &l)
    {
        if (l.d != d) {
            ZLinkedList tmp(l);
            tmp.swap(*this);
        }
        return *this;
    }
    ZLinkedList &operator=(ZLinkedList &&l) noexcept
    {
        ZLinkedList moved(std::move(l));
        swap(moved);
        return *this;
    }
    void swap(ZLinkedList &other) noexcept { zSwap(d, other.d); }

    bool operator==(const ZLinkedList &l) const
    {
        if (d->size != l.d->size)
            return false;
        if (d == l.d)
            return true;
        NodeBase *i = e()->n;
        NodeBase *il = l.e()->n;
        while (i != e()) {
            if (!(node(i)->t == node(il)->t))
                return false;
            i = i->n;
            il = il->n;
        }
        return true;
    }
    bool operator!=(const ZLinkedList &l) const { return !(*this == l); }

    int size() const { return d->size; }
    int count() const { return d->size; }
    bool isEmpty() const { return d->size == 0; }
    bool empty() const { return d->size == 0; }

    void detach()
    {
        if (d->ref.isShared())
            detach_helper2(e());
    }
    bool isDetached() const { return !d->ref.isShared(); }
    bool isSharedWith(const ZLinkedList &other) const { return d == other.d; }
    void setSharable(bool sharable)
    {
        if (!sharable)
            detach();
        if (d != sharedNull())
            d->sharable = sharable;
    }

    void clear() { *this = ZLinkedList(); }

    void append(const T &t)
    {
        detach();
        Node *i = new Node(t);
        i->n = e();
        i->p = e()->p;
        i->p->n = i;
        e()->p = i;
        d->size++;
    }
    void prepend(const T &t)
    {
        detach();
        Node *i = new Node(t);
        i->n = e()->n;
        i->p = e();
        i->n->p = i;
        e()->n = i;
        d->size++;
    }

    T &first() { Z_ASSERT(!isEmpty()); return *begin(); }
    const T &first() const { Z_ASSERT(!isEmpty()); return node(e()->n)->t; }
    T &last() { Z_ASSERT(!isEmpty()); return *(--end()); }
    const T &last() const { Z_ASSERT(!isEmpty()); return node(e()->p)->t; }
    T &front() { return first(); }
    const T &front() const { return first(); }
    T &back() { return last(); }
    const T &back() const { return last(); }

    void removeFirst() { Z_ASSERT(!isEmpty()); erase(begin()); }
    void removeLast() { Z_ASSERT(!isEmpty()); erase(--end()); }
    T takeFirst() { T t = first(); removeFirst(); return t; }
    T takeLast() { T t = last(); removeLast(); return t; }
    void push_back(const T &t) { append(t); }
    void push_front(const T &t) { prepend(t); }
    void pop_front() { removeFirst(); }
    void pop_back() { removeLast(); }

    int removeAll(const T &t);
    bool removeOne(const T &t);

    bool contains(const T &t) const
    {
        for (NodeBase *i = e()->n; i != e(); i = i->n) {
            if (node(i)->t == t)
                return true;
        }
        return false;
    }
    int count(const T &t) const
    {
        int c = 0;
        for (NodeBase *i = e()->n; i != e(); i = i->n) {
            if (node(i)->t == t)
                ++c;
        }
        return c;
    }
    bool startsWith(const T &t) const { return !isEmpty() && first() == t; }
    bool endsWith(const T &t) const { return !isEmpty() && last() == t; }

    class const_iterator;

    class iterator
    {
    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;
        NodeBase *i;

        iterator() : i(nullptr) {}
        iterator(NodeBase *n) : i(n) {}
        T &operator*() const { return static_cast<Node *>(i)->t; }
        T *operator->() const { return &static_cast<Node *>(i)->t; }
        bool operator==(const iterator &o) const { return i == o.i; }
        bool operator!=(const iterator &o) const { return i != o.i; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        iterator &operator++() { i = i->n; return *this; }
        iterator operator++(int) { NodeBase *n = i; i = i->n; return n; }
        iterator &operator--() { i = i->p; return *this; }
        iterator operator--(int) { NodeBase *n = i; i = i->p; return n; }
    };

    class const_iterator
    {
    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;
        NodeBase *i;

        const_iterator() : i(nullptr) {}
        const_iterator(NodeBase *n) : i(n) {}
        const_iterator(const iterator &o) : i(o.i) {}
        const T &operator*() const { return static_cast<Node *>(i)->t; }
        const T *operator->() const { return &static_cast<Node *>(i)->t; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        const_iterator &operator++() { i = i->n; return *this; }
        const_iterator operator++(int) { NodeBase *n = i; i = i->n; return n; }
        const_iterator &operator--() { i = i->p; return *this; }
        const_iterator operator--(int) { NodeBase *n = i; i = i->p; return n; }
    };

    iterator begin() { detach(); return e()->n; }
    const_iterator begin() const { return e()->n; }
    const_iterator cbegin() const { return e()->n; }
    const_iterator constBegin() const { return e()->n; }
    iterator end() { detach(); return e(); }
    const_iterator end() const { return e(); }
    const_iterator cend() const { return e(); }
    const_iterator constEnd() const { return e(); }

    // Inserts before `before`; returns the new node.
    iterator insert(iterator before, const T &t)
    {
        if (d->ref.isShared())
            before = detach_helper2(before.i);
        NodeBase *i = before.i;
        Node *m = new Node(t);
        m->n = i;
        m->p = i->p;
        m->p->n = m;
        i->p = m;
        d->size++;
        return m;
    }
    iterator erase(iterator pos)
    {
        if (d->ref.isShared())
            pos = detach_helper2(pos.i);
        NodeBase *i = pos.i;
        if (i != e()) {
            NodeBase *n = i;
            i->n->p = i->p;
            i->p->n = i->n;
            i = i->n;
            delete node(n);
            d->size--;
        }
        return i;
    }
    iterator erase(iterator afirst, iterator alast)
    {
        while (afirst != alast)
            erase(afirst++);
        return alast;
    }

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    typedef int size_type;
    typedef T value_type;
    typedef value_type *pointer;
    typedef const value_type *const_pointer;
    typedef value_type &reference;
    typedef const value_type &const_reference;
    typedef zptrdiff difference_type;

    ZLinkedList &operator+=(const ZLinkedList &l);
    ZLinkedList operator+(const ZLinkedList &l) const
    {
        ZLinkedList n = *this;
        n += l;
        return n;
    }
    ZLinkedList &operator+=(const T &t) { append(t); return *this; }
    ZLinkedList &operator<<(const T &t) { append(t); return *this; }
    ZLinkedList &operator<<(const ZLinkedList &l) { *this += l; return *this; }

    static ZLinkedList fromStdList(const std::list<T> &list)
    {
        ZLinkedList tmp;
        for (const T &t : list)
            tmp.append(t);
        return tmp;
    }
    std::list<T> toStdList() const { return std::list<T>(begin(), end()); }

private:
    iterator detach_helper2(iterator it);
    void copyFrom(ZLinkedListData *src);
    static void freeData(ZLinkedListData *x);
};

template <class T>
void ZLinkedList<T>::freeData(ZLinkedListData *x)
{
    Z_ASSERT(x->ref.atomic.load() == 0);
    NodeBase *y = x->n;
    while (y != x) {
        NodeBase *i = y;
        y = y->n;
        delete node(i);
    }
    if (x != sharedNull()) // the static ring is never counted down to 0
        delete x;
}

// Copies the ring into a new record; `orgite` comes back re-aimed at the copy of its node.
template <class T>
typename ZLinkedList<T>::iterator ZLinkedList<T>::detach_helper2(iterator orgite)
{
    const bool isEndIterator = (orgite.i == e());
    ZLinkedListData *x = new ZLinkedListData;
    x->ref.initializeOwned();
    x->size = d->size;
    x->sharable = true;
    NodeBase *original = e()->n;
    NodeBase *copy = x;
    try {
        while (original != orgite.i) {
            copy->n = new Node(node(original)->t);
            copy->n->p = copy;
            original = original->n;
            copy = copy->n;
        }
        iterator r(copy);
        while (original != e()) {
            copy->n = new Node(node(original)->t);
            copy->n->p = copy;
            original = original->n;
            copy = copy->n;
        }
        copy->n = x;
        x->p = copy;
        if (!d->ref.deref())
            freeData(d);
        d = x;
        if (!isEndIterator)
            ++r; // the copy of orgite's node follows the remembered one
        else
            r = iterator(x);
        return r;
    } catch (...) {
        copy->n = x;
        x->p = copy;
        x->ref.deref();
        freeData(x);
        throw;
    }
}

template <class T>
void ZLinkedList<T>::copyFrom(ZLinkedListData *src)
{
    ZLinkedListData *x = new ZLinkedListData;
    x->ref.initializeOwned();
    x->size = src->size;
    x->sharable = true;
    NodeBase *original = src->n;
    NodeBase *copy = x;
    try {
        while (original != src) {
            copy->n = new Node(node(original)->t);
            copy->n->p = copy;
            original = original->n;
            copy = copy->n;
        }
    } catch (...) {
        copy->n = x;
        x->p = copy;
        x->ref.deref();
        freeData(x);
        throw;
    }
    copy->n = x;
    x->p = copy;
    d = x;
}

template <class T>
int ZLinkedList<T>::removeAll(const T &_t)
{
    const T t = _t; // _t may live in this list
    detach();
    NodeBase *i = e()->n;
    int c = 0;
    while (i != e()) {
        if (node(i)->t == t) {
            NodeBase *n = i;
            i->n->p = i->p;
            i->p->n = i->n;
            i = i->n;
            delete node(n);
            c++;
        } else {
            i = i->n;
        }
    }
    d->size -= c;
    return c;
}

template <class T>
bool ZLinkedList<T>::removeOne(const T &t)
{
    detach();
    for (iterator it = begin(); it != end(); ++it) {
        if (*it == t) {
            erase(it);
            return true;
        }
    }
    return false;
}

template <class T>
ZLinkedList<T> &ZLinkedList<T>::operator+=(const ZLinkedList &l)
{
    detach();
    int n = l.d->size;
    d->size += n;
    NodeBase *original = l.e()->n;
    while (n--) {
        try {
            Node *copy = new Node(node(original)->t);
            original = original->n;
            copy->n = e();
            copy->p = e()->p;
            copy->p->n = copy;
            e()->p = copy;
        } catch (...) {
            d->size -= n + 1;
            throw;
        }
    }
    return *this;
}

#endif // ZLINKEDLIST_H
