#ifndef HTTPRESPONSEFEEDER_H
#define HTTPRESPONSEFEEDER_H

// Feeds a response to an HTTP reply's readers from memory, piece by piece, stepping them as
// the protocol handler does (status line, header block, then the body reader it would
// pick), so the parser is tested without a connection or a socket. Shared by the tests and
// the fuzz target.

#include <cstring>

#include "corelib/io/ziodevice.h"
#include "network/access/zhttpnetworkreply_p.h"

// A sequential device whose bytes arrive when the test says so; empty reads give 0, as a
// socket with nothing buffered does.
class ZMemoryStreamDevice : public ZIODevice
{
public:
    ZMemoryStreamDevice() { open(ZIODevice::ReadOnly | ZIODevice::Unbuffered); }
    void feed(const ZByteArray &bytes)
    {
        if (pos > 65536) {
            data.remove(0, pos);
            pos = 0;
        }
        data.append(bytes);
    }
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return zint64(data.size() - pos) + ZIODevice::bytesAvailable(); }

protected:
    zint64 readData(char *out, zint64 maxSize) override
    {
        const zint64 n = zMin(maxSize, zint64(data.size() - pos));
        if (n > 0)
            memcpy(out, data.constData() + pos, size_t(n));
        pos += int(n);
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray data;
    int pos = 0;
};

struct HttpFeedResult
{
    enum Outcome { Pending, Complete, Truncated, Premature, Failure };
    Outcome outcome = Pending;
    int statusCode = 0;
    int majorVersion = 0;
    int minorVersion = 0;
    ZString reasonPhrase;
    ZHttpHeaderFieldList fields;
    ZByteArray body;
    bool closesConnection = false;
};

class HttpResponseFeeder
{
public:
    HttpResponseFeeder(bool head, bool decompress)
        : reply(ZUrl(ZString::fromLatin1("http://example.test/")))
    {
        d = reply.d_func();
        d->request = ZHttpNetworkRequest(reply.url(), head ? ZHttpNetworkRequest::Head : ZHttpNetworkRequest::Get);
        d->autoDecompress = decompress;
    }

    // False once the response has an outcome.
    bool feed(const ZByteArray &piece)
    {
        if (result.outcome != HttpFeedResult::Pending)
            return false;
        device.feed(piece);
        pump();
        return result.outcome == HttpFeedResult::Pending;
    }

    // The peer closes: a body without length ends here, anything else is cut short.
    HttpFeedResult finish()
    {
        if (result.outcome == HttpFeedResult::Pending) {
            if (d->state == ZHttpNetworkReplyPrivate::ReadingData) {
                const bool open = d->isChunked() || d->bodyLength >= 0;
                result.outcome = open ? HttpFeedResult::Truncated : HttpFeedResult::Complete;
            } else {
                result.outcome = HttpFeedResult::Premature;
            }
        }
        collect();
        return result;
    }

    ZHttpNetworkReply reply;
    ZHttpNetworkReplyPrivate *d;

private:
    void pump()
    {
        zint64 bytes = 0;
        zint64 lastBytes = 0;
        do {
            lastBytes = bytes;
            switch (d->state) {
            case ZHttpNetworkReplyPrivate::Idle:
                d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
                [[fallthrough]];
            case ZHttpNetworkReplyPrivate::ReadingStatus: {
                const zint64 r = d->readStatusLine(&device);
                if (r < 0)
                    return fail(r);
                bytes += r;
                break;
            }
            case ZHttpNetworkReplyPrivate::ReadingHeader: {
                const zint64 r = d->readHeaderBlock(&device);
                if (r < 0)
                    return fail(r);
                bytes += r;
                if (d->state != ZHttpNetworkReplyPrivate::ReadingData)
                    break;
                if (d->isCompressed() && d->autoDecompress)
                    d->dropContentLengthHeader();
                else
                    d->autoDecompress = false;
                if (d->statusCode == 100) {
                    d->resetHttpLayerState();
                    d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
                    break;
                }
                if (!d->expectsBody())
                    d->state = ZHttpNetworkReplyPrivate::Done;
                break;
            }
            case ZHttpNetworkReplyPrivate::ReadingData: {
                zint64 r;
                if (!d->isChunked() && !d->autoDecompress && d->bodyLength > 0) {
                    r = d->readBodyInOneChunk(&device, &d->responseData);
                } else {
                    r = d->readBody(&device, &d->responseData);
                    if (r == -1) {
                        result.outcome = HttpFeedResult::Failure;
                        return;
                    }
                }
                bytes += r;
                // Take what is queued, as the reader would.
                while (d->responseData.bufferCount() > 0)
                    result.body += d->responseData.read();
                break;
            }
            case ZHttpNetworkReplyPrivate::Done:
                result.outcome = HttpFeedResult::Complete;
                return;
            }
        } while (bytes != lastBytes || d->state == ZHttpNetworkReplyPrivate::Done);
    }

    void fail(zint64 r)
    {
        // -2: malformed, fails without a resend; -1: broke off, the channel resends.
        result.outcome = r == -2 ? HttpFeedResult::Failure : HttpFeedResult::Premature;
    }

    void collect()
    {
        result.body += d->responseData.readAll();
        result.statusCode = d->statusCode;
        result.majorVersion = d->majorVersion;
        result.minorVersion = d->minorVersion;
        result.reasonPhrase = d->reasonPhrase;
        result.fields = d->fields;
        result.closesConnection = d->closesConnection();
    }

    ZMemoryStreamDevice device;
    HttpFeedResult result;
};

#endif // HTTPRESPONSEFEEDER_H
