// ZUrl: data model, parser, component setters and error texts.
//
//  1. Parsing finds every delimiter in one left-to-right scan that stops at the first '#'.
//  2. Components are stored through the recoder with option 0 and the component's
//     "alone" list, so a text that needs no change is kept as a plain substring; a text
//     without any unit the recoder would look at is found by one scan and skips it.
//  3. Every public setter drops the error record first: the record describes the
//     latest operation only, and its first error wins.

#include "corelib/io/zurl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdir_p.h"
#include "corelib/io/zurlrecode_p.h"

#include <cstddef>

// Decode-only lists used when storing a component and when writing it on its own;
// each later list is a suffix of the user-name list.
const ushort zo_userNameInIsolation[] = {
    ':', '@', ']', '[', '/', '?', '#', '"', '<', '>', '^', '\\', '|', '{', '}', 0
};
const ushort *const zo_passwordInIsolation = zo_userNameInIsolation + 1;
const ushort *const zo_pathInIsolation = zo_userNameInIsolation + 5;
const ushort *const zo_queryInIsolation = zo_userNameInIsolation + 6;
const ushort *const zo_fragmentInIsolation = zo_userNameInIsolation + 7;

namespace {

// The schemes most URLs use, as static strings: storing one takes a reference instead of
// an allocation and a copy per URL.
struct StaticScheme
{
    ZStringData header;
    ushort units[6];
};

const StaticScheme httpScheme = {
    { { Z_REFCOUNT_INITIALIZE_STATIC, 4, 0, 0, zptrdiff(sizeof(ZStringData)) } }, { 'h', 't', 't', 'p', 0, 0 }
};
const StaticScheme httpsScheme = {
    { { Z_REFCOUNT_INITIALIZE_STATIC, 5, 0, 0, zptrdiff(sizeof(ZStringData)) } }, { 'h', 't', 't', 'p', 's', 0 }
};
static_assert(offsetof(StaticScheme, units) == sizeof(ZStringData), "units follow the header");

// value[0, len) in lower case, or a null string when it is not a common scheme.
ZString commonScheme(const ushort *value, int len)
{
    const StaticScheme *scheme = len == 4 ? &httpScheme : len == 5 ? &httpsScheme : nullptr;
    if (!scheme)
        return ZString();
    for (int i = 0; i < len; ++i) {
        if (value[i] != scheme->units[i])
            return ZString();
    }
    return ZString(ZStringDataPtr{const_cast<ZStringData *>(&scheme->header)});
}

ZString escapePercentSigns(const ZString &input)
{
    ZString output = input;
    output.replace(ZLatin1Char('%'), ZLatin1String("%25"));
    return output;
}

// Index of c in [from, end) of text, or -1. The searches of the string class run on to the
// end of the URL, which costs a scan of the rest for every delimiter that is absent.
int indexIn(const ZString &text, ushort c, int from, int end)
{
    const ushort *data = reinterpret_cast<const ushort *>(text.constData());
    for (int i = from; i < end; ++i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}

int lastIndexIn(const ZString &text, ushort c, int from, int end)
{
    const ushort *data = reinterpret_cast<const ushort *>(text.constData());
    for (int i = end - 1; i >= from; --i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}

inline bool isHex(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

ZString errorMessage(ZUrlPrivate::ErrorCode errorCode, const ZString &errorSource, int errorPosition)
{
    ZChar c = (errorPosition >= 0 && errorPosition < errorSource.size())
            ? errorSource.at(errorPosition) : ZChar(ushort(0));

    switch (errorCode) {
    case ZUrlPrivate::NoError:
        Z_ASSERT_X(false, "ZUrl::errorString", "Impossible: ZUrl::errorString should have treated this condition");
        return ZString();
    case ZUrlPrivate::SchemeError:
        return ZString(ZLatin1String("Invalid scheme (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::UserNameError:
        return ZString(ZLatin1String("Invalid user name (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::PasswordError:
        return ZString(ZLatin1String("Invalid password (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::HostNameError:
        if (errorPosition >= 0)
            return ZString(ZLatin1String("Invalid hostname (character '%1' not permitted)")).arg(c);
        return ZString(ZLatin1String("Invalid hostname (contains invalid characters)"));
    case ZUrlPrivate::IPv6AddressError:
        return ZString(ZLatin1String("Invalid IPv6 address"));
    case ZUrlPrivate::IPv6CharacterError:
        return ZString(ZLatin1String("Invalid IPv6 address (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::IPvFutureError:
        return ZString(ZLatin1String("Invalid IPvFuture address (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::MissingBracketError:
        return ZString(ZLatin1String("Expected ']' to match '[' in hostname"));
    case ZUrlPrivate::PortError:
        return ZString(ZLatin1String("Invalid port or port number out of range"));
    case ZUrlPrivate::EmptyPortError:
        return ZString(ZLatin1String("Port field was empty"));
    case ZUrlPrivate::PathError:
        return ZString(ZLatin1String("Invalid path (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::QueryError:
        return ZString(ZLatin1String("Invalid query (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::FragmentError:
        return ZString(ZLatin1String("Invalid fragment (character '%1' not permitted)")).arg(c);
    case ZUrlPrivate::RelativePathWithAuthorityError:
        return ZString(ZLatin1String("Path component is relative and authority is present"));
    case ZUrlPrivate::ColonBeforeSlashError:
        return ZString(ZLatin1String("Relative URL's path component contains ':' before any '/'"));
    }
    Z_ASSERT_X(false, "ZUrl::errorString", "Cannot happen, unknown error");
    return ZString();
}

// Where the parser finds the password of an authority: after the first ':' of the
// text before the first '@'.
bool findAuthorityPassword(const ZString &auth, int from, int end, int *passwordFrom, int *passwordTo)
{
    const int at = indexIn(auth, '@', from, end);
    if (at == -1)
        return false;
    const int colon = indexIn(auth, ':', from, at);
    if (colon == -1)
        return false;
    *passwordFrom = colon + 1;
    *passwordTo = at;
    return true;
}

void appendComponentIfPresent(ZString &msg, bool present, const char *label, const ZString &component)
{
    if (!present)
        return;
    msg += ZLatin1String(label);
    msg += ZLatin1Char('"');
    msg += component;
    msg += ZLatin1String("\",");
}

} // namespace

// ---- ZUrlPrivate ----

ZUrlPrivate::ZUrlPrivate()
    : ref(1), port(-1), presentSections(0), flags(0), urlFormSections(0)
{
}

ZUrlPrivate::ZUrlPrivate(const ZUrlPrivate &copy)
    : ref(1), port(copy.port),
      scheme(copy.scheme), userName(copy.userName), password(copy.password), host(copy.host),
      path(copy.path), query(copy.query), fragment(copy.fragment),
      error(copy.cloneError()),
      presentSections(copy.presentSections), flags(copy.flags), urlFormSections(copy.urlFormSections)
{
}

ZUrlPrivate::~ZUrlPrivate() = default;

std::unique_ptr<ZUrlPrivate::Error> ZUrlPrivate::cloneError() const
{
    return error ? std::unique_ptr<Error>(new Error(*error)) : std::unique_ptr<Error>();
}

void ZUrlPrivate::clearError()
{
    error.reset();
}

void ZUrlPrivate::setError(ErrorCode errorCode, const ZString &source, int supplement)
{
    if (error)
        return;
    error.reset(new Error);
    error->code = errorCode;
    error->source = source;
    error->position = supplement;
}

void ZUrlPrivate::setErrorPasswordRange(const ZString &text, int from, int to)
{
    // A host error may quote its decoded copy instead; that text holds no user info.
    if (!error || error->source != text)
        return;
    error->passwordFrom = from;
    error->passwordTo = to;
}

ZUrlPrivate::ErrorCode ZUrlPrivate::validityError(ZString *source, int *position) const
{
    Z_ASSERT(!source == !position);
    if (error) {
        if (source) {
            *source = error->source;
            *position = error->position;
        }
        return error->code;
    }

    if (path.isEmpty() || path.at(0) == ZLatin1Char('/'))
        return NoError;

    if (presentSections & Host) {
        if (source) {
            *source = path;
            *position = 0;
        }
        return RelativePathWithAuthorityError;
    }
    if (presentSections & Scheme)
        return NoError;

    // Without a scheme a ':' before any '/' would read as one.
    for (int i = 0; i < path.size(); ++i) {
        const ushort c = path.at(i).unicode();
        if (c == '/')
            break;
        if (c == ':') {
            if (source) {
                *source = path;
                *position = i;
            }
            return ColonBeforeSlashError;
        }
    }
    return NoError;
}

bool ZUrlPrivate::validateComponent(Section section, const ZString &input, int begin, int end)
{
    Z_ASSERT(section != Authority && section != Hierarchy && section != FullUrl);
    const ushort *data = reinterpret_cast<const ushort *>(input.constData());
    for (int i = begin; i < end; ++i) {
        const ushort c = data[i];
        if (c >= 0x80)
            continue;
        bool bad = false;
        if (c == '%') {
            bad = end - i < 3 || !isHex(data[i + 1]) || !isHex(data[i + 2]);
        } else if (c <= 0x20 || c == 0x7f) {
            bad = true;
        } else {
            switch (c) {
            case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
                bad = true;
                break;
            case '/': case '?': case '#': case '[': case ']': case '@':
                bad = section == UserInfo || section == UserName || section == Password;
                break;
            case ':':
                bad = section == UserName || section == Password;
                break;
            default:
                break;
            }
        }
        if (!bad)
            continue;

        ErrorCode errorCode = ErrorCode(int(section) << 8);
        if (section == UserInfo) {
            const int colon = input.indexOf(ZLatin1Char(':'), begin);
            errorCode = (colon != -1 && colon < i) ? PasswordError : UserNameError;
        }
        setError(errorCode, input, i);
        return false;
    }
    return true;
}

bool ZUrlPrivate::setScheme(const ZString &value, int len, bool doSetError)
{
    scheme.clear();
    flags &= ~IsLocalFile;
    if (len == 0)
        return false;

    presentSections |= Scheme;

    int needsLowercasing = -1;
    const ushort *p = reinterpret_cast<const ushort *>(value.constData());
    for (int i = 0; i < len; ++i) {
        const ushort c = p[i];
        if (c >= 'a' && c <= 'z')
            continue;
        if (c >= 'A' && c <= 'Z') {
            needsLowercasing = i;
            continue;
        }
        if (i > 0 && c >= '0' && c <= '9')
            continue;
        if (c == '+' || c == '-' || c == '.')
            continue;

        if (doSetError)
            setError(SchemeError, value, i);
        return false;
    }

    if (needsLowercasing == -1)
        scheme = commonScheme(p, len);
    if (scheme.isNull())
        scheme = value.left(len);
    if (needsLowercasing != -1) {
        ZChar *s = scheme.data();
        for (int i = 0; i <= needsLowercasing; ++i) {
            const ushort c = s[i].unicode();
            if (c >= 'A' && c <= 'Z')
                s[i] = ZChar(ushort(c + 0x20));
        }
    }

    if (scheme == ZLatin1String("file"))
        flags |= IsLocalFile;
    return true;
}

void ZUrlPrivate::setAuthority(const ZString &auth, int from, int end, ZUrl::ParsingMode mode)
{
    presentSections &= ~Authority;
    presentSections |= Host;
    userName.clear();
    password.clear();
    // An empty authority must not keep the old host or port.
    host.clear();
    port = -1;
    if (from == end)
        return;

    int hostEnd = end;
    int colonIndex = -1;
    {
        const int at = indexIn(auth, '@', from, end);
        if (at != -1) {
            setUserInfo(auth, from, at);
            if (mode == ZUrl::ValidatingMode && !validateComponent(UserInfo, auth, from, at))
                goto error;
            from = at + 1;
        }

        colonIndex = lastIndexIn(auth, ':', from, end);
        if (colonIndex != -1 && from < end && auth.at(from) == ZLatin1Char('[')) {
            // The colons of an IP literal are no port separator.
            if (indexIn(auth, ']', from, colonIndex) == -1)
                colonIndex = -1;
        }

        if (colonIndex == end - 1) {
            setError(EmptyPortError, auth, end);
            port = -1;
        } else if (colonIndex != -1) {
            uint value = 0;
            bool ok = true;
            for (int i = colonIndex + 1; i < end; ++i) {
                const ushort c = auth.at(i).unicode();
                if (c < '0' || c > '9') {
                    ok = false;
                    break;
                }
                value = value * 10 + (c - '0');
                if (value > 65535) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                port = int(value);
            } else {
                setError(PortError, auth, colonIndex + 1);
                port = -1;
                if (mode == ZUrl::ValidatingMode)
                    goto error;
            }
        }
        if (colonIndex != -1)
            hostEnd = colonIndex;

        const bool hostOk = setHost(auth, from, hostEnd, mode);
        if (mode != ZUrl::ValidatingMode)
            return;
        if (hostOk && validateComponent(Host, auth, from, hostEnd))
            return;
        presentSections &= ~Authority;
    }

error:
    presentSections &= ~(UserName | Password | Port);
    userName.clear();
    password.clear();
    host.clear();
    port = -1;
}

void ZUrlPrivate::storeComponent(Section section, ZString &out, const ZString &value, int from, int end,
                                 const ushort *actions)
{
    const ZChar *data = value.constData();
    // Most components hold nothing to recode: one scan then settles both the stored form
    // and the URL form, and the recoder is not called at all.
    if (isUrlFormText(section, data + from, data + end)) {
        out = value.mid(from, end - from);
        urlFormSections |= section;
        return;
    }
    out.clear();
    if (!zo_percentRecode(out, data + from, data + end, 0, actions))
        out = value.mid(from, end - from);
    noteUrlForm(section);
}

void ZUrlPrivate::setUserInfo(const ZString &userInfo, int from, int end)
{
    int delimIndex = indexIn(userInfo, ':', from, end);
    if (delimIndex == -1)
        delimIndex = end;
    setUserName(userInfo, from, delimIndex);

    if (delimIndex == end) {
        password.clear();
        presentSections &= ~Password;
    } else {
        setPassword(userInfo, delimIndex + 1, end);
    }
}

void ZUrlPrivate::setUserName(const ZString &value, int from, int end)
{
    storeComponent(UserName, userName, value, from, end, zo_userNameInIsolation);
    presentSections |= UserName;
}

void ZUrlPrivate::setPassword(const ZString &value, int from, int end)
{
    storeComponent(Password, password, value, from, end, zo_passwordInIsolation);
    presentSections |= Password;
}

void ZUrlPrivate::setPath(const ZString &value, int from, int end)
{
    storeComponent(Path, path, value, from, end, zo_pathInIsolation);
}

void ZUrlPrivate::setQuery(const ZString &value, int from, int end)
{
    storeComponent(Query, query, value, from, end, zo_queryInIsolation);
    presentSections |= Query;
}

void ZUrlPrivate::setFragment(const ZString &value, int from, int end)
{
    storeComponent(Fragment, fragment, value, from, end, zo_fragmentInIsolation);
    presentSections |= Fragment;
}

void ZUrlPrivate::parse(const ZString &url, ZUrl::ParsingMode parsingMode)
{
    presentSections = 0;
    flags = 0;
    urlFormSections = 0;
    clearError();
    scheme.clear();
    userName.clear();
    password.clear();
    host.clear();
    path.clear();
    query.clear();
    fragment.clear();
    port = -1;

    const int len = url.size();
    const ushort *data = reinterpret_cast<const ushort *>(url.constData());
    int colon = -1;
    int question = -1;
    int hash = -1;
    for (int i = 0; i < len; ++i) {
        const ushort c = data[i];
        if (c == '#') {
            hash = i;
            break;
        }
        if (question == -1) {
            if (c == ':' && colon == -1)
                colon = i;
            else if (c == '?')
                question = i;
        }
    }

    int hierStart;
    if (colon != -1 && setScheme(url, colon, false)) {
        hierStart = colon + 1;
    } else {
        scheme.clear();
        flags &= ~IsLocalFile;
        presentSections = 0;
        hierStart = 0;
    }

    // -1 compares as larger than any index.
    const int hierEnd = int(zMin(zMin(uint(question), uint(hash)), uint(len)));
    int pathStart;
    int passwordFrom = -1;
    int passwordTo = -1;
    if (hierEnd - hierStart >= 2 && data[hierStart] == '/' && data[hierStart + 1] == '/') {
        const int authorityStart = hierStart + 2;
        int authorityEnd = indexIn(url, '/', authorityStart, hierEnd);
        if (authorityEnd == -1)
            authorityEnd = hierEnd;
        setAuthority(url, authorityStart, authorityEnd, parsingMode);
        findAuthorityPassword(url, authorityStart, authorityEnd, &passwordFrom, &passwordTo);
        pathStart = authorityEnd;
        setPath(url, pathStart, hierEnd);
    } else {
        userName.clear();
        password.clear();
        host.clear();
        port = -1;
        pathStart = hierStart;
        if (hierStart < hierEnd)
            setPath(url, hierStart, hierEnd);
        else
            path.clear();
    }

    const int queryEnd = hash == -1 ? len : hash;
    if (uint(question) < uint(hash))
        setQuery(url, question + 1, queryEnd);

    if (hash != -1)
        setFragment(url, hash + 1, len);

    if (!error && parsingMode == ZUrl::ValidatingMode
            && validateComponent(Path, url, pathStart, hierEnd)
            && (uint(question) >= uint(hash) || validateComponent(Query, url, question + 1, queryEnd))
            && hash != -1)
        validateComponent(Fragment, url, hash + 1, len);

    if (passwordFrom != -1)
        setErrorPasswordRange(url, passwordFrom, passwordTo);
}

// ---- ZUrl: construction and state ----

ZUrl::ZUrl() : d(nullptr)
{
}

ZUrl::ZUrl(const ZUrl &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

ZUrl::ZUrl(const ZString &url, ParsingMode parsingMode) : d(nullptr)
{
    setUrl(url, parsingMode);
}

ZUrl::~ZUrl()
{
    if (d && !d->ref.deref())
        delete d;
}

ZUrl &ZUrl::operator=(const ZUrl &u)
{
    ZUrlPrivate *old = d;
    if (u.d)
        u.d->ref.ref();
    d = u.d;
    if (old && !old->ref.deref())
        delete old;
    return *this;
}

ZUrl &ZUrl::operator=(const ZString &url)
{
    if (url.isEmpty()) {
        clear();
    } else {
        detach();
        d->parse(url, LenientMode);
    }
    return *this;
}

void ZUrl::setUrl(const ZString &url, ParsingMode parsingMode)
{
    if (parsingMode == DecodedMode) {
        zWarning("ZUrl: ZUrl::DecodedMode is not permitted when parsing a full URL");
        return;
    }
    detach();
    d->parse(url, parsingMode);
}

void ZUrl::clear()
{
    if (d && !d->ref.deref())
        delete d;
    d = nullptr;
}

bool ZUrl::isEmpty() const
{
    return !d || d->isEmpty();
}

bool ZUrl::isValid() const
{
    if (isEmpty())
        return false;
    return d->validityError() == ZUrlPrivate::NoError;
}

ZString ZUrl::errorString() const
{
    if (isEmpty())
        return ZString();

    ZString errorSource;
    int errorPosition = 0;
    const ZUrlPrivate::ErrorCode errorCode = d->validityError(&errorSource, &errorPosition);
    if (errorCode == ZUrlPrivate::NoError)
        return ZString();

    // Error texts end up in logs: the password in the source becomes one fixed mask,
    // which hides its length too, and the quoted character never comes from it.
    const ZLatin1String passwordMask("****");
    const int passwordFrom = d->error ? d->error->passwordFrom : -1;
    const int passwordTo = d->error ? d->error->passwordTo : -1;
    const bool positionInPassword = errorPosition >= passwordFrom && errorPosition < passwordTo;
    ZString msg = positionInPassword ? errorMessage(errorCode, ZString(passwordMask), 0)
                                     : errorMessage(errorCode, errorSource, errorPosition);
    msg += ZLatin1String("; source was \"");
    if (passwordFrom == -1) {
        msg += errorSource;
    } else {
        msg.append(errorSource.leftRef(passwordFrom));
        msg += passwordMask;
        msg.append(errorSource.midRef(passwordTo));
    }
    msg += ZLatin1String("\";");

    appendComponentIfPresent(msg, d->presentSections & ZUrlPrivate::Scheme, " scheme = ", d->scheme);
    if (d->presentSections & ZUrlPrivate::UserInfo) {
        // Error texts end up in logs: the password stays out, as in the debug output.
        ZString userInfo;
        d->appendUserInfo(userInfo, OmitPassword, ZUrlPrivate::UserInfo);
        appendComponentIfPresent(msg, true, " userinfo = ", userInfo);
    }
    appendComponentIfPresent(msg, d->presentSections & ZUrlPrivate::Host, " host = ", d->host);
    appendComponentIfPresent(msg, d->port != -1, " port = ", ZString::number(d->port));
    appendComponentIfPresent(msg, !d->path.isEmpty(), " path = ", d->path);
    appendComponentIfPresent(msg, d->presentSections & ZUrlPrivate::Query, " query = ", d->query);
    appendComponentIfPresent(msg, d->presentSections & ZUrlPrivate::Fragment, " fragment = ", d->fragment);
    if (msg.endsWith(ZLatin1Char(',')))
        msg.chop(1);
    return msg;
}

void ZUrl::detach()
{
    if (!d) {
        d = new ZUrlPrivate;
    } else if (d->ref.load() != 1) {
        ZUrlPrivate *copy = new ZUrlPrivate(*d);
        if (!d->ref.deref())
            delete d;
        d = copy;
    }
}

bool ZUrl::isDetached() const
{
    return !d || d->ref.load() == 1;
}

bool ZUrl::isRelative() const
{
    return !d || !(d->presentSections & ZUrlPrivate::Scheme);
}

bool ZUrl::hasQuery() const
{
    return d && (d->presentSections & ZUrlPrivate::Query);
}

bool ZUrl::hasFragment() const
{
    return d && (d->presentSections & ZUrlPrivate::Fragment);
}

ZString ZUrl::scheme() const
{
    if (!d)
        return ZString();
    return d->scheme;
}

int ZUrl::port(int defaultPort) const
{
    if (!d || d->port == -1)
        return defaultPort;
    return d->port;
}

// ---- ZUrl: setters ----

void ZUrl::setScheme(const ZString &scheme)
{
    detach();
    d->clearError();
    if (scheme.isEmpty()) {
        d->presentSections &= ~ZUrlPrivate::Scheme;
        d->flags &= ~ZUrlPrivate::IsLocalFile;
        d->scheme.clear();
    } else {
        d->setScheme(scheme, scheme.size(), true);
    }
}

void ZUrl::setAuthority(const ZString &authority, ParsingMode mode)
{
    detach();
    d->clearError();
    if (mode == DecodedMode) {
        zWarning("ZUrl::setAuthority(): ZUrl::DecodedMode is not permitted in this function");
        return;
    }
    d->setAuthority(authority, 0, authority.size(), mode);
    if (authority.isNull())
        d->presentSections &= ~ZUrlPrivate::Authority;
    int passwordFrom, passwordTo;
    if (findAuthorityPassword(authority, 0, authority.size(), &passwordFrom, &passwordTo))
        d->setErrorPasswordRange(authority, passwordFrom, passwordTo);
}

void ZUrl::setUserInfo(const ZString &userInfo, ParsingMode mode)
{
    const ZString trimmed = userInfo.trimmed();
    detach();
    d->clearError();
    if (mode == DecodedMode) {
        zWarning("ZUrl::setUserInfo(): ZUrl::DecodedMode is not permitted in this function");
        return;
    }
    d->setUserInfo(trimmed, 0, trimmed.size());
    if (userInfo.isNull()) {
        d->presentSections &= ~ZUrlPrivate::UserInfo;
    } else if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::UserInfo, userInfo)) {
        d->presentSections &= ~ZUrlPrivate::UserInfo;
        d->userName.clear();
        d->password.clear();
        const int colon = userInfo.indexOf(ZLatin1Char(':'));
        if (colon != -1)
            d->setErrorPasswordRange(userInfo, colon + 1, userInfo.size());
    }
}

void ZUrl::setUserName(const ZString &userName, ParsingMode mode)
{
    ZString data = userName;
    if (mode == DecodedMode) {
        data = escapePercentSigns(userName);
        mode = LenientMode;
    }
    detach();
    d->clearError();
    d->setUserName(data, 0, data.size());
    if (userName.isNull())
        d->presentSections &= ~ZUrlPrivate::UserName;
    else if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::UserName, userName))
        d->userName.clear();
}

void ZUrl::setPassword(const ZString &password, ParsingMode mode)
{
    ZString data = password;
    if (mode == DecodedMode) {
        data = escapePercentSigns(password);
        mode = LenientMode;
    }
    detach();
    d->clearError();
    d->setPassword(data, 0, data.size());
    if (password.isNull())
        d->presentSections &= ~ZUrlPrivate::Password;
    else if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::Password, password)) {
        d->password.clear();
        d->setErrorPasswordRange(password, 0, password.size());
    }
}

void ZUrl::setPath(const ZString &path, ParsingMode mode)
{
    ZString data = path;
    if (mode == DecodedMode) {
        data = escapePercentSigns(path);
        mode = LenientMode;
    }
    data = normalizeSegments(data);
    detach();
    d->clearError();
    d->setPath(data, 0, data.size());
    if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::Path, path))
        d->path.clear();
}

void ZUrl::setQuery(const ZString &query, ParsingMode mode)
{
    ZString data = query;
    if (mode == DecodedMode) {
        data = escapePercentSigns(query);
        mode = LenientMode;
    }
    detach();
    d->clearError();
    d->setQuery(data, 0, data.size());
    if (query.isNull())
        d->presentSections &= ~ZUrlPrivate::Query;
    else if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::Query, query))
        d->query.clear();
}

void ZUrl::setFragment(const ZString &fragment, ParsingMode mode)
{
    ZString data = fragment;
    if (mode == DecodedMode) {
        data = escapePercentSigns(fragment);
        mode = LenientMode;
    }
    detach();
    d->clearError();
    d->setFragment(data, 0, data.size());
    if (fragment.isNull())
        d->presentSections &= ~ZUrlPrivate::Fragment;
    else if (mode == ValidatingMode && !d->validateComponent(ZUrlPrivate::Fragment, fragment))
        d->fragment.clear();
}

void ZUrl::setPort(int port)
{
    detach();
    d->clearError();
    if (port < -1 || port > 65535) {
        d->setError(ZUrlPrivate::PortError, ZString::number(port), 0);
        port = -1;
    }
    d->port = port;
}
