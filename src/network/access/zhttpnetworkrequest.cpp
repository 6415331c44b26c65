#include "network/access/zhttpnetworkrequest_p.h"

#include "corelib/global/zlogging.h"

ZHttpNetworkRequestPrivate::ZHttpNetworkRequestPrivate(ZHttpNetworkRequest::Operation op,
                                                       ZHttpNetworkRequest::Priority pri, const ZUrl &newUrl)
    : ZHttpNetworkHeaderPrivate(newUrl), operation(op), priority(pri)
{
}

ZHttpNetworkRequestPrivate::ZHttpNetworkRequestPrivate(const ZHttpNetworkRequestPrivate &other) = default;

bool ZHttpNetworkRequestPrivate::operator==(const ZHttpNetworkRequestPrivate &other) const
{
    return ZHttpNetworkHeaderPrivate::operator==(other)
        && operation == other.operation
        && priority == other.priority
        && uploadDevice == other.uploadDevice
        && autoDecompress == other.autoDecompress
        && pipeliningAllowed == other.pipeliningAllowed
        && altProtocolAllowed == other.altProtocolAllowed
        && (operation != ZHttpNetworkRequest::Custom || customVerb == other.customVerb)
        && sendCredentials == other.sendCredentials
        && encrypted == other.encrypted
        && preconnect == other.preconnect;
}

ZHttpNetworkRequest::ZHttpNetworkRequest(const ZUrl &url, Operation operation, Priority priority)
    : d(new ZHttpNetworkRequestPrivate(operation, priority, url))
{
}

ZHttpNetworkRequest::ZHttpNetworkRequest(const ZHttpNetworkRequest &other) = default;
ZHttpNetworkRequest::~ZHttpNetworkRequest() = default;
ZHttpNetworkRequest &ZHttpNetworkRequest::operator=(const ZHttpNetworkRequest &other) = default;

bool ZHttpNetworkRequest::operator==(const ZHttpNetworkRequest &other) const
{
    return d == other.d || *d == *other.d;
}

ZUrl ZHttpNetworkRequest::url() const { return d->url; }
void ZHttpNetworkRequest::setUrl(const ZUrl &url) { d.detach(); d->url = url; }
int ZHttpNetworkRequest::majorVersion() const { return 1; }
int ZHttpNetworkRequest::minorVersion() const { return 1; }
zint64 ZHttpNetworkRequest::contentLength() const { return d->contentLength(); }
void ZHttpNetworkRequest::setContentLength(zint64 length) { d.detach(); d->setContentLength(length); }
ZHttpHeaderFieldList ZHttpNetworkRequest::header() const { return d->fields; }

ZByteArray ZHttpNetworkRequest::headerField(const ZByteArray &name, const ZByteArray &defaultValue) const
{
    return d->headerField(name, defaultValue);
}

void ZHttpNetworkRequest::setHeaderField(const ZByteArray &name, const ZByteArray &data)
{
    d.detach();
    d->setHeaderField(name, data);
}

ZHttpNetworkRequest::Operation ZHttpNetworkRequest::operation() const { return d->operation; }
void ZHttpNetworkRequest::setOperation(Operation operation) { d.detach(); d->operation = operation; }
ZByteArray ZHttpNetworkRequest::customVerb() const { return d->customVerb; }
void ZHttpNetworkRequest::setCustomVerb(const ZByteArray &customVerb) { d.detach(); d->customVerb = customVerb; }
ZHttpNetworkRequest::Priority ZHttpNetworkRequest::priority() const { return d->priority; }
void ZHttpNetworkRequest::setPriority(Priority priority) { d.detach(); d->priority = priority; }
bool ZHttpNetworkRequest::isPipeliningAllowed() const { return d->pipeliningAllowed; }
void ZHttpNetworkRequest::setPipeliningAllowed(bool b) { d.detach(); d->pipeliningAllowed = b; }
bool ZHttpNetworkRequest::isAltProtocolAllowed() const { return d->altProtocolAllowed; }
void ZHttpNetworkRequest::setAltProtocolAllowed(bool b) { d.detach(); d->altProtocolAllowed = b; }
bool ZHttpNetworkRequest::sendCredentials() const { return d->sendCredentials; }
void ZHttpNetworkRequest::setSendCredentials(bool b) { d.detach(); d->sendCredentials = b; }
bool ZHttpNetworkRequest::isEncrypted() const { return d->encrypted; }
void ZHttpNetworkRequest::setEncrypted(bool b) { d.detach(); d->encrypted = b; }
bool ZHttpNetworkRequest::isPreconnect() const { return d->preconnect; }
void ZHttpNetworkRequest::setPreconnect(bool b) { d.detach(); d->preconnect = b; }
bool ZHttpNetworkRequest::isAutoDecompress() const { return d->autoDecompress; }
void ZHttpNetworkRequest::setAutoDecompress(bool b) { d.detach(); d->autoDecompress = b; }
ZNonContiguousByteDevice *ZHttpNetworkRequest::uploadDevice() const { return d->uploadDevice; }
void ZHttpNetworkRequest::setUploadDevice(ZNonContiguousByteDevice *device) { d.detach(); d->uploadDevice = device; }

