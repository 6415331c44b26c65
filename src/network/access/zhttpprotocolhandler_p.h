#ifndef ZHTTPPROTOCOLHANDLER_P_H
#define ZHTTPPROTOCOLHANDLER_P_H

// What a connection channel calls to speak the wire protocol on its socket. The HTTP/1.1
// handler writes the request header, streams the body in bounded pieces and drives the
// reply's readers until the response is complete.

#include "network/kernel/znetworkglobal.h"

class ZAbstractSocket;
class ZHttpNetworkConnection;
class ZHttpNetworkConnectionChannel;
class ZHttpNetworkReply;

class Z_NETWORK_EXPORT ZAbstractProtocolHandler
{
public:
    explicit ZAbstractProtocolHandler(ZHttpNetworkConnectionChannel *channel);
    virtual ~ZAbstractProtocolHandler();

    virtual void _z_receiveReply() = 0;
    virtual void _z_readyRead() = 0;
    // False when nothing could be written now; the channel calls again later.
    virtual bool sendRequest() = 0;

    // The channel and the connection call it whenever the channel's current reply changes.
    void setReply(ZHttpNetworkReply *reply) { m_reply = reply; }

protected:
    ZHttpNetworkConnectionChannel *m_channel;
    ZHttpNetworkReply *m_reply = nullptr;
    ZAbstractSocket *m_socket;
    ZHttpNetworkConnection *m_connection;

private:
    ZAbstractProtocolHandler(const ZAbstractProtocolHandler &) = delete;
    ZAbstractProtocolHandler &operator=(const ZAbstractProtocolHandler &) = delete;
};

class Z_NETWORK_EXPORT ZHttpProtocolHandler : public ZAbstractProtocolHandler
{
public:
    explicit ZHttpProtocolHandler(ZHttpNetworkConnectionChannel *channel);

    // At most this much may wait unwritten in the socket before the body stops feeding it,
    // and at most this much is taken from the upload device per write.
    enum : int { MaxPendingUploadBytes = 32768, MaxUploadPiece = 16384 };

private:
    void _z_receiveReply() override;
    void _z_readyRead() override;
    bool sendRequest() override;

    bool writeHeader();
    bool writeBody();
};

#endif // ZHTTPPROTOCOLHANDLER_P_H
