// ZUrl parsing of arbitrary text in lenient and validating mode, and the component setters
// in decoded mode. Byte 0: bit 7 reads the rest as UTF-16LE units (lone surrogates
// included), else as UTF-8; bits 0-2 pick the formatting options of the extra toString.
// Checked for every valid URL: its text parses back (leniently) to the same text; its
// encoded form is ASCII and parses back to the same encoded form. A text given to a
// component setter in decoded mode reads back unchanged fully decoded.

#include "fuzz_common.h"

#include "corelib/io/zurl.h"

#include <cstdint>

namespace {

const int extraOptions[] = {
    0,
    ZUrl::FullyEncoded,
    ZUrl::ReservedDecoded | ZUrl::SpacesAsPercent,
    ZUrl::OmitUserInfo | ZUrl::DelimitersAsPercent,
    ZUrl::CleanPathSegments | ZUrl::OmitFileName,
    ZUrl::DropTrailingSlashes | ZUrl::UnicodeAsPercent,
    ZUrl::LocalFileAsPath,
    ZUrl::FullyDecoded,
};

void checkUrl(const ZUrl &url, int options)
{
    (void)url.errorString();
    (void)url.toString(ZUrl::FormattingOptions(ZFlag(options)));
    // Without options, components known to need no recoding are copied: the text must be
    // what recoding every component writes.
    const ZUrl adjusted = url.adjusted(ZUrl::FormattingOptions(ZFlag(options)));
    FUZZ_CHECK(adjusted.toString() == adjusted.toString(ZUrl::ReservedAsPercent));
    (void)url.authority(ZUrl::FullyEncoded);
    (void)url.topLevelDomain();
    if (!url.isValid())
        return;

    const ZString text = url.toString();
    FUZZ_CHECK(!text.isNull());
    FUZZ_CHECK(url.toString(ZUrl::ReservedAsPercent) == text);
    const ZUrl again(text);
    FUZZ_CHECK(again.isValid());
    FUZZ_CHECK(again.toString() == text);

    const ZByteArray encoded = url.toEncoded();
    for (int i = 0; i < encoded.size(); ++i)
        FUZZ_CHECK(uchar(encoded.at(i)) < 0x80);
    const ZUrl fromEncoded = ZUrl::fromEncoded(encoded);
    FUZZ_CHECK(fromEncoded.isValid());
    FUZZ_CHECK(fromEncoded.toEncoded() == encoded);
}

void checkDecodedSetters(const ZString &text)
{
    ZUrl url(ZString::fromLatin1("s://h/p"));
    url.setUserName(text, ZUrl::DecodedMode);
    FUZZ_CHECK(url.userName(ZUrl::FullyDecoded) == text);
    url.setPassword(text, ZUrl::DecodedMode);
    FUZZ_CHECK(url.password(ZUrl::FullyDecoded) == text);
    url.setQuery(text, ZUrl::DecodedMode);
    FUZZ_CHECK(url.query(ZUrl::FullyDecoded) == text);
    url.setFragment(text, ZUrl::DecodedMode);
    FUZZ_CHECK(url.fragment(ZUrl::FullyDecoded) == text);
    url.setPath(text, ZUrl::DecodedMode);
    url.setHost(text, ZUrl::DecodedMode);
    (void)url.errorString();
    checkUrl(url, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    ZString text;
    if (flags & 0x80) {
        text = in.utf16Rest();
    } else {
        const ZByteArray bytes = in.rest();
        text = ZString::fromUtf8(bytes.constData(), bytes.size());
    }
    const int options = extraOptions[flags & 7];

    checkUrl(ZUrl(text, ZUrl::LenientMode), options);
    checkUrl(ZUrl(text, ZUrl::ValidatingMode), options);
    checkDecodedSetters(text);
    return 0;
}
