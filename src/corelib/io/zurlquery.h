#ifndef ZURLQUERY_H
#define ZURLQUERY_H

#include "corelib/io/zurl.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"

#include <utility>

class ZUrlQueryPrivate;

// The query of a URL as an ordered list of key/value pairs. Implicitly shared; a query
// that was never given content allocates nothing. Keys and values are kept in one
// decoded form and encoded again on output under the caller's options.
class Z_CORE_EXPORT ZUrlQuery
{
public:
    ZUrlQuery();
    explicit ZUrlQuery(const ZUrl &url);
    explicit ZUrlQuery(const ZString &queryString);
    ZUrlQuery(const ZUrlQuery &other);
    ZUrlQuery &operator=(const ZUrlQuery &other);
    ZUrlQuery &operator=(ZUrlQuery &&other) noexcept { swap(other); return *this; }
    ~ZUrlQuery();

    bool operator==(const ZUrlQuery &other) const;
    bool operator!=(const ZUrlQuery &other) const { return !(*this == other); }

    void swap(ZUrlQuery &other) noexcept { ZUrlQueryPrivate *t = d; d = other.d; other.d = t; }

    bool isEmpty() const;
    bool isDetached() const;
    void clear();

    ZString query(ZUrl::ComponentFormattingOptions encoding = ZUrl::ReadableDecoded) const;
    void setQuery(const ZString &queryString);
    ZString toString(ZUrl::ComponentFormattingOptions encoding = ZUrl::ReadableDecoded) const
    { return query(encoding); }

    void setQueryDelimiters(ZChar valueDelimiter, ZChar pairDelimiter);
    ZChar queryValueDelimiter() const;
    ZChar queryPairDelimiter() const;

    void setQueryItems(const ZList<std::pair<ZString, ZString> > &query);
    ZList<std::pair<ZString, ZString> > queryItems(ZUrl::ComponentFormattingOptions encoding = ZUrl::ReadableDecoded) const;

    bool hasQueryItem(const ZString &key) const;
    void addQueryItem(const ZString &key, const ZString &value);
    void removeQueryItem(const ZString &key);
    ZString queryItemValue(const ZString &key, ZUrl::ComponentFormattingOptions encoding = ZUrl::ReadableDecoded) const;
    ZStringList allQueryItemValues(const ZString &key, ZUrl::ComponentFormattingOptions encoding = ZUrl::ReadableDecoded) const;
    void removeAllQueryItems(const ZString &key);

    static ZChar defaultQueryValueDelimiter() { return ZChar(ushort('=')); }
    static ZChar defaultQueryPairDelimiter() { return ZChar(ushort('&')); }

    typedef ZUrlQueryPrivate *DataPtr;
    inline DataPtr &data_ptr() { return d; }

private:
    void detach();

    ZUrlQueryPrivate *d;
    friend class ZUrl;
};

Z_DECLARE_TYPEINFO(ZUrlQuery, Z_RELOCATABLE_TYPE);

#endif // ZURLQUERY_H
