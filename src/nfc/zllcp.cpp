#include "nfc/zllcp_p.h"

#include "corelib/kernel/zcoreapplication.h"

// The inert back-end: the answers of a platform without an LLCP transport.

void ZLlcpSocketPrivate::connectToService(ZNearFieldTarget *target, const ZString &serviceUri)
{
    Z_UNUSED(target);
    Z_UNUSED(serviceUri);
}

void ZLlcpSocketPrivate::disconnectFromService() {}

bool ZLlcpSocketPrivate::bind(zuint8 port)
{
    Z_UNUSED(port);
    return false;
}

bool ZLlcpSocketPrivate::hasPendingDatagrams() const
{
    return false;
}

zint64 ZLlcpSocketPrivate::pendingDatagramSize() const
{
    return -1;
}

zint64 ZLlcpSocketPrivate::writeDatagram(const char *data, zint64 size)
{
    Z_UNUSED(data);
    Z_UNUSED(size);
    return -1;
}

zint64 ZLlcpSocketPrivate::writeDatagram(const ZByteArray &datagram)
{
    Z_UNUSED(datagram);
    return -1;
}

zint64 ZLlcpSocketPrivate::readDatagram(char *data, zint64 maxSize, ZNearFieldTarget **target, zuint8 *port)
{
    Z_UNUSED(data);
    Z_UNUSED(maxSize);
    Z_UNUSED(target);
    Z_UNUSED(port);
    return -1;
}

zint64 ZLlcpSocketPrivate::writeDatagram(const char *data, zint64 size, ZNearFieldTarget *target, zuint8 port)
{
    Z_UNUSED(data);
    Z_UNUSED(size);
    Z_UNUSED(target);
    Z_UNUSED(port);
    return -1;
}

zint64 ZLlcpSocketPrivate::writeDatagram(const ZByteArray &datagram, ZNearFieldTarget *target, zuint8 port)
{
    Z_UNUSED(datagram);
    Z_UNUSED(target);
    Z_UNUSED(port);
    return -1;
}

ZLlcpSocket::SocketError ZLlcpSocketPrivate::error() const
{
    return ZLlcpSocket::UnknownSocketError;
}

ZLlcpSocket::SocketState ZLlcpSocketPrivate::state() const
{
    return ZLlcpSocket::UnconnectedState;
}

zint64 ZLlcpSocketPrivate::readData(char *data, zint64 maxlen)
{
    Z_UNUSED(data);
    Z_UNUSED(maxlen);
    return -1;
}

zint64 ZLlcpSocketPrivate::writeData(const char *data, zint64 len)
{
    Z_UNUSED(data);
    Z_UNUSED(len);
    return -1;
}

zint64 ZLlcpSocketPrivate::bytesAvailable() const
{
    return 0;
}

bool ZLlcpSocketPrivate::canReadLine() const
{
    return false;
}

