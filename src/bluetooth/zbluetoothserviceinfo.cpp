#include "bluetooth/zbluetoothserviceinfo.h"

#include "bluetooth/zbluetoothserviceinfo_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zurl.h"

namespace {

// The variant's value when it holds exactly T, else its conversion, else a default T.
template <typename T>
T extract(const ZVariant &value)
{
    const int id = zTypeIdOf<T>();
    if (value.userType() == id)
        return *reinterpret_cast<const T *>(value.constData());
    T result;
    value.convert(id, &result);
    return result;
}

void dumpAttributeVariant(const ZVariant &var, const ZString &indent);

template <typename List>
void dumpList(const ZVariant &var, const ZString &indent, const char *name)
{
    const ZByteArray in = indent.toLocal8Bit();
    ZMessageLogger().debug("%s%s", in.constData(), name);
    const List list = extract<List>(var);
    const ZString deeper = indent + ZLatin1Char('\t');
    for (const ZVariant &element : list)
        dumpAttributeVariant(element, deeper);
}

void dumpAttributeVariant(const ZVariant &var, const ZString &indent)
{
    const ZByteArray in = indent.toLocal8Bit();
    const char *i = in.constData();
    const ZMessageLogger log;
    switch (var.userType()) {
    case ZMetaType::UChar: log.debug("%suchar %u", i, var.toUInt()); return;
    case ZMetaType::UShort: log.debug("%sushort %u", i, var.toUInt()); return;
    case ZMetaType::UInt: log.debug("%suint %u", i, var.toUInt()); return;
    case ZMetaType::Char: log.debug("%schar %d", i, var.toInt()); return;
    case ZMetaType::Short: log.debug("%sshort %d", i, var.toInt()); return;
    case ZMetaType::Int: log.debug("%sint %d", i, var.toInt()); return;
    case ZMetaType::ZString:
        log.debug("%sstring %s", i, var.toString().toLocal8Bit().constData());
        return;
    case ZMetaType::Bool: log.debug("%sbool %d", i, var.toBool() ? 1 : 0); return;
    case ZMetaType::ZUrl:
        log.debug("%surl %s", i, var.toUrl().toString().toLocal8Bit().constData());
        return;
    case ZMetaType::Void: log.debug("%sEmpty", i); return;
    default: break;
    }
    const int type = var.userType();
    if (type == zTypeIdOf<ZBluetoothUuid>()) {
        const ZBluetoothUuid uuid = extract<ZBluetoothUuid>(var);
        switch (uuid.minimumSize()) {
        case 0: log.debug("%suuid NULL", i); break;
        case 2: log.debug("%suuid %04x", i, uint(uuid.toUInt16())); break;
        case 4: log.debug("%suuid %08x", i, uuid.toUInt32()); break;
        case 16: {
            const zuint128 bytes = uuid.toUInt128();
            char hex[33];
            for (int k = 0; k < 16; ++k) {
                static const char digits[] = "0123456789abcdef";
                hex[2 * k] = digits[bytes.data[k] >> 4];
                hex[2 * k + 1] = digits[bytes.data[k] & 0xf];
            }
            hex[32] = '\0';
            log.debug("%suuid %s", i, hex);
            break;
        }
        default: break;
        }
    } else if (type == zTypeIdOf<ZBluetoothServiceInfo::Sequence>()) {
        dumpList<ZBluetoothServiceInfo::Sequence>(var, indent, "Sequence");
    } else if (type == zTypeIdOf<ZBluetoothServiceInfo::Alternative>()) {
        dumpList<ZBluetoothServiceInfo::Alternative>(var, indent, "Alternative");
    } else if (type < ZMetaType::User) {
        log.debug("%sunknown variant type %d", i, type);
    }
}

} // namespace

bool ZBluetoothServiceInfoPrivate::isRegistered() const { return false; }
bool ZBluetoothServiceInfoPrivate::registerService(const ZBluetoothAddress &) { return false; }
bool ZBluetoothServiceInfoPrivate::unregisterService() { return false; }

ZBluetoothServiceInfo::ZBluetoothServiceInfo() : d_ptr(new ZBluetoothServiceInfoPrivate) {}
ZBluetoothServiceInfo::ZBluetoothServiceInfo(const ZBluetoothServiceInfo &other) = default;
ZBluetoothServiceInfo::~ZBluetoothServiceInfo() = default;
ZBluetoothServiceInfo &ZBluetoothServiceInfo::operator=(const ZBluetoothServiceInfo &other) = default;

bool ZBluetoothServiceInfo::isValid() const { return !d_ptr->attributes.isEmpty(); }

bool ZBluetoothServiceInfo::isComplete() const
{
    return d_ptr->attributes.contains(ProtocolDescriptorList);
}

void ZBluetoothServiceInfo::setDevice(const ZBluetoothDeviceInfo &info) { d_ptr->deviceInfo = info; }
ZBluetoothDeviceInfo ZBluetoothServiceInfo::device() const { return d_ptr->deviceInfo; }

void ZBluetoothServiceInfo::setAttribute(zuint16 attributeId, const ZVariant &value)
{
    d_ptr->attributes.insert(attributeId, value);
}

void ZBluetoothServiceInfo::setAttribute(zuint16 attributeId, const ZBluetoothUuid &value)
{
    setAttribute(attributeId, ZVariant::fromValue(value));
}

