#ifndef ZMIMETYPE_H
#define ZMIMETYPE_H

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zshareddata.h"

class ZMimeTypePrivate;

// A MIME type: a handle on a record shared by every copy. Copies never detach, so what a
// provider later fills into the record is seen through every handle.
class Z_CORE_EXPORT ZMimeType
{
public:
    ZMimeType();
    ZMimeType(const ZMimeType &other);
    // A new record copied from the given one.
    explicit ZMimeType(const ZMimeTypePrivate &dd);
    ~ZMimeType();

    ZMimeType &operator=(const ZMimeType &other);
    // Exchanges the records, so neither handle is ever left without one.
    ZMimeType &operator=(ZMimeType &&other) noexcept;
    void swap(ZMimeType &other) noexcept;

    // Same record, or the same name (case-sensitive).
    bool operator==(const ZMimeType &other) const;
    inline bool operator!=(const ZMimeType &other) const { return !operator==(other); }

    bool isValid() const;
    ZString name() const;

    // Views that ask the database's provider (under the database's lock).
    bool isDefault() const;
    ZString comment() const;
    ZString genericIconName() const;
    ZString iconName() const;
    ZStringList globPatterns() const;
    ZStringList parentMimeTypes() const;
    ZStringList allAncestors() const;
    ZStringList aliases() const;
    ZStringList suffixes() const;
    ZString preferredSuffix() const;
    ZString filterString() const;
    bool inherits(const ZString &mimeTypeName) const;

protected:
    friend class ZMimeTypePrivate;
    friend class ZMimeTypeParserBase;
    friend class ZMimeProviderBase;
    friend class ZMimeXMLProvider;
    friend class ZMimeBinaryProvider;
    friend class ZMimeDatabase;
    friend class ZMimeDatabasePrivate;

    ZExplicitlySharedDataPointer<ZMimeTypePrivate> d;
};

Z_DECLARE_TYPEINFO(ZMimeType, Z_RELOCATABLE_TYPE);

#endif // ZMIMETYPE_H
