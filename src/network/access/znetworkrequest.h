#ifndef ZNETWORKREQUEST_H
#define ZNETWORKREQUEST_H

// One request for the access manager: URL, headers, typed attributes, priority and the
// object it came from. Implicitly shared; every setter detaches.

#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/znetworkglobal.h"

class ZByteArray;
class ZNetworkRequestPrivate;
class ZObject;
template <typename T> class ZList;

class Z_NETWORK_EXPORT ZNetworkRequest
{
public:
    // The headers kept both raw and typed ("cooked"). The second spellings are the ones
    // the HTTP reply uses.
    enum KnownHeaders {
        ContentTypeHeader,
        ContentLengthHeader,
        LocationHeader,
        LastModifiedHeader,
        CookieHeader,
        SetCookieHeader,
        ContentDispositionHeader,
        UserAgentHeader,
        ServerHeader,
        LengthHeader = ContentLengthHeader,
        ModifiedHeader = LastModifiedHeader,
        CookieSetHeader = SetCookieHeader
    };

    // Codes 0 to 19 steer or report a transfer; any other integer is the application's.
    // Where two names share a code, both spellings are in use in the access layer.
    // Any 32-bit code read back from a stored cache entry is a value of it.
    enum Attribute : int {
        StatusCodeAttribute,
        ReasonPhraseAttribute,
        RedirectTargetAttribute,
        EncryptedAttribute,
        CacheLoadModeAttribute,
        CacheSaveAttribute,
        FromCacheAttribute,
        NoUploadBufferingAttribute,
        PipeliningAllowedAttribute,
        PipeliningUsedAttribute,
        CustomMethodAttribute,
        CookieLoadAttribute,
        CredentialReuseAttribute,
        CookieSaveAttribute,
        DownloadBufferLimitAttribute,
        DownloadBufferAttribute,
        SynchronousAttribute,
        BackgroundAttribute,
        SpdyAllowedAttribute,
        SpdyUsedAttribute,

        CacheLoadAttribute = CacheLoadModeAttribute,
        NoUploadBufferAttribute = NoUploadBufferingAttribute,
        AuthReuseAttribute = CredentialReuseAttribute,
        SharedDownloadBufferAttribute = DownloadBufferAttribute,
        AltProtocolAllowedAttribute = SpdyAllowedAttribute,
        AltProtocolUsedAttribute = SpdyUsedAttribute,

        User = 1000,
        UserMax = 32767
    };

    // Values of CacheLoadModeAttribute.
    enum CacheLoadControl {
        NetworkOnly,
        NetworkFirst,
        CacheFirst,
        CacheOnly,
        AlwaysNetwork = NetworkOnly,
        PreferNetwork = NetworkFirst,
        PreferCache = CacheFirst,
        AlwaysCache = CacheOnly
    };

    // Values of CookieLoadAttribute, CredentialReuseAttribute and CookieSaveAttribute.
    enum LoadControl {
        Automatic = 0,
        Manual
    };

    enum Priority {
        HighPriority = 1,
        NormalPriority = 3,
        LowPriority = 5
    };

    ZNetworkRequest();
    explicit ZNetworkRequest(const ZUrl &url);
    ZNetworkRequest(const ZNetworkRequest &other);
    ~ZNetworkRequest();
    ZNetworkRequest &operator=(const ZNetworkRequest &other);
    void swap(ZNetworkRequest &other) noexcept;

    // Compares URL, priority, raw headers (in order) and attributes; cooked headers follow
    // from the raw ones and the originating object is not part of the value.
    bool operator==(const ZNetworkRequest &other) const;
    inline bool operator!=(const ZNetworkRequest &other) const { return !operator==(other); }

    ZUrl url() const;
    void setUrl(const ZUrl &url);

    ZVariant header(KnownHeaders header) const;
    void setHeader(KnownHeaders header, const ZVariant &value);

    bool hasRawHeader(const ZByteArray &headerName) const;
    ZList<ZByteArray> rawHeaderList() const;
    // The first value of the name, compared without regard to ASCII case.
    ZByteArray rawHeader(const ZByteArray &headerName) const;
    // Replaces every header of the name; a null value only removes them.
    void setRawHeader(const ZByteArray &headerName, const ZByteArray &value);

    ZVariant attribute(Attribute code, const ZVariant &defaultValue = ZVariant()) const;
    // An invalid value removes the code.
    void setAttribute(Attribute code, const ZVariant &value);

    ZObject *originatingObject() const;
    void setOriginatingObject(ZObject *object);

    Priority priority() const;
    void setPriority(Priority priority);

private:
    ZExplicitlySharedDataPointer<ZNetworkRequestPrivate> d;
};

Z_DECLARE_METATYPE(ZNetworkRequest)

#endif // ZNETWORKREQUEST_H
