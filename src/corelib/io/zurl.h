#ifndef ZURL_H
#define ZURL_H

#include "corelib/global/zflags.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"

#include <utility>

class ZDataStream;
class ZDebug;
class ZUrl;
class ZUrlPrivate;
class ZUrlQuery;

// Two flag enums whose bit ranges do not overlap, held in one int so that a single
// argument can carry both omission and encoding options.
template <typename E1, typename E2>
class ZUrlTwoFlags
{
    int i;
public:
    constexpr inline ZUrlTwoFlags() noexcept : i(0) {}
    constexpr inline ZUrlTwoFlags(E1 f) noexcept : i(int(f)) {}
    constexpr inline ZUrlTwoFlags(E2 f) noexcept : i(int(f)) {}
    constexpr inline ZUrlTwoFlags(ZFlag f) noexcept : i(f) {}
    constexpr inline ZUrlTwoFlags(ZFlags<E1> f) noexcept : i(int(f)) {}
    constexpr inline ZUrlTwoFlags(ZFlags<E2> f) noexcept : i(int(f)) {}

    constexpr inline ZUrlTwoFlags &operator&=(int mask) noexcept { i &= mask; return *this; }
    constexpr inline ZUrlTwoFlags &operator|=(ZUrlTwoFlags f) noexcept { i |= f.i; return *this; }
    constexpr inline ZUrlTwoFlags &operator|=(E1 f) noexcept { i |= int(f); return *this; }
    constexpr inline ZUrlTwoFlags &operator|=(E2 f) noexcept { i |= int(f); return *this; }
    constexpr inline ZUrlTwoFlags &operator^=(ZUrlTwoFlags f) noexcept { i ^= f.i; return *this; }

    constexpr inline operator int() const noexcept { return i; }
    constexpr inline bool operator!() const noexcept { return !i; }

    constexpr inline ZUrlTwoFlags operator|(ZUrlTwoFlags f) const noexcept { return ZUrlTwoFlags(ZFlag(i | f.i)); }
    constexpr inline ZUrlTwoFlags operator|(E1 f) const noexcept { return ZUrlTwoFlags(ZFlag(i | int(f))); }
    constexpr inline ZUrlTwoFlags operator|(E2 f) const noexcept { return ZUrlTwoFlags(ZFlag(i | int(f))); }
    constexpr inline ZUrlTwoFlags operator|(ZFlags<E1> f) const noexcept { return ZUrlTwoFlags(ZFlag(i | int(f))); }
    constexpr inline ZUrlTwoFlags operator|(ZFlags<E2> f) const noexcept { return ZUrlTwoFlags(ZFlag(i | int(f))); }
    constexpr inline ZUrlTwoFlags operator&(int mask) const noexcept { return ZUrlTwoFlags(ZFlag(i & mask)); }
    constexpr inline ZUrlTwoFlags operator&(E1 f) const noexcept { return ZUrlTwoFlags(ZFlag(i & int(f))); }
    constexpr inline ZUrlTwoFlags operator&(E2 f) const noexcept { return ZUrlTwoFlags(ZFlag(i & int(f))); }
    constexpr inline ZUrlTwoFlags operator&(ZUrlTwoFlags f) const noexcept { return ZUrlTwoFlags(ZFlag(i & f.i)); }
    constexpr inline ZUrlTwoFlags operator^(ZUrlTwoFlags f) const noexcept { return ZUrlTwoFlags(ZFlag(i ^ f.i)); }
    constexpr inline ZUrlTwoFlags operator~() const noexcept { return ZUrlTwoFlags(ZFlag(~i)); }

    // A composite option counts only when all of its bits are given.
    constexpr inline bool testFlag(E1 f) const noexcept
    { return (i & int(f)) == int(f) && (int(f) != 0 || i == int(f)); }
    constexpr inline bool testFlag(E2 f) const noexcept
    { return (i & int(f)) == int(f) && (int(f) != 0 || i == int(f)); }
    // Any bit of a composite option.
    constexpr inline bool testAnyFlag(E1 f) const noexcept { return (i & int(f)) != 0; }
    constexpr inline bool testAnyFlag(E2 f) const noexcept { return (i & int(f)) != 0; }

    constexpr inline ZFlags<E2> componentOptions() const noexcept { return ZFlags<E2>(ZFlag(i & 0xFFF00000)); }
};

// A URL split into scheme, user info, host, port, path, query and fragment. Implicitly
// shared; the empty URL allocates nothing.
class Z_CORE_EXPORT ZUrl
{
public:
    enum ParsingMode {
        LenientMode = 0,
        ValidatingMode = 1,
        DecodedMode = 2
    };

