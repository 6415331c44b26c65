// The URL percent-encoding recoder on arbitrary UTF-16 text, options and modification lists.
// Byte 0: option bits; byte 1: length of the modification list; then two bytes per entry
// (character, action); the rest is the text. Checked: the caller's string keeps its prefix;
// unless the list changes '%', outside the plain decoder every escape in the output is '%'
// and two upper-case hex digits and recoding the output again changes nothing; ASCII text
// reads the same through the plain decoder before and after fully encoding; text with its
// '%' escaped decodes back to itself.

#include "fuzz_common.h"

#include "corelib/io/zurl.h"
#include "corelib/io/zurlrecode_p.h"

#include <cstdint>
#include <vector>

namespace {

const ZString prefix = ZString::fromLatin1("pre");

// The text as a caller sees it: recoded, or the input when nothing changed.
ZString recoded(const ZString &input, int options, const ushort *modifications)
{
    ZString out = prefix;
    const int n = zo_percentRecode(out, input.constBegin(), input.constEnd(), options, modifications);
    FUZZ_CHECK(out.startsWith(prefix));
    FUZZ_CHECK(out.size() == prefix.size() + n);
    return n ? out.mid(prefix.size()) : input;
}

bool upperHex(ZChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F');
}

bool wellFormedEscapes(const ZString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == ZChar('%')
                && (i + 2 >= text.size() || !upperHex(text.at(i + 1)) || !upperHex(text.at(i + 2))))
            return false;
    }
    return true;
}

bool isAscii(const ZString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() >= 0x80)
            return false;
    }
    return true;
}

bool hasSurrogate(const ZString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t optionByte = in.byte();
    // Bit 7 of the byte picks the plain decoder; the others are the seven option bits.
    const int options = (optionByte & 0x80) ? ZUrl::FullyDecoded : int(optionByte & 0x7F) << 20;

    std::vector<ushort> mods;
    bool percentModified = false;
    for (int count = in.byte() % 8; count > 0; --count) {
        const ushort c = ushort(0x20 + in.byte() % 0x60);
        const ushort action = ushort(in.byte() % 3);
        percentModified |= c == '%';
        mods.push_back(ushort(action << 8 | c));
    }
    mods.push_back(0);
    const ZString text = in.utf16Rest();

    const ZString out = recoded(text, options, mods.data());
    // A '%' the caller copies as an ordinary character no longer marks escapes: the hex
    // digits of an escape written by the first run may then be encoded by a second one.
    if (options != ZUrl::FullyDecoded && !percentModified) {
        FUZZ_CHECK(wellFormedEscapes(out));
        ZString again = prefix;
        FUZZ_CHECK(zo_percentRecode(again, out.constBegin(), out.constEnd(), options, mods.data()) == 0);
        FUZZ_CHECK(again == prefix);
    }

    if (isAscii(text) && !percentModified) {
        const ZString full = recoded(text, ZUrl::FullyEncoded, mods.data());
        FUZZ_CHECK(recoded(full, ZUrl::FullyDecoded, nullptr) == recoded(text, ZUrl::FullyDecoded, nullptr));
    }

    ZString escaped = text;
    escaped.replace(ZChar('%'), ZString::fromLatin1("%25"));
    if (!percentModified) {
        ZString encoded = recoded(escaped, options, mods.data());
        if (options == ZUrl::FullyDecoded) {
            FUZZ_CHECK(encoded == text);
            return 0;
        }
        // UTF-8 escapes are read back by the recoder; lone surrogates never come back.
        if (options & ZUrl::UnicodeAsPercent) {
            if (hasSurrogate(text))
                return 0;
            encoded = recoded(encoded, 0, nullptr);
        }
        FUZZ_CHECK(recoded(encoded, ZUrl::FullyDecoded, nullptr) == text);
    }
    return 0;
}
