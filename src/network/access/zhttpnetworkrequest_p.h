#ifndef ZHTTPNETWORKREQUEST_P_H
#define ZHTTPNETWORKREQUEST_P_H

// The request value the HTTP connection layer queues and sends, and the writer of its
// request line and header block.

#include "network/access/zhttpnetworkheader_p.h"

class ZNonContiguousByteDevice;
class ZHttpNetworkRequestPrivate;

class Z_NETWORK_EXPORT ZHttpNetworkRequest : public ZHttpNetworkHeader
{
public:
    enum Operation { Options = 0, Get = 1, Head = 2, Post = 3, Put = 4, Delete = 5, Trace = 6, Connect = 7, Custom = 8 };
    // The connection queues High ahead of the other two.
    enum Priority { High = 0, Normal = 1, Low = 2 };

    explicit ZHttpNetworkRequest(const ZUrl &url = ZUrl(), Operation operation = Get, Priority priority = Normal);
    ZHttpNetworkRequest(const ZHttpNetworkRequest &other);
    ~ZHttpNetworkRequest() override;
    ZHttpNetworkRequest &operator=(const ZHttpNetworkRequest &other);
    // Header fields, and the custom verb of other operations, do not take part.
    bool operator==(const ZHttpNetworkRequest &other) const;
    bool operator!=(const ZHttpNetworkRequest &other) const { return !operator==(other); }

    ZUrl url() const override;
    void setUrl(const ZUrl &url) override;
    // Requests always speak HTTP/1.1.
    int majorVersion() const override;
    int minorVersion() const override;
    zint64 contentLength() const override;
    void setContentLength(zint64 length) override;
    ZHttpHeaderFieldList header() const override;
    ZByteArray headerField(const ZByteArray &name, const ZByteArray &defaultValue = ZByteArray()) const override;
    void setHeaderField(const ZByteArray &name, const ZByteArray &data) override;

    Operation operation() const;
    void setOperation(Operation operation);
    ZByteArray customVerb() const;
    void setCustomVerb(const ZByteArray &customVerb);
    Priority priority() const;
    void setPriority(Priority priority);
    bool isPipeliningAllowed() const;
    void setPipeliningAllowed(bool b);
    bool isAltProtocolAllowed() const;
    void setAltProtocolAllowed(bool b);
    bool sendCredentials() const;
    void setSendCredentials(bool b);
    bool isEncrypted() const;
    void setEncrypted(bool b);
    bool isPreconnect() const;
    void setPreconnect(bool b);
    bool isAutoDecompress() const;
    void setAutoDecompress(bool b);
    // Not owned.
    ZNonContiguousByteDevice *uploadDevice() const;
    void setUploadDevice(ZNonContiguousByteDevice *device);

    ZByteArray methodText() const;
    ZByteArray requestTarget(bool throughProxy = false) const;

private:
    ZExplicitlySharedDataPointer<ZHttpNetworkRequestPrivate> d;
    friend class ZHttpNetworkRequestPrivate;
};

class Z_NETWORK_EXPORT ZHttpNetworkRequestPrivate : public ZHttpNetworkHeaderPrivate
{
public:
    ZHttpNetworkRequestPrivate(ZHttpNetworkRequest::Operation op, ZHttpNetworkRequest::Priority pri,
                               const ZUrl &newUrl = ZUrl());
    ZHttpNetworkRequestPrivate(const ZHttpNetworkRequestPrivate &other);
    bool operator==(const ZHttpNetworkRequestPrivate &other) const;

    // The request line and header block, plus the query as body for a POST without upload
    // device. Writes fields exactly as held: callers check isWritable first.
    static ZByteArray header(const ZHttpNetworkRequest &request, bool throughProxy);

    // False when the verb is not an HTTP token, or a field name or value holds CR, LF or NUL
    // (a field name must also be a token): such a request would split on the wire, so the
    // sender fails it with ProtocolInvalidOperationError and writes nothing.
    static bool isWritable(const ZHttpNetworkRequest &request);

    ZHttpNetworkRequest::Operation operation;
    ZByteArray customVerb;
    ZHttpNetworkRequest::Priority priority;
    ZNonContiguousByteDevice *uploadDevice = nullptr;
    bool autoDecompress = false;
    bool pipeliningAllowed = false;
    bool altProtocolAllowed = false;
    bool sendCredentials = true;
    bool encrypted = false;
    bool preconnect = false;
};

#endif // ZHTTPNETWORKREQUEST_P_H
