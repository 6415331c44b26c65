#ifndef ZVARIANT_ITERABLE_H
#define ZVARIANT_ITERABLE_H

// Walking a container held in a variant without knowing its type. A container type that
// is declared as a meta-type registers a converter to one of the interface records below;
// the records carry the container's address, its element types and typed functions.

#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zvector.h"

namespace ZoMetaTypePrivate {

// Iterator state is a heap copy of the container's own const_iterator.
template <typename It>
struct IteratorOps
{
    static void advance(void **it, int step)
    {
        It &i = *static_cast<It *>(*it);
        for (; step > 0; --step)
            ++i;
        for (; step < 0; ++step)
            --i;
    }
    static void destroy(void **it)
    {
        delete static_cast<It *>(*it);
        *it = nullptr;
    }
    static bool equal(void *const *a, void *const *b)
    {
        return *static_cast<It *>(*a) == *static_cast<It *>(*b);
    }
    static void copy(void **to, void *const *from)
    {
        *to = new It(*static_cast<It *>(*from));
    }
};

struct Z_CORE_EXPORT ZSequentialIterableImpl
{
    enum IteratorCapability {
        ForwardCapability = 1,
        BiDirectionalCapability = 2,
        RandomAccessCapability = 4
    };

    typedef int (*sizeFunc)(const void *p);
    typedef const void *(*atFunc)(const void *p, int);
    typedef void (*moveIteratorFunc)(const void *p, void **);
    typedef void (*advanceFunc)(void **p, int);
    typedef ZVariantDataRef (*getFunc)(void *const *p, int metaTypeId, uint flags);
    typedef void (*destroyIterFunc)(void **p);
    typedef bool (*equalIterFunc)(void *const *p, void *const *other);
    typedef void (*copyIterFunc)(void **, void *const *);

    const void *_iterable;
    void *_iterator;
    int _metaType_id;
    uint _metaType_flags;
    uint _iteratorCapabilities;
    sizeFunc _size;
    atFunc _at;
    moveIteratorFunc _moveToBegin;
    moveIteratorFunc _moveToEnd;
    advanceFunc _advance;
    getFunc _get;
    destroyIterFunc _destroyIter;
    equalIterFunc _equalIter;
    copyIterFunc _copyIter;

    ZSequentialIterableImpl()
        : _iterable(nullptr), _iterator(nullptr), _metaType_id(0), _metaType_flags(0),
          _iteratorCapabilities(0), _size(nullptr), _at(nullptr), _moveToBegin(nullptr),
          _moveToEnd(nullptr), _advance(nullptr), _get(nullptr), _destroyIter(nullptr),
          _equalIter(nullptr), _copyIter(nullptr)
    {
    }

    template <typename Container>
    explicit ZSequentialIterableImpl(const Container *p)
        : _iterable(p), _iterator(nullptr),
          _metaType_id(zTypeIdOf<typename Container::value_type>()),
          _metaType_flags(ZTypeInfo<typename Container::value_type>::isPointer),
          _iteratorCapabilities(ForwardCapability | BiDirectionalCapability),
          _size(sizeImpl<Container>), _at(atImpl<Container>),
          _moveToBegin(moveToBeginImpl<Container>), _moveToEnd(moveToEndImpl<Container>),
          _advance(IteratorOps<typename Container::const_iterator>::advance),
          _get(getImpl<Container>),
          _destroyIter(IteratorOps<typename Container::const_iterator>::destroy),
          _equalIter(IteratorOps<typename Container::const_iterator>::equal),
          _copyIter(IteratorOps<typename Container::const_iterator>::copy)
    {
    }

