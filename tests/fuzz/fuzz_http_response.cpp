// HTTP responses from an untrusted server, read by the reply's resumable readers as the
// protocol handler steps them, in pieces the input chooses.
//
// Input: one byte of flags (bit 0: a HEAD request, bit 1: decode gzip and deflate), then
// pieces, each a length byte and up to that many bytes of the response. The readers must
// keep what they hold between calls within their caps and never count past a framed body.

#include "fuzz_common.h"

#include "auto/network/http/httpresponsefeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    HttpResponseFeeder feeder(flags & 1, flags & 2);
    ZHttpNetworkReplyPrivate *d = feeder.d;
    while (input.remaining()) {
        const ZByteArray piece = input.bytes(input.byte());
        const bool more = feeder.feed(piece);
        FUZZ_CHECK(d->fragment.size() <= ZHttpNetworkReplyPrivate::MaxHeaderBlockSize);
        if (d->state == ZHttpNetworkReplyPrivate::ReadingData && d->isChunked())
            FUZZ_CHECK(d->fragment.size() <= ZHttpNetworkReplyPrivate::MaxChunkSizeLineSize);
        if (!d->isChunked() && d->bodyLength > 0)
            FUZZ_CHECK(d->contentRead <= d->bodyLength);
        FUZZ_CHECK(d->currentChunkSize < 0 || d->currentChunkRead <= d->currentChunkSize);
        if (!more)
            break;
    }
    const HttpFeedResult result = feeder.finish();
    FUZZ_CHECK(result.outcome != HttpFeedResult::Pending);
    return 0;
}
