#ifndef ZHTTPNETWORKREPLY_P_H
#define ZHTTPNETWORKREPLY_P_H

// The response half of the HTTP/1.1 wire layer. The readers take the socket device, consume
// only what has arrived, and resume where they stopped; each returns the bytes it consumed
// or a negative value:
//   -1  the device failed or the response broke off: the channel may reconnect and resend;
//   -2  the response is malformed beyond repair (a line past its cap, an unreadable chunk
//       size): the reply fails with ProtocolFailure and is not sent again.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zpointer.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "network/access/znetworkreply.h"
#include "network/kernel/zauthenticator_p.h"

class ZIODevice;
class ZAuthenticator;
class ZHttpNetworkConnection;
class ZHttpNetworkConnectionChannel;
class ZHttpNetworkReplyPrivate;
struct z_stream_s;

// Decoded body data waiting for its reader: a list of chunks, the bytes not yet consumed,
// and a read offset into the first chunk.
class Z_NETWORK_EXPORT ZByteChunkQueue
{
public:
    void append(const ZByteArray &bytes);
    ZByteArray read();                 // the next chunk
    ZByteArray readAll();
    ZByteArray read(zint64 amount);
    zint64 read(char *dst, zint64 amount);
    zint64 byteAmount() const { return totalSize; }
    int bufferCount() const { return chunks.size(); }
    bool isEmpty() const { return totalSize == 0; }
    zint64 sizeNextBlock() const;
    ZByteArray &operator[](int i);
    void clear();

private:
    void squeezeFirst();

    ZList<ZByteArray> chunks;
    zint64 totalSize = 0;
    zint64 firstPos = 0;
};

class Z_NETWORK_EXPORT ZHttpNetworkReply : public ZObject, public ZHttpNetworkHeader
{
    Z_OBJECT

public:
    // Public: the connection, its channels, the protocol handler and the HTTP thread's
    // delegate work on the private side.
    Z_DECLARE_PRIVATE(ZHttpNetworkReply)

    explicit ZHttpNetworkReply(const ZUrl &url = ZUrl(), ZObject *parent = nullptr);
    ~ZHttpNetworkReply() override;

    ZUrl url() const override;
    void setUrl(const ZUrl &url) override;
    int majorVersion() const override;
    int minorVersion() const override;
    zint64 contentLength() const override;
    void setContentLength(zint64 length) override;
    ZHttpHeaderFieldList header() const override;
    ZByteArray headerField(const ZByteArray &name, const ZByteArray &defaultValue = ZByteArray()) const override;
    void setHeaderField(const ZByteArray &name, const ZByteArray &data) override;
    // Appends the fields of a header block; both CRLF and bare LF lines, folding joined.
    void parseHeader(const ZByteArray &header);

    ZHttpNetworkRequest request() const;
    void setRequest(const ZHttpNetworkRequest &request);

    int statusCode() const;
    void setStatusCode(int code);
    ZString errorString() const;
    void setErrorString(const ZString &error);
    ZString reasonPhrase() const;

    // Asked of the connection, which buffers for the reply; -1 without one.
    zint64 bytesAvailable() const;
    zint64 nextBlockBytesAvailable() const;
    bool hasBufferedData() const;
    ZByteArray readAny();
    ZByteArray readAll();
    ZByteArray read(zint64 amount);
    zint64 nextChunkSize() const;
    void setDownstreamLimited(bool t);
    void setReadBufferSize(zint64 size);

    // Only a 200 body of known length, neither chunked nor decompressed, can be written
    // straight into caller memory.
    bool canUseCallerBuffer() const;
    void setCallerBuffer(char *buffer);
    char *callerBuffer() const;

    bool isFinished() const;
    bool isPipeliningUsed() const;
    bool usedAltProtocol() const;
    void setUsedAltProtocol(bool b);
    ZHttpNetworkConnection *connection();

Z_SIGNALS:
    void readyRead();
    void finished();
    void finishedWithError(ZNetworkReply::NetworkError errorCode, const ZString &detail);
    void headerChanged();
    void dataReadProgress(zint64 done, zint64 total);
    void dataSendProgress(zint64 done, zint64 total);
    void cacheCredentials(const ZHttpNetworkRequest &request, ZAuthenticator *authenticator);
    void authenticationRequired(const ZHttpNetworkRequest &request, ZAuthenticator *authenticator);

private:
    Z_DISABLE_COPY(ZHttpNetworkReply)
};