bool ZLlcpSocketPrivate::waitForReadyRead(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

bool ZLlcpSocketPrivate::waitForBytesWritten(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

bool ZLlcpSocketPrivate::waitForConnected(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

bool ZLlcpSocketPrivate::waitForDisconnected(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

bool ZLlcpServerPrivate::listen(const ZString &serviceUri)
{
    Z_UNUSED(serviceUri);
    return false;
}

bool ZLlcpServerPrivate::isListening() const
{
    return false;
}

void ZLlcpServerPrivate::close() {}

ZString ZLlcpServerPrivate::serviceUri() const
{
    return ZString();
}

zuint8 ZLlcpServerPrivate::serverPort() const
{
    return 0;
}

bool ZLlcpServerPrivate::hasPendingConnections() const
{
    return false;
}

ZLlcpSocket *ZLlcpServerPrivate::nextPendingConnection()
{
    return nullptr;
}

ZLlcpSocket::SocketError ZLlcpServerPrivate::serverError() const
{
    return ZLlcpSocket::UnknownSocketError;
}

ZLlcpSocket::ZLlcpSocket(ZObject *parent) : ZIODevice(parent), d_socket(new ZLlcpSocketPrivate(this)) {}

ZLlcpSocket::ZLlcpSocket(ZLlcpSocketPrivate *d, ZObject *parent) : ZIODevice(parent), d_socket(d)
{
    setOpenMode(ZIODevice::ReadWrite);
}

ZLlcpSocket::~ZLlcpSocket()
{
    delete d_socket;
}

void ZLlcpSocket::connectToService(ZNearFieldTarget *target, const ZString &serviceUri)
{
    d_socket->connectToService(target, serviceUri);
}

void ZLlcpSocket::disconnectFromService()
{
    d_socket->disconnectFromService();
}

void ZLlcpSocket::close()
{
    ZIODevice::close();
    d_socket->disconnectFromService();
}

bool ZLlcpSocket::bind(zuint8 port)
{
    return d_socket->bind(port);
}

bool ZLlcpSocket::hasPendingDatagrams() const
{
    return d_socket->hasPendingDatagrams();
}

zint64 ZLlcpSocket::pendingDatagramSize() const
{
    return d_socket->pendingDatagramSize();
}

zint64 ZLlcpSocket::writeDatagram(const char *data, zint64 size)
{
    return d_socket->writeDatagram(data, size);
}

zint64 ZLlcpSocket::writeDatagram(const ZByteArray &datagram)
{
    return d_socket->writeDatagram(datagram);
}

zint64 ZLlcpSocket::readDatagram(char *data, zint64 maxSize, ZNearFieldTarget **target, zuint8 *port)
{
    return d_socket->readDatagram(data, maxSize, target, port);
}

zint64 ZLlcpSocket::writeDatagram(const char *data, zint64 size, ZNearFieldTarget *target, zuint8 port)
{
    return d_socket->writeDatagram(data, size, target, port);
}

zint64 ZLlcpSocket::writeDatagram(const ZByteArray &datagram, ZNearFieldTarget *target, zuint8 port)
{
    return d_socket->writeDatagram(datagram, target, port);
}

ZLlcpSocket::SocketError ZLlcpSocket::error() const
{
    return d_socket->error();
}

ZLlcpSocket::SocketState ZLlcpSocket::state() const
{
    return d_socket->state();
}

bool ZLlcpSocket::isSequential() const
{
    return true;
}

zint64 ZLlcpSocket::bytesAvailable() const
{
    return d_socket->bytesAvailable() + ZIODevice::bytesAvailable();
}

bool ZLlcpSocket::canReadLine() const
{
    return d_socket->canReadLine() || ZIODevice::canReadLine();
}

bool ZLlcpSocket::waitForReadyRead(int msecs)
{
    return d_socket->waitForReadyRead(msecs);
}

bool ZLlcpSocket::waitForBytesWritten(int msecs)
{
    return d_socket->waitForBytesWritten(msecs);
}

bool ZLlcpSocket::waitForConnected(int msecs)
{
    return d_socket->waitForConnected(msecs);
}

bool ZLlcpSocket::waitForDisconnected(int msecs)
{
    return d_socket->waitForDisconnected(msecs);
}

zint64 ZLlcpSocket::readData(char *data, zint64 maxlen)
{
    return d_socket->readData(data, maxlen);
}

zint64 ZLlcpSocket::writeData(const char *data, zint64 len)
{
    return d_socket->writeData(data, len);
}

ZString ZLlcpSocket::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZLlcpSocket", sourceText, disambiguation, n);
}

ZString ZLlcpSocket::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

ZLlcpServer::ZLlcpServer(ZObject *parent) : ZObject(parent), d_server(new ZLlcpServerPrivate(this)) {}

ZLlcpServer::~ZLlcpServer()
{
    delete d_server;
}

bool ZLlcpServer::listen(const ZString &serviceUri)
{
    return d_server->listen(serviceUri);
}

bool ZLlcpServer::isListening() const
{
    return d_server->isListening();
}

void ZLlcpServer::close()
{
    d_server->close();
}

ZString ZLlcpServer::serviceUri() const
{
    return d_server->serviceUri();
}

zuint8 ZLlcpServer::serverPort() const
{
    return d_server->serverPort();
}

bool ZLlcpServer::hasPendingConnections() const
{
    return d_server->hasPendingConnections();
}

ZLlcpSocket *ZLlcpServer::nextPendingConnection()
{
    return d_server->nextPendingConnection();
}

ZLlcpSocket::SocketError ZLlcpServer::serverError() const
{
    return d_server->serverError();
}

ZString ZLlcpServer::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZLlcpServer", sourceText, disambiguation, n);
}

ZString ZLlcpServer::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
