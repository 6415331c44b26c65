// The sequential and associative views of containers held in variants. Copies of an
// iterator share one iterator state through a counter; stepping a copy made by postfix
// increment or by operator+ gets a state of its own.

#include "corelib/kernel/zvariant_iterable.h"

namespace {

template <typename Impl>
void releaseIterator(Impl &impl, ZAtomicInt *ref)
{
    if (!ref->deref()) {
        impl.destroyIter();
        delete ref;
    }
}

// A copy of impl with its own iterator state.
template <typename Impl>
Impl detachedImpl(const Impl &impl)
{
    Impl copy;
    copy.copy(impl);
    return copy;
}

} // namespace

ZVariant ZoMetaTypePrivate::zVariantFromDataRef(const ZVariantDataRef &ref)
{
    if (ref.typeId == ZMetaType::ZVariant)
        return *static_cast<const ZVariant *>(ref.data);
    return ZVariant(ref.typeId, ref.data, ref.flags);
}

// ---- sequential ----

ZSequentialIterable::ZSequentialIterable(const ZoMetaTypePrivate::ZSequentialIterableImpl &impl)
    : m_impl(impl)
{
}

ZSequentialIterable::const_iterator::const_iterator(const ZSequentialIterable &iter,
                                                    ZAtomicInt *ref_)
    : m_impl(iter.m_impl), ref(ref_)
{
    ref->ref();
}

ZSequentialIterable::const_iterator::const_iterator(
        const ZoMetaTypePrivate::ZSequentialIterableImpl &impl, ZAtomicInt *ref_)
    : m_impl(impl), ref(ref_)
{
    ref->ref();
}

void ZSequentialIterable::const_iterator::begin() { m_impl.moveToBegin(); }
void ZSequentialIterable::const_iterator::end() { m_impl.moveToEnd(); }

ZSequentialIterable::const_iterator ZSequentialIterable::begin() const
{
    const_iterator it(*this, new ZAtomicInt(0));
    it.begin();
    return it;
}

ZSequentialIterable::const_iterator ZSequentialIterable::end() const
{
    const_iterator it(*this, new ZAtomicInt(0));
    it.end();
    return it;
}

ZVariant ZSequentialIterable::at(int idx) const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.at(idx));
}

int ZSequentialIterable::size() const { return m_impl.size(); }

bool ZSequentialIterable::canReverseIterate() const
{
    return m_impl._iteratorCapabilities
            & ZoMetaTypePrivate::ZSequentialIterableImpl::BiDirectionalCapability;
}

ZSequentialIterable::const_iterator ZSequentialIterable::const_iterator::detached(
        const ZoMetaTypePrivate::ZSequentialIterableImpl &impl)
{
    return const_iterator(detachedImpl(impl), new ZAtomicInt(0));
}

ZSequentialIterable::const_iterator::~const_iterator() { releaseIterator(m_impl, ref); }

ZSequentialIterable::const_iterator::const_iterator(const const_iterator &other)
    : m_impl(other.m_impl), ref(other.ref)
{
    ref->ref();
}

ZSequentialIterable::const_iterator &
ZSequentialIterable::const_iterator::operator=(const const_iterator &other)
{
    if (!m_impl.equal(other.m_impl)) {
        releaseIterator(m_impl, ref);
        m_impl = other.m_impl;
        ref = other.ref;
        ref->ref();
    }
    return *this;
}

const ZVariant ZSequentialIterable::const_iterator::operator*() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrent());
}

bool ZSequentialIterable::const_iterator::operator==(const const_iterator &other) const
{
    return m_impl.equal(other.m_impl);
}

bool ZSequentialIterable::const_iterator::operator!=(const const_iterator &other) const
{
    return !m_impl.equal(other.m_impl);
}

ZSequentialIterable::const_iterator &ZSequentialIterable::const_iterator::operator+=(int j)
{
    Z_ASSERT(j > 0 || (m_impl._iteratorCapabilities
                       & ZoMetaTypePrivate::ZSequentialIterableImpl::BiDirectionalCapability));
    m_impl.advance(j);
    return *this;
}

ZSequentialIterable::const_iterator &ZSequentialIterable::const_iterator::operator-=(int j)
{
    return *this += -j;
}

ZSequentialIterable::const_iterator &ZSequentialIterable::const_iterator::operator++()
{
    return *this += 1;
}

ZSequentialIterable::const_iterator &ZSequentialIterable::const_iterator::operator--()
{
    return *this += -1;
}

ZSequentialIterable::const_iterator ZSequentialIterable::const_iterator::operator++(int)
{
    const_iterator old = detached(m_impl);
    *this += 1;
    return old;
}

ZSequentialIterable::const_iterator ZSequentialIterable::const_iterator::operator--(int)
{
    const_iterator old = detached(m_impl);
    *this += -1;
    return old;
}

ZSequentialIterable::const_iterator ZSequentialIterable::const_iterator::operator+(int j) const
{
    const_iterator moved = detached(m_impl);
    moved += j;
    return moved;
}

ZSequentialIterable::const_iterator ZSequentialIterable::const_iterator::operator-(int j) const
{
    return *this + -j;
}

// ---- associative ----

ZAssociativeIterable::ZAssociativeIterable(
        const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl)
    : m_impl(impl)
{
}