    enum UrlFormattingOption {
        OmitNothing = 0x0,
        OmitScheme = 0x1,
        OmitPassword = 0x2,
        OmitUserInfo = OmitPassword | 0x4,
        OmitPort = 0x8,
        OmitAuthority = OmitUserInfo | OmitPort | 0x10,
        OmitPath = 0x20,
        OmitQuery = 0x40,
        OmitFragment = 0x80,
        LocalFileAsPath = 0x200,
        DropTrailingSlashes = 0x400,
        OmitFileName = 0x800,
        CleanPathSegments = 0x1000
    };

    enum ComponentFormattingOption {
        ReadableDecoded = 0x000000,
        SpacesAsPercent = 0x100000,
        UnicodeAsPercent = 0x200000,
        DelimitersAsPercent = 0xC00000,
        ReservedAsPercent = 0x1000000,
        ReservedDecoded = 0x2000000,
        FullyEncoded = SpacesAsPercent | UnicodeAsPercent | DelimitersAsPercent | ReservedAsPercent,
        FullyDecoded = FullyEncoded | ReservedDecoded | 0x4000000
    };

    typedef ZFlags<ComponentFormattingOption> ComponentFormattingOptions;
    typedef ZUrlTwoFlags<UrlFormattingOption, ComponentFormattingOption> FormattingOptions;

    ZUrl();
    ZUrl(const ZUrl &copy);
    ZUrl(ZUrl &&other) noexcept : d(nullptr) { swap(other); }
    ZUrl(const ZString &url, ParsingMode mode = LenientMode);
    ~ZUrl();

    ZUrl &operator=(const ZUrl &copy);
    ZUrl &operator=(ZUrl &&other) noexcept { swap(other); return *this; }
    ZUrl &operator=(const ZString &url);
    void swap(ZUrl &other) noexcept { ZUrlPrivate *t = d; d = other.d; other.d = t; }

    void setUrl(const ZString &url, ParsingMode mode = LenientMode);
    ZString url(FormattingOptions options = FormattingOptions()) const;
    ZString toString(FormattingOptions options = FormattingOptions()) const;
    ZString toDisplayString(FormattingOptions options = FormattingOptions()) const;
    ZUrl adjusted(FormattingOptions options) const;

    ZByteArray toEncoded(FormattingOptions options = FormattingOptions()) const;
    static ZUrl fromEncoded(const ZByteArray &url, ParsingMode mode = LenientMode);

    static ZUrl fromUserInput(const ZString &userInput);

    bool isValid() const;
    ZString errorString() const;

    bool isEmpty() const;
    void clear();

    void setScheme(const ZString &scheme);
    ZString scheme() const;

    void setAuthority(const ZString &authority, ParsingMode mode = LenientMode);
    ZString authority(ComponentFormattingOptions options = ReadableDecoded) const;

    void setUserInfo(const ZString &userInfo, ParsingMode mode = LenientMode);
    ZString userInfo(ComponentFormattingOptions options = ReadableDecoded) const;

    void setUserName(const ZString &userName, ParsingMode mode = LenientMode);
    ZString userName(ComponentFormattingOptions options = ReadableDecoded) const;

    void setPassword(const ZString &password, ParsingMode mode = LenientMode);
    ZString password(ComponentFormattingOptions options = ReadableDecoded) const;

    void setHost(const ZString &host, ParsingMode mode = LenientMode);
    ZString host(ComponentFormattingOptions options = ReadableDecoded) const;
    ZString topLevelDomain(ComponentFormattingOptions options = ReadableDecoded) const;

    void setPort(int port);
    int port(int defaultPort = -1) const;

    void setPath(const ZString &path, ParsingMode mode = LenientMode);
    ZString path(ComponentFormattingOptions options = ReadableDecoded) const;
    ZString fileName(ComponentFormattingOptions options = ReadableDecoded) const;

    bool hasQuery() const;
    void setQuery(const ZString &query, ParsingMode mode = LenientMode);
    void setQuery(const ZUrlQuery &query);
    ZString query(ComponentFormattingOptions options = ReadableDecoded) const;

    bool hasFragment() const;
    ZString fragment(ComponentFormattingOptions options = ReadableDecoded) const;
    void setFragment(const ZString &fragment, ParsingMode mode = LenientMode);

    ZUrl resolved(const ZUrl &relative) const;

    bool isRelative() const;
    bool isParentOf(const ZUrl &url) const;

    bool isLocalFile() const;
    static ZUrl fromLocalFile(const ZString &localfile);
    ZString toLocalFile() const;

    void detach();
    bool isDetached() const;

    bool operator<(const ZUrl &url) const;
    bool operator==(const ZUrl &url) const;
    bool operator!=(const ZUrl &url) const;

    bool matches(const ZUrl &url, FormattingOptions options) const;

