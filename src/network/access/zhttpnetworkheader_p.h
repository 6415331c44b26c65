#ifndef ZHTTPNETWORKHEADER_P_H
#define ZHTTPNETWORKHEADER_P_H

// The header model that HTTP requests and replies share: a URL and an ordered list of raw
// fields. Names keep their case and compare without regard to ASCII case; a name may occur
// more than once; list order is wire order.

#include <utility>

#include "corelib/io/zurl.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/znetworkglobal.h"

typedef std::pair<ZByteArray, ZByteArray> ZHttpHeaderField;
typedef ZList<ZHttpHeaderField> ZHttpHeaderFieldList;

class Z_NETWORK_EXPORT ZHttpNetworkHeader
{
public:
    virtual ~ZHttpNetworkHeader();
    virtual ZUrl url() const = 0;
    virtual void setUrl(const ZUrl &url) = 0;
    virtual int majorVersion() const = 0;
    virtual int minorVersion() const = 0;
    virtual zint64 contentLength() const = 0;
    virtual void setContentLength(zint64 length) = 0;
    virtual ZHttpHeaderFieldList header() const = 0;
    virtual ZByteArray headerField(const ZByteArray &name, const ZByteArray &defaultValue = ZByteArray()) const = 0;
    virtual void setHeaderField(const ZByteArray &name, const ZByteArray &data) = 0;
};

class Z_NETWORK_EXPORT ZHttpNetworkHeaderPrivate : public ZSharedData
{
public:
    explicit ZHttpNetworkHeaderPrivate(const ZUrl &newUrl = ZUrl());
    ZHttpNetworkHeaderPrivate(const ZHttpNetworkHeaderPrivate &other);

    // The first Content-Length field as an unsigned decimal; -1 when absent or not a number.
    zint64 contentLength() const;
    void setContentLength(zint64 length);

    ZList<ZByteArray> headerValues(const ZByteArray &name) const;
    // All values of the name joined with ", ".
    ZByteArray headerField(const ZByteArray &name, const ZByteArray &defaultValue = ZByteArray()) const;
    // Drops every field of the name, then appends the new one at the end.
    void setHeaderField(const ZByteArray &name, const ZByteArray &data);

    // Only the URLs take part.
    bool operator==(const ZHttpNetworkHeaderPrivate &other) const;

    ZUrl url;
    ZHttpHeaderFieldList fields;
};

// ASCII case-insensitive equality of two field names.
Z_NETWORK_EXPORT bool zHttpFieldNameEquals(const ZByteArray &a, const ZByteArray &b);

#endif // ZHTTPNETWORKHEADER_P_H
