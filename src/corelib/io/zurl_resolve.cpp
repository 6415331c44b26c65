#include "corelib/io/zurl.h"
#include "corelib/io/zurl_p.h"
#include "corelib/tools/zhash.h"

// Resolution, comparison and hashing. Everything here reads the stored components and
// presentSections directly: the setters have already normalised them, so comparing the
// stored forms compares the URLs.

ZString ZUrlPrivate::mergeWithBasePath(const ZUrlPrivate *base, const ZString &relativePath)
{
    // A base with an authority and no path stands for "/".
    if (!base->host.isEmpty() && base->path.isEmpty())
        return ZLatin1Char('/') + relativePath;

    const int slash = base->path.lastIndexOf(ZLatin1Char('/'));
    if (slash == -1)
        return relativePath;
    return base->path.left(slash + 1) + relativePath;
}

// Dot-segment removal over one buffer: the write position never passes the read position.
void ZUrlPrivate::removeDotSegments(ZString *path)
{
    // No dot, no dot segment; spares the detach.
    if (!path->contains(ZLatin1Char('.')))
        return;

    const int length = path->size();
    ZChar *const begin = path->data();
    ZChar *out = begin;
    const ZChar *in = begin;
    const ZChar *const end = begin + length;
    const ZChar dot = ZLatin1Char('.');
    const ZChar slash = ZLatin1Char('/');

    if (length == 1 && in[0] == dot)
        in += 1;
    else if (length == 2 && in[0] == dot && in[1] == dot)
        in += 2;

    while (in < end) {
        const ptrdiff_t left = end - in;
        if (left >= 2 && in[0] == dot && in[1] == slash) {
            in += 2;
        } else if (left >= 3 && in[0] == dot && in[1] == dot && in[2] == slash) {
            in += 3;
        }
        const ptrdiff_t rest = end - in;
        if (rest == 0)
            break;

        if (rest >= 3 && in[0] == slash && in[1] == dot && in[2] == slash) {
            in += 2;
            continue;
        }
        if (rest == 2 && in[0] == slash && in[1] == dot) {
            *out++ = slash;
            break;
        }
        if (rest >= 4 && in[0] == slash && in[1] == dot && in[2] == dot && in[3] == slash) {
            while (out > begin && *--out != slash) {}
            // At the start of a relative path the output must not begin with '/'.
            if (out == begin && *out != slash)
                ++in;
            in += 3;
            continue;
        }
        if (rest == 3 && in[0] == slash && in[1] == dot && in[2] == dot) {
            while (out > begin && *--out != slash) {}
            if (*out == slash)
                ++out;
            break;
        }

        *out++ = *in++;
        while (in < end && *in != slash)
            *out++ = *in++;
    }
    path->truncate(int(out - begin));
}

ZUrl ZUrl::resolved(const ZUrl &relative) const
{
    if (!d)
        return relative;
    if (!relative.d)
        return *this;

    ZUrl t;
    if (!relative.d->scheme.isEmpty() && relative.d->scheme != d->scheme) {
        t = relative;
        t.detach();
    } else {
        if (relative.d->hasAuthority()) {
            t = relative;
            t.detach();
        } else {
            t.d = new ZUrlPrivate;

            // Copy the authority.
            t.d->userName = d->userName;
            t.d->password = d->password;
            t.d->host = d->host;
            t.d->port = d->port;
            t.d->presentSections = d->presentSections & ZUrlPrivate::Authority;
            t.d->urlFormSections = d->urlFormSections & ZUrlPrivate::UserInfo;

            if (relative.d->path.isEmpty()) {
                t.d->path = d->path;
                t.d->urlFormSections |= d->urlFormSections & ZUrlPrivate::Path;
                if (relative.d->hasQuery()) {
                    t.d->query = relative.d->query;
                    t.d->presentSections |= ZUrlPrivate::Query;
                    t.d->urlFormSections |= relative.d->urlFormSections & ZUrlPrivate::Query;
                } else if (d->hasQuery()) {
                    t.d->query = d->query;
                    t.d->presentSections |= ZUrlPrivate::Query;
                    t.d->urlFormSections |= d->urlFormSections & ZUrlPrivate::Query;
                }
            } else {
                const bool absolutePath = relative.d->path.startsWith(ZLatin1Char('/'));
                t.d->path = absolutePath ? relative.d->path : ZUrlPrivate::mergeWithBasePath(d, relative.d->path);
                // A merge joins the texts at a '/', which keeps every escape whole.
                if ((relative.d->urlFormSections & ZUrlPrivate::Path)
                        && (absolutePath || d->path.isEmpty() || (d->urlFormSections & ZUrlPrivate::Path)))
                    t.d->urlFormSections |= ZUrlPrivate::Path;
                if (relative.d->hasQuery()) {
                    t.d->query = relative.d->query;
                    t.d->presentSections |= ZUrlPrivate::Query;
                    t.d->urlFormSections |= relative.d->urlFormSections & ZUrlPrivate::Query;
                }
            }
        }
        t.d->scheme = d->scheme;
        if (d->hasScheme())
            t.d->presentSections |= ZUrlPrivate::Scheme;
        else
            t.d->presentSections &= uchar(~ZUrlPrivate::Scheme);
        t.d->flags |= d->flags & ZUrlPrivate::IsLocalFile;
    }
    t.d->fragment = relative.d->fragment;
    t.d->urlFormSections = uchar((t.d->urlFormSections & ~ZUrlPrivate::Fragment)
                                 | (relative.d->urlFormSections & ZUrlPrivate::Fragment));
    if (relative.d->hasFragment())
        t.d->presentSections |= ZUrlPrivate::Fragment;
    else
        t.d->presentSections &= uchar(~ZUrlPrivate::Fragment);

    // Whole segments go with their '/': the path keeps its URL form.
    ZUrlPrivate::removeDotSegments(&t.d->path);
    return t;
}