    static ZString fromPercentEncoding(const ZByteArray &);
    static ZByteArray toPercentEncoding(const ZString &,
                                        const ZByteArray &exclude = ZByteArray(),
                                        const ZByteArray &include = ZByteArray());

    static ZString fromAce(const ZByteArray &);
    static ZByteArray toAce(const ZString &);
    static ZStringList idnWhitelist();
    static void setIdnWhitelist(const ZStringList &);
    static ZByteArray toPunycode(const ZString &);
    static ZString fromPunycode(const ZByteArray &);

    static ZStringList toStringList(const ZList<ZUrl> &uris, FormattingOptions options = FormattingOptions());
    static ZList<ZUrl> fromStringList(const ZStringList &uris, ParsingMode mode = LenientMode);

    // Byte-array forms kept for older callers.
    void setEncodedUrl(const ZByteArray &url, ParsingMode mode = LenientMode);

    ZByteArray encodedUserName() const;
    void setEncodedUserName(const ZByteArray &userName);

    ZByteArray encodedPassword() const;
    void setEncodedPassword(const ZByteArray &password);

    ZByteArray encodedHost() const;
    void setEncodedHost(const ZByteArray &host);

    ZByteArray encodedPath() const;
    void setEncodedPath(const ZByteArray &path);

    ZByteArray encodedQuery() const;
    void setEncodedQuery(const ZByteArray &query);

    ZByteArray encodedFragment() const;
    void setEncodedFragment(const ZByteArray &fragment);

    // Query items, kept for older callers; each works through a ZUrlQuery of this URL.
    void setQueryItems(const ZList<std::pair<ZString, ZString> > &query);
    void addQueryItem(const ZString &key, const ZString &value);
    ZList<std::pair<ZString, ZString> > queryItems() const;
    bool hasQueryItem(const ZString &key) const;
    ZString queryItemValue(const ZString &key) const;
    ZStringList allQueryItemValues(const ZString &key) const;
    void removeQueryItem(const ZString &key);
    void removeAllQueryItems(const ZString &key);

    void setEncodedQueryItems(const ZList<std::pair<ZByteArray, ZByteArray> > &query);
    void addEncodedQueryItem(const ZByteArray &key, const ZByteArray &value);
    ZList<std::pair<ZByteArray, ZByteArray> > encodedQueryItems() const;
    bool hasEncodedQueryItem(const ZByteArray &key) const;
    ZByteArray encodedQueryItemValue(const ZByteArray &key) const;
    ZList<ZByteArray> allEncodedQueryItemValues(const ZByteArray &key) const;
    void removeEncodedQueryItem(const ZByteArray &key);
    void removeAllEncodedQueryItems(const ZByteArray &key);

    static ZString fromEncodedComponent_helper(const ZByteArray &ba);
    static ZByteArray toLatin1_helper(const ZString &string);

    typedef ZUrlPrivate *DataPtr;
    inline DataPtr &data_ptr() { return d; }

private:
    ZUrlPrivate *d;
    friend class ZUrlQuery;
    friend Z_CORE_EXPORT uint zHash(const ZUrl &url, uint seed) noexcept;
};

Z_DECLARE_TYPEINFO(ZUrl, Z_RELOCATABLE_TYPE);
Z_DECLARE_OPERATORS_FOR_FLAGS(ZUrl::ComponentFormattingOptions)

constexpr inline ZUrl::FormattingOptions operator|(ZUrl::UrlFormattingOption f1, ZUrl::UrlFormattingOption f2) noexcept
{ return ZUrl::FormattingOptions(f1) | f2; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::UrlFormattingOption f1, ZUrl::FormattingOptions f2) noexcept
{ return f2 | f1; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::ComponentFormattingOption f1, ZUrl::FormattingOptions f2) noexcept
{ return f2 | f1; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::UrlFormattingOption f1, ZUrl::ComponentFormattingOption f2) noexcept
{ return ZUrl::FormattingOptions(f1) | f2; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::ComponentFormattingOption f1, ZUrl::UrlFormattingOption f2) noexcept
{ return ZUrl::FormattingOptions(f1) | f2; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::UrlFormattingOption f1, ZUrl::ComponentFormattingOptions f2) noexcept
{ return ZUrl::FormattingOptions(f1) | f2; }
constexpr inline ZUrl::FormattingOptions operator|(ZUrl::ComponentFormattingOptions f1, ZUrl::UrlFormattingOption f2) noexcept
{ return ZUrl::FormattingOptions(f1) | f2; }

Z_CORE_EXPORT uint zHash(const ZUrl &url, uint seed = 0) noexcept;

Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZUrl &url);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZUrl &url);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZUrl &url);

#endif // ZURL_H
