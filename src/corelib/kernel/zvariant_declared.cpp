// The meta-types the variant registers for itself: the pair of variants, with its
// converter to the pair interface, and the object pointer of a variant.

#include "corelib/kernel/zvariant.h"

namespace {

typedef ZoMetaTypePrivate::ZPairVariantInterfaceImpl PairInterface;

ZoMetaTypePrivate::ZVariantDataRef pairFirst(const void *const *pair, int typeId, uint flags)
{
    ZoMetaTypePrivate::ZVariantDataRef ref = {
            typeId, &static_cast<const ZVariantPair *>(*pair)->first, flags};
    return ref;
}

ZoMetaTypePrivate::ZVariantDataRef pairSecond(const void *const *pair, int typeId, uint flags)
{
    ZoMetaTypePrivate::ZVariantDataRef ref = {
            typeId, &static_cast<const ZVariantPair *>(*pair)->second, flags};
    return ref;
}

// Lives until exit, then takes its entry out of the converter registry.
struct PairConverter : ZoPrivate::AbstractConverterFunction
{
    PairConverter(int fromId, int toId)
        : ZoPrivate::AbstractConverterFunction(convertPair), from(fromId), to(toId)
    {
    }
    ~PairConverter() { ZMetaType::unregisterConverterFunction(from, to); }

    static bool convertPair(const ZoPrivate::AbstractConverterFunction *, const void *in,
                            void *out)
    {
        PairInterface *impl = static_cast<PairInterface *>(out);
        impl->_pair = in;
        impl->_metaType_id_first = ZMetaType::ZVariant;
        impl->_metaType_flags_first = 0;
        impl->_metaType_id_second = ZMetaType::ZVariant;
        impl->_metaType_flags_second = 0;
        impl->_getFirst = pairFirst;
        impl->_getSecond = pairSecond;
        return true;
    }

    int from;
    int to;
};

} // namespace

bool ZoMetaTypePrivate::zRegisterVariantPairConverter(int pairTypeId)
{
    const int interfaceId = zTypeIdOf<PairInterface>();
    if (ZMetaType::hasRegisteredConverterFunction(pairTypeId, interfaceId))
        return true;
    // One converter object per process, also when two threads get here together.
    static const PairConverter converter(pairTypeId, interfaceId);
    static const bool registered =
            ZMetaType::registerConverterFunction(&converter, pairTypeId, interfaceId);
    return registered;
}

int ZoMetaTypePrivate::zVariantPairTypeId()
{
    static ZBasicAtomicInt cachedId(0);
    if (const int id = cachedId.loadAcquire())
        return id;
    const char *tName = ZMetaType::typeName(ZMetaType::ZVariant);
    const char *uName = ZMetaType::typeName(ZMetaType::ZVariant);
    Z_ASSERT(tName);
    Z_ASSERT(uName);
    ZByteArray name("ZPair<");
    name.append(tName).append(',').append(uName);
    if (name.endsWith('>'))
        name.append(' ');
    name.append('>');
    const int newId = zRegisterNormalizedMetaType<ZVariantPair>(
            name, reinterpret_cast<ZVariantPair *>(zuintptr(-1)));
    cachedId.storeRelease(newId);
    return newId;
}

template <>
ZObject *zvariant_cast<ZObject *>(const ZVariant &v)
{
    const int type = v.userType();
    if (ZMetaType::typeFlags(type) & ZMetaType::PlainPointerToZObject)
        return v.data_ptr().data.o;
    if (type == ZMetaType::ZObjectStar)
        return v.data_ptr().data.o;
    ZObject *object = nullptr;
    return v.convert(ZMetaType::ZObjectStar, &object) ? object : nullptr;
}
