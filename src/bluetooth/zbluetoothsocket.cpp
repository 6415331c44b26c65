#include "bluetooth/zbluetoothsocket.h"

#include "bluetooth/zbluetoothservicediscoveryagent.h"
#include "bluetooth/zbluetoothsocket_p.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zsocketnotifier.h"

#include <cstdlib>

namespace {

// Created on first use, destroyed at exit.
const ZLoggingCategory &lcBluetooth()
{
    static const ZLoggingCategory category("zo.bluetooth");
    return category;
}

} // namespace

#define zBtDebug() \
    if (!lcBluetooth().isDebugEnabled()) {} else \
        ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO, lcBluetooth().categoryName()).debug()
#define zBtWarning() \
    if (!lcBluetooth().isWarningEnabled()) {} else \
        ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO, lcBluetooth().categoryName()).warning()

ZBluetoothSocketPrivate::ZBluetoothSocketPrivate() = default;

ZBluetoothSocketPrivate::~ZBluetoothSocketPrivate()
{
    std::free(rxBuffer.buffer);
    std::free(txBuffer.buffer);
}

bool ZBluetoothSocketPrivate::prepareNativeSocket(ZBluetoothServiceInfo::Protocol type)
{
    socketType = type;
    return false;
}

void ZBluetoothSocketPrivate::nativeConnect(const ZBluetoothAddress &, zuint16, ZIODevice::OpenMode) {}
void ZBluetoothSocketPrivate::nativeAbort() {}
void ZBluetoothSocketPrivate::nativeClose() {}

zint64 ZBluetoothSocketPrivate::nativeRead(char *, zint64)
{
    Z_Z(ZBluetoothSocket);
    if (state != ZBluetoothSocket::ConnectedState) {
        // One text for reads and writes.
        socketErrorString = ZBluetoothSocket::tr("Cannot write while not connected");
        z->setSocketError(ZBluetoothSocket::WrongStateError);
    }
    return -1;
}

zint64 ZBluetoothSocketPrivate::nativeWrite(const char *, zint64)
{
    Z_Z(ZBluetoothSocket);
    if (state != ZBluetoothSocket::ConnectedState) {
        socketErrorString = ZBluetoothSocket::tr("Cannot write while not connected");
        z->setSocketError(ZBluetoothSocket::WrongStateError);
    }
    return -1;
}

zint64 ZBluetoothSocketPrivate::nativeBytesAvailable() const
{
    return 0;
}

bool ZBluetoothSocketPrivate::nativeSetDescriptor(int, ZBluetoothServiceInfo::Protocol,
                                                  ZBluetoothSocket::SocketState, ZIODevice::OpenMode)
{
    return false;
}

void ZBluetoothSocketPrivate::nativeReadNotify() {}
void ZBluetoothSocketPrivate::nativeWriteNotify() {}

ZString ZBluetoothSocketPrivate::localName() const { return ZString(); }
ZBluetoothAddress ZBluetoothSocketPrivate::localAddress() const { return ZBluetoothAddress(); }
zuint16 ZBluetoothSocketPrivate::localPort() const { return 0; }
ZString ZBluetoothSocketPrivate::peerName() const { return ZString(); }
ZBluetoothAddress ZBluetoothSocketPrivate::peerAddress() const { return ZBluetoothAddress(); }
zuint16 ZBluetoothSocketPrivate::peerPort() const { return 0; }

ZBluetoothSocket::ZBluetoothSocket(ZBluetoothServiceInfo::Protocol socketType, ZObject *parent)
    : ZIODevice(*new ZBluetoothSocketPrivate, parent)
{
    d_func()->prepareNativeSocket(socketType);
    setOpenMode(ReadWrite);
}

ZBluetoothSocket::ZBluetoothSocket(ZObject *parent) : ZIODevice(*new ZBluetoothSocketPrivate, parent)
{
    setOpenMode(ReadWrite);
}

// A look-up agent still alive is a child and goes with the socket.
ZBluetoothSocket::~ZBluetoothSocket() = default;

bool ZBluetoothSocket::isSequential() const
{
    return true;
}

zint64 ZBluetoothSocket::bytesAvailable() const
{
    return ZIODevice::bytesAvailable() + d_func()->nativeBytesAvailable();
}

zint64 ZBluetoothSocket::bytesToWrite() const
{
    return d_func()->txBuffer.length;
}

bool ZBluetoothSocket::canReadLine() const
{
    Z_D(const ZBluetoothSocket);
    const ZLinearBuffer &rx = d->rxBuffer;
    for (int i = 0; i < rx.length; ++i) {
        if (rx.first[i] == '\n')
            return true;
    }
    return ZIODevice::canReadLine();
}

zint64 ZBluetoothSocket::readData(char *data, zint64 maxSize)
{
    return d_func()->nativeRead(data, maxSize);
}

zint64 ZBluetoothSocket::writeData(const char *data, zint64 maxSize)
{
    return d_func()->nativeWrite(data, maxSize);
}

