// zlib first, and its prototype macro dropped: the meta-object headers define one of the
// same name.
#include <zlib.h>
#undef Z_ARG

#include "network/access/zhttpnetworkreply_p.h"

#include <limits>

#include "corelib/io/ziodevice.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"

// ---- chunk queue ----

void ZByteChunkQueue::append(const ZByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    chunks.append(bytes);
    totalSize += bytes.size();
}

void ZByteChunkQueue::squeezeFirst()
{
    if (firstPos > 0 && !chunks.isEmpty()) {
        chunks.first().remove(0, int(firstPos));
        firstPos = 0;
    }
}

ZByteArray ZByteChunkQueue::read()
{
    if (chunks.isEmpty())
        return ZByteArray();
    squeezeFirst();
    ZByteArray first = chunks.takeFirst();
    totalSize -= first.size();
    return first;
}

ZByteArray ZByteChunkQueue::readAll()
{
    return read(totalSize);
}

ZByteArray ZByteChunkQueue::read(zint64 amount)
{
    amount = zMin(amount, totalSize);
    if (amount <= 0)
        return ZByteArray();
    // The whole first chunk goes out without a copy.
    if (firstPos == 0 && chunks.first().size() == amount)
        return read();
    ZByteArray bytes;
    bytes.resize(int(amount));
    read(bytes.data(), amount);
    return bytes;
}

zint64 ZByteChunkQueue::read(char *dst, zint64 amount)
{
    amount = zMin(amount, totalSize);
    zint64 done = 0;
    while (done < amount) {
        const ZByteArray &first = chunks.first();
        const zint64 inFirst = first.size() - firstPos;
        const zint64 take = zMin(inFirst, amount - done);
        memcpy(dst + done, first.constData() + firstPos, size_t(take));
        done += take;
        if (take == inFirst) {
            chunks.removeFirst();
            firstPos = 0;
        } else {
            firstPos += take;
        }
    }
    totalSize -= amount;
    return amount;
}

zint64 ZByteChunkQueue::sizeNextBlock() const
{
    return chunks.isEmpty() ? 0 : chunks.first().size() - firstPos;
}

ZByteArray &ZByteChunkQueue::operator[](int i)
{
    if (i == 0)
        squeezeFirst();
    return chunks[i];
}

void ZByteChunkQueue::clear()
{
    chunks.clear();
    totalSize = 0;
    firstPos = 0;
}

// ---- private data ----

ZHttpNetworkReplyPrivate::ZHttpNetworkReplyPrivate(const ZUrl &newUrl) : ZHttpNetworkHeaderPrivate(newUrl)
{
    const ZString scheme = newUrl.scheme();
    if (scheme == ZLatin1String("preconnect-http") || scheme == ZLatin1String("preconnect-https"))
        connectionClose = false;
}

ZHttpNetworkReplyPrivate::~ZHttpNetworkReplyPrivate()
{
    // Ending is harmless on a stream that was never set up or already ended.
    endInflateStream();
    delete inflateStream;
}

void ZHttpNetworkReplyPrivate::endInflateStream()
{
    if (inflateStream)
        inflateEnd(inflateStream);
}

zint64 ZHttpNetworkReplyPrivate::readStatusLine(ZIODevice *socket)
{
    if (fragment.isEmpty())
        fragment.reserve(32);
    zint64 bytes = 0;
    char c;
    for (;;) {
        const zint64 r = socket->read(&c, 1);
        if (r == -1)
            return -1;
        if (r == 0)
            break;
        // Line ends left over from a previous response on a reused connection.
        if (fragment.isEmpty() && (c == 0x0b || c == '\n' || c == '\r' || c == ' ' || c == 0x1f))
            continue;
        ++bytes;
        if (c == '\n') {
            if (fragment.endsWith('\r'))
                fragment.chop(1);
            const bool ok = parseStatusLine(fragment);
            state = ReadingHeader;
            fragment.clear();
            return ok ? bytes : -1;
        }
        fragment.append(c);
        if (fragment.size() >= 5 && !fragment.startsWith("HTTP/")) {
            fragment.clear();
            return -1;
        }
        if (fragment.size() > MaxStatusLineSize) {
            fragment.clear();
            return -2;
        }
    }
    return bytes;
}

