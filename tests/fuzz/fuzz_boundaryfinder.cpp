// Grapheme, word, sentence and line boundaries of arbitrary UTF-16 text. Walking forward
// and backward must visit the same strictly ordered positions, each reported as a
// boundary, and a finder over a caller's buffer must agree with one over a string.
//
// Input: a mode byte (bits 0-1 the boundary type, bit 2: the text is raw UTF-16LE rather
// than UTF-8), then the text.

#include "fuzz_common.h"

#include "corelib/text/ztextboundaryfinder.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const auto type = ZTextBoundaryFinder::BoundaryType(mode & 3);
    const ZString text = (mode & 4) ? in.utf16Rest() : ZString::fromUtf8(in.rest());

    ZTextBoundaryFinder finder(type, text);
    if (text.isEmpty()) {
        // Nothing to walk: the finder says so rather than pretend.
        FUZZ_CHECK(!finder.isValid());
        FUZZ_CHECK(finder.toNextBoundary() == -1);
        return 0;
    }
    FUZZ_CHECK(finder.isValid());
    FUZZ_CHECK(finder.position() == 0);

    std::vector<int> forward;
    if (finder.isAtBoundary())
        forward.push_back(0);
    for (int p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary()) {
        FUZZ_CHECK(p > 0 && p <= text.size());
        FUZZ_CHECK(forward.empty() || p > forward.back());
        FUZZ_CHECK(finder.isAtBoundary());
        FUZZ_CHECK(finder.boundaryReasons() != ZTextBoundaryFinder::NotAtBoundary);
        forward.push_back(p);
    }
    FUZZ_CHECK(finder.position() == -1);
    FUZZ_CHECK(!forward.empty() && forward.back() == text.size());

    std::vector<int> backward;
    finder.toEnd();
    if (finder.isAtBoundary())
        backward.push_back(text.size());
    for (int p = finder.toPreviousBoundary(); p != -1; p = finder.toPreviousBoundary()) {
        FUZZ_CHECK(p >= 0 && p < text.size());
        FUZZ_CHECK(backward.empty() || p < backward.back());
        backward.push_back(p);
    }
    FUZZ_CHECK(std::vector<int>(backward.rbegin(), backward.rend()) == forward);

    // Every position between boundaries answers "not a boundary".
    std::vector<uchar> buffer(size_t(text.size()) + 1);
    ZTextBoundaryFinder onBuffer(type, text.constData(), text.size(), buffer.data(), int(buffer.size()));
    size_t next = 0;
    for (int p = 0; p <= text.size(); ++p) {
        onBuffer.setPosition(p);
        const bool expected = next < forward.size() && forward[next] == p;
        FUZZ_CHECK(onBuffer.isAtBoundary() == expected);
        if (expected)
            ++next;
    }
    return 0;
}