void ZBluetoothServiceInfo::setAttribute(zuint16 attributeId, const Sequence &value)
{
    setAttribute(attributeId, ZVariant::fromValue(value));
}

void ZBluetoothServiceInfo::setAttribute(zuint16 attributeId, const Alternative &value)
{
    setAttribute(attributeId, ZVariant::fromValue(value));
}

ZVariant ZBluetoothServiceInfo::attribute(zuint16 attributeId) const
{
    return d_ptr->attributes.value(attributeId);
}

ZList<zuint16> ZBluetoothServiceInfo::attributes() const { return d_ptr->attributes.keys(); }

bool ZBluetoothServiceInfo::contains(zuint16 attributeId) const
{
    return d_ptr->attributes.contains(attributeId);
}

void ZBluetoothServiceInfo::removeAttribute(zuint16 attributeId)
{
    d_ptr->attributes.remove(attributeId);
}

ZBluetoothServiceInfo::Sequence
ZBluetoothServiceInfo::protocolDescriptor(ZBluetoothUuid::ProtocolUuid protocol) const
{
    if (!contains(ProtocolDescriptorList))
        return Sequence();
    const ZBluetoothUuid wanted(protocol);
    const Sequence list = extract<Sequence>(attribute(ProtocolDescriptorList));
    for (const ZVariant &element : list) {
        const Sequence parameters = extract<Sequence>(element);
        if (parameters.isEmpty())
            continue;
        const ZVariant &first = parameters.at(0);
        if (first.userType() == zTypeIdOf<ZBluetoothUuid>()
            && extract<ZBluetoothUuid>(first) == wanted)
            return parameters;
    }
    return Sequence();
}

ZBluetoothServiceInfo::Protocol ZBluetoothServiceInfo::socketProtocol() const
{
    if (!protocolDescriptor(ZBluetoothUuid::Rfcomm).isEmpty())
        return RfcommProtocol;
    if (!protocolDescriptor(ZBluetoothUuid::L2cap).isEmpty())
        return L2capProtocol;
    return UnknownProtocol;
}

static int descriptorParameter(const ZBluetoothServiceInfo::Sequence &parameters)
{
    if (parameters.isEmpty())
        return -1;
    if (parameters.size() == 1)
        return 0;
    return int(parameters.at(1).toUInt());
}

int ZBluetoothServiceInfo::serverChannel() const
{
    return descriptorParameter(protocolDescriptor(ZBluetoothUuid::Rfcomm));
}

int ZBluetoothServiceInfo::protocolServiceMultiplexer() const
{
    return descriptorParameter(protocolDescriptor(ZBluetoothUuid::L2cap));
}

void ZBluetoothServiceInfo::setServiceName(const ZString &name)
{
    setAttribute(ServiceName, ZVariant(name));
}

ZString ZBluetoothServiceInfo::serviceName() const { return attribute(ServiceName).toString(); }

void ZBluetoothServiceInfo::setServiceDescription(const ZString &description)
{
    setAttribute(ServiceDescription, ZVariant(description));
}

ZString ZBluetoothServiceInfo::serviceDescription() const
{
    return attribute(ServiceDescription).toString();
}

void ZBluetoothServiceInfo::setServiceProvider(const ZString &provider)
{
    setAttribute(ServiceProvider, ZVariant(provider));
}

ZString ZBluetoothServiceInfo::serviceProvider() const
{
    return attribute(ServiceProvider).toString();
}

void ZBluetoothServiceInfo::setServiceAvailability(zuint8 availability)
{
    setAttribute(ServiceAvailability, ZVariant::fromValue(availability));
}

zuint8 ZBluetoothServiceInfo::serviceAvailability() const
{
    return zuint8(attribute(ServiceAvailability).toUInt());
}

void ZBluetoothServiceInfo::setServiceUuid(const ZBluetoothUuid &uuid)
{
    setAttribute(ServiceId, uuid);
}

ZBluetoothUuid ZBluetoothServiceInfo::serviceUuid() const
{
    return extract<ZBluetoothUuid>(attribute(ServiceId));
}

ZList<ZBluetoothUuid> ZBluetoothServiceInfo::serviceClassUuids() const
{
    ZList<ZBluetoothUuid> uuids;
    const ZVariant var = attribute(ServiceClassIds);
    if (!var.isValid())
        return uuids;
    // An element that is no UUID still takes its place, as a null UUID.
    const Sequence list = extract<Sequence>(var);
    for (const ZVariant &element : list)
        uuids.append(extract<ZBluetoothUuid>(element));
    return uuids;
}

bool ZBluetoothServiceInfo::registerService(const ZBluetoothAddress &localAdapter)
{
    return d_ptr->registerService(localAdapter);
}

bool ZBluetoothServiceInfo::unregisterService() { return d_ptr->unregisterService(); }
bool ZBluetoothServiceInfo::isRegistered() const { return d_ptr->isRegistered(); }

ZDebug operator<<(ZDebug dbg, const ZBluetoothServiceInfo &info)
{
    const ZList<zuint16> ids = info.attributes();
    for (zuint16 id : ids) {
        const ZString indent = ZString::fromLatin1("(%1)\t").arg(uint(id));
        dumpAttributeVariant(info.attribute(id), indent);
    }
    return dbg;
}
