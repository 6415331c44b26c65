#ifndef ZLLCPSERVER_H
#define ZLLCPSERVER_H
// Listens under an LLCP service name and hands out incoming connections as sockets.
#include "corelib/kernel/zobject.h"
#include "nfc/zllcpsocket.h"

class ZLlcpServerPrivate;

class Z_NFC_EXPORT ZLlcpServer : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_server, ZLlcpServer)

public:
    explicit ZLlcpServer(ZObject *parent = nullptr);
    ~ZLlcpServer() override;

    bool listen(const ZString &serviceUri);
    bool isListening() const;
    void close();

    ZString serviceUri() const;
    zuint8 serverPort() const;

    virtual bool hasPendingConnections() const;
    virtual ZLlcpSocket *nextPendingConnection();

    ZLlcpSocket::SocketError serverError() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void newConnection();

private:
    Z_DISABLE_COPY(ZLlcpServer)
    ZLlcpServerPrivate *d_server;
};

#endif // ZLLCPSERVER_H
