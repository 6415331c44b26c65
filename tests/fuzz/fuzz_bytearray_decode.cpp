// Decoders of ZByteArray for outside data: Base64, hex, percent encoding and zlib
// streams. Each must stay within the size its input allows, and each encoder's output
// must decode back to the original bytes.
//
// Input: a mode byte (bits 0-1 the decoder, bits 2-3 the Base64 options), a percent
// character, then the encoded bytes.

#include "fuzz_common.h"

#include "corelib/text/zbytearray.h"

#include <cstdint>

namespace {

// The stream's 4-byte header states the size to allocate up front, which the format
// trusts; a fuzzer's memory limit would stop at claims far past what it decodes.
const ulong MaxClaimedSize = 64ul << 20;

void checkUncompress(const ZByteArray &bytes, uint8_t level)
{
    if (bytes.size() >= 4) {
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
        const ulong claimed = (ulong(p[0]) << 24) | (ulong(p[1]) << 16) | (ulong(p[2]) << 8) | p[3];
        if (claimed > MaxClaimedSize)
            return;
    }
    const ZByteArray plain = zUncompress(bytes);
    FUZZ_CHECK(zUncompress(zCompress(plain, level % 11 - 1)) == plain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const char percent = char(in.byte());
    const ZByteArray bytes = in.rest();

    switch (mode & 3) {
    case 0: {
        ZByteArray::Base64Options options;
        if (mode & 4)
            options |= ZByteArray::Base64UrlAlphabet;
        if (mode & 8)
            options |= ZByteArray::Base64OmitPadding;
        const ZByteArray decoded = ZByteArray::fromBase64(bytes, options);
        FUZZ_CHECK(decoded.size() <= (bytes.size() * 3) / 4 + 2);
        FUZZ_CHECK(ZByteArray::fromBase64(decoded.toBase64(options), options) == decoded);
        FUZZ_CHECK(ZByteArray::fromBase64(bytes.toBase64(options), options) == bytes);
        break;
    }
    case 1: {
        const ZByteArray decoded = ZByteArray::fromHex(bytes);
        FUZZ_CHECK(decoded.size() <= (bytes.size() + 1) / 2);
        FUZZ_CHECK(ZByteArray::fromHex(decoded.toHex()) == decoded);
        FUZZ_CHECK(ZByteArray::fromHex(bytes.toHex()) == bytes);
        break;
    }
    case 2: {
        const ZByteArray decoded = ZByteArray::fromPercentEncoding(bytes, percent);
        FUZZ_CHECK(decoded.size() <= bytes.size());
        // Exclude and include sets come from the input too; a byte in both is excluded.
        // Leaving the percent character itself unencoded cannot read back. The sets are
        // C strings: they end at a zero byte, and so would the percent character that an
        // unreserved one is added after them.
        ZByteArray exclude = bytes.left(4);
        exclude.replace(percent, "");
        exclude.truncate(exclude.indexOf('\0') < 0 ? exclude.size() : exclude.indexOf('\0'));
        ZByteArray include = bytes.mid(4, 4);
        include.truncate(include.indexOf('\0') < 0 ? include.size() : include.indexOf('\0'));
        if (percent != 0)
            FUZZ_CHECK(ZByteArray::fromPercentEncoding(
                           bytes.toPercentEncoding(exclude, include, percent), percent) == bytes);
        break;
    }
    default:
        checkUncompress(bytes, uint8_t(percent));
        break;
    }
    return 0;
}
