#include "corelib/io/zurl.h"
#include "corelib/io/zurl_p.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zdir.h"

// Local file names, typed user input, the stream and debug forms and the list
// conversions. Paths here are POSIX: no drive letters, and '\' is an ordinary character.
// A name that starts with "//" keeps the host mapping, so file URLs with a host
// round-trip through toLocalFile.

bool ZUrl::isLocalFile() const
{
    return d && d->isLocalFile();
}

ZUrl ZUrl::fromLocalFile(const ZString &localFile)
{
    ZUrl url;
    url.setScheme(ZString::fromLatin1("file"));
    ZString deslashified = ZDir::fromNativeSeparators(localFile);

    if (deslashified.startsWith(ZLatin1String("//"))) {
        const int indexOfPath = deslashified.indexOf(ZLatin1Char('/'), 2);
        const ZString hostSpec = indexOfPath == -1 ? deslashified.mid(2)
                                                   : deslashified.mid(2, indexOfPath - 2);
        url.setHost(hostSpec, DecodedMode);
        // "///x" names "/x": keep the path even when the host text is empty.
        if (indexOfPath >= 2)
            deslashified = deslashified.mid(indexOfPath);
        else
            deslashified.clear();
    }

    url.setPath(deslashified, DecodedMode);
    return url;
}

ZString ZUrl::toLocalFile() const
{
    if (!isLocalFile())
        return ZString();

    const ZString ourPath = path(FullyDecoded);
    if (d->host.isEmpty())
        return ourPath;

    ZString result = ZLatin1String("//") + host(FullyDecoded);
    if (!ourPath.isEmpty() && !ourPath.startsWith(ZLatin1Char('/')))
        result += ZLatin1Char('/');
    result += ourPath;
    return result;
}

// An ftp path that starts with "//" is relative to the root, not to the login folder;
// "%2F" says so without a second slash that path cleaning would fold away.
ZUrl ZUrlPrivate::fixFtpDoubleSlashPath(const ZUrl &url)
{
    ZUrl result(url);
    if (result.scheme() == ZLatin1String("ftp")) {
        const ZString p = result.path();
        if (p.startsWith(ZLatin1String("//")))
            result.setPath(ZLatin1String("/%2F") + p.mid(2), ZUrl::LenientMode);
    }
    return result;
}

ZUrl ZUrl::fromUserInput(const ZString &userInput)
{
    const ZString trimmedString = userInput.trimmed();

    if (ZDir::isAbsolutePath(trimmedString))
        return fromLocalFile(trimmedString);

    const ZUrl url(trimmedString, LenientMode);
    const ZUrl urlPrepended(ZLatin1String("http://") + trimmedString, LenientMode);

    // "host:8080" parses as scheme "host"; the prepended form then has a port.
    if (url.isValid() && !url.scheme().isEmpty() && urlPrepended.port() == -1)
        return ZUrlPrivate::fixFtpDoubleSlashPath(url);

    if (urlPrepended.isValid()
            && (!urlPrepended.host(FullyDecoded).isEmpty() || !urlPrepended.path(FullyDecoded).isEmpty())) {
        const int dotIndex = trimmedString.indexOf(ZLatin1Char('.'));
        const ZString hostscheme = trimmedString.left(dotIndex).toLower();
        ZUrl result(urlPrepended);
        if (hostscheme == ZLatin1String("ftp"))
            result.setScheme(hostscheme);
        return ZUrlPrivate::fixFtpDoubleSlashPath(result);
    }

    return ZUrl();
}

ZStringList ZUrl::toStringList(const ZList<ZUrl> &urls, FormattingOptions options)
{
    ZStringList lst;
    lst.reserve(urls.size());
    for (const ZUrl &url : urls)
        lst.append(url.toString(options));
    return lst;
}

ZList<ZUrl> ZUrl::fromStringList(const ZStringList &urls, ParsingMode mode)
{
    ZList<ZUrl> lst;
    lst.reserve(urls.size());
    for (const ZString &str : urls)
        lst.append(ZUrl(str, mode));
    return lst;
}

// The same bytes for every stream version: the fully encoded text (all ASCII), or a
// null array for an invalid or empty URL.
ZDataStream &operator<<(ZDataStream &out, const ZUrl &url)
{
    ZByteArray u;
    if (url.isValid())
        u = url.toEncoded();
    out << u;
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZUrl &url)
{
    ZByteArray u;
    in >> u;
    url.setUrl(ZString::fromLatin1(u));
    return in;
}

ZDebug operator<<(ZDebug d, const ZUrl &url)
{
    // toDisplayString leaves the password out of the log.
    d.maybeSpace() << "ZUrl(" << url.toDisplayString() << ')';
    return d.space();
}
