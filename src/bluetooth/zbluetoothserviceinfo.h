#ifndef ZBLUETOOTHSERVICEINFO_H
#define ZBLUETOOTHSERVICEINFO_H

// One service in the shape of an SDP record: attribute ids mapped to values, with typed
// accessors for the standard attributes. Copies share one record: a change made through
// one copy is seen by all.

#include "bluetooth/zbluetoothaddress.h"
#include "bluetooth/zbluetoothdeviceinfo.h"
#include "bluetooth/zbluetoothuuid.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zsharedpointer.h"

class ZBluetoothServiceInfoPrivate;
class ZDebug;

class Z_BLUETOOTH_EXPORT ZBluetoothServiceInfo
{
public:
    enum AttributeId {
        ServiceRecordHandle = 0x0000,
        ServiceClassIds = 0x0001,
        ServiceRecordState = 0x0002,
        ServiceId = 0x0003,
        ProtocolDescriptorList = 0x0004,
        BrowseGroupList = 0x0005,
        LanguageBaseAttributeIdList = 0x0006,
        ServiceInfoTimeToLive = 0x0007,
        ServiceAvailability = 0x0008,
        BluetoothProfileDescriptorList = 0x0009,
        DocumentationUrl = 0x000A,
        ClientExecutableUrl = 0x000B,
        IconUrl = 0x000C,
        AdditionalProtocolDescriptorList = 0x000D,
        PrimaryLanguageBase = 0x0100,
        ServiceName = PrimaryLanguageBase + 0x0000,
        ServiceDescription = PrimaryLanguageBase + 0x0001,
        ServiceProvider = PrimaryLanguageBase + 0x0002
    };

    enum Protocol {
        UnknownProtocol = 0,
        L2capProtocol = 1,
        RfcommProtocol = 2
    };

    // An SDP data element sequence and alternative; distinct types so that a variant
    // tells them apart.
    class Sequence : public ZList<ZVariant>
    {
    public:
        Sequence() {}
        Sequence(const ZList<ZVariant> &list) : ZList<ZVariant>(list) {}
    };

    class Alternative : public ZList<ZVariant>
    {
    public:
        Alternative() {}
        Alternative(const ZList<ZVariant> &list) : ZList<ZVariant>(list) {}
    };

    ZBluetoothServiceInfo();
    ZBluetoothServiceInfo(const ZBluetoothServiceInfo &other);
    ~ZBluetoothServiceInfo();
    ZBluetoothServiceInfo &operator=(const ZBluetoothServiceInfo &other);

    bool isValid() const;
    bool isComplete() const;

    void setDevice(const ZBluetoothDeviceInfo &info);
    ZBluetoothDeviceInfo device() const;

    void setAttribute(zuint16 attributeId, const ZVariant &value);
    void setAttribute(zuint16 attributeId, const ZBluetoothUuid &value);
    void setAttribute(zuint16 attributeId, const Sequence &value);
    void setAttribute(zuint16 attributeId, const Alternative &value);
    ZVariant attribute(zuint16 attributeId) const;
    ZList<zuint16> attributes() const;
    bool contains(zuint16 attributeId) const;
    void removeAttribute(zuint16 attributeId);

    Protocol socketProtocol() const;
    // -1 without a descriptor, 0 for a descriptor without parameters.
    int protocolServiceMultiplexer() const;
    int serverChannel() const;
    Sequence protocolDescriptor(ZBluetoothUuid::ProtocolUuid protocol) const;

    void setServiceName(const ZString &name);
    ZString serviceName() const;
    void setServiceDescription(const ZString &description);
    ZString serviceDescription() const;
    void setServiceProvider(const ZString &provider);
    ZString serviceProvider() const;
    void setServiceAvailability(zuint8 availability);
    zuint8 serviceAvailability() const;
    void setServiceUuid(const ZBluetoothUuid &uuid);
    ZBluetoothUuid serviceUuid() const;
    ZList<ZBluetoothUuid> serviceClassUuids() const;

    bool registerService(const ZBluetoothAddress &localAdapter = ZBluetoothAddress());
    bool unregisterService();
    bool isRegistered() const;

private:
    ZSharedPointer<ZBluetoothServiceInfoPrivate> d_ptr;
};

Z_DECLARE_METATYPE(ZBluetoothServiceInfo)
Z_DECLARE_METATYPE(ZBluetoothServiceInfo::Sequence)
Z_DECLARE_METATYPE(ZBluetoothServiceInfo::Alternative)

// Writes one debug message of the default category per value; the stream gets nothing.
Z_BLUETOOTH_EXPORT ZDebug operator<<(ZDebug dbg, const ZBluetoothServiceInfo &info);

#endif // ZBLUETOOTHSERVICEINFO_H
