#ifndef ZHTTPMULTIPART_H
#define ZHTTPMULTIPART_H

// MIME multipart request bodies, produced on demand while they are sent.

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zshareddata.h"
#include "network/access/znetworkrequest.h"
#include "network/kernel/znetworkglobal.h"

class ZByteArray;
class ZHttpMultiPartPrivate;
class ZHttpPartPrivate;
class ZIODevice;
class ZVariant;

// One part: its header lines and a body from a byte array or a device. Implicitly shared.
class Z_NETWORK_EXPORT ZHttpPart
{
public:
    ZHttpPart();
    ZHttpPart(const ZHttpPart &other);
    ~ZHttpPart();
    ZHttpPart &operator=(const ZHttpPart &other);
    void swap(ZHttpPart &other) noexcept { d.swap(other.d); }

    bool operator==(const ZHttpPart &other) const;
    inline bool operator!=(const ZHttpPart &other) const { return !operator==(other); }

    // A value or name holding CR, LF or NUL is refused with a warning: it would forge lines.
    void setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value);
    void setRawHeader(const ZByteArray &headerName, const ZByteArray &headerValue);

    void setBody(const ZByteArray &body);
    // Not owned: the device must stay open and alive while the multipart is sent. A device,
    // once set, is the body's source even after setBody().
    void setBodyDevice(ZIODevice *device);

private:
    friend class ZHttpMultiPartIODevice;
    ZExplicitlySharedDataPointer<ZHttpPartPrivate> d;
};

class Z_NETWORK_EXPORT ZHttpMultiPart : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZHttpMultiPart)

public:
    enum ContentType {
        MixedContent,
        RelatedContent,
        FormDataContent,
        AlternativeContent
    };

    explicit ZHttpMultiPart(ZObject *parent = nullptr);
    explicit ZHttpMultiPart(ContentType contentType, ZObject *parent = nullptr);
    ~ZHttpMultiPart();

    // Refused with a warning once the body has begun to be read.
    void append(const ZHttpPart &httpPart);

    void setContentType(ContentType contentType);

    ZByteArray boundary() const;
    // Taken as given: no length or character check.
    void setBoundary(const ZByteArray &boundary);

private:
    friend class ZNetworkAccessManager;
    friend class ZNetworkAccessManagerPrivate;
    Z_DISABLE_COPY(ZHttpMultiPart)
};

#endif // ZHTTPMULTIPART_H
