// Every built-in codec: bytes decoded in one call and in chunks must agree, as must text
// encoded in one call and in chunks; text a codec decoded cleanly and encodes cleanly
// must decode back to itself.
//
// Input: codec selector, conversion flags, chunk-size seed, then the bytes to decode.

#include "fuzz_common.h"

#include "corelib/codecs/ztextcodec.h"

#include <algorithm>
#include <cstdint>

namespace {

// Splits [0, size) into chunks of 0..7 units, sizes drawn from seed; a chunk of 0 tests
// the empty call in the middle of a conversion.
template <typename Convert>
void inChunks(int size, uint8_t seed, Convert convert)
{
    int pos = 0;
    uint32_t s = seed | 0x100u;
    while (pos < size) {
        s = s * 1103515245u + 12345u;
        const int n = std::min(int((s >> 16) % 8), size - pos);
        convert(pos, n);
        pos += n;
    }
    convert(size, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    static const ZList<int> mibs = [] {
        ZList<int> m = ZTextCodec::availableMibs();
        std::sort(m.begin(), m.end());
        return m;
    }();
    FUZZ_CHECK(!mibs.isEmpty());

    FuzzInput in(data, size);
    const ZTextCodec *codec = ZTextCodec::codecForMib(mibs.at(in.byte() % mibs.size()));
    FUZZ_CHECK(codec);
    const uint8_t flagBits = in.byte();
    ZTextCodec::ConversionFlags flags;
    if (flagBits & 1)
        flags |= ZTextCodec::HeaderDone;
    if (flagBits & 2)
        flags |= ZTextCodec::InvalidAsZero;
    const uint8_t seed = in.byte();
    const ZByteArray bytes = in.rest();

    ZTextDecoder whole(codec, flags);
    const ZString text = whole.toUnicode(bytes);

    ZTextDecoder chunked(codec, flags);
    ZString pieces;
    inChunks(bytes.size(), seed, [&](int pos, int n) {
        pieces += chunked.toUnicode(bytes.constData() + pos, n);
    });
    FUZZ_CHECK(pieces == text);
    FUZZ_CHECK(chunked.hasFailure() == whole.hasFailure());

    ZTextEncoder encoder(codec, flags);
    const ZByteArray encoded = encoder.fromUnicode(text);
    ZTextEncoder chunkedEncoder(codec, flags);
    ZByteArray encodedPieces;
    inChunks(text.size(), seed, [&](int pos, int n) {
        encodedPieces += chunkedEncoder.fromUnicode(text.constData() + pos, n);
    });
    FUZZ_CHECK(encodedPieces == encoded);

    if (!whole.hasFailure() && !encoder.hasFailure()) {
        ZTextDecoder again(codec, flags);
        FUZZ_CHECK(again.toUnicode(encoded) == text);
    }

    // The stateless forms must not fail on anything, nor must the guessers.
    (void)codec->toUnicode(bytes);
    (void)codec->fromUnicode(text);
    (void)codec->canEncode(text);
    FUZZ_CHECK(ZTextCodec::codecForUtfText(bytes, const_cast<ZTextCodec *>(codec)));
    FUZZ_CHECK(ZTextCodec::codecForHtml(bytes, const_cast<ZTextCodec *>(codec)));
    return 0;
}
