// The fixed text forms of dates, times and date-times (the framework's own, ISO 8601,
// RFC 2822 and forms past the last) over outside text. Reading must not crash, and what
// reads as valid prints back to a text that reads as the same value.
//
// Input: a selector byte (bits 0-1 the form, bits 2-3 the class), then the text (UTF-8).

#include "fuzz_common.h"

#include "corelib/time/zdatetime.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t selector = in.byte();
    const ZString text = ZString::fromUtf8(in.rest());
    const Zo::DateFormat forms[] = {Zo::TextDate, Zo::ISODate, Zo::RFC2822Date, Zo::DateFormat(9)};
    const Zo::DateFormat form = forms[selector & 3];

    switch ((selector >> 2) & 3) {
    case 0: {
        const ZDate date = ZDate::fromString(text, form);
        if (date.isValid() && form != Zo::TextDate) {
            // Years 1..9999 (the ISO and RFC 2822 ranges) survive the round trip.
            const ZString again = date.toString(form);
            FUZZ_CHECK(ZDate::fromString(again, form) == date);
        }
        break;
    }
    case 1: {
        const ZTime time = ZTime::fromString(text, form);
        if (time.isValid()) {
            // Milliseconds are not printed.
            const ZTime whole(time.hour(), time.minute(), time.second());
            FUZZ_CHECK(ZTime::fromString(time.toString(Zo::ISODate), Zo::ISODate) == whole);
        }
        break;
    }
    default: {
        const ZDateTime dt = ZDateTime::fromString(text, form);
        // Offset hours are read unchecked, but only two digits print back, and 24:00 may
        // carry the date past the last year the forms can write.
        const int offset = dt.isValid() ? dt.offsetFromUtc() : 0;
        if (dt.isValid() && dt.time().msec() == 0 && offset > -100 * 3600 && offset < 100 * 3600
            && dt.date().year() <= 9999 && (form == Zo::ISODate || form == Zo::RFC2822Date)) {
            const ZDateTime back = ZDateTime::fromString(dt.toString(form), form);
            FUZZ_CHECK(back.isValid());
            FUZZ_CHECK(back == dt);
        }
        (void)dt.toString(Zo::TextDate);
        break;
    }
    }
    return 0;
}
