#ifndef ZNETWORKREPLY_H
#define ZNETWORKREPLY_H

// What the access manager returns for a request: a read-only sequential device holding the
// body, with the response's headers, attributes, error and progress signals. Subclasses
// fill it in and decide when each signal comes.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zmetatype.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkrequest.h"
#include "network/kernel/znetworkglobal.h"

class ZNetworkReplyPrivate;

class Z_NETWORK_EXPORT ZNetworkReply : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZNetworkReply)

public:
    // Grouped by layer, each group ending in its catch-all.
    enum NetworkError {
        NoError = 0,

        ConnectionRefusedError = 1,
        RemoteHostClosedError,
        HostNotFoundError,
        TimeoutError,
        OperationCanceledError,
        SslHandshakeFailedError,
        TemporaryNetworkFailureError,
        NetworkSessionFailedError,
        BackgroundRequestNotAllowedError,
        UnknownNetworkError = 99,

        ProxyConnectionRefusedError = 101,
        ProxyConnectionClosedError,
        ProxyNotFoundError,
        ProxyTimeoutError,
        ProxyAuthenticationRequiredError,
        UnknownProxyError = 199,

        ContentAccessDenied = 201,
        ContentOperationNotPermittedError,
        ContentNotFoundError,
        AuthenticationRequiredError,
        ContentReSendError,
        ContentConflictError,
        ContentGoneError,
        UnknownContentError = 299,

        ProtocolUnknownError = 301,
        ProtocolInvalidOperationError,
        ProtocolFailure = 399,

        InternalServerError = 401,
        OperationNotImplementedError,
        ServiceUnavailableError,
        UnknownServerError = 499
    };
    Z_ENUM(NetworkError)

    virtual ~ZNetworkReply();

    void close();
    bool isSequential() const;

    // 0 means unlimited.
    zint64 readBufferSize() const;
    virtual void setReadBufferSize(zint64 size);

    // Null once the manager is gone.
    ZNetworkAccessManager *manager() const;
    ZNetworkRequest request() const;
    ZNetworkAccessManager::Operation operation() const;
    NetworkError error() const;
    bool isFinished() const;
    bool isRunning() const;
    ZUrl url() const;

    ZVariant header(ZNetworkRequest::KnownHeaders header) const;
    bool hasRawHeader(const ZByteArray &headerName) const;
    ZList<ZByteArray> rawHeaderList() const;
    ZByteArray rawHeader(const ZByteArray &headerName) const;
    const ZList<ZPair<ZByteArray, ZByteArray>> &rawHeaderPairs() const;

    // No default: an absent code reads as an invalid variant.
    ZVariant attribute(ZNetworkRequest::Attribute code) const;

public Z_SLOTS:
    virtual void abort() = 0;
    // No transport security exists, so there is nothing to ignore.
    virtual void ignoreSslErrors();

Z_SIGNALS:
    void metaDataChanged();
    void finished();
    void error(ZNetworkReply::NetworkError);
    void uploadProgress(zint64 bytesSent, zint64 bytesTotal);
    void downloadProgress(zint64 bytesReceived, zint64 bytesTotal);

protected:
    explicit ZNetworkReply(ZObject *parent = nullptr);
    ZNetworkReply(ZNetworkReplyPrivate &dd, ZObject *parent);

    // The reply cannot be written: always -1.
    virtual zint64 writeData(const char *data, zint64 len);

    void setOperation(ZNetworkAccessManager::Operation operation);
    void setRequest(const ZNetworkRequest &request);
    void setUrl(const ZUrl &url);
    void setFinished(bool finished);
    // Stores the code and the error string; emits nothing.
    void setError(NetworkError errorCode, const ZString &errorString);
    void setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value);
    // Replaces every header of the name; a null value only removes them.
    void setRawHeader(const ZByteArray &headerName, const ZByteArray &value);
    // An invalid value removes the code.
    void setAttribute(ZNetworkRequest::Attribute code, const ZVariant &value);

    // Transport-security hooks; they do nothing here.
    virtual void sslConfigurationImplementation(void *configuration) const;
    virtual void setSslConfigurationImplementation(const void *configuration);
    virtual void ignoreSslErrorsImplementation(const void *errors);

private:
    Z_DISABLE_COPY(ZNetworkReply)
};

Z_DECLARE_METATYPE(ZNetworkReply::NetworkError)

#endif // ZNETWORKREPLY_H