bool ZHttpNetworkReplyPrivate::parseStatusLine(const ZByteArray &status)
{
    if (status.size() < 11 || !status.startsWith("HTTP/") || status.at(6) != '.' || status.at(8) != ' ')
        return false;
    majorVersion = status.at(5) - '0';
    minorVersion = status.at(7) - '0';
    const int space = status.indexOf(' ', 9);
    bool ok = false;
    if (space == -1) {
        statusCode = status.mid(9).toInt(&ok);
        // Nothing follows the code: no reason phrase.
        reasonPhrase.clear();
    } else {
        statusCode = status.mid(9, space - 9).toInt(&ok);
        reasonPhrase = ZString::fromLatin1(status.constData() + space + 1, status.size() - space - 1);
    }
    return ok && majorVersion >= 0 && majorVersion <= 9 && minorVersion >= 0 && minorVersion <= 9;
}

zint64 ZHttpNetworkReplyPrivate::readHeaderBlock(ZIODevice *socket)
{
    if (fragment.isEmpty())
        fragment.reserve(512);
    zint64 bytes = 0;
    bool allHeaders = false;
    char c;
    while (!allHeaders) {
        const zint64 r = socket->read(&c, 1);
        if (r == 0)
            break;
        if (r == -1)
            return -1;
        fragment.append(c);
        ++bytes;
        if (c == '\n') {
            if (fragment.endsWith("\r\n\r\n") || fragment.endsWith("\r\n\n") || fragment.endsWith("\n\n")
                || fragment == "\r\n" || fragment == "\n")
                allHeaders = true;
        }
        if (!allHeaders && fragment.size() > MaxHeaderBlockSize) {
            fragment.clear();
            return -2;
        }
    }
    if (!allHeaders)
        return bytes;

    parseHeaderBlock(fragment);
    state = ReadingData;
    fragment.clear();
    bodyLength = contentLength();
    chunked = headerField("transfer-encoding").toLower().contains("chunked");
    const ZByteArray connectionHeader = headerField("connection").toLower();
    const ZByteArray proxyConnectionHeader = headerField("proxy-connection").toLower();
    connectionClose = connectionHeader.contains("close") || proxyConnectionHeader.contains("close")
        || (majorVersion == 1 && minorVersion == 0 && connectionHeader.isEmpty()
            && !proxyConnectionHeader.contains("keep-alive"));

    if (autoDecompress && isCompressed()) {
        if (!inflateStream)
            inflateStream = new z_stream();
        if (initInflateStream() != Z_OK)
            return -1;
    }
    return bytes;
}

void ZHttpNetworkReplyPrivate::parseHeaderBlock(const ZByteArray &header)
{
    const int n = header.size();
    int i = 0;
    while (i < n) {
        const int colon = header.indexOf(':', i);
        if (colon == -1)
            return;
        const ZByteArray name = header.mid(i, colon - i).trimmed();
        int j = colon + 1;
        ZByteArray value;
        for (;;) {
            const int lf = header.indexOf('\n', j);
            if (lf == -1)
                return;
            if (!value.isEmpty())
                value += ' ';
            int end = lf;
            if (end > j && header.at(end - 1) == '\r')
                --end;
            value += header.mid(j, end - j).trimmed();
            i = j = lf + 1;
            if (i >= n || (header.at(i) != ' ' && header.at(i) != '\t'))
                break;
        }
        fields.append(ZHttpHeaderField(name, value));
    }
}

int ZHttpNetworkReplyPrivate::initInflateStream()
{
    // Ends whatever an earlier response left running, so nothing leaks when a reply is
    // reused after clear().
    inflateEnd(inflateStream);
    inflateStream->zalloc = Z_NULL;
    inflateStream->zfree = Z_NULL;
    inflateStream->opaque = Z_NULL;
    inflateStream->avail_in = 0;
    inflateStream->next_in = Z_NULL;
    inflateReplay.clear();
    inflateRawTried = false;
    // 15 + 32: a zlib or gzip wrapper, told apart by its first bytes.
    return inflateInit2(inflateStream, MAX_WBITS + 32);
}

bool ZHttpNetworkReplyPrivate::isCompressed() const
{
    const ZByteArray encoding = headerField("content-encoding");
    return zHttpFieldNameEquals(encoding, "gzip") || zHttpFieldNameEquals(encoding, "deflate");
}

