#ifndef ZNETWORKREQUEST_P_H
#define ZNETWORKREQUEST_P_H

// Header bookkeeping shared by requests, replies and back-ends.
//
// 1. Every header is held raw, as (name, value) pairs in the order given (which is the wire
//    order), names in the spelling given and compared without regard to ASCII case.
// 2. The nine known headers are also held cooked (typed); setting either side updates the
//    other. A raw value that does not parse cooks to an invalid variant, without warning.
// 3. Only the first Content-Length is cooked: a second raw one changes the raw list alone.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zshareddata.h"
#include "network/access/znetworkrequest.h"

class Z_NETWORK_EXPORT ZNetworkHeadersPrivate
{
public:
    typedef ZPair<ZByteArray, ZByteArray> RawHeaderPair;
    typedef ZList<RawHeaderPair> RawHeadersList;
    typedef ZHash<ZNetworkRequest::KnownHeaders, ZVariant> CookedHeadersMap;
    typedef ZHash<ZNetworkRequest::Attribute, ZVariant> AttributesMap;

    RawHeadersList rawPairs;
    CookedHeadersMap cookedValues;
    AttributesMap attributeMap;
    ZPointer<ZObject> originatingObject;

    // The first pair whose name matches, or rawPairs.constEnd().
    RawHeadersList::ConstIterator lookupRawHeader(const ZByteArray &key) const;
    ZList<ZByteArray> rawHeaderNames() const;

    void setRawHeader(const ZByteArray &key, const ZByteArray &value);
    // Takes the list as given, duplicates included, and cooks it pair by pair.
    void replaceAllRawHeaders(const RawHeadersList &list);
    void setCookedHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value);

    // HTTP dates: RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850
    // ("Sunday, 06-Nov-94 08:49:37 GMT") and asctime ("Sun Nov  6 08:49:37 1994"). A valid
    // result is marked UTC with its fields unchanged.
    static ZDateTime parseHttpDate(const ZByteArray &value);
    // Writes the fields as they are, without converting to UTC.
    static ZByteArray formatHttpDate(const ZDateTime &dateTime);

    // What may go on the wire as it stands: a header name or a verb must be an HTTP token;
    // a value must hold no CR, LF or NUL, which would end or split the request.
    static bool isValidHeaderName(const ZByteArray &name);
    static bool isValidHeaderValue(const ZByteArray &value);
    static bool isValidToken(const ZByteArray &token) { return isValidHeaderName(token); }

private:
    void storeRawHeader(const ZByteArray &key, const ZByteArray &value);
    void updateCookedFromRaw(const ZByteArray &key, const ZByteArray &value);
};

class ZNetworkRequestPrivate : public ZSharedData, public ZNetworkHeadersPrivate
{
public:
    ZNetworkRequestPrivate() = default;
    ZNetworkRequestPrivate(const ZNetworkRequestPrivate &other)
        : ZSharedData(other), ZNetworkHeadersPrivate(other), url(other.url), priority(other.priority)
    {
    }

    ZUrl url;
    ZNetworkRequest::Priority priority = ZNetworkRequest::NormalPriority;
};

#endif // ZNETWORKREQUEST_P_H
