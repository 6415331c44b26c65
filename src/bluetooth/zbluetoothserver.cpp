#include "bluetooth/zbluetoothserver.h"

#include "bluetooth/zbluetoothserver_p.h"
#include "bluetooth/zbluetoothsocket.h"
#include "corelib/kernel/zcoreapplication.h"

ZBluetoothServerPrivate::ZBluetoothServerPrivate(ZBluetoothServiceInfo::Protocol type)
    : socket(new ZBluetoothSocket(type == ZBluetoothServiceInfo::RfcommProtocol
                                      ? ZBluetoothServiceInfo::RfcommProtocol
                                      : ZBluetoothServiceInfo::L2capProtocol)),
      serverType(type)
{
}

ZBluetoothServerPrivate::~ZBluetoothServerPrivate()
{
    delete socket;
}

ZBluetoothServiceInfo ZBluetoothServerPrivate::serviceRecord(ZBluetoothServiceInfo::Protocol serverType,
                                                             zuint16 port, const ZBluetoothUuid &uuid,
                                                             const ZString &serviceName)
{
    using Sequence = ZBluetoothServiceInfo::Sequence;
    ZBluetoothServiceInfo record;
    record.setAttribute(ZBluetoothServiceInfo::ServiceName, ZVariant(serviceName));
    // One UUID, not a sequence of them.
    record.setAttribute(ZBluetoothServiceInfo::BrowseGroupList,
                        ZBluetoothUuid(ZBluetoothUuid::PublicBrowseGroup));

    Sequence classIds;
    classIds << ZVariant::fromValue(ZBluetoothUuid(ZBluetoothUuid::SerialPort));
    record.setAttribute(ZBluetoothServiceInfo::BluetoothProfileDescriptorList, classIds);
    classIds.prepend(ZVariant::fromValue(uuid));
    record.setAttribute(ZBluetoothServiceInfo::ServiceClassIds, classIds);
    record.setServiceUuid(uuid);

    Sequence descriptors;
    Sequence protocol;
    protocol << ZVariant::fromValue(ZBluetoothUuid(ZBluetoothUuid::L2cap));
    if (serverType == ZBluetoothServiceInfo::L2capProtocol)
        protocol << ZVariant::fromValue(port);
    descriptors.append(ZVariant::fromValue(protocol));
    protocol.clear();
    if (serverType == ZBluetoothServiceInfo::RfcommProtocol) {
        protocol << ZVariant::fromValue(ZBluetoothUuid(ZBluetoothUuid::Rfcomm))
                 << ZVariant::fromValue(zuint8(port));
        descriptors.append(ZVariant::fromValue(protocol));
    }
    record.setAttribute(ZBluetoothServiceInfo::ProtocolDescriptorList, descriptors);
    return record;
}

ZBluetoothServer::ZBluetoothServer(ZBluetoothServiceInfo::Protocol serverType, ZObject *parent)
    : ZObject(*new ZBluetoothServerPrivate(serverType), parent)
{
}

ZBluetoothServer::~ZBluetoothServer() = default;

// This platform has no listening back end.
bool ZBluetoothServer::listen(const ZBluetoothAddress &, zuint16)
{
    Z_D(ZBluetoothServer);
    d->lastError = ListenUnsupportedError;
    error(ListenUnsupportedError);
    return false;
}

ZBluetoothServiceInfo ZBluetoothServer::listen(const ZBluetoothUuid &uuid, const ZString &serviceName)
{
    if (!listen(ZBluetoothAddress(), 0))
        return ZBluetoothServiceInfo();
    ZBluetoothServiceInfo record =
        ZBluetoothServerPrivate::serviceRecord(serverType(), serverPort(), uuid, serviceName);
    if (record.registerService(ZBluetoothAddress()))
        return record;
    close();
    return ZBluetoothServiceInfo();
}

bool ZBluetoothServer::isListening() const
{
    return d_func()->socket->state() == ZBluetoothSocket::ListeningState;
}

void ZBluetoothServer::close() {}
void ZBluetoothServer::setMaxPendingConnections(int) {}
int ZBluetoothServer::maxPendingConnections() const { return d_func()->maxPendingConnections; }
bool ZBluetoothServer::hasPendingConnections() const { return false; }
ZBluetoothSocket *ZBluetoothServer::nextPendingConnection() { return nullptr; }
ZBluetoothAddress ZBluetoothServer::serverAddress() const { return ZBluetoothAddress(); }
zuint16 ZBluetoothServer::serverPort() const { return 0; }
void ZBluetoothServer::setSecurityFlags(ZBluetooth::SecurityFlags) {}
ZBluetooth::SecurityFlags ZBluetoothServer::securityFlags() const { return ZBluetooth::SecurityFlags(); }
ZBluetoothServiceInfo::Protocol ZBluetoothServer::serverType() const { return d_func()->serverType; }
ZBluetoothServer::Error ZBluetoothServer::error() const { return d_func()->lastError; }

ZString ZBluetoothServer::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothServer", sourceText, disambiguation, n);
}

ZString ZBluetoothServer::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
