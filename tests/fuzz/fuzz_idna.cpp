// Domain-name conversion of arbitrary text: punycode both ways, nameprep and the domain
// conversion in both forms.
// Punycode decodes what it encodes, a decoded label encodes back to its ACE label, the
// ACE form is ASCII and stays the same when converted again, and nameprep is idempotent.
//
// Input: a mode byte (bit 0: the text is raw UTF-16LE rather than UTF-8; bit 1: a leading
// separator is allowed), then the text.

#include "fuzz_common.h"

#include "corelib/io/zurlidna_p.h"
#include "corelib/text/zstring.h"

#include <cstdint>

namespace {

bool isAscii(const ZString &text)
{
    for (const ZChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool equalIgnoringAsciiCase(const ZString &a, const ZString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        ushort x = a.at(i).unicode();
        ushort y = b.at(i).unicode();
        if (uint(x - 'A') < 26u)
            x += 0x20;
        if (uint(y - 'A') < 26u)
            y += 0x20;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    // Encoding is quadratic in the label length; longer texts find nothing new.
    if (size > 4096)
        return 0;
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const ZString text = (mode & 1) ? in.utf16Rest() : ZString::fromUtf8(in.rest());
    const LeadingDot leadingDot = (mode & 2) ? LeadingDot::Allowed : LeadingDot::Forbidden;

    // Punycode, the text taken as one label.
    ZString encoded = ZString::fromLatin1("pre");
    zo_punycodeEncode(text.constData(), text.size(), encoded);
    FUZZ_CHECK(encoded.startsWith(ZString::fromLatin1("pre")));
    encoded.remove(0, 3);
    if (isAscii(text)) {
        FUZZ_CHECK(encoded == text);
    } else if (!encoded.isEmpty()) {
        FUZZ_CHECK(isAscii(encoded) && encoded.startsWith(ZString::fromLatin1("xn--")));
        FUZZ_CHECK(zo_punycodeDecode(encoded) == text);
    }

    const ZString decoded = zo_punycodeDecode(text);
    if (!decoded.isEmpty() && decoded != text) {
        ZString again;
        zo_punycodeEncode(decoded.constData(), decoded.size(), again);
        FUZZ_CHECK(equalIgnoringAsciiCase(again, text));
    }

    ZString prepared = text;
    zo_nameprepLabel(prepared, 0);
    ZString twice = prepared;
    zo_nameprepLabel(twice, 0);
    FUZZ_CHECK(twice == prepared);
    if (isAscii(text))
        FUZZ_CHECK(prepared == text.toLower());

    FUZZ_CHECK(!zo_checkLdhLabel(text.constData(), text.size()) || (isAscii(text) && text.size() <= 63));

    const ZString ace = zo_convertDomain(text, DomainConversion::AceForm, leadingDot);
    if (!ace.isEmpty()) {
        FUZZ_CHECK(isAscii(ace));
        FUZZ_CHECK(zo_convertDomain(ace, DomainConversion::AceForm, leadingDot) == ace);
    }
    const ZString shown = zo_convertDomain(text, DomainConversion::DisplayForm, leadingDot);
    FUZZ_CHECK(shown.isEmpty() || !ace.isEmpty());
    if (!shown.isEmpty())
        FUZZ_CHECK(zo_convertDomain(shown, DomainConversion::AceForm, leadingDot) == ace);
    (void)zo_idnAllowedForDomain(text);
    return 0;
}