void ZHttpNetworkReplyPrivate::dropContentLengthHeader()
{
    for (int i = 0; i < fields.size(); ++i) {
        if (zHttpFieldNameEquals(fields.at(i).first, "content-length")) {
            fields.removeAt(i);
            return;
        }
    }
}

bool ZHttpNetworkReplyPrivate::findAuthChallenge(bool forProxy, ZByteArray &challenge) const
{
    challenge.clear();
    const ZList<ZByteArray> values = headerValues(forProxy ? "proxy-authenticate" : "www-authenticate");
    for (const ZByteArray &value : values) {
        if (!value.toLower().startsWith("negotiate"))
            challenge = value;
    }
    return !challenge.isEmpty();
}

ZAuthenticatorPrivate::Method ZHttpNetworkReplyPrivate::strongestAuthMethod(bool forProxy) const
{
    ZAuthenticatorPrivate::Method method = ZAuthenticatorPrivate::NoMethod;
    const ZList<ZByteArray> values = headerValues(forProxy ? "proxy-authenticate" : "www-authenticate");
    for (const ZByteArray &value : values) {
        const ZByteArray line = value.trimmed().toLower();
        ZAuthenticatorPrivate::Method found = ZAuthenticatorPrivate::NoMethod;
        if (line.startsWith("basic"))
            found = ZAuthenticatorPrivate::BasicMethod;
        else if (line.startsWith("ntlm"))
            found = ZAuthenticatorPrivate::NtlmMethod;
        else if (line.startsWith("digest"))
            found = ZAuthenticatorPrivate::DigestMethod;
        if (found > method)
            method = found;
    }
    return method;
}

bool ZHttpNetworkReplyPrivate::expectsBody() const
{
    if ((statusCode >= 100 && statusCode < 200) || statusCode == 204 || statusCode == 304)
        return false;
    if (request.operation() == ZHttpNetworkRequest::Head)
        return false;
    const zint64 length = contentLength();
    if (length == 0)
        return false;
    if (length == -1 && bodyLength == 0)
        return false;
    return true;
}

zint64 ZHttpNetworkReplyPrivate::readBodyIntoCallerBuffer(ZIODevice *socket, char *dst)
{
    const zint64 haveRead = socket->read(dst, bodyLength - contentRead);
    if (haveRead == -1)
        return -1;
    contentRead += haveRead;
    if (contentRead == bodyLength)
        state = Done;
    return haveRead;
}

zint64 ZHttpNetworkReplyPrivate::readBodyInOneChunk(ZIODevice *socket, ZByteChunkQueue *out)
{
    zint64 toBeRead = zMin(socket->bytesAvailable(), bodyLength - contentRead);
    if (readBufferMaxSize)
        toBeRead = zMin(toBeRead, readBufferMaxSize);
    if (toBeRead <= 0)
        return 0;
    ZByteArray bytes;
    bytes.resize(int(zMin<zint64>(toBeRead, std::numeric_limits<int>::max())));
    const zint64 haveRead = socket->read(bytes.data(), bytes.size());
    if (haveRead == -1)
        return 0;
    bytes.resize(int(haveRead));
    out->append(bytes);
    if (contentRead + haveRead == bodyLength)
        state = Done;
    contentRead += haveRead;
    return haveRead;
}

zint64 ZHttpNetworkReplyPrivate::readBody(ZIODevice *socket, ZByteChunkQueue *out)
{
    ZByteChunkQueue raw;
    ZByteChunkQueue *target = autoDecompress ? &raw : out;
    zint64 bytes = 0;
    if (chunked) {
        const zint64 r = readChunkedBody(socket, target);
        if (r < 0) {
            // An unreadable chunk size: the rest of the stream cannot be framed.
            forceConnectionClose = true;
            return -1;
        }
        bytes = r;
    } else if (bodyLength > 0) {
        bytes = readRawBody(socket, target, bodyLength - contentRead);
        if (contentRead + bytes == bodyLength)
            state = Done;
    } else {
        // Ends when the peer closes; the channel sees to that.
        bytes = readRawBody(socket, target, socket->bytesAvailable());
    }
    if (autoDecompress && inflateBody(&raw, out) == -1)
        return -1;
    contentRead += bytes;
    return bytes;
}

