// Normalisation and case mapping of arbitrary UTF-16 text, lone surrogates included.
// Each normal form is idempotent, the forms convert into one another as they must,
// case folding is idempotent and case mapping grows a text at most threefold.
//
// Input: a mode byte (bit 0: the text is raw UTF-16LE rather than UTF-8; the rest picks
// a Unicode version for one extra call), then the text.

#include "fuzz_common.h"

#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const ZString text = (mode & 1) ? in.utf16Rest() : ZString::fromUtf8(in.rest());

    const ZString nfd = text.normalized(ZString::NFD);
    const ZString nfc = text.normalized(ZString::NFC);
    const ZString nfkd = text.normalized(ZString::NFKD);
    const ZString nfkc = text.normalized(ZString::NFKC);
    FUZZ_CHECK(nfd.normalized(ZString::NFD) == nfd);
    FUZZ_CHECK(nfc.normalized(ZString::NFC) == nfc);
    FUZZ_CHECK(nfkd.normalized(ZString::NFKD) == nfkd);
    FUZZ_CHECK(nfkc.normalized(ZString::NFKC) == nfkc);
    FUZZ_CHECK(nfd.normalized(ZString::NFC) == nfc);
    FUZZ_CHECK(nfc.normalized(ZString::NFD) == nfd);
    FUZZ_CHECK(nfkd.normalized(ZString::NFKC) == nfkc);
    FUZZ_CHECK(nfc.normalized(ZString::NFKD) == nfkd);

    // Older versions leave characters assigned later alone; only must not fail.
    const auto version = ZChar::UnicodeVersion((mode >> 1) % (ZChar::currentUnicodeVersion() + 1));
    (void)text.normalized(ZString::NormalizationForm((mode >> 5) & 3), version);

    const ZString upper = text.toUpper();
    const ZString lower = text.toLower();
    const ZString folded = text.toCaseFolded();
    FUZZ_CHECK(upper.size() <= 3 * text.size());
    FUZZ_CHECK(lower.size() <= 3 * text.size());
    FUZZ_CHECK(folded.size() <= 3 * text.size());
    FUZZ_CHECK(folded.toCaseFolded() == folded);
    return 0;
}