ZAssociativeIterable::const_iterator::const_iterator(const ZAssociativeIterable &iter,
                                                     ZAtomicInt *ref_)
    : m_impl(iter.m_impl), ref(ref_)
{
    ref->ref();
}

ZAssociativeIterable::const_iterator::const_iterator(
        const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl, ZAtomicInt *ref_)
    : m_impl(impl), ref(ref_)
{
    ref->ref();
}

void ZAssociativeIterable::const_iterator::begin() { m_impl.begin(); }
void ZAssociativeIterable::const_iterator::end() { m_impl.end(); }

ZAssociativeIterable::const_iterator ZAssociativeIterable::begin() const
{
    const_iterator it(*this, new ZAtomicInt(0));
    it.begin();
    return it;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::end() const
{
    const_iterator it(*this, new ZAtomicInt(0));
    it.end();
    return it;
}

int ZAssociativeIterable::size() const { return m_impl.size(); }

ZVariant ZAssociativeIterable::value(const ZVariant &key) const
{
    ZVariant converted = key;
    if (!converted.canConvert(m_impl._metaType_id_key)
        || !converted.convert(m_impl._metaType_id_key))
        return ZVariant();
    ZoMetaTypePrivate::ZAssociativeIterableImpl found(m_impl);
    found.find(converted);
    ZoMetaTypePrivate::ZAssociativeIterableImpl atEnd(m_impl);
    atEnd.end();
    ZVariant result;
    if (!found.equal(atEnd))
        result = ZoMetaTypePrivate::zVariantFromDataRef(found.getCurrentValue());
    found.destroyIter();
    atEnd.destroyIter();
    return result;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::const_iterator::detached(
        const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl)
{
    return const_iterator(detachedImpl(impl), new ZAtomicInt(0));
}

ZAssociativeIterable::const_iterator::~const_iterator() { releaseIterator(m_impl, ref); }

ZAssociativeIterable::const_iterator::const_iterator(const const_iterator &other)
    : m_impl(other.m_impl), ref(other.ref)
{
    ref->ref();
}

ZAssociativeIterable::const_iterator &
ZAssociativeIterable::const_iterator::operator=(const const_iterator &other)
{
    if (!m_impl.equal(other.m_impl)) {
        releaseIterator(m_impl, ref);
        m_impl = other.m_impl;
        ref = other.ref;
        ref->ref();
    }
    return *this;
}

const ZVariant ZAssociativeIterable::const_iterator::key() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrentKey());
}

const ZVariant ZAssociativeIterable::const_iterator::value() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrentValue());
}

const ZVariant ZAssociativeIterable::const_iterator::operator*() const { return value(); }

bool ZAssociativeIterable::const_iterator::operator==(const const_iterator &other) const
{
    return m_impl.equal(other.m_impl);
}

bool ZAssociativeIterable::const_iterator::operator!=(const const_iterator &other) const
{
    return !m_impl.equal(other.m_impl);
}

ZAssociativeIterable::const_iterator &ZAssociativeIterable::const_iterator::operator+=(int j)
{
    m_impl.advance(j);
    return *this;
}

ZAssociativeIterable::const_iterator &ZAssociativeIterable::const_iterator::operator-=(int j)
{
    return *this += -j;
}

ZAssociativeIterable::const_iterator &ZAssociativeIterable::const_iterator::operator++()
{
    return *this += 1;
}

ZAssociativeIterable::const_iterator &ZAssociativeIterable::const_iterator::operator--()
{
    return *this += -1;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::const_iterator::operator++(int)
{
    const_iterator old = detached(m_impl);
    *this += 1;
    return old;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::const_iterator::operator--(int)
{
    const_iterator old = detached(m_impl);
    *this += -1;
    return old;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::const_iterator::operator+(int j) const
{
    const_iterator moved = detached(m_impl);
    moved += j;
    return moved;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::const_iterator::operator-(int j) const
{
    return *this + -j;
}

// ---- views of variants ----

template <>
ZSequentialIterable zvariant_cast<ZSequentialIterable>(const ZVariant &v)
{
    using ZoMetaTypePrivate::ZSequentialIterableImpl;
    if (v.userType() == ZMetaType::ZVariantList)
        return ZSequentialIterable(
                ZSequentialIterableImpl(static_cast<const ZVariantList *>(v.constData())));
    if (v.userType() == ZMetaType::ZStringList)
        return ZSequentialIterable(ZSequentialIterableImpl(
                static_cast<const ZList<ZString> *>(static_cast<const ZStringList *>(v.constData()))));
    ZSequentialIterableImpl impl;
    v.convert(zTypeIdOf<ZSequentialIterableImpl>(), &impl);
    return ZSequentialIterable(impl);
}

template <>
ZAssociativeIterable zvariant_cast<ZAssociativeIterable>(const ZVariant &v)
{
    using ZoMetaTypePrivate::ZAssociativeIterableImpl;
    if (v.userType() == ZMetaType::ZVariantMap)
        return ZAssociativeIterable(
                ZAssociativeIterableImpl(static_cast<const ZVariantMap *>(v.constData())));
    if (v.userType() == ZMetaType::ZVariantHash)
        return ZAssociativeIterable(
                ZAssociativeIterableImpl(static_cast<const ZVariantHash *>(v.constData())));
    ZAssociativeIterableImpl impl;
    v.convert(zTypeIdOf<ZAssociativeIterableImpl>(), &impl);
    return ZAssociativeIterable(impl);
}