zint64 ZHttpNetworkReplyPrivate::readRawBody(ZIODevice *socket, ZByteChunkQueue *out, zint64 size)
{
    const zint64 pieceSize = 128 * 1024;
    zint64 bytes = 0;
    zint64 toBeRead = zMin(pieceSize, zMin(size, socket->bytesAvailable()));
    if (readBufferMaxSize)
        toBeRead = zMin(toBeRead, readBufferMaxSize);
    while (toBeRead > 0) {
        ZByteArray piece;
        piece.resize(int(toBeRead));
        const zint64 r = socket->read(piece.data(), toBeRead);
        if (r <= 0)
            break;
        piece.resize(int(r));
        out->append(piece);
        bytes += r;
        size -= r;
        toBeRead = zMin(pieceSize, zMin(size, socket->bytesAvailable()));
    }
    return bytes;
}

zint64 ZHttpNetworkReplyPrivate::readChunkedBody(ZIODevice *socket, ZByteChunkQueue *out)
{
    zint64 bytes = 0;
    while (socket->bytesAvailable()) {
        if (readBufferMaxSize && bytes > readBufferMaxSize)
            break;
        if (!lastChunkRead && currentChunkRead >= currentChunkSize) {
            currentChunkSize = 0;
            currentChunkRead = 0;
            if (bytes) {
                // The line end after the previous chunk's data.
                char crlf[2];
                const zint64 r = socket->read(crlf, 2);
                if (r < 2)
                    return bytes + zMax<zint64>(r, 0);
                bytes += r;
            }
            const zint64 r = readChunkSizeLine(socket, &currentChunkSize);
            if (r == -2)
                return -2;
            if (r < 0)
                return bytes;
            bytes += r;
            if (currentChunkSize == -1)
                break;
        }
        if (lastChunkRead || currentChunkSize == 0) {
            lastChunkRead = true;
            char crlf[2];
            const zint64 r = socket->read(crlf, 2);
            if (r <= 0)
                break;
            bytes += r;
            if ((r == 2 && crlf[0] == '\r' && crlf[1] == '\n') || (r == 1 && crlf[0] == '\n')) {
                state = Done;
            } else if (r == 1 && crlf[0] == '\r') {
                // The line feed is still on its way.
            } else {
                // Trailer fields are not read: the rest of the stream cannot be framed.
                forceConnectionClose = true;
                state = Done;
            }
            break;
        }
        const zint64 r = readRawBody(socket, out, currentChunkSize - currentChunkRead);
        currentChunkRead += r;
        bytes += r;
        if (r == 0)
            break;
    }
    return bytes;
}

namespace {

// A chunk size: hexadecimal digits only, at most what a signed 64-bit count holds.
bool parseChunkSize(const ZByteArray &text, zint64 *size)
{
    if (text.isEmpty())
        return false;
    zuint64 value = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (value > (zuint64(std::numeric_limits<zint64>::max()) >> 4))
            return false;
        value = (value << 4) | zuint64(digit);
    }
    *size = zint64(value);
    return true;
}

} // namespace

zint64 ZHttpNetworkReplyPrivate::readChunkSizeLine(ZIODevice *socket, zint64 *chunkSize)
{
    *chunkSize = -1;
    zint64 bytes = 0;
    const zint64 available = socket->bytesAvailable();
    while (available > bytes) {
        char crlf[2];
        const zint64 peeked = socket->peek(crlf, 2);
        const bool lineEnds = (peeked == 2 && !fragment.isEmpty() && crlf[0] == '\r' && crlf[1] == '\n')
            || (peeked >= 1 && fragment.size() > 1 && fragment.endsWith('\r') && crlf[0] == '\n');
        char c;
        if (lineEnds) {
            bytes += socket->read(&c, 1);
            if (c == '\r')
                bytes += socket->read(&c, 1);
            const int semicolon = fragment.indexOf(';');
            if (semicolon != -1)
                fragment.truncate(semicolon);
            const ZByteArray text = fragment.trimmed();
            fragment.clear();
            if (!parseChunkSize(text, chunkSize)) {
                *chunkSize = -1;
                return -2;
            }
            break;
        }
        const zint64 r = socket->read(&c, 1);
        if (r == -1)
            return -1;
        if (r == 0)
            break;
        ++bytes;
        fragment.append(c);
        if (fragment.size() > MaxChunkSizeLineSize) {
            fragment.clear();
            return -2;
        }
    }
    return bytes;
}

