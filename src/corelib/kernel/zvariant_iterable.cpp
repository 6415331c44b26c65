// The sequential and associative views of containers held in variants.

#include "corelib/kernel/zvariant_iterable.h"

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

void ZSequentialIterable::const_iterator::begin() { m_impl.moveToBegin(); }
void ZSequentialIterable::const_iterator::end() { m_impl.moveToEnd(); }

ZSequentialIterable::const_iterator ZSequentialIterable::begin() const
{
    const_iterator it(m_impl, new ZAtomicInt(0));
    it.begin();
    return it;
}

ZSequentialIterable::const_iterator ZSequentialIterable::end() const
{
    const_iterator it(m_impl, new ZAtomicInt(0));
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

const ZVariant ZSequentialIterable::const_iterator::operator*() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrent());
}

ZSequentialIterable::const_iterator &ZSequentialIterable::const_iterator::operator+=(int j)
{
    Z_ASSERT(j > 0 || (m_impl._iteratorCapabilities
                       & ZoMetaTypePrivate::ZSequentialIterableImpl::BiDirectionalCapability));
    m_impl.advance(j);
    return *this;
}

// ---- associative ----

ZAssociativeIterable::ZAssociativeIterable(
        const ZoMetaTypePrivate::ZAssociativeIterableImpl &impl)
    : m_impl(impl)
{
}

void ZAssociativeIterable::const_iterator::begin() { m_impl.begin(); }
void ZAssociativeIterable::const_iterator::end() { m_impl.end(); }

ZAssociativeIterable::const_iterator ZAssociativeIterable::begin() const
{
    const_iterator it(m_impl, new ZAtomicInt(0));
    it.begin();
    return it;
}

ZAssociativeIterable::const_iterator ZAssociativeIterable::end() const
{
    const_iterator it(m_impl, new ZAtomicInt(0));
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

const ZVariant ZAssociativeIterable::const_iterator::key() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrentKey());
}

const ZVariant ZAssociativeIterable::const_iterator::value() const
{
    return ZoMetaTypePrivate::zVariantFromDataRef(m_impl.getCurrentValue());
}

const ZVariant ZAssociativeIterable::const_iterator::operator*() const { return value(); }

ZAssociativeIterable::const_iterator &ZAssociativeIterable::const_iterator::operator+=(int j)
{
    m_impl.advance(j);
    return *this;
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
