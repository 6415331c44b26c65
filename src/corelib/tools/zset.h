#ifndef ZSET_H
#define ZSET_H

#include "corelib/tools/zhash.h"

#include <initializer_list>

// A set of unique values: a hash table whose values carry no data.
template <class T>
class ZSet
{
    typedef ZHash<T, ZHashDummyValue> Hash;

public:
    ZSet() noexcept {}
    ZSet(std::initializer_list<T> list)
    {
        reserve(int(list.size()));
        for (const T &e : list)
            insert(e);
    }

    void swap(ZSet &other) noexcept { q_hash.swap(other.q_hash); }
    bool operator==(const ZSet &other) const { return q_hash == other.q_hash; }
    bool operator!=(const ZSet &other) const { return q_hash != other.q_hash; }

    int size() const { return q_hash.size(); }
    int count() const { return q_hash.size(); }
    bool isEmpty() const { return q_hash.isEmpty(); }
    bool empty() const { return q_hash.isEmpty(); }
    int capacity() const { return q_hash.capacity(); }
    void reserve(int size) { q_hash.reserve(size); }
    void squeeze() { q_hash.squeeze(); }
    void detach() { q_hash.detach(); }
    bool isDetached() const { return q_hash.isDetached(); }
    void clear() { q_hash.clear(); }

    bool remove(const T &value) { return q_hash.remove(value) != 0; }
    bool contains(const T &value) const { return q_hash.contains(value); }
    bool contains(const ZSet &other) const
    {
        for (const_iterator i = other.constBegin(); i != other.constEnd(); ++i) {
            if (!contains(*i))
                return false;
        }
        return true;
    }

    class const_iterator
    {
        typename Hash::const_iterator i;
        friend class ZSet<T>;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() {}
        explicit const_iterator(const typename Hash::const_iterator &it) : i(it) {}
        const T &operator*() const { return i.key(); }
        const T *operator->() const { return &i.key(); }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        const_iterator &operator++() { ++i; return *this; }
        const_iterator operator++(int) { const_iterator r = *this; ++i; return r; }
        const_iterator &operator--() { --i; return *this; }
        const_iterator operator--(int) { const_iterator r = *this; --i; return r; }
    };
    typedef const_iterator iterator;
    typedef const_iterator ConstIterator;
    typedef T value_type;
    typedef int size_type;

    const_iterator begin() const { return const_iterator(q_hash.constBegin()); }
    const_iterator cbegin() const { return const_iterator(q_hash.constBegin()); }
    const_iterator constBegin() const { return const_iterator(q_hash.constBegin()); }
    const_iterator end() const { return const_iterator(q_hash.constEnd()); }
    const_iterator cend() const { return const_iterator(q_hash.constEnd()); }
    const_iterator constEnd() const { return const_iterator(q_hash.constEnd()); }
    const_iterator find(const T &value) const { return const_iterator(q_hash.constFind(value)); }
    const_iterator constFind(const T &value) const { return const_iterator(q_hash.constFind(value)); }
    const_iterator erase(const_iterator it) { return const_iterator(q_hash.erase(it.i)); }

    const_iterator insert(const T &value) { return const_iterator(q_hash.insert(value, ZHashDummyValue())); }

    ZSet &unite(const ZSet &other)
    {
        for (const_iterator i = other.constBegin(); i != other.constEnd(); ++i)
            insert(*i);
        return *this;
    }
    ZSet &intersect(const ZSet &other)
    {
        ZSet copy(*this);
        for (const_iterator i = copy.constBegin(); i != copy.constEnd(); ++i) {
            if (!other.contains(*i))
                remove(*i);
        }
        return *this;
    }
    ZSet &subtract(const ZSet &other)
    {
        if (q_hash.isSharedWith(other.q_hash)) {
            clear();
            return *this;
        }
        for (const_iterator i = other.constBegin(); i != other.constEnd(); ++i)
            remove(*i);
        return *this;
    }

    ZList<T> values() const
    {
        ZList<T> result;
        result.reserve(size());
        for (const_iterator i = constBegin(); i != constEnd(); ++i)
            result.append(*i);
        return result;
    }
    ZList<T> toList() const { return values(); }

    ZSet &operator<<(const T &value) { insert(value); return *this; }
    ZSet &operator|=(const ZSet &other) { return unite(other); }
    ZSet &operator&=(const ZSet &other) { return intersect(other); }
    ZSet &operator-=(const ZSet &other) { return subtract(other); }
    ZSet operator|(const ZSet &other) const { ZSet r = *this; r |= other; return r; }
    ZSet operator&(const ZSet &other) const { ZSet r = *this; r &= other; return r; }
    ZSet operator-(const ZSet &other) const { ZSet r = *this; r -= other; return r; }

private:
    Hash q_hash;
};

#endif // ZSET_H