// The record form may take over a socket that is still looking the service up.
void ZBluetoothSocket::connectToService(const ZBluetoothServiceInfo &service, OpenMode openMode)
{
    Z_D(ZBluetoothSocket);
    if (state() != UnconnectedState && state() != ServiceLookupState) {
        zBtWarning() << "ZBluetoothSocket::connectToService called on busy socket";
        d->socketErrorString = tr("Trying to connect while connection is in progress");
        setSocketError(WrongStateError);
        return;
    }
    setOpenMode(openMode);

    // The PSM wins over the channel.
    if (service.protocolServiceMultiplexer() > 0) {
        if (d->prepareNativeSocket(ZBluetoothServiceInfo::L2capProtocol)) {
            d->nativeConnect(service.device().address(), zuint16(service.protocolServiceMultiplexer()),
                             openMode);
        } else {
            d->socketErrorString = tr("Unknown socket error");
            setSocketError(UnknownSocketError);
        }
    } else if (service.serverChannel() > 0) {
        if (d->prepareNativeSocket(ZBluetoothServiceInfo::RfcommProtocol)) {
            d->nativeConnect(service.device().address(), zuint16(service.serverChannel()), openMode);
        } else {
            d->socketErrorString = tr("Unknown socket error");
            setSocketError(UnknownSocketError);
        }
    } else if (service.serviceUuid().isNull()) {
        zBtWarning() << "No port, no PSM, and no UUID provided, unable to connect";
    } else {
        zBtDebug() << "Need a port/psm, doing discovery";
        doDeviceDiscovery(service, openMode);
    }
}

void ZBluetoothSocket::connectToService(const ZBluetoothAddress &address, const ZBluetoothUuid &uuid,
                                        OpenMode openMode)
{
    Z_D(ZBluetoothSocket);
    if (state() != UnconnectedState) {
        zBtWarning() << "ZBluetoothSocket::connectToService called on busy socket";
        d->socketErrorString = tr("Trying to connect while connection is in progress");
        setSocketError(WrongStateError);
        return;
    }
    ZBluetoothServiceInfo service;
    service.setDevice(ZBluetoothDeviceInfo(address, ZString(), 0));
    service.setServiceUuid(uuid);
    doDeviceDiscovery(service, openMode);
}

void ZBluetoothSocket::connectToService(const ZBluetoothAddress &address, zuint16 port, OpenMode openMode)
{
    Z_D(ZBluetoothSocket);
    if (state() != UnconnectedState) {
        zBtWarning() << "ZBluetoothSocket::connectToService called on busy socket";
        d->socketErrorString = tr("Trying to connect while connection is in progress");
        setSocketError(WrongStateError);
        return;
    }
    setOpenMode(openMode);
    d->nativeConnect(address, port, openMode);
}

void ZBluetoothSocket::doDeviceDiscovery(const ZBluetoothServiceInfo &service, OpenMode openMode)
{
    Z_D(ZBluetoothSocket);
    // A look-up needs a UUID to ask for (a null one given by address); without one it
    // fails at once instead of asking for every service.
    if (service.serviceUuid().isNull() && service.serviceClassUuids().isEmpty()) {
        d->socketErrorString = tr("Service cannot be found");
        setSocketError(ServiceNotFoundError);
        return;
    }
    setSocketState(ServiceLookupState);
    zBtDebug() << "Starting discovery";

    if (d->discoveryAgent) {
        d->discoveryAgent->stop();
        delete d->discoveryAgent;
    }
    d->discoveryAgent = new ZBluetoothServiceDiscoveryAgent(this);
    d->discoveryAgent->setRemoteAddress(service.device().address());
    connect(d->discoveryAgent, SIGNAL(serviceDiscovered(ZBluetoothServiceInfo)), this,
            SLOT(serviceDiscovered(ZBluetoothServiceInfo)));
    connect(d->discoveryAgent, SIGNAL(finished()), this, SLOT(discoveryFinished()));

    d->lookupOpenMode = openMode;

    if (!service.serviceUuid().isNull())
        d->discoveryAgent->setUuidFilter(service.serviceUuid());
    if (!service.serviceClassUuids().isEmpty())
        d->discoveryAgent->setUuidFilter(service.serviceClassUuids());

    if (lcBluetooth().isDebugEnabled()) {
        ZDebug dbg = ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO, lcBluetooth().categoryName()).debug();
        dbg << "UUID filter";
        const bool spacing = dbg.autoInsertSpaces();
        dbg.nospace() << "(";
        const ZList<ZBluetoothUuid> filter = d->discoveryAgent->uuidFilter();
        for (int i = 0; i < filter.size(); ++i) {
            if (i)
                dbg << ", ";
            dbg << filter.at(i).toString();
        }
        dbg << ")";
        dbg.setAutoInsertSpaces(spacing);
    }

    // On this platform a look-up without a remote address fails before this returns.
    d->discoveryAgent->start(ZBluetoothServiceDiscoveryAgent::CompleteDiscovery);
}

void ZBluetoothSocket::serviceDiscovered(const ZBluetoothServiceInfo &service)
{
    Z_D(ZBluetoothSocket);
    zBtDebug() << "FOUND SERVICE!" << service;
    if (service.protocolServiceMultiplexer() > 0 || service.serverChannel() > 0) {
        connectToService(service, d->lookupOpenMode);
        d->discoveryAgent->deleteLater();
        d->discoveryAgent = nullptr;
    } else {
        zBtDebug() << "Could not find port/psm for potential remote service";
    }
}

