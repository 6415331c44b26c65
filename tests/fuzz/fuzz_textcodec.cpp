// Every built-in codec: bytes decoded in one call and in chunks must agree, and text
// encoded in one call and in chunks must decode alike; text a codec decoded cleanly and
// encodes cleanly must decode back to itself.
//
// Input: codec selector, conversion flags, chunk-size seed, then the bytes to decode.

#include "fuzz_common.h"

#include "corelib/codecs/ztextcodec.h"

#include <algorithm>
#include <cstdint>

namespace {

const int TsciiMib = 2107;
const int Utf8Mib = 106;

// Splits [0, size) into chunks of 1..8 units, sizes drawn from seed. No empty chunk: an
// empty call ends the stream for the UTF-8 decoder (a held partial sequence becomes a
// replacement).
template <typename Convert>
void inChunks(int size, uint8_t seed, Convert convert)
{
    int pos = 0;
    uint32_t s = seed | 0x100u;
    while (pos < size) {
        s = s * 1103515245u + 12345u;
        const int n = std::min(1 + int((s >> 16) % 8), size - pos);
        convert(pos, n);
        pos += n;
    }
}

ZString decodeAll(const ZTextCodec *codec, ZTextCodec::ConversionFlags flags, const ZByteArray &bytes)
{
    ZTextDecoder decoder(codec, flags);
    return decoder.toUnicode(bytes);
}

// Text that must come back from encoding and decoding. The UTF-32 decoder passes any
// value through (lone surrogates included) which encoders write as a replacement, and an
// ISCII joiner after a joiner encodes as nothing; both as the codecs define them.
bool roundTrips(const ZTextCodec *codec, const ZString &text)
{
    const bool iscii = codec->mib() <= -3000 && codec->mib() >= -3008;
    for (int i = 0; i < text.size(); ++i) {
        const ZChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
        else if (iscii && (c.unicode() == 0x200C || c.unicode() == 0x200D))
            return false;
    }
    return true;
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
    FUZZ_CHECK(chunked.hasFailure() == whole.hasFailure());
    if (pieces != text) {
        // The UTF-8 decoder holds a cut-off sequence (E0 80 at the end of a chunk) and
        // gives one replacement for all its bytes once it proves invalid, where one call
        // gives one per byte; nothing but the count of replacements may differ.
        FUZZ_CHECK(codec->mib() == Utf8Mib && whole.hasFailure());
        const ZChar replacement((flags & ZTextCodec::InvalidAsZero) ? ushort(0) : ushort(0xFFFD));
        FUZZ_CHECK(ZString(pieces).remove(replacement) == ZString(text).remove(replacement));
    }

    ZTextEncoder encoder(codec, flags);
    const ZByteArray encoded = encoder.fromUnicode(text);
    // The TSCII encoder keeps nothing between calls, so a sequence split between two
    // calls is encoded (or refused) in parts; every other encoder carries its state.
    if (codec->mib() != TsciiMib) {
        ZTextEncoder chunkedEncoder(codec, flags);
        ZByteArray encodedPieces;
        inChunks(text.size(), seed, [&](int pos, int n) {
            encodedPieces += chunkedEncoder.fromUnicode(text.constData() + pos, n);
        });
        FUZZ_CHECK(chunkedEncoder.hasFailure() == encoder.hasFailure());
        // Bytes may differ (an escape back to ASCII at the end of each call) but must
        // stand for the same text.
        FUZZ_CHECK(decodeAll(codec, flags, encodedPieces) == decodeAll(codec, flags, encoded));
    }

    if (!whole.hasFailure() && !encoder.hasFailure() && roundTrips(codec, text))
        FUZZ_CHECK(decodeAll(codec, flags, encoded) == text);

    // The stateless forms must not fail on anything, nor must the guessers.
    (void)codec->toUnicode(bytes);
    (void)codec->fromUnicode(text);
    (void)codec->canEncode(text);
    FUZZ_CHECK(ZTextCodec::codecForUtfText(bytes, const_cast<ZTextCodec *>(codec)));
    FUZZ_CHECK(ZTextCodec::codecForHtml(bytes, const_cast<ZTextCodec *>(codec)));
    return 0;
}
