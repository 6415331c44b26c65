// Date-time texts read against untrusted formats, in the string and the editor context.
// Parsing must not crash or hang (the completion search is bounded), the rewritten text
// must be the one reported, and a text the string context accepts gives valid values.
//
// Input: an option byte (context, value type, fix-up, day clamping), the current section
// as a signed byte, the cursor as a signed byte, then the format (UTF-8) up to a NUL and
// the text (UTF-8) after it.

#include "fuzz_common.h"

#include "corelib/time/zdatetimeparser_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t options = in.byte();
    const int currentSection = int(int8_t(in.byte()));
    const int cursorStart = int(int8_t(in.byte()));
    const ZString format = ZString::fromUtf8(in.untilNul());
    const ZString text = ZString::fromUtf8(in.rest());

    const ZDateTimeParser::Context ctx =
        (options & 1) ? ZDateTimeParser::EditorContext : ZDateTimeParser::StringContext;
    const ZVariant::Type types[] = {ZVariant::DateTime, ZVariant::Date, ZVariant::Time,
                                    ZVariant::DateTime};
    ZDateTimeParser p(types[(options >> 1) & 3], ctx);
    p.timeSpec = Zo::UTC;
    p.clampDay = options & 8;
    if (!p.parseFormat(format)) {
        FUZZ_CHECK(ctx == ZDateTimeParser::EditorContext);
        return 0;
    }
    FUZZ_CHECK(p.separators.size() == p.sections.size() + 1);
    p.currentSection = currentSection;

    // The editor keeps its current value within its range.
    const ZDateTime current(ZDate(2000 + 4 * (options >> 4), 2, 29), ZTime(12, 30), Zo::UTC);
    ZString input = text;
    int cursor = cursorStart;
    const ZDateTimeParser::StateNode r = p.parse(input, cursor, current, options & 0x80);
    FUZZ_CHECK(r.state >= ZDateTimeParser::Invalid && r.state <= ZDateTimeParser::Acceptable);
    FUZZ_CHECK(r.text == input);
    FUZZ_CHECK(p.lastText == input);

    if (ctx == ZDateTimeParser::StringContext) {
        ZDate date;
        ZTime time;
        if (p.fromString(text, &date, &time)) {
            FUZZ_CHECK(date.isValid() && time.isValid());
            FUZZ_CHECK(date.toJulianDay() <= 4642999);
        }
    }
    return 0;
}