zint64 ZHttpNetworkReplyPrivate::inflateBody(ZByteChunkQueue *in, ZByteChunkQueue *out)
{
    if (!inflateStream) {
        inflateStream = new z_stream();
        if (initInflateStream() != Z_OK)
            return -1;
    }
    for (int i = 0; i < in->bufferCount(); ++i) {
        ZByteArray input = (*in)[i];
        // Until the first decoded byte the input is kept, so that a raw deflate body can
        // be read again from its start even when its first bytes came in an earlier call.
        if (!inflateRawTried && inflateStream->total_out == 0) {
            inflateReplay += input;
            if (inflateReplay.size() > MaxInflateReplaySize) {
                inflateReplay.clear();
                inflateRawTried = true;
            }
        }
        inflateStream->next_in = reinterpret_cast<Bytef *>(input.data());
        inflateStream->avail_in = uInt(input.size());
        while (inflateStream->avail_in > 0) {
            const int capacity = int(3 * zuint64(inflateStream->avail_in) + 512);
            ZByteArray decoded;
            decoded.resize(capacity);
            inflateStream->next_out = reinterpret_cast<Bytef *>(decoded.data());
            inflateStream->avail_out = uInt(capacity);
            const int ret = inflate(inflateStream, Z_NO_FLUSH);
            if (ret == Z_DATA_ERROR && !inflateRawTried && inflateStream->total_out == 0) {
                // "deflate" without its zlib wrapper: start again as raw deflate.
                inflateRawTried = true;
                inflateEnd(inflateStream);
                inflateStream->zalloc = Z_NULL;
                inflateStream->zfree = Z_NULL;
                inflateStream->opaque = Z_NULL;
                inflateStream->avail_in = 0;
                inflateStream->next_in = Z_NULL;
                if (inflateInit2(inflateStream, -MAX_WBITS) != Z_OK)
                    return -1;
                input = inflateReplay;
                inflateReplay.clear();
                inflateStream->next_in = reinterpret_cast<Bytef *>(input.data());
                inflateStream->avail_in = uInt(input.size());
                continue;
            }
            if (ret < 0 || ret == Z_NEED_DICT)
                return -1;
            decoded.resize(capacity - int(inflateStream->avail_out));
            out->append(decoded);
            if (inflateStream->total_out > 0)
                inflateReplay.clear();
            if (ret == Z_STREAM_END)
                return out->byteAmount();
        }
    }
    return out->byteAmount();
}

void ZHttpNetworkReplyPrivate::resetHttpLayerState()
{
    state = Idle;
    statusCode = 100;
    bodyLength = 0;
    contentRead = 0;
    totalProgress = 0;
    currentChunkSize = 0;
    currentChunkRead = 0;
    lastChunkRead = false;
    connectionClose = true;
    if (autoDecompress && inflateStream)
        inflateEnd(inflateStream);
    fields.clear();
}

void ZHttpNetworkReplyPrivate::clear()
{
    connection = nullptr;
    connectionChannel = nullptr;
    autoDecompress = false;
    // A line cut off by a connection that died must not prefix the answer to the resend.
    fragment.clear();
    resetHttpLayerState();
}

// ---- public object ----

ZHttpNetworkReply::ZHttpNetworkReply(const ZUrl &url, ZObject *parent)
    : ZObject(*new ZHttpNetworkReplyPrivate(url), parent)
{
}

ZHttpNetworkReply::~ZHttpNetworkReply()
{
    Z_D(ZHttpNetworkReply);
    if (d->connection)
        d->connection->d_func()->withdrawReply(this);
}

ZUrl ZHttpNetworkReply::url() const { return d_func()->url; }
void ZHttpNetworkReply::setUrl(const ZUrl &url) { d_func()->url = url; }
int ZHttpNetworkReply::majorVersion() const { return d_func()->majorVersion; }
int ZHttpNetworkReply::minorVersion() const { return d_func()->minorVersion; }
zint64 ZHttpNetworkReply::contentLength() const { return d_func()->contentLength(); }
void ZHttpNetworkReply::setContentLength(zint64 length) { d_func()->setContentLength(length); }
ZHttpHeaderFieldList ZHttpNetworkReply::header() const { return d_func()->fields; }

