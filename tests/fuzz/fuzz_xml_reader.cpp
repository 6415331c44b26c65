// XML from outside, read whole and in pieces. Reading must end in EndDocument or an error,
// and a document read whole to its end gives the same tokens when fed in pieces (sizes
// taken from the first byte of the input).

#include "fuzz_common.h"

#include "corelib/xml/zxmlstream.h"

#include <algorithm>
#include <cstdint>

namespace {

ZString describe(const ZXmlStreamReader &r)
{
    ZString s = r.tokenString() + ZLatin1Char(' ');
    s += r.name().toString() + ZLatin1Char('|') + r.namespaceUri().toString() + ZLatin1Char('|')
        + r.text().toString() + ZLatin1Char('|') + r.processingInstructionData().toString();
    for (const ZXmlStreamAttribute &a : r.attributes())
        s += ZLatin1Char(' ') + a.qualifiedName().toString() + ZLatin1Char('=') + a.value().toString();
    if (r.tokenType() == ZXmlStreamReader::Invalid)
        s += r.errorString();
    return s + ZLatin1Char('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size < 1 || size > 1 << 16)
        return 0;
    const int piece = 1 + data[0] % 16;
    const ZByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));

    ZXmlStreamReader whole(input);
    ZString wholeTokens;
    int steps = 0;
    while (whole.readNext() != ZXmlStreamReader::Invalid && !whole.isEndDocument()) {
        wholeTokens += describe(whole);
        FUZZ_CHECK(++steps < 4 * int(size) + 16);
    }
    wholeTokens += describe(whole);

    ZXmlStreamReader pieces;
    ZString pieceTokens;
    int fed = 0;
    steps = 0;
    for (;;) {
        pieces.readNext();
        FUZZ_CHECK(++steps < 8 * int(size) + 64);
        if (pieces.error() == ZXmlStreamReader::PrematureEnd && fed < input.size()) {
            const int n = std::min(piece, input.size() - fed);
            pieces.addData(input.mid(fed, n));
            fed += n;
            continue;
        }
        pieceTokens += describe(pieces);
        if (pieces.tokenType() == ZXmlStreamReader::Invalid || pieces.isEndDocument())
            break;
    }
    if (whole.isEndDocument())
        FUZZ_CHECK(pieceTokens == wholeTokens);
    return 0;
}
