// Perl-compatible expressions from untrusted patterns, run over untrusted UTF-16 subjects
// (lone surrogates included). Every reported range must lie inside the subject, a global
// walk must move forward and end, and an escaped text must match itself whole.
//
// Input: pattern options byte, match byte (bits 0-1 match type, bit 2 anchored), offset
// byte (signed), then the pattern (UTF-8) up to a NUL, then the subject as UTF-16
// little-endian units. Without a NUL the subject is the pattern itself. Set
// ZO_ENABLE_REGEXP_JIT=1 to fuzz the JIT-compiled paths.

#include "fuzz_common.h"

#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>
#include <cstring>

namespace {

bool isValidUtf16(const ZString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

void checkResult(const ZRegularExpressionMatch &m, const ZString &subject, int captureCount)
{
    if (!m.isValid()) {
        FUZZ_CHECK(!m.hasMatch() && !m.hasPartialMatch());
        FUZZ_CHECK(m.lastCapturedIndex() == -1);
        return;
    }
    if (m.hasPartialMatch())
        FUZZ_CHECK(m.lastCapturedIndex() == 0);
    if (!m.hasMatch() && !m.hasPartialMatch()) {
        FUZZ_CHECK(m.lastCapturedIndex() == -1);
        return;
    }
    FUZZ_CHECK(m.lastCapturedIndex() <= captureCount);
    for (int i = 0; i <= m.lastCapturedIndex(); ++i) {
        const int start = m.capturedStart(i);
        const int end = m.capturedEnd(i);
        if (start == -1) {
            FUZZ_CHECK(i > 0 && end == -1 && m.captured(i).isNull());
            continue;
        }
        FUZZ_CHECK(start >= 0 && end <= subject.size());
        // \K can put a group's start after its end; the length then goes negative.
        if (start <= end)
            FUZZ_CHECK(m.captured(i) == subject.mid(start, end - start));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t optionsByte = in.byte();
    const uint8_t matchByte = in.byte();
    const int offset = int(int8_t(in.byte()));
    const bool hasSubject = std::memchr(data, 0, size) != nullptr;
    const ZString pattern = ZString::fromUtf8(in.untilNul());
    const ZString subject = hasSubject ? in.utf16Rest() : pattern;

    const ZRegularExpression re(pattern, ZRegularExpression::PatternOptions(ZFlag(optionsByte & 0x7f)));
    const auto type = ZRegularExpression::MatchType(matchByte & 3);
    const ZRegularExpression::MatchOptions matchOptions = (matchByte & 4)
                                                              ? ZRegularExpression::AnchoredAtOffsetOption
                                                              : ZRegularExpression::DefaultMatchOptions;

    if (!re.isValid()) {
        FUZZ_CHECK(re.patternErrorOffset() >= 0 && re.patternErrorOffset() <= pattern.size());
        FUZZ_CHECK(re.captureCount() == -1);
        FUZZ_CHECK(re.namedCaptureGroups().isEmpty());
        FUZZ_CHECK(!re.match(subject).isValid());
        return 0;
    }
    const int captureCount = re.captureCount();
    FUZZ_CHECK(captureCount >= 0);
    FUZZ_CHECK(re.namedCaptureGroups().size() == captureCount + 1);

    // Enough attempts to cross the study on the tenth.
    for (int i = 0; i < 11; ++i)
        checkResult(re.match(subject, offset, type, matchOptions), subject, captureCount);

    ZRegularExpressionMatchIterator it = re.globalMatch(subject, offset, type, matchOptions);
    const bool wellFormed = isValidUtf16(subject);
    int lastEnd = -1;
    int steps = 0;
    while (it.hasNext()) {
        const ZRegularExpressionMatch m = it.next();
        checkResult(m, subject, captureCount);
        FUZZ_CHECK(m.capturedEnd() >= lastEnd);
        lastEnd = m.capturedEnd();
        const int start = m.capturedStart();
        if (wellFormed && start > 0 && start < subject.size())
            FUZZ_CHECK(!(subject.at(start).isLowSurrogate() && subject.at(start - 1).isHighSurrogate()));
        FUZZ_CHECK(++steps <= 2 * subject.size() + 4);
    }

    if (wellFormed) {
        // Splitting keeps every unit that no match covers; joining back with the
        // matches is not possible in general, but the pieces never overlap.
        const ZStringList parts = subject.split(re);
        int total = 0;
        for (int i = 0; i < parts.size(); ++i)
            total += parts.at(i).size();
        FUZZ_CHECK(total <= subject.size());
        ZString removed = subject;
        removed.remove(re);
        ZString replaced = subject;
        replaced.replace(re, ZString());
        FUZZ_CHECK(removed == replaced);

        const ZRegularExpression escaped(ZLatin1String("\\A(?:") + ZRegularExpression::escape(subject)
                                         + ZLatin1String(")\\z"));
        FUZZ_CHECK(escaped.isValid());
        const ZRegularExpressionMatch whole = escaped.match(subject);
        FUZZ_CHECK(whole.hasMatch() && whole.capturedLength() == subject.size());
    }
    return 0;
}