ZByteArray ZHttpNetworkReply::headerField(const ZByteArray &name, const ZByteArray &defaultValue) const
{
    return d_func()->headerField(name, defaultValue);
}

void ZHttpNetworkReply::setHeaderField(const ZByteArray &name, const ZByteArray &data)
{
    d_func()->setHeaderField(name, data);
}

void ZHttpNetworkReply::parseHeader(const ZByteArray &header) { d_func()->parseHeaderBlock(header); }

ZHttpNetworkRequest ZHttpNetworkReply::request() const { return d_func()->request; }

void ZHttpNetworkReply::setRequest(const ZHttpNetworkRequest &request)
{
    Z_D(ZHttpNetworkReply);
    d->request = request;
    d->encrypted = request.isEncrypted();
}

int ZHttpNetworkReply::statusCode() const { return d_func()->statusCode; }
void ZHttpNetworkReply::setStatusCode(int code) { d_func()->statusCode = code; }
ZString ZHttpNetworkReply::errorString() const { return d_func()->errorString; }
void ZHttpNetworkReply::setErrorString(const ZString &error) { d_func()->errorString = error; }
ZString ZHttpNetworkReply::reasonPhrase() const { return d_func()->reasonPhrase; }

zint64 ZHttpNetworkReply::bytesAvailable() const
{
    Z_D(const ZHttpNetworkReply);
    if (!d->connection)
        return -1;
    return d->connection->d_func()->bufferedBodyBytes(const_cast<ZHttpNetworkReply *>(this));
}

zint64 ZHttpNetworkReply::nextBlockBytesAvailable() const
{
    Z_D(const ZHttpNetworkReply);
    if (!d->connection)
        return -1;
    return d->connection->d_func()->nextBufferedBlockSize(const_cast<ZHttpNetworkReply *>(this));
}

bool ZHttpNetworkReply::hasBufferedData() const { return d_func()->responseData.bufferCount() > 0; }

ZByteArray ZHttpNetworkReply::readAny()
{
    Z_D(ZHttpNetworkReply);
    if (d->responseData.bufferCount() == 0)
        return ZByteArray();
    // The last block is going: let the connection read on.
    if (d->downstreamLimited && d->responseData.bufferCount() == 1 && d->connection)
        d->connection->d_func()->scheduleRead(this);
    return d->responseData.read();
}

ZByteArray ZHttpNetworkReply::readAll() { return d_func()->responseData.readAll(); }
ZByteArray ZHttpNetworkReply::read(zint64 amount) { return d_func()->responseData.read(amount); }
zint64 ZHttpNetworkReply::nextChunkSize() const { return d_func()->responseData.sizeNextBlock(); }

void ZHttpNetworkReply::setDownstreamLimited(bool t)
{
    Z_D(ZHttpNetworkReply);
    d->downstreamLimited = t;
    if (d->connection)
        d->connection->d_func()->scheduleRead(this);
}

void ZHttpNetworkReply::setReadBufferSize(zint64 size) { d_func()->readBufferMaxSize = size; }

bool ZHttpNetworkReply::canUseCallerBuffer() const
{
    Z_D(const ZHttpNetworkReply);
    return !d->chunked && !d->autoDecompress && d->bodyLength > 0 && d->statusCode == 200;
}

void ZHttpNetworkReply::setCallerBuffer(char *buffer)
{
    if (canUseCallerBuffer())
        d_func()->callerBuffer = buffer;
}

char *ZHttpNetworkReply::callerBuffer() const { return d_func()->callerBuffer; }
bool ZHttpNetworkReply::isFinished() const { return d_func()->state == ZHttpNetworkReplyPrivate::Done; }
bool ZHttpNetworkReply::isPipeliningUsed() const { return d_func()->pipeliningUsed; }
bool ZHttpNetworkReply::usedAltProtocol() const { return d_func()->altProtocolUsed; }
void ZHttpNetworkReply::setUsedAltProtocol(bool b) { d_func()->altProtocolUsed = b; }
ZHttpNetworkConnection *ZHttpNetworkReply::connection() { return d_func()->connection.data(); }
