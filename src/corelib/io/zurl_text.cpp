// ZUrl text forms: the whole URL, each component under formatting options, and the
// byte-array members kept for older callers.
//
// Which delimiters a component writes encoded depends on where it is written: alone, inside
// the user info, inside the authority, or inside the whole URL. Each context has its own
// modification list below; the lists of one family are suffixes of each other.

#include "corelib/io/zurl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdir_p.h"
#include "corelib/io/zurlrecode_p.h"

#include <cstring>
#include <limits>

namespace {

constexpr ushort encode(char c) { return ushort(0x200 | uchar(c)); }
constexpr ushort decode(char c) { return ushort(uchar(c)); }

const ushort userNameInUserInfo[] = {
    encode(':'), decode('@'), decode(']'), decode('['), decode('/'), decode('?'), decode('#'),
    decode('"'), decode('<'), decode('>'), decode('^'), decode('\\'), decode('|'), decode('{'),
    decode('}'), 0
};
const ushort *const passwordInUserInfo = userNameInUserInfo + 1;

const ushort userNameInAuthority[] = {
    encode(':'), encode('@'), encode(']'), encode('['), decode('/'), decode('?'), decode('#'),
    decode('"'), decode('<'), decode('>'), decode('^'), decode('\\'), decode('|'), decode('{'),
    decode('}'), 0
};
const ushort *const passwordInAuthority = userNameInAuthority + 1;

const ushort userNameInUrl[] = {
    encode(':'), encode('@'), encode(']'), encode('['), encode('/'), encode('?'), encode('#'), 0
};
const ushort *const passwordInUrl = userNameInUrl + 1;
const ushort *const pathInUrl = userNameInUrl + 5;
const ushort *const queryInUrl = userNameInUrl + 6;
const ushort *const fragmentInUrl = userNameInUrl + 6;

const int componentBits = int(0xFFF00000u);

inline bool delimitersAsPercent(ZUrl::FormattingOptions options)
{
    return options.testAnyFlag(ZUrl::DelimitersAsPercent);
}

inline void recodeInto(ZString &appendTo, const ZString &value, ZUrl::FormattingOptions options,
                       const ushort *actions)
{
    if (!zo_percentRecode(appendTo, value.constBegin(), value.constEnd(), int(options) & componentBits, actions))
        appendTo += value;
}

void appendComponentOutput(ZString &appendTo, const ZString &value, ZUrl::FormattingOptions options,
                           const ushort *actions)
{
    if (int(options) == 0) {
        appendTo += value;
        return;
    }
    recodeInto(appendTo, value, options, actions);
}

// Whether value holds only units that no recoding changes when the component options are
// ReservedAsPercent alone (the whole URL's default) and the list is one of the whole-URL
// ones, which encode only '?' and '#': letters, digits and "-._~!$&'()*+,;=:@/". Such a
// component is copied without a call to the recoder.
bool isPlainUrlText(const ZString &value, ZUrl::FormattingOptions options)
{
    constexpr zuint64 punctuation = (zuint64(1) << '-') | (zuint64(1) << '.') | (zuint64(1) << '!')
            | (zuint64(1) << '$') | (zuint64(1) << '&') | (zuint64(1) << '\'') | (zuint64(1) << '(')
            | (zuint64(1) << ')') | (zuint64(1) << '*') | (zuint64(1) << '+') | (zuint64(1) << ',')
            | (zuint64(1) << ';') | (zuint64(1) << '=') | (zuint64(1) << ':') | (zuint64(1) << '/')
            | (zuint64(0x3ff) << '0');
    constexpr zuint64 letters = (zuint64(0x3ffffff) << ('A' - 64)) | (zuint64(0x3ffffff) << ('a' - 64))
            | (zuint64(1) << ('_' - 64)) | (zuint64(1) << ('~' - 64)) | (zuint64(1) << ('@' - 64));
    if ((int(options) & componentBits) != ZUrl::ReservedAsPercent)
        return false;
    const ushort *p = reinterpret_cast<const ushort *>(value.constData());
    const ushort *const end = p + value.size();
    for (; p != end; ++p) {
        const uint c = *p;
        if (c >= 0x80 || !((((c & 64) ? letters : punctuation) >> (c & 63)) & 1))
            return false;
    }
    return true;
}

// A component written into the whole URL; actions is one of the whole-URL lists.
void appendUrlComponent(ZString &appendTo, const ZString &value, ZUrl::FormattingOptions options,
                        const ushort *actions)
{
    if (isPlainUrlText(value, options))
        appendTo += value;
    else
        appendComponentOutput(appendTo, value, options, actions);
}

// ASCII units, as bits over U+0000 to U+007F.
struct UnitSet
{
    zuint64 bits[2];