bool ZUrl::isParentOf(const ZUrl &childUrl) const
{
    const ZString childPath = childUrl.path(FullyDecoded);
    const ZChar slash = ZLatin1Char('/');

    if (!d) {
        return childUrl.scheme().isEmpty() && childUrl.authority().isEmpty()
                && childPath.startsWith(slash);
    }

    const ZString ourPath = path(FullyDecoded);
    if (!(childUrl.scheme().isEmpty() || d->scheme == childUrl.scheme()))
        return false;
    const ZString childAuthority = childUrl.authority();
    if (!(childAuthority.isEmpty() || authority() == childAuthority))
        return false;
    if (!childPath.startsWith(ourPath) || childPath.size() <= ourPath.size())
        return false;
    // "/a" is a parent of "/a/b" but not of "/ab".
    return ourPath.endsWith(slash) || childPath.at(ourPath.size()) == slash;
}

bool ZUrl::operator==(const ZUrl &url) const
{
    if (!d && !url.d)
        return true;
    if (!d)
        return url.d->isEmpty();
    if (!url.d)
        return d->isEmpty();

    // A local file with an empty host is the same file as one without a host.
    uchar mask = ZUrlPrivate::FullUrl;
    if (isLocalFile())
        mask &= uchar(~ZUrlPrivate::Host);
    return (d->presentSections & mask) == (url.d->presentSections & mask)
            && d->scheme == url.d->scheme
            && d->userName == url.d->userName
            && d->password == url.d->password
            && d->host == url.d->host
            && d->port == url.d->port
            && d->path == url.d->path
            && d->query == url.d->query
            && d->fragment == url.d->fragment;
}

bool ZUrl::operator!=(const ZUrl &url) const
{
    return !(*this == url);
}

bool ZUrl::operator<(const ZUrl &url) const
{
    if (!d || !url.d) {
        const bool thisIsEmpty = !d || d->isEmpty();
        const bool thatIsEmpty = !url.d || url.d->isEmpty();
        return thisIsEmpty && !thatIsEmpty;
    }

    int cmp = d->scheme.compare(url.d->scheme);
    if (cmp != 0)
        return cmp < 0;
    cmp = d->userName.compare(url.d->userName);
    if (cmp != 0)
        return cmp < 0;
    cmp = d->password.compare(url.d->password);
    if (cmp != 0)
        return cmp < 0;
    cmp = d->host.compare(url.d->host);
    if (cmp != 0)
        return cmp < 0;
    if (d->port != url.d->port)
        return d->port < url.d->port;
    cmp = d->path.compare(url.d->path);
    if (cmp != 0)
        return cmp < 0;
    if (d->hasQuery() != url.d->hasQuery())
        return url.d->hasQuery();
    cmp = d->query.compare(url.d->query);
    if (cmp != 0)
        return cmp < 0;
    if (d->hasFragment() != url.d->hasFragment())
        return url.d->hasFragment();
    cmp = d->fragment.compare(url.d->fragment);
    return cmp < 0;
}

bool ZUrl::matches(const ZUrl &url, FormattingOptions options) const
{
    if (!d && !url.d)
        return true;
    if (!d)
        return url.d->isEmpty();
    if (!url.d)
        return d->isEmpty();

    uchar mask = ZUrlPrivate::FullUrl;
    if (isLocalFile())
        mask &= uchar(~ZUrlPrivate::Host);

    // An omitted section leaves the comparison and the presence check; any other must agree.
    const auto sameOrOmitted = [&](UrlFormattingOption omit, ZUrlPrivate::Section section,
                                   bool same) {
        if (!options.testFlag(omit))
            return same;
        mask &= uchar(~section);
        return true;
    };
    if (!sameOrOmitted(OmitScheme, ZUrlPrivate::Scheme, d->scheme == url.d->scheme)
        || !sameOrOmitted(OmitPassword, ZUrlPrivate::Password, d->password == url.d->password)
        || !sameOrOmitted(OmitUserInfo, ZUrlPrivate::UserName, d->userName == url.d->userName)
        || !sameOrOmitted(OmitPort, ZUrlPrivate::Port, d->port == url.d->port)
        || !sameOrOmitted(OmitAuthority, ZUrlPrivate::Host, d->host == url.d->host)
        || !sameOrOmitted(OmitQuery, ZUrlPrivate::Query, d->query == url.d->query)
        || !sameOrOmitted(OmitFragment, ZUrlPrivate::Fragment, d->fragment == url.d->fragment))
        return false;

    if ((d->presentSections & mask) != (url.d->presentSections & mask))
        return false;

    if (options.testFlag(OmitPath))
        return true;

    ZString path1;
    d->appendPath(path1, options, ZUrlPrivate::Path);
    ZString path2;
    url.d->appendPath(path2, options, ZUrlPrivate::Path);
    return path1 == path2;
}

uint zHash(const ZUrl &url, uint seed) noexcept
{
    if (!url.d)
        return zHash(-1, seed);

    return zHash(url.d->scheme)
            ^ zHash(url.d->userName)
            ^ zHash(url.d->password)
            ^ zHash(url.d->host)
            ^ zHash(url.d->port, seed)
            ^ zHash(url.d->path)
            ^ zHash(url.d->query)
            ^ zHash(url.d->fragment);
}
