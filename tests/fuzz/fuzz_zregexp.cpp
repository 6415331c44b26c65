// Regular expressions from untrusted patterns, run over untrusted subjects. A match must
// lie inside the subject, its captures must be the text at their positions, and an
// escaped or literal pattern must match its own text exactly.
//
// Input: pattern (UTF-8) up to a NUL, subject (UTF-8) up to a NUL, option byte. Without
// a NUL the whole input is the pattern and the pattern is also the subject, so a file
// holding only a pattern is a seed as it stands.

#include "fuzz_common.h"

#include "corelib/text/zregexp.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>
#include <cstring>

namespace {

void checkMatch(const ZRegExp &rx, const ZString &subject, int at)
{
    if (at < 0) {
        FUZZ_CHECK(at == -1);
        FUZZ_CHECK(rx.matchedLength() == -1);
        return;
    }
    const int len = rx.matchedLength();
    FUZZ_CHECK(at <= subject.size());
    FUZZ_CHECK(len >= 0 && len <= subject.size() - at);
    FUZZ_CHECK(rx.cap(0) == subject.mid(at, len));
    const ZStringList caps = rx.capturedTexts();
    FUZZ_CHECK(caps.size() == rx.captureCount() + 1);
    for (int i = 0; i < caps.size(); ++i) {
        const int p = rx.pos(i);
        if (p == -1) {
            FUZZ_CHECK(caps.at(i).isEmpty());
            continue;
        }
        FUZZ_CHECK(p >= 0 && p <= subject.size());
        FUZZ_CHECK(caps.at(i) == subject.mid(p, caps.at(i).size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const bool hasSubject = std::memchr(data, 0, size) != nullptr;
    const ZString pattern = ZString::fromUtf8(in.untilNul());
    const ZString subject = hasSubject ? ZString::fromUtf8(in.untilNul()) : pattern;
    const uint8_t options = in.byte();

    const auto syntax = ZRegExp::PatternSyntax((options & 7) % 6);
    const Zo::CaseSensitivity cs = (options & 8) ? Zo::CaseInsensitive : Zo::CaseSensitive;
    const auto caret = ZRegExp::CaretMode(((options >> 5) & 3) % 3);

    (void)zo_regexp_toCanonical(pattern, syntax);
    ZRegExp rx(pattern, cs, syntax);
    rx.setMinimal(options & 16);
    if (!rx.isValid()) {
        FUZZ_CHECK(!rx.errorString().isEmpty());
        FUZZ_CHECK(rx.indexIn(subject) == -1);
        return 0;
    }

    const int at = rx.indexIn(subject, 0, caret);
    checkMatch(rx, subject, at);
    if (rx.exactMatch(subject) && !rx.isMinimal())
        FUZZ_CHECK(rx.indexIn(subject) == 0);
    const int last = rx.lastIndexIn(subject, -1, caret);
    checkMatch(rx, subject, last);
    // Searching back from the last character finds every match the forward search can,
    // unless the caret moves with the offset or the only match is empty at the end.
    if (caret == ZRegExp::CaretAtStringStart && at >= 0 && at < subject.size())
        FUZZ_CHECK(last >= at);

    ZRegExp escaped(ZRegExp::escape(subject), cs);
    FUZZ_CHECK(escaped.isValid());
    FUZZ_CHECK(escaped.exactMatch(subject));
    ZRegExp literal(subject, cs, ZRegExp::LiteralText);
    FUZZ_CHECK(literal.exactMatch(subject));
    return 0;
}