    bool contains(uint c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

// Per component, the ASCII units that its stored form or toString() without options writes
// differently. Each unit is recoded on its own under both, so the sets follow the recoder
// exactly; '%' is in all of them (alone it is malformed), so escapes are always left to the
// recoder. Neither form encodes units from U+0080.
struct UrlFormUnits
{
    UnitSet userName, password, path, query, fragment;
};

UnitSet changedUnits(const ushort *storedActions, const ushort *urlActions)
{
    UnitSet set = {{0, 0}};
    for (ushort c = 0; c < 0x80; ++c) {
        const ZChar unit(c);
        ZString changed;
        if (zo_percentRecode(changed, &unit, &unit + 1, 0, storedActions)
                || zo_percentRecode(changed, &unit, &unit + 1, ZUrl::ReservedAsPercent, urlActions))
            set.bits[c >> 6] |= zuint64(1) << (c & 63);
    }
    return set;
}

const UnitSet &urlFormUnits(ZUrlPrivate::Section section)
{
    static const UrlFormUnits units = {
        changedUnits(zo_userNameInIsolation, userNameInUrl),
        changedUnits(zo_passwordInIsolation, passwordInUrl),
        changedUnits(zo_pathInIsolation, pathInUrl),
        changedUnits(zo_queryInIsolation, queryInUrl),
        changedUnits(zo_fragmentInIsolation, nullptr)
    };
    switch (section) {
    case ZUrlPrivate::UserName:
        return units.userName;
    case ZUrlPrivate::Password:
        return units.password;
    case ZUrlPrivate::Path:
        return units.path;
    case ZUrlPrivate::Query:
        return units.query;
    default:
        Z_ASSERT(section == ZUrlPrivate::Fragment);
        return units.fragment;
    }
}

// The list toString() without options recodes section with.
const ushort *urlActions(ZUrlPrivate::Section section)
{
    switch (section) {
    case ZUrlPrivate::UserName:
        return userNameInUrl;
    case ZUrlPrivate::Password:
        return passwordInUrl;
    case ZUrlPrivate::Path:
        return pathInUrl;
    case ZUrlPrivate::Query:
        return queryInUrl;
    default:
        return nullptr;
    }
}

inline ushort *writeUnits(ushort *out, const ZString &text)
{
    const int size = text.size();
    if (size)
        std::memcpy(out, text.constData(), size_t(size) * sizeof(ushort));
    return out + size;
}

} // namespace

// ---- URL form of the stored components ----

bool ZUrlPrivate::isUrlFormText(Section section, const ZChar *begin, const ZChar *end)
{
    const UnitSet &units = urlFormUnits(section);
    const zuint64 low = units.bits[0];
    const zuint64 high = units.bits[1];
    const ushort *p = reinterpret_cast<const ushort *>(begin);
    const ushort *const last = reinterpret_cast<const ushort *>(end);
    for (; p != last; ++p) {
        const uint c = *p;
        if (c < 0x80 && (((c & 64 ? high : low) >> (c & 63)) & 1))
            return false;
    }
    return true;
}

void ZUrlPrivate::noteUrlForm(Section section)
{
    const ZString *text;
    switch (section) {
    case UserName:
        text = &userName;
        break;
    case Password:
        text = &password;
        break;
    case Path:
        text = &path;
        break;
    case Query:
        text = &query;
        break;
    default:
        Z_ASSERT(section == Fragment);
        text = &fragment;
        break;
    }
    bool asStored = isUrlFormText(section, text->constBegin(), text->constEnd());
    if (!asStored) {
        // Escapes and units the stored form keeps but the URL writes need the recoder itself.
        ZString changed;
        asStored = !zo_percentRecode(changed, text->constBegin(), text->constEnd(), ZUrl::ReservedAsPercent,
                                     urlActions(section));
    }
    if (asStored)
        urlFormSections |= section;
    else
        urlFormSections &= uchar(~section);
}

bool ZUrlPrivate::writesComponentsAsStored() const
{
    uchar written = presentSections & (UserInfo | Query | Fragment);
    // The user name is written whenever the user info is, even when only a password is set.
    if (written & UserInfo)
        written |= UserName;
    if (!path.isEmpty())
        written |= Path;
    return (urlFormSections & written) == written;
}

// The text toString() writes without options, for a URL whose written components are all in
// their URL form: the length is known first, so the text is written into one allocation.
ZString ZUrlPrivate::storedFormUrl() const
{
    const bool withScheme = hasScheme();
    const bool withAuthority = hasAuthority();
    const bool withUserInfo = withAuthority && (presentSections & UserInfo);
    const bool withAt = withAuthority && (hasUserName() || hasPassword());
    // A local file always has three slashes before an absolute path.
    const bool localSlashes = !withAuthority && isLocalFile() && path.startsWith(ZLatin1Char('/'));

    ushort portDigits[6];
    int portFirst = 6;
    if (withAuthority && port != -1) {
        uint value = uint(port);
        do {
            portDigits[--portFirst] = ushort('0' + value % 10);
            value /= 10;
        } while (value);
        portDigits[--portFirst] = ':';
    }

    zint64 length = zint64(path.size()) + (6 - portFirst);
    if (withScheme)
        length += scheme.size() + 1;
    if (withAuthority || localSlashes)
        length += 2;
    if (withUserInfo) {
        length += userName.size();
        if (hasPassword())
            length += 1 + password.size();
    }
    if (withAt)
        length += 1;
    if (withAuthority)
        length += host.size();
    if (hasQuery())
        length += 1 + query.size();
    if (hasFragment())
        length += 1 + fragment.size();
    if (length >= std::numeric_limits<int>::max())
        zBadAlloc();

    ZString url(int(length), Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(url.data());
    if (withScheme) {
        out = writeUnits(out, scheme);
        *out++ = ':';
    }
    if (withAuthority || localSlashes) {
        *out++ = '/';
        *out++ = '/';
    }
    if (withUserInfo) {
        out = writeUnits(out, userName);
        if (hasPassword()) {
            *out++ = ':';
            out = writeUnits(out, password);
        }
    }
    if (withAt)
        *out++ = '@';
    if (withAuthority)
        out = writeUnits(out, host);
    for (int i = portFirst; i < 6; ++i)
        *out++ = portDigits[i];
    out = writeUnits(out, path);
    if (hasQuery()) {
        *out++ = '?';
        out = writeUnits(out, query);
    }
    if (hasFragment()) {
        *out++ = '#';
        out = writeUnits(out, fragment);
    }
    Z_ASSERT(out == reinterpret_cast<ushort *>(url.data()) + url.size());
    return url;
}

// ---- private writers ----

void ZUrlPrivate::appendUserName(ZString &appendTo, Options options) const
{
    appendComponentOutput(appendTo, userName, options,
                          delimitersAsPercent(options) ? userNameInUrl : zo_userNameInIsolation);
}

void ZUrlPrivate::appendPassword(ZString &appendTo, Options options) const
{
    appendComponentOutput(appendTo, password, options,
                          delimitersAsPercent(options) ? passwordInUrl : zo_passwordInIsolation);
}

void ZUrlPrivate::appendUserInfo(ZString &appendTo, Options options, Section appendingTo) const
{
    if (!(presentSections & UserInfo))
        return;

    const ushort *userNameActions;
    const ushort *passwordActions;
    if (delimitersAsPercent(options)) {
        userNameActions = userNameInUrl;
        passwordActions = passwordInUrl;
    } else {
        switch (appendingTo) {
        case UserInfo:
            userNameActions = userNameInUserInfo;
            passwordActions = passwordInUserInfo;
            break;
        case Authority:
            userNameActions = userNameInAuthority;
            passwordActions = passwordInAuthority;
            break;
        default:
            Z_ASSERT(appendingTo == FullUrl);
            userNameActions = userNameInUrl;
            passwordActions = passwordInUrl;
            break;
        }
    }

    recodeInto(appendTo, userName, options, userNameActions);
    if (options.testFlag(ZUrl::OmitPassword) || !hasPassword())
        return;
    appendTo += ZLatin1Char(':');
    recodeInto(appendTo, password, options, passwordActions);
}

void ZUrlPrivate::appendAuthority(ZString &appendTo, Options options, Section appendingTo) const
{
    if (!options.testFlag(ZUrl::OmitUserInfo)) {
        appendUserInfo(appendTo, options, appendingTo);
        if (hasUserName() || (hasPassword() && !options.testFlag(ZUrl::OmitPassword)))
            appendTo += ZLatin1Char('@');
    }
    appendHost(appendTo, options);
    if (!options.testFlag(ZUrl::OmitPort) && port != -1) {
        // Written digit by digit: a number string would be one more allocation per URL.
        ZChar digits[6];
        int first = 6;
        uint value = uint(port);
        do {
            digits[--first] = ZChar(ushort('0' + value % 10));
            value /= 10;
        } while (value);
        digits[--first] = ZLatin1Char(':');
        appendTo.append(digits + first, 6 - first);
    }
}

void ZUrlPrivate::appendPath(ZString &appendTo, Options options, Section appendingTo) const
{
    const bool inUrl = appendingTo == FullUrl || delimitersAsPercent(options);
    const ushort *actions = inUrl ? pathInUrl : zo_pathInIsolation;
    // A copy costs two atomic reference counts; only the path options need one.
    if (!(options & (ZUrl::CleanPathSegments | ZUrl::OmitFileName | ZUrl::DropTrailingSlashes))) {
        if (inUrl)
            appendUrlComponent(appendTo, path, options, actions);
        else
            appendComponentOutput(appendTo, path, options, actions);
        return;
    }
    ZString thePath = path;
    if (options.testFlag(ZUrl::CleanPathSegments))
        thePath = normalizeSegments(path);
    if (options.testFlag(ZUrl::OmitFileName)) {
        const int slash = thePath.lastIndexOf(ZLatin1Char('/'));
        if (slash == -1)
            return;
        thePath.truncate(slash + 1);
    }
    if (options.testFlag(ZUrl::DropTrailingSlashes)) {
        while (thePath.size() > 1 && thePath.endsWith(ZLatin1Char('/')))
            thePath.chop(1);
    }
    appendComponentOutput(appendTo, thePath, options, actions);
}

void ZUrlPrivate::appendQuery(ZString &appendTo, Options options, Section appendingTo) const
{
    if (appendingTo == FullUrl || delimitersAsPercent(options))
        appendUrlComponent(appendTo, query, options, queryInUrl);
    else
        appendComponentOutput(appendTo, query, options, zo_queryInIsolation);
}

void ZUrlPrivate::appendFragment(ZString &appendTo, Options options, Section appendingTo) const
{
    const ushort *actions;
    if (delimitersAsPercent(options))
        actions = fragmentInUrl;
    else if (appendingTo == FullUrl)
        actions = nullptr;
    else
        actions = zo_fragmentInIsolation;
    if (actions != zo_fragmentInIsolation)
        appendUrlComponent(appendTo, fragment, options, actions);
    else
        appendComponentOutput(appendTo, fragment, options, actions);
}

// ---- whole URL ----

ZString ZUrl::url(FormattingOptions options) const
{
    return toString(options);
}

ZString ZUrl::toString(FormattingOptions options) const
{
    ZString url;
    if (!isValid())
        return url;

    // The usual call: each component's stored text is its output unless it was noted otherwise.
    if (int(options) == 0 && d->writesComponentsAsStored())
        return d->storedFormUrl();

    if (int(options) == FullyDecoded) {
        zWarning("ZUrl: ZUrl::FullyDecoded is not permitted when reconstructing the full URL");
        options = FormattingOptions();
    }

    if (options.testFlag(LocalFileAsPath) && !options.testFlag(OmitPath)
            && (!d->hasQuery() || options.testFlag(OmitQuery))
            && (!d->hasFragment() || options.testFlag(OmitFragment))
            && d->isLocalFile()) {
        d->appendPath(url, options, ZUrlPrivate::Path);
        return url;
    }

    if (options.testFlag(ReservedDecoded))
        options &= ~int(ReservedAsPercent);
    else
        options |= ReservedAsPercent;

    // One allocation for the usual case, where nothing grows when recoded.
    url.reserve(d->scheme.size() + d->userName.size() + d->password.size() + d->host.size()
                + d->path.size() + d->query.size() + d->fragment.size() + 16);

    if (!options.testFlag(OmitScheme) && d->hasScheme()) {
        url += d->scheme;
        url += ZLatin1Char(':');
    }

    if (!options.testFlag(OmitAuthority) && d->hasAuthority()) {
        url += ZLatin1String("//");
        d->appendAuthority(url, options, ZUrlPrivate::FullUrl);
    } else if (d->isLocalFile() && d->path.startsWith(ZLatin1Char('/'))) {
        // A local file always has three slashes before an absolute path.
        url += ZLatin1String("//");
    }

    if (!options.testFlag(OmitPath))
        d->appendPath(url, options, ZUrlPrivate::FullUrl);

    if (!options.testFlag(OmitQuery) && d->hasQuery()) {
        url += ZLatin1Char('?');
        d->appendQuery(url, options, ZUrlPrivate::FullUrl);
    }
    if (!options.testFlag(OmitFragment) && d->hasFragment()) {
        url += ZLatin1Char('#');
        d->appendFragment(url, options, ZUrlPrivate::FullUrl);
    }
    return url;
}

ZString ZUrl::toDisplayString(FormattingOptions options) const
{
    return toString(options | OmitPassword);
}

ZUrl ZUrl::adjusted(FormattingOptions options) const
{
    if (!isValid())
        return ZUrl();

    ZUrl that = *this;
    if (options.testFlag(OmitScheme))
        that.setScheme(ZString());
    if (options.testFlag(OmitAuthority)) {
        that.setAuthority(ZString());
    } else {
        if (options.testFlag(OmitUserInfo))
            that.setUserInfo(ZString());
        else if (options.testFlag(OmitPassword))
            that.setPassword(ZString());
        if (options.testFlag(OmitPort))
            that.setPort(-1);
    }
    if (options.testFlag(OmitQuery))
        that.setQuery(ZString());
    if (options.testFlag(OmitFragment))
        that.setFragment(ZString());
    if (options.testFlag(OmitPath)) {
        that.setPath(ZString());
    } else if (int(options) & (DropTrailingSlashes | OmitFileName | CleanPathSegments)) {
        that.detach();
        ZString path;
        d->appendPath(path, options | FullyEncoded, ZUrlPrivate::Path);
        that.d->path = path;
        that.d->noteUrlForm(ZUrlPrivate::Path);
    }
    return that;
}

ZByteArray ZUrl::toEncoded(FormattingOptions options) const
{
    options &= ~int(FullyDecoded);
    return toString(options | FullyEncoded).toLatin1();
}

ZUrl ZUrl::fromEncoded(const ZByteArray &input, ParsingMode mode)
{
    return ZUrl(ZString::fromUtf8(input.constData(), input.size()), mode);
}

// ---- components ----

ZString ZUrl::userInfo(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    if (int(options) == FullyDecoded) {
        zWarning("ZUrl::userInfo(): ZUrl::FullyDecoded is not permitted in this function");
        return ZString();
    }
    ZString result;
    d->appendUserInfo(result, FormattingOptions(options), ZUrlPrivate::UserInfo);
    return result;
}

ZString ZUrl::authority(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    if (int(options) == FullyDecoded) {
        zWarning("ZUrl::authority(): ZUrl::FullyDecoded is not permitted in this function");
        return ZString();
    }
    ZString result;
    d->appendAuthority(result, FormattingOptions(options), ZUrlPrivate::Authority);
    return result;
}

ZString ZUrl::userName(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendUserName(result, FormattingOptions(options));
    return result;
}

ZString ZUrl::password(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendPassword(result, FormattingOptions(options));
    return result;
}

ZString ZUrl::path(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendPath(result, FormattingOptions(options), ZUrlPrivate::Path);
    return result;
}

ZString ZUrl::fileName(ComponentFormattingOptions options) const
{
    const ZString ourPath = path(options);
    const int slash = ourPath.lastIndexOf(ZLatin1Char('/'));
    if (slash == -1)
        return ourPath;
    return ourPath.mid(slash + 1);
}

ZString ZUrl::query(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendQuery(result, FormattingOptions(options), ZUrlPrivate::Query);
    if (d->hasQuery() && result.isNull())
        result = ZString(ZLatin1String(""));
    return result;
}

ZString ZUrl::fragment(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendFragment(result, FormattingOptions(options), ZUrlPrivate::Fragment);
    if (d->hasFragment() && result.isNull())
        result = ZString(ZLatin1String(""));
    return result;
}

// ---- percent-encoding helpers and byte-array members ----

ZByteArray ZUrl::toPercentEncoding(const ZString &input, const ZByteArray &exclude, const ZByteArray &include)
{
    return input.toUtf8().toPercentEncoding(exclude, include, '%');
}

ZString ZUrl::fromPercentEncoding(const ZByteArray &input)
{
    const ZByteArray decoded = ZByteArray::fromPercentEncoding(input, '%');
    return ZString::fromUtf8(decoded.constData(), decoded.size());
}

ZString ZUrl::fromEncodedComponent_helper(const ZByteArray &ba)
{
    return zo_percentRecodeBytes(ba);
}

ZByteArray ZUrl::toLatin1_helper(const ZString &string)
{
    if (string.isEmpty())
        return string.isNull() ? ZByteArray() : ZByteArray("", 0);
    return string.toLatin1();
}

void ZUrl::setEncodedUrl(const ZByteArray &url, ParsingMode mode)
{
    setUrl(fromEncodedComponent_helper(url), mode);
}

ZByteArray ZUrl::encodedUserName() const
{
    return userName(FullyEncoded).toLatin1();
}

ZByteArray ZUrl::encodedPassword() const
{
    return password(FullyEncoded).toLatin1();
}

ZByteArray ZUrl::encodedHost() const
{
    return host(FullyEncoded).toLatin1();
}

ZByteArray ZUrl::encodedPath() const
{
    return path(FullyEncoded).toLatin1();
}

ZByteArray ZUrl::encodedQuery() const
{
    return toLatin1_helper(query(FullyEncoded));
}

ZByteArray ZUrl::encodedFragment() const
{
    return toLatin1_helper(fragment(FullyEncoded));
}

// The encoded setters read their percent escapes: decoded mode would store "%41" as the
// three characters and break the round trip with the encoded getters.
void ZUrl::setEncodedUserName(const ZByteArray &value)
{
    setUserName(fromEncodedComponent_helper(value), LenientMode);
}

void ZUrl::setEncodedPassword(const ZByteArray &value)
{
    setPassword(fromEncodedComponent_helper(value), LenientMode);
}

void ZUrl::setEncodedHost(const ZByteArray &value)
{
    setHost(fromEncodedComponent_helper(value), LenientMode);
}

void ZUrl::setEncodedPath(const ZByteArray &value)
{
    setPath(fromEncodedComponent_helper(value), LenientMode);
}

void ZUrl::setEncodedQuery(const ZByteArray &value)
{
    setQuery(fromEncodedComponent_helper(value), LenientMode);
}

void ZUrl::setEncodedFragment(const ZByteArray &value)
{
    setFragment(fromEncodedComponent_helper(value), LenientMode);
}
