// Magic rules from outside definitions, matched on outside data. A rule is built from any
// type, offsets (negative and huge included), value and mask; matching must never read
// outside the data, and an invalid rule never matches.
//
// Input: type byte, start and end (4 bytes each, little-endian, signed), value and mask
// (each up to a NUL), then the data. The data sits in an exactly sized heap block.

#include "fuzz_common.h"

#include "corelib/mimetypes/zmimemagicrule_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"

#include <cstdlib>
#include <cstring>

namespace {

int readInt(FuzzInput &in)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(in.byte()) << (8 * i);
    int out;
    memcpy(&out, &v, sizeof(out));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size > (1 << 16))
        return 0;
    FuzzInput in(data, size);
    const ZMimeMagicRule::Type type = ZMimeMagicRule::Type(in.byte() % 10);
    const int start = readInt(in);
    const int end = readInt(in);
    const ZByteArray value = in.untilNul();
    const ZByteArray mask = in.untilNul();
    const ZByteArray rest = in.rest();

    char *block = static_cast<char *>(malloc(size_t(rest.size()) + 1));
    memcpy(block, rest.constData(), size_t(rest.size()));
    const ZByteArray bytes = ZByteArray::fromRawData(block, rest.size());

    ZMimeMagicRule rule(type, value, start, end, mask);
    const bool matched = rule.matches(bytes);
    FUZZ_CHECK(rule.isValid() || !matched);
    FUZZ_CHECK(!matched || !bytes.isEmpty());
    FUZZ_CHECK(ZMimeMagicRule::type(ZMimeMagicRule::typeName(rule.type())) == rule.type()
               || rule.type() == ZMimeMagicRule::Invalid || int(rule.type()) > 8);
    (void)rule.mask();

    // A copy behaves the same; as a sub-rule of itself it can only narrow the match.
    ZMimeMagicRule parent(rule);
    FUZZ_CHECK(parent == rule);
    parent.subRules.append(rule);
    FUZZ_CHECK(parent.matches(bytes) == matched);

    ZMimeMagicRuleMatcher group(ZString::fromLatin1("x/fuzz"), 50);
    group.addRule(rule);
    FUZZ_CHECK(group.matches(bytes) == matched);

    // The byte-range test alone, with the value as the pattern and any range.
    const int valueLength = value.size();
    const bool useMask = mask.size() >= valueLength;
    (void)ZMimeMagicRule::matchSubstring(bytes.constData(), bytes.size(), start, end, valueLength,
                                         value.constData(), useMask ? mask.constData() : nullptr);
    free(block);
    return 0;
}