    void moveToBegin() { _moveToBegin(_iterable, &_iterator); }
    void moveToEnd() { _moveToEnd(_iterable, &_iterator); }
    bool equal(const ZSequentialIterableImpl &other) const
    {
        return _equalIter(&_iterator, &other._iterator);
    }
    ZSequentialIterableImpl &advance(int i)
    {
        _advance(&_iterator, i);
        return *this;
    }
    ZVariantDataRef getCurrent() const { return _get(&_iterator, _metaType_id, _metaType_flags); }
    ZVariantDataRef at(int idx) const
    {
        ZVariantDataRef ref = {_metaType_id, _at(_iterable, idx), _metaType_flags};
        return ref;
    }
    int size() const
    {
        Z_ASSERT(_iterable);
        return _size(_iterable);
    }
    void destroyIter() { _destroyIter(&_iterator); }
    // A copy with its own iterator state.
    void copy(const ZSequentialIterableImpl &other)
    {
        *this = other;
        _copyIter(&_iterator, &other._iterator);
    }

private:
    template <typename C>
    static int sizeImpl(const void *p) { return int(static_cast<const C *>(p)->size()); }
    template <typename C>
    static const void *atImpl(const void *p, int idx)
    {
        return &static_cast<const C *>(p)->at(idx);
    }
    template <typename C>
    static void moveToBeginImpl(const void *p, void **it)
    {
        *it = new typename C::const_iterator(static_cast<const C *>(p)->begin());
    }
    template <typename C>
    static void moveToEndImpl(const void *p, void **it)
    {
        *it = new typename C::const_iterator(static_cast<const C *>(p)->end());
    }
    template <typename C>
    static ZVariantDataRef getImpl(void *const *it, int metaTypeId, uint flags)
    {
        ZVariantDataRef ref = {metaTypeId, &**static_cast<typename C::const_iterator *>(*it),
                               flags};
        return ref;
    }
};

struct Z_CORE_EXPORT ZAssociativeIterableImpl
{
    typedef int (*sizeFunc)(const void *p);
    typedef void (*findFunc)(const void *container, const void *p, void **iterator);
    typedef void (*beginFunc)(const void *p, void **);
    typedef void (*advanceFunc)(void **p, int);
    typedef ZVariantDataRef (*getFunc)(void *const *p, int metaTypeId, uint flags);
    typedef void (*destroyIterFunc)(void **p);
    typedef bool (*equalIterFunc)(void *const *p, void *const *other);
    typedef void (*copyIterFunc)(void **, void *const *);

    const void *_iterable;
    void *_iterator;
    int _metaType_id_key;
    uint _metaType_flags_key;
    int _metaType_id_value;
    uint _metaType_flags_value;
    sizeFunc _size;
    findFunc _find;
    beginFunc _begin;
    beginFunc _end;
    advanceFunc _advance;
    getFunc _getKey;
    getFunc _getValue;
    destroyIterFunc _destroyIter;
    equalIterFunc _equalIter;
    copyIterFunc _copyIter;

    ZAssociativeIterableImpl()
        : _iterable(nullptr), _iterator(nullptr), _metaType_id_key(0), _metaType_flags_key(0),
          _metaType_id_value(0), _metaType_flags_value(0), _size(nullptr), _find(nullptr),
          _begin(nullptr), _end(nullptr), _advance(nullptr), _getKey(nullptr),
          _getValue(nullptr), _destroyIter(nullptr), _equalIter(nullptr), _copyIter(nullptr)
    {
    }

    template <typename Container>
    explicit ZAssociativeIterableImpl(const Container *p)
        : _iterable(p), _iterator(nullptr),
          _metaType_id_key(zTypeIdOf<typename Container::key_type>()),
          _metaType_flags_key(ZTypeInfo<typename Container::key_type>::isPointer),
          _metaType_id_value(zTypeIdOf<typename Container::mapped_type>()),
          _metaType_flags_value(ZTypeInfo<typename Container::mapped_type>::isPointer),
          _size(sizeImpl<Container>), _find(findImpl<Container>),
          _begin(beginImpl<Container>), _end(endImpl<Container>),
          _advance(IteratorOps<typename Container::const_iterator>::advance),
          _getKey(getKeyImpl<Container>), _getValue(getValueImpl<Container>),
          _destroyIter(IteratorOps<typename Container::const_iterator>::destroy),
          _equalIter(IteratorOps<typename Container::const_iterator>::equal),
          _copyIter(IteratorOps<typename Container::const_iterator>::copy)
    {
    }

