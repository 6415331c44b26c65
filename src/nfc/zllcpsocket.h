#ifndef ZLLCPSOCKET_H
#define ZLLCPSOCKET_H
// A socket of the NFC Logical Link Control Protocol: connection-oriented to a named service,
// or bound to a port for datagrams. The transport belongs to a platform back-end.
#include "corelib/io/ziodevice.h"
#include "nfc/znfcglobal.h"

class ZLlcpSocketPrivate;
class ZLlcpServerPrivate;
class ZNearFieldTarget;

class Z_NFC_EXPORT ZLlcpSocket : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_socket, ZLlcpSocket)
    friend class ZLlcpServerPrivate;

public:
    enum SocketState {
        UnconnectedState = 0,
        ConnectingState,
        ConnectedState,
        ClosingState,
        BoundState,
        ListeningState
    };

    enum SocketError {
        UnknownSocketError = -1,
        RemoteHostClosedError = 1,
        SocketAccessError = 3,
        SocketResourceError = 4
    };

    explicit ZLlcpSocket(ZObject *parent = nullptr);
    ~ZLlcpSocket() override;

    void connectToService(ZNearFieldTarget *target, const ZString &serviceUri);
    void disconnectFromService();
    void close() override;

    bool bind(zuint8 port);

    bool hasPendingDatagrams() const;
    zint64 pendingDatagramSize() const;

    zint64 writeDatagram(const char *data, zint64 size);
    zint64 writeDatagram(const ZByteArray &datagram);
    zint64 readDatagram(char *data, zint64 maxSize, ZNearFieldTarget **target = nullptr, zuint8 *port = nullptr);
    zint64 writeDatagram(const char *data, zint64 size, ZNearFieldTarget *target, zuint8 port);
    zint64 writeDatagram(const ZByteArray &datagram, ZNearFieldTarget *target, zuint8 port);

    SocketError error() const;
    SocketState state() const;

    bool isSequential() const override;
    zint64 bytesAvailable() const override;
    bool canReadLine() const override;

    bool waitForReadyRead(int msecs = 30000) override;
    bool waitForBytesWritten(int msecs = 30000) override;
    virtual bool waitForConnected(int msecs = 30000);
    virtual bool waitForDisconnected(int msecs = 30000);

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void connected();
    void disconnected();
    void error(ZLlcpSocket::SocketError socketError);
    void stateChanged(ZLlcpSocket::SocketState socketState);

protected:
    zint64 readData(char *data, zint64 maxlen) override;
    zint64 writeData(const char *data, zint64 len) override;

private:
    Z_DISABLE_COPY(ZLlcpSocket)
    // For the sockets a server hands out: open for reading and writing.
    ZLlcpSocket(ZLlcpSocketPrivate *d, ZObject *parent);
    ZLlcpSocketPrivate *d_socket;
};

#endif // ZLLCPSOCKET_H
