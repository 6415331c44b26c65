// The logging rule parser and matcher on untrusted rule text.
//
// Input: first byte selects whether the "Rules" section is preset, then a category name
// (Latin-1), NUL, then the rules text (UTF-8). Every accepted rule has a pattern without
// '*', a message type in -1..2 and a valid match kind; its answer is -1, 0 or 1 and only 0
// for a type it does not cover.

#include "fuzz_common.h"

#include "corelib/io/zloggingregistry_p.h"
#include "corelib/text/zstring.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const bool preset = in.byte() & 1;
    const ZByteArray nameBytes = in.untilNul();
    const ZString name = ZString::fromLatin1(nameBytes.constData(), nameBytes.size());
    const ZString text = ZString::fromUtf8(in.rest());

    ZLoggingSettingsParser parser;
    if (preset)
        parser.setSection(ZString::fromLatin1("Rules"));
    parser.setContent(text);
    for (const ZLoggingFilterRule &rule : parser.rules()) {
        FUZZ_CHECK(!rule.pattern.contains(ZLatin1Char('*')));
        FUZZ_CHECK(rule.messageType >= -1 && rule.messageType <= 2);
        FUZZ_CHECK(rule.matchKind == ZLoggingFilterRule::Exact || rule.matchKind == ZLoggingFilterRule::Prefix
                   || rule.matchKind == ZLoggingFilterRule::Suffix || rule.matchKind == ZLoggingFilterRule::Contains);
        for (ZoMsgType type : { ZtDebugMsg, ZtWarningMsg, ZtCriticalMsg }) {
            const int answer = rule.pass(name, type);
            FUZZ_CHECK(answer >= -1 && answer <= 1);
            if (rule.messageType != -1 && rule.messageType != int(type))
                FUZZ_CHECK(answer == 0);
            if (answer != 0)
                FUZZ_CHECK(answer == (rule.enabled ? 1 : -1));
        }
        // A pattern always matches itself as a name when it is exact or one-sided.
        if (rule.messageType == -1)
            FUZZ_CHECK(rule.pass(rule.pattern, ZtWarningMsg) == (rule.enabled ? 1 : -1));
    }
    return 0;
}