ZByteArray ZHttpNetworkRequest::methodText() const
{
    switch (d->operation) {
    case Options: return "OPTIONS";
    case Get: return "GET";
    case Head: return "HEAD";
    case Post: return "POST";
    case Put: return "PUT";
    case Delete: return "DELETE";
    case Trace: return "TRACE";
    case Connect: return "CONNECT";
    case Custom: return d->customVerb;
    }
    return ZByteArray();
}

ZByteArray ZHttpNetworkRequest::requestTarget(bool throughProxy) const
{
    ZUrl::FormattingOptions format(ZUrl::FullyEncoded);
    format |= ZUrl::OmitFragment;
    format |= ZUrl::OmitUserInfo;
    // A POST without a device sends its query as the body.
    if (d->operation == Post && !d->uploadDevice)
        format |= ZUrl::OmitQuery;
    if (!throughProxy)
        format |= ZUrl::OmitScheme | ZUrl::OmitAuthority;
    ZUrl copy = d->url;
    if (copy.path(ZUrl::FullyDecoded).isEmpty())
        copy.setPath(ZString(ZLatin1String("/")));
    return copy.toEncoded(format);
}

ZByteArray ZHttpNetworkRequestPrivate::header(const ZHttpNetworkRequest &request, bool throughProxy)
{
    const ZHttpHeaderFieldList &fields = request.d->fields;
    ZByteArray ba;
    ba.reserve(40 + fields.size() * 25);

    ba += request.methodText();
    ba += ' ';
    ba += request.requestTarget(throughProxy);
    ba += " HTTP/";
    ba += ZByteArray::number(request.majorVersion());
    ba += '.';
    ba += ZByteArray::number(request.minorVersion());
    ba += "\r\n";

    for (const ZHttpHeaderField &field : fields) {
        ba += field.first;
        ba += ": ";
        ba += field.second;
        ba += "\r\n";
    }

    if (request.d->operation == ZHttpNetworkRequest::Post) {
        if (request.headerField("content-type").isEmpty()) {
            ZMessageLogger("access/zhttpnetworkrequest", __LINE__, "ZHttpNetworkRequestPrivate::header")
                .warning("content-type missing in HTTP POST, defaulting to application/x-www-form-urlencoded. "
                         "Use ZNetworkRequest::setHeader() to fix this problem.");
            ba += "Content-Type: application/x-www-form-urlencoded\r\n";
        }
        if (!request.d->uploadDevice && request.d->url.hasQuery()) {
            const ZByteArray query = request.d->url.query(ZUrl::FullyEncoded).toLatin1();
            ba += "Content-Length: ";
            ba += ZByteArray::number(query.size());
            ba += "\r\n\r\n";
            ba += query;
            return ba;
        }
    }
    ba += "\r\n";
    return ba;
}

namespace {

// RFC 7230 tchar.
bool isTokenChar(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

bool isToken(const ZByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        if (!isTokenChar((unsigned char)text.at(i)))
            return false;
    }
    return true;
}

bool holdsLineBreakOrNul(const ZByteArray &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n' || c == '\0')
            return true;
    }
    return false;
}

} // namespace

bool ZHttpNetworkRequestPrivate::isWritable(const ZHttpNetworkRequest &request)
{
    if (request.d->operation == ZHttpNetworkRequest::Custom && !isToken(request.d->customVerb))
        return false;
    for (const ZHttpHeaderField &field : request.d->fields) {
        if (!isToken(field.first) || holdsLineBreakOrNul(field.second))
            return false;
    }
    return true;
}