class Z_NETWORK_EXPORT ZHttpNetworkReplyPrivate : public ZObjectPrivate, public ZHttpNetworkHeaderPrivate
{
    Z_DECLARE_PUBLIC(ZHttpNetworkReply)

public:
    enum ReplyState { Idle = 0, ReadingStatus = 1, ReadingHeader = 2, ReadingData = 3, Done = 4 };

    // Caps on what the readers keep between calls; a server cannot fill memory with them.
    enum : int { MaxStatusLineSize = 8 * 1024, MaxHeaderBlockSize = 64 * 1024, MaxChunkSizeLineSize = 1024,
                 MaxInflateReplaySize = 64 * 1024 };

    explicit ZHttpNetworkReplyPrivate(const ZUrl &newUrl = ZUrl());
    ~ZHttpNetworkReplyPrivate() override;

    zint64 readStatusLine(ZIODevice *socket);
    bool parseStatusLine(const ZByteArray &status);
    zint64 readHeaderBlock(ZIODevice *socket);
    void parseHeaderBlock(const ZByteArray &header);
    zint64 readBodyIntoCallerBuffer(ZIODevice *socket, char *dst);
    zint64 readBodyInOneChunk(ZIODevice *socket, ZByteChunkQueue *out);
    zint64 readBody(ZIODevice *socket, ZByteChunkQueue *out);
    zint64 readChunkedBody(ZIODevice *socket, ZByteChunkQueue *out);
    zint64 readChunkSizeLine(ZIODevice *socket, zint64 *chunkSize);
    zint64 readRawBody(ZIODevice *socket, ZByteChunkQueue *out, zint64 size);
    int initInflateStream();
    // The decoded byte count of out, or -1 when the data cannot be decoded.
    zint64 inflateBody(ZByteChunkQueue *in, ZByteChunkQueue *out);

    bool isChunked() const { return chunked; }
    bool closesConnection() const { return connectionClose || forceConnectionClose; }
    bool isCompressed() const;
    void dropContentLengthHeader();
    bool findAuthChallenge(bool forProxy, ZByteArray &challenge) const;
    ZAuthenticatorPrivate::Method strongestAuthMethod(bool forProxy) const;
    bool expectsBody() const;
    bool emitsSignals() const { return statusCode != 401 && statusCode != 407; }
    zint64 pendingFragmentSize() const { return state == ReadingData ? fragment.size() : 0; }
    void dropData() { responseData.clear(); }
    void resetHttpLayerState();
    void clear();

    ReplyState state = Idle;
    ZHttpNetworkRequest request;
    bool encrypted = false;
    int statusCode = 100;
    int majorVersion = 0;
    int minorVersion = 0;
    ZString errorString;
    ZString reasonPhrase;
    zint64 bodyLength = 0;
    zint64 contentRead = 0;
    zint64 totalProgress = 0;
    ZByteArray fragment;
    bool chunked = false;
    bool connectionClose = true;
    bool forceConnectionClose = false;
    bool lastChunkRead = false;
    zint64 currentChunkSize = 0;
    zint64 currentChunkRead = 0;
    zint64 readBufferMaxSize = 0;
    ZPointer<ZHttpNetworkConnection> connection;
    ZPointer<ZHttpNetworkConnectionChannel> connectionChannel;
    bool autoDecompress = false;
    ZByteChunkQueue responseData;
    bool requestIsPrepared = false;
    bool pipeliningUsed = false;
    bool altProtocolUsed = false;
    bool downstreamLimited = false;
    char *callerBuffer = nullptr;
    z_stream_s *inflateStream = nullptr;
    // The input seen before the first decoded byte, and whether the raw deflate retry
    // has been used.
    ZByteArray inflateReplay;
    bool inflateRawTried = false;

private:
    void endInflateStream();
};

#endif // ZHTTPNETWORKREPLY_P_H