    void begin() { _begin(_iterable, &_iterator); }
    void end() { _end(_iterable, &_iterator); }
    void find(const ZVariant &key) { _find(_iterable, key.constData(), &_iterator); }
    bool equal(const ZAssociativeIterableImpl &other) const
    {
        return _equalIter(&_iterator, &other._iterator);
    }
    ZAssociativeIterableImpl &advance(int i)
    {
        _advance(&_iterator, i);
        return *this;
    }
    void destroyIter() { _destroyIter(&_iterator); }
    ZVariantDataRef getCurrentKey() const
    {
        return _getKey(&_iterator, _metaType_id_key, _metaType_flags_key);
    }
    ZVariantDataRef getCurrentValue() const
    {
        return _getValue(&_iterator, _metaType_id_value, _metaType_flags_value);
    }
    int size() const
    {
        Z_ASSERT(_iterable);
        return _size(_iterable);
    }
    void copy(const ZAssociativeIterableImpl &other)
    {
        *this = other;
        _copyIter(&_iterator, &other._iterator);
    }

private:
    template <typename C>
    static int sizeImpl(const void *p) { return int(static_cast<const C *>(p)->size()); }
    template <typename C>
    static void findImpl(const void *container, const void *key, void **it)
    {
        *it = new typename C::const_iterator(static_cast<const C *>(container)->find(
                *static_cast<const typename C::key_type *>(key)));
    }
    template <typename C>
    static void beginImpl(const void *p, void **it)
    {
        *it = new typename C::const_iterator(static_cast<const C *>(p)->begin());
    }
    template <typename C>
    static void endImpl(const void *p, void **it)
    {
        *it = new typename C::const_iterator(static_cast<const C *>(p)->end());
    }
    template <typename C>
    static ZVariantDataRef getKeyImpl(void *const *it, int metaTypeId, uint flags)
    {
        ZVariantDataRef ref = {
                metaTypeId, &static_cast<typename C::const_iterator *>(*it)->key(), flags};
        return ref;
    }
    template <typename C>
    static ZVariantDataRef getValueImpl(void *const *it, int metaTypeId, uint flags)
    {
        ZVariantDataRef ref = {
                metaTypeId, &static_cast<typename C::const_iterator *>(*it)->value(), flags};
        return ref;
    }
};

} // namespace ZoMetaTypePrivate

Z_DECLARE_METATYPE(ZoMetaTypePrivate::ZSequentialIterableImpl)
Z_DECLARE_METATYPE(ZoMetaTypePrivate::ZAssociativeIterableImpl)

class Z_CORE_EXPORT ZSequentialIterable
{
    ZoMetaTypePrivate::ZSequentialIterableImpl m_impl;

public:
    class Z_CORE_EXPORT const_iterator
    {
    private:
        ZoMetaTypePrivate::ZSequentialIterableImpl m_impl;
        ZAtomicInt *ref;
        friend class ZSequentialIterable;
        explicit const_iterator(const ZSequentialIterable &iter, ZAtomicInt *ref);
        explicit const_iterator(const ZoMetaTypePrivate::ZSequentialIterableImpl &impl,
                                ZAtomicInt *ref);
        static const_iterator detached(const ZoMetaTypePrivate::ZSequentialIterableImpl &impl);
        void begin();
        void end();

    public:
        ~const_iterator();
        const_iterator(const const_iterator &other);
        const_iterator &operator=(const const_iterator &other);

        const ZVariant operator*() const;
        bool operator==(const const_iterator &o) const;
        bool operator!=(const const_iterator &o) const;
        const_iterator &operator++();
        const_iterator operator++(int);
        const_iterator &operator--();
        const_iterator operator--(int);
        const_iterator &operator+=(int j);
        const_iterator &operator-=(int j);
        const_iterator operator+(int j) const;
        const_iterator operator-(int j) const;
    };


    explicit ZSequentialIterable(const ZoMetaTypePrivate::ZSequentialIterableImpl &impl);

    const_iterator begin() const;
    const_iterator end() const;
    ZVariant at(int idx) const;
    int size() const;
    bool canReverseIterate() const;
};

