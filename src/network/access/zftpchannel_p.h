#ifndef ZFTPCHANNEL_P_H
#define ZFTPCHANNEL_P_H

// The two connections of an FTP client.
//
// ZFtpPI owns the control connection: it sends the lines of one client command, assembles
// and judges the server's replies, and opens passive data connections from 227/229 replies.
// ZFtpDTP owns the data connection of one transfer (passive: connected to the server;
// active: accepted from the control peer only) and parses directory listings.
// Both live in the client's thread; their signals are connected directly, so handlers run
// inside the emitting call and may queue the next command before the emitter returns.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "network/access/zftp.h"
#include "network/kernel/zhostaddress.h"
#include "network/kernel/zurlinfo.h"
#include "network/socket/ztcpserver.h"
#include "network/socket/ztcpsocket.h"

class ZFtpPI;

// A reply or listing line longer than this is taken as a hostile server.
static const int ZFtpMaxLineLength = 1024 * 1024;

class Z_NETWORK_EXPORT ZFtpDTP : public ZObject
{
    Z_OBJECT

public:
    enum ConnectState { DataHostFound, DataConnected, DataClosed, DataHostNotFound, DataConnectionRefused };

    explicit ZFtpDTP(ZFtpPI *p, ZObject *parent = nullptr);

    void setUploadData(ZByteArray *data);
    void setDevice(ZIODevice *dev);
    void clearTransferData();
    void setTotalBytes(zint64 bytes);

    void connectToHost(const ZString &host, zuint16 port);
    // The listener's port, or -1 when it cannot listen on address.
    int openListener(const ZHostAddress &address);
    void acceptPendingConnection();

    ZAbstractSocket::SocketState socketState() const;
    zint64 bytesAvailable() const;
    zint64 read(char *data, zint64 maxlen);
    ZByteArray readAll();

    void writeUploadData();
    void abortDataConnection();

    bool hasError() const { return !lastError.isNull(); }
    ZString errorText() const { return lastError; }
    void clearError() { lastError.clear(); }

    static bool parseListingLine(const ZByteArray &line, const ZString &userName, ZUrlInfo *info);
    // The clock that dates year-less listing lines; tests fix it.
    typedef ZDateTime (*Clock)();
    static Clock clock;

Z_SIGNALS:
    void listInfo(const ZUrlInfo &);
    void readyRead();
    void dataTransferProgress(zint64, zint64);
    void connectState(int);

private Z_SLOTS:
    void socketConnected();
    void socketReadyRead();
    void socketError(ZAbstractSocket::SocketError);
    void socketConnectionClosed();
    void socketBytesWritten(zint64);
    void setupSocket();
    void dataReadyRead();

private:
    void connectSocketSignals();
    void writeNextBlock();

    ZTcpSocket *socket = nullptr;
    ZTcpServer listener;
    ZFtpPI *controlChannel;
    ZString lastError;
    zint64 bytesDone = 0;
    zint64 bytesTotal = 0;
    bool writeAgain = false;
    void *transferData = nullptr;
    bool dataIsByteArray = false;
    ZByteArray leftoverBytes;
};

class Z_NETWORK_EXPORT ZFtpPI : public ZObject
{
    Z_OBJECT

public:
    enum ReplyState { Greeting, Idle, Waiting, Success, Failure };
    enum AbortState { NoAbort, AbortSent, DiscardNextReply };

    explicit ZFtpPI(ZObject *parent = nullptr);

    void connectToHost(const ZString &host, zuint16 port);
    // False, ignoring lines, while earlier lines are still queued.
    bool queueCommandLines(const ZStringList &lines);
    void dropQueuedLines();
    void abort();
    ZString currentLine() const { return lineInProgress; }
    AbortState currentAbortState() const { return abortState; }
    ZHostAddress controlPeerAddress() const { return controlSocket.peerAddress(); }

    bool rawReplyMode = false;
    bool extendedTransferAllowed = true;
    ZFtpDTP dataChannel;

Z_SIGNALS:
    void connectState(int);
    void finished(const ZString &);
    void error(int, const ZString &);
    void rawFtpReply(int, const ZString &);

private Z_SLOTS:
    void hostFound();
    void connected();
    void connectionClosed();
    void delayedCloseFinished();
    void readyRead();
    void error(ZAbstractSocket::SocketError);
    void dtpConnectState(int);

private:
    bool processReply();
    bool sendNextLine();
    void failHostile(const ZString &text);

    ZTcpSocket controlSocket;
    ZString replyText;
    signed char replyCode[3] = {0, 0, 0};
    ReplyState replyState = Greeting;
    AbortState abortState = NoAbort;
    ZStringList queuedLines;
    ZString lineInProgress;
    bool awaitingDataConnect = false;
    bool awaitingDataClose = false;
};

#endif // ZFTPCHANNEL_P_H