void ZBluetoothSocket::discoveryFinished()
{
    Z_D(ZBluetoothSocket);
    zBtDebug() << "Socket discovery finished";
    if (d->discoveryAgent) {
        zBtDebug() << "Didn't find any";
        d->socketErrorString = tr("Service cannot be found");
        setSocketError(ServiceNotFoundError);
        setSocketState(UnconnectedState);
        d->discoveryAgent->deleteLater();
        d->discoveryAgent = nullptr;
    }
}

void ZBluetoothSocket::_z_readNotify()
{
    d_func()->nativeReadNotify();
}

void ZBluetoothSocket::_z_writeNotify()
{
    d_func()->nativeWriteNotify();
}

// A running look-up is left alone.
void ZBluetoothSocket::abort()
{
    if (state() == UnconnectedState)
        return;
    d_func()->nativeAbort();
    setSocketState(UnconnectedState);
    disconnected();
}

void ZBluetoothSocket::disconnectFromService()
{
    close();
}

// The open mode stays as it was.
void ZBluetoothSocket::close()
{
    if (state() == UnconnectedState)
        return;
    setSocketState(ClosingState);
    d_func()->nativeClose();
    setSocketState(UnconnectedState);
    disconnected();
}

ZString ZBluetoothSocket::localName() const { return d_func()->localName(); }
ZBluetoothAddress ZBluetoothSocket::localAddress() const { return d_func()->localAddress(); }
zuint16 ZBluetoothSocket::localPort() const { return d_func()->localPort(); }
ZString ZBluetoothSocket::peerName() const { return d_func()->peerName(); }
ZBluetoothAddress ZBluetoothSocket::peerAddress() const { return d_func()->peerAddress(); }
zuint16 ZBluetoothSocket::peerPort() const { return d_func()->peerPort(); }

bool ZBluetoothSocket::setSocketDescriptor(int socketDescriptor, ZBluetoothServiceInfo::Protocol socketType,
                                           SocketState socketState, OpenMode openMode)
{
    return d_func()->nativeSetDescriptor(socketDescriptor, socketType, socketState, openMode);
}

int ZBluetoothSocket::socketDescriptor() const { return d_func()->socket; }
ZBluetoothServiceInfo::Protocol ZBluetoothSocket::socketType() const { return d_func()->socketType; }
ZBluetoothSocket::SocketState ZBluetoothSocket::state() const { return d_func()->state; }
ZBluetoothSocket::SocketError ZBluetoothSocket::error() const { return d_func()->socketError; }
ZString ZBluetoothSocket::errorString() const { return d_func()->socketErrorString; }

void ZBluetoothSocket::setSocketState(SocketState state)
{
    Z_D(ZBluetoothSocket);
    const SocketState old = d->state;
    d->state = state;
    if (old != state)
        stateChanged(state);
    if (state == ListeningState && d->readNotifier)
        d->readNotifier->setEnabled(false);
}

void ZBluetoothSocket::setSocketError(SocketError newError)
{
    d_func()->socketError = newError;
    error(newError);
}

ZString ZBluetoothSocket::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothSocket", sourceText, disambiguation, n);
}

ZString ZBluetoothSocket::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

ZDebug operator<<(ZDebug debug, ZBluetoothSocket::SocketError error)
{
    switch (error) {
    case ZBluetoothSocket::UnknownSocketError: debug << "ZBluetoothSocket::UnknownSocketError"; break;
    case ZBluetoothSocket::HostNotFoundError: debug << "ZBluetoothSocket::HostNotFoundError"; break;
    case ZBluetoothSocket::NetworkError: debug << "ZBluetoothSocket::NetworkError"; break;
    case ZBluetoothSocket::ServiceNotFoundError: debug << "ZBluetoothSocket::ServiceNotFoundError"; break;
    default: debug << "ZBluetoothSocket::SocketError(" << int(error) << ")"; break;
    }
    return debug;
}

ZDebug operator<<(ZDebug debug, ZBluetoothSocket::SocketState state)
{
    switch (state) {
    case ZBluetoothSocket::UnconnectedState: debug << "ZBluetoothSocket::UnconnectedState"; break;
    case ZBluetoothSocket::ServiceLookupState: debug << "ZBluetoothSocket::ServiceLookupState"; break;
    case ZBluetoothSocket::ConnectingState: debug << "ZBluetoothSocket::ConnectingState"; break;
    case ZBluetoothSocket::ConnectedState: debug << "ZBluetoothSocket::ConnectedState"; break;
    case ZBluetoothSocket::BoundState: debug << "ZBluetoothSocket::BoundState"; break;
    case ZBluetoothSocket::ListeningState: debug << "ZBluetoothSocket::ListeningState"; break;
    case ZBluetoothSocket::ClosingState: debug << "ZBluetoothSocket::ClosingState"; break;
    default: debug << "ZBluetoothSocket::SocketState(" << int(state) << ")"; break;
    }
    return debug;
}