class Z_CORE_EXPORT ZAssociativeIterable
{
    ZoMetaTypePrivate::ZAssociativeIterableImpl m_impl;

public:
    class Z_CORE_EXPORT const_iterator
    {
    private:
        ZoMetaTypePrivate::ZAssociativeIterableImpl m_impl;
        ZAtomicInt *ref;
        friend class ZAssociativeIterable;
        explicit const_iterator(const ZAssociativeIterable &iter, ZAtomicInt *ref);
        explicit const_iterator(const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl,
                                ZAtomicInt *ref);
        static const_iterator detached(const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl);
        void begin();
        void end();

    public:
        ~const_iterator();
        const_iterator(const const_iterator &other);
        const_iterator &operator=(const const_iterator &other);

        const ZVariant key() const;
        const ZVariant value() const;
        const ZVariant operator*() const;
        bool operator==(const const_iterator &o) const;
        bool operator!=(const const_iterator &o) const;
        const_iterator &operator++();
        const_iterator operator++(int);
        const_iterator &operator--();
        const_iterator operator--(int);
        const_iterator &operator+=(int j);
        const_iterator &operator-=(int j);
        const_iterator operator+(int j) const;
        const_iterator operator-(int j) const;
    };


    explicit ZAssociativeIterable(const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl);

    const_iterator begin() const;
    const_iterator end() const;
    ZVariant value(const ZVariant &key) const;
    int size() const;
};

namespace ZoMetaTypePrivate {

// The converter object of one container type; it leaves the registry when the library
// unloads or the process exits.
template <typename Container, typename Impl>
struct ZIterableConverter : ZoPrivate::AbstractConverterFunction
{
    explicit ZIterableConverter(int fromId)
        : ZoPrivate::AbstractConverterFunction(convertImpl), from(fromId)
    {
    }
    ~ZIterableConverter() { ZMetaType::unregisterConverterFunction(from, zTypeIdOf<Impl>()); }
    static bool convertImpl(const ZoPrivate::AbstractConverterFunction *, const void *in,
                            void *out)
    {
        *static_cast<Impl *>(out) = Impl(static_cast<const Container *>(in));
        return true;
    }
    int from;
};

template <typename Container, typename Impl>
bool zRegisterIterableConverter(int id)
{
    const int implId = zTypeIdOf<Impl>();
    if (ZMetaType::hasRegisteredConverterFunction(id, implId))
        return true;
    static const ZIterableConverter<Container, Impl> f(id);
    return ZMetaType::registerConverterFunction(&f, id, implId);
}

struct ZNoConverterHooks
{
    static void sequential(int) {}
    static void associative(int) {}
    static void pair(int) {}
    static void smartPointer(int) {}
};

template <typename Container>
struct ZSequentialConverterHooks : ZNoConverterHooks
{
    static void sequential(int id)
    {
        zRegisterIterableConverter<Container, ZSequentialIterableImpl>(id);
    }
};

template <typename Container>
struct ZAssociativeConverterHooks : ZNoConverterHooks
{
    static void associative(int id)
    {
        zRegisterIterableConverter<Container, ZAssociativeIterableImpl>(id);
    }
};

template <typename T>
struct ZMetaTypeConverterHooks<ZList<T>, void> : ZSequentialConverterHooks<ZList<T>> {};
template <typename T>
struct ZMetaTypeConverterHooks<ZVector<T>, void> : ZSequentialConverterHooks<ZVector<T>> {};
template <typename K, typename V>
struct ZMetaTypeConverterHooks<ZMap<K, V>, void> : ZAssociativeConverterHooks<ZMap<K, V>> {};
template <typename K, typename V>
struct ZMetaTypeConverterHooks<ZHash<K, V>, void> : ZAssociativeConverterHooks<ZHash<K, V>> {};

} // namespace ZoMetaTypePrivate

// The views of the built-in containers are made directly; other containers through their
// registered converter.
template <>
Z_CORE_EXPORT ZSequentialIterable zvariant_cast<ZSequentialIterable>(const ZVariant &v);
template <>
Z_CORE_EXPORT ZAssociativeIterable zvariant_cast<ZAssociativeIterable>(const ZVariant &v);

#endif // ZVARIANT_ITERABLE_H
